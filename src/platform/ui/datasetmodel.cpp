/*
 * Presents the grid's data set as a table from cached facts: readColumns() records each column's
 * field, kind, alignment and scale, and m_rows holds the number of rows the views know of. data()
 * relies on these caches, so changed columns or another data set need a reload(). Rows arriving
 * during a fetch wait in m_pending until the timer or a direct call announces them. When a
 * reported change does not add up with the data set's own count, the model falls back to
 * rowsChanged(), which resets if it must.
 */
#include "datasetmodel.h"

#include "dataset.h"
#include "datasource.h"
#include "field.h"
#include "formatsettings.h"
#include "tcolumn.h"
#include "tdbgrid.h"

#include <utility>

namespace ui {

namespace {

const QString& trueText()
{
    static const QString t = QStringLiteral("True");
    return t;
}

const QString& falseText()
{
    static const QString f = QStringLiteral("False");
    return f;
}

const QString& blobText()
{
    static const QString b = QStringLiteral("(BLOB)");
    return b;
}

const QString& indicatorText(db::DataSetState state)
{
    static const QString browse = QStringLiteral("\u25b6");
    static const QString edit = QStringLiteral("I");
    static const QString insert = QStringLiteral("*");
    switch (state) {
    case db::DataSetState::Edit: return edit;
    case db::DataSetState::Insert: return insert;
    default: return browse;
    }
}

} // namespace

DataSetModel::DataSetModel(TDBGrid* grid)
    : QAbstractTableModel(grid)
    , m_grid(grid)
{
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(showRowsInterval());
    connect(&m_showTimer, &QTimer::timeout, this, &DataSetModel::showPendingRows);
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows, as Qt expects of a table model.
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fieldIndex.size());
}

void DataSetModel::readColumns()
{
    // Changes rows and columns together, so it may run only between beginResetModel() and
    // endResetModel(), as in reload().
    m_dataSet = m_grid->dataSet();
    const bool active = m_dataSet && m_dataSet->isActive();
    const QList<TColumn*>& columns = m_grid->columns();
    m_fieldIndex.resize(columns.size());
    m_kind.resize(columns.size());
    m_alignment.resize(columns.size());
    m_scale.resize(columns.size());
    m_general.resize(columns.size());
    for (int c = 0; c < columns.size(); ++c) {
        // A column whose field is not found, or a closed data set, gives index -1, and data()
        // leaves such cells blank.
        const db::Field* f = active ? m_dataSet->findField(columns.at(c)->fieldName()) : nullptr;
        m_fieldIndex[c] = f ? f->index() : -1;
        Kind kind = Kind::Formatted;
        if (f) {
            switch (f->dataType()) {
            case db::FieldType::String:
            case db::FieldType::FixedChar:
            case db::FieldType::Memo:
            case db::FieldType::Guid:
            case db::FieldType::SmallInt:
            case db::FieldType::Integer:
            case db::FieldType::LargeInt:
            case db::FieldType::BCD: kind = Kind::Raw; break;
            case db::FieldType::Boolean: kind = Kind::Boolean; break;
            case db::FieldType::Blob: kind = Kind::Blob; break;
            default: kind = Kind::Formatted; break;
            }
        }
        m_kind[c] = kind;
        // Zero means no fixed number of decimals; formattedText() then leaves the text to the data
        // set.
        m_scale[c] = f && f->dataType() == db::FieldType::BCD ? f->scale() : 0;
        // a number of no declared precision (an expression: qty*price) shows without the
        // trailing zeros the server's arithmetic adds, as a general number
        m_general[c] = f && f->dataType() == db::FieldType::BCD && f->precision() == 0;
        m_alignment[c] = int(columns.at(c)->alignment() | Qt::AlignVCenter);
    }
    m_rows = active ? m_dataSet->fetchedRowCount() : 0;
    // The count just read already includes the waiting rows; keeping them pending would insert
    // them a second time.
    m_pending = 0;
    m_showTimer.stop();
}

void DataSetModel::reload()
{
    beginResetModel();
    readColumns();
    endResetModel();
}

void DataSetModel::rowsChanged()
{
    const int rows = m_dataSet && m_dataSet->isActive() ? m_dataSet->fetchedRowCount() : 0;
    // Waiting rows are announced only if they still exist. With 100 shown and 20 waiting, a count
    // of 120 shows the 20 and needs just a repaint; a count of 110 drops them and resets to 110.
    if (rows >= m_rows + m_pending)
        showPendingRows();
    else
        m_pending = 0; // gone with the rows: the reset below
    if (rows != m_rows) {
        reload();
        return;
    }
    if (m_rows > 0 && !m_fieldIndex.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_fieldIndex.size()) - 1));
    // The vertical header carries the current row's indicator, which may have moved even if the
    // count is the same.
    emit headerDataChanged(Qt::Vertical, 0, qMax(0, m_rows - 1));
}

void DataSetModel::rowsAppended(int first, int count)
{
    // Accepts the rows only if they follow directly on those known and explain the whole count:
    // with 200 shown and 50 waiting, first must be 250, and a count of 100 must bring the data set
    // to 350.
    if (!m_dataSet || first != m_rows + m_pending || count <= 0
        || m_dataSet->fetchedRowCount() != m_rows + m_pending + count) {
        rowsChanged();
        return;
    }
    m_pending += count;
    // A running timer is left alone: restarting it with each slice would put off the showing for
    // as long as slices keep coming quickly.
    if (!m_dataSet->isFetching())
        showPendingRows(); // the last of them
    else if (!m_showTimer.isActive())
        m_showTimer.start();
}

void DataSetModel::showPendingRows()
{
    m_showTimer.stop();
    if (m_pending <= 0)
        return;
    // Cleared before the signals go out, so a view that calls back in here during the insertion
    // finds nothing left to show.
    const int count = std::exchange(m_pending, 0);
    // The last index is inclusive: 100 rows shown and 20 waiting insert 100 to 119. m_rows may
    // change only between the begin and end calls, or the views lose step with the model.
    beginInsertRows(QModelIndex(), m_rows, m_rows + count - 1);
    m_rows += count;
    endInsertRows();
}

void DataSetModel::rowsRefreshed(const db::RowsRefreshed& change)
{
    // the change is told against every row fetched
    showPendingRows();
    const int now = m_dataSet && m_dataSet->isActive() ? m_dataSet->fetchedRowCount() : 0;
    // The change must explain the new count exactly: 100 rows with 3 removed and 5 appended have
    // to give 102.
    if (!m_dataSet || m_rows - int(change.removed.size()) + change.appended != now) {
        rowsChanged();
        return;
    }
    // the rows that went, last first, a run of neighbours at a time
    for (int i = int(change.removed.size()) - 1; i >= 0;) {
        // Expects the removed rows in ascending order, numbered as before the change. For 2, 3, 4,
        // 9 it removes 9 alone, then 2 to 4 in one step; working from the end keeps the smaller
        // numbers valid.
        const int last = change.removed[size_t(i)];
        int first = last;
        while (i > 0 && change.removed[size_t(i - 1)] == first - 1) {
            --i;
            --first;
        }
        --i;
        beginRemoveRows(QModelIndex(), first, last);
        m_rows -= last - first + 1;
        endRemoveRows();
    }
    if (change.appended > 0) {
        beginInsertRows(QModelIndex(), m_rows, m_rows + change.appended - 1);
        m_rows += change.appended;
        endInsertRows();
    }
    if (m_fieldIndex.isEmpty())
        return;
    // These numbers are applied to the list as it stands after the removals and additions above,
    // so this loop must come last.
    for (int row : change.changed)
        if (row >= 0 && row < m_rows)
            emit dataChanged(index(row, 0), index(row, int(m_fieldIndex.size()) - 1));
}

void DataSetModel::refreshRow(int row)
{
    if (row < 0 || row >= m_rows || m_fieldIndex.isEmpty())
        return;
    emit dataChanged(index(row, 0), index(row, int(m_fieldIndex.size()) - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}

void DataSetModel::setEditRow(int row)
{
    if (m_editRow == row)
        return;
    const int old = m_editRow;
    // Set before the repaints, because data() chooses between stored and formatted text by this
    // row. Both rows are repainted as both switch source; refreshRow() ignores -1.
    m_editRow = row;
    refreshRow(old);
    refreshRow(row);
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    const int column = index.column();
    if (row < 0 || row >= m_rows || column < 0 || column >= m_fieldIndex.size())
        return {};
    const int f = m_fieldIndex[column];
    if (f < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const Kind kind = m_kind[column];
        // The row being edited skips the stored bytes, which do not show what has been entered so
        // far.
        if (row != m_editRow) {
            if (kind == Kind::Raw) {
                int length = 0;
                if (const char* raw = m_dataSet->rawText(row, f, &length)) {
                    if (m_general[column])
                        return QVariant(generalNumber(raw, length));
                    // The array points into the data set's own memory and is valid only while that
                    // result stays in place. Code that keeps the value must make a copy, as a
                    // conversion to QString does.
                    return QVariant(QByteArray::fromRawData(raw, length));
                }
                // No stored text and not null means the value has to be formatted, so the cell
                // goes on to formattedText() below.
                if (m_dataSet->isNull(row, f))
                    return {};
            } else if (kind == Kind::Boolean) {
                int length = 0;
                if (const char* raw = m_dataSet->rawText(row, f, &length))
                    return QVariant(raw[0] == 't' ? trueText() : falseText());
            }
        }
        if (kind == Kind::Blob)
            return m_dataSet->isNull(row, f) ? QVariant() : QVariant(blobText());
        return formattedText(row, f, column);
    }
    case Qt::EditRole:
        return formattedText(row, f, column);
    case Qt::TextAlignmentRole:
        return m_alignment[column];
    default:
        return {};
    }
}

QByteArray DataSetModel::generalNumber(const char* raw, int length)
{
    QByteArray text(raw, length);
    // Without a point the zeros count: 100 must not become 1. With an exponent the last zeros may
    // belong to it, as in 1.5e10.
    if (!text.contains('.') || text.contains('e') || text.contains('E'))
        return text;
    int end = int(text.size());
    while (end > 0 && text.at(end - 1) == '0')
        --end;
    // Drops a point left bare: 12.5000 ends as 12.5, 3.000 as 3 and 0.000 as 0.
    if (end > 0 && text.at(end - 1) == '.')
        --end;
    text.truncate(end);
    return text;
}

QString DataSetModel::formattedText(int row, int field, int column) const
{
    const int scale = m_scale[column];
    if (scale <= 0 || m_dataSet->isNull(row, field))
        return m_dataSet->displayText(row, field);
    bool ok = false;
    const double number = m_dataSet->value(row, field).toDouble(&ok);
    if (!ok)
        return m_dataSet->displayText(row, field);
    // With scale 2 the value 12.5 gives 12.50, or 12,50 where the decimal separator is a comma, so
    // a cell keeps its decimals while it is edited.
    QString text = QString::number(number, 'f', scale);
    const QChar separator = db::FormatSettings::current().decimalSeparator;
    if (separator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), separator);
    return text;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    // The grid does the writing, and its answer tells the view whether the value was taken.
    return m_grid->writeCell(index.row(), index.column(), value.toString());
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_grid->canEditColumn(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        // value() gives a null pointer for a section outside the list, so the header stays blank
        // instead of reading past the end.
        TColumn* c = m_grid->columns().value(section);
        return c ? c->title() : QVariant();
    }
    if (m_dataSet && m_dataSet->isActive() && section == m_dataSet->currentRow())
        return indicatorText(m_dataSet->state());
    return {};
}

} // namespace ui
