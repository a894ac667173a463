/*
 * Shows a data set's rows in a table view and writes typed cell text back into the fields. Notices
 * from the data source arrive through the listener built in attach() and become model refreshes,
 * followed by syncCurrentFromDataSet(), which puts the view's cursor on the data set's record;
 * currentChanged() carries the clerk's moves the other way. m_syncing breaks the loop between
 * those two directions and between header and column widths, while m_restoring keeps selection
 * changes made by code from rewriting the remembered bookmarks. Cell text goes through
 * writeCell(), reached from commitCell() when an editor commits and from onUpdateData() when the
 * data set asks for pending text.
 */
#include "tdbgrid.h"

#include "abort.h"
#include "datasetmodel.h"
#include "dataset.h"
#include "dbgriddelegate.h"
#include "error.h"
#include "field.h"
#include "inputrefusal.h"
#include "prompts.h"
#include "query.h"
#include "tapplication.h"
#include "tcolumn.h"
#include "tdatasource.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QtMath>

namespace {

// The headers' size hints, which the view asks for at every layout: the row indicator is a
// column of fixed width, so its hint needs no look at the rows (the header would measure a
// hundred rows at each end); the titles' hint is measured again only when a title changes.
class GridHeader : public QHeaderView {
public:
    GridHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}
    QSize sizeHint() const override
    {
        if (orientation() == Qt::Vertical) {
            // Equal minimum and maximum widths are how a fixed-width indicator is recognised;
            // without them the base class measures as usual.
            if (minimumWidth() != maximumWidth())
                return QHeaderView::sizeHint();
            return QSize(maximumWidth(), defaultSectionSize());
        }
        // The key joins the titles with their hidden flags, so hiding a column also makes the hint
        // stale. A visible "Name" and a hidden "Code" give "\n+Name\n-Code".
        QString key;
        if (QAbstractItemModel* titles = model()) {
            for (int i = 0; i < count(); ++i)
                key += (isSectionHidden(i) ? QStringLiteral("\n-") : QStringLiteral("\n+"))
                    + titles->headerData(i, Qt::Horizontal).toString();
        }
        // The font is compared apart from the key because the same titles need another height in
        // another font. An invalid m_hint means nothing has been measured yet.
        if (!m_hint.isValid() || key != m_key || font() != m_font) {
            m_hint = QHeaderView::sizeHint();
            m_key = key;
            m_font = font();
        }
        return m_hint;
    }

private:
    // Mutable because sizeHint() is const and fills this cache while answering.
    mutable QSize m_hint;
    mutable QString m_key;
    mutable QFont m_font;
};

} // namespace

// The model and both headers must be in place before anything is connected or configured: the
// connections are made to these very header objects, and applyOptions() at the end changes both of
// them.
TDBGrid::TDBGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new ui::DataSetModel(this))
    , m_delegate(new ui::DBGridDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setWordWrap(false);
    setHorizontalHeader(new GridHeader(Qt::Horizontal, this));
    setVerticalHeader(new GridHeader(Qt::Vertical, this));
    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(defaultRowHeight());
    // Setting a fixed width makes minimum and maximum equal, which is the case
    // GridHeader::sizeHint() answers without measuring.
    rows->setFixedWidth(14);
    rows->setSectionsClickable(false);
    QHeaderView* titles = horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    connect(titles, &QHeaderView::sectionClicked, this, [this](int section) {
        if (TColumn* c = column(section))
            titleClick(c);
    });
    // A drag of a title edge is stored in the column. m_syncing is set around setWidth() so that
    // the column's changed signal does not lay out all columns again in the middle of the drag;
    // when layoutColumns() itself resizes a section, the same flag makes this handler return.
    connect(titles, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (m_syncing)
            return;
        if (TColumn* c = column(section); c && c->width() != size) {
            m_syncing = true;
            c->setWidth(size);
            m_syncing = false;
        }
    });
    // A reset takes the view's current index and selection away, so they are built again here. The
    // columns come first because the sync looks for a visible column to stand in.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        layoutColumns();
        restoreSelection();
        syncCurrentFromDataSet();
    });
    // The grid is left when the focus goes from it, or from its cell editor, to another control
    // of the same form; the editor has committed its text by then.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Moves between the grid and its own children do not count as leaving, nor does a focus
        // that goes nowhere (now is null) or into another form.
        if (old && (old == this || isAncestorOf(old)) && now && now != this && !isAncestorOf(now)
            && formOf(now) == formOf(this)) {
            // a signal, not an event: what the cancel raises goes to the application's handler here
            try {
                exitGrid();
            } catch (const std::exception& error) {
                TApplication::handleException(error);
            }
        }
    });
    applyOptions();
}

// The listener's callbacks hold this grid's pointer, so they are removed from the source before
// the grid goes.
TDBGrid::~TDBGrid()
{
    detach();
}

db::DataSet* TDBGrid::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

// The old source is detached while m_source still points to it, since detach() removes the
// listener through that pointer. onActiveChanged() then shows the new source's data set, or an
// empty grid for null.
void TDBGrid::setDataSource(TDataSource* source)
{
    if (m_source == source)
        return;
    detach();
    m_source = source;
    attach();
    onActiveChanged();
}

void TDBGrid::attach()
{
    if (!m_source)
        return;
    db::DataSource::Listener l;
    // The data set is remembered after the rows have been shown, so a dataSetChanged that follows
    // with nothing altered is skipped. The notices that change rows, state or field values forget
    // it first, and the next dataSetChanged is then carried out.
    l.activeChanged = [this] {
        onActiveChanged();
        m_shown.remember(dataSet());
    };
    l.stateChanged = [this] {
        m_shown.forget();
        onStateChanged();
    };
    l.recordChanged = [this](const db::Field* f) {
        m_shown.forget();
        onRecordChanged(f);
    };
    l.dataSetChanged = [this] {
        // the rows just read for the open, as they were: nothing to show again
        if (!m_shown.unchanged(dataSet()))
            onDataSetChanged();
    };
    l.rowsAppended = [this](int first, int count) {
        m_shown.forget();
        m_model->rowsAppended(first, count);
    };
    l.updateData = [this] {
        m_shown.forget();
        onUpdateData();
    };
    l.rowsRefreshed = [this](const db::RowsRefreshed& change) {
        m_shown.forget();
        onRowsRefreshed(change);
    };
    l.behindChanged = [this] {
        db::DataSet* ds = dataSet();
        behindChanged(ds && ds->isActive() && ds->isBehind());
    };
    // The source is going away, so the listener is not removed from it; the id and pointer are
    // just dropped. dataSet() is null from here on, and onActiveChanged() clears what was shown.
    l.destroyed = [this] {
        m_listener = 0;
        m_source = nullptr;
        onActiveChanged();
    };
    m_listener = m_source->addListener(std::move(l));
}

// Can be called repeatedly: a listener id of 0 means none is registered. m_source stays as it is;
// the caller replaces it.
void TDBGrid::detach()
{
    if (m_source && m_listener)
        m_source->removeListener(m_listener);
    m_listener = 0;
}

void TDBGrid::setOptions(int options)
{
    if (m_options == options)
        return;
    m_options = options;
    applyOptions();
    layoutColumns();
}

void TDBGrid::setReadOnly(bool on)
{
    if (m_readOnly == on)
        return;
    m_readOnly = on;
    // a cell editor left open (the cursor was in a cell when the document was saved) goes
    // with the editing: what it holds was taken by the save, nothing would take more
    if (on && m_editor)
        closeEditor(m_editor, QAbstractItemDelegate::NoHint);
    applyOptions();
    // a record inserted while the grid was read-only is typed into from now on
    if (!on && dataSet() && dataSet()->state() == db::DataSetState::Insert)
        enterNewRecord();
}

// Turns the option bits and the read-only flag into view settings. It reads only current members,
// so it can be run again after a change to either of them.
void TDBGrid::applyOptions()
{
    horizontalHeader()->setVisible(hasOption(dgTitles));
    verticalHeader()->setVisible(hasOption(dgIndicator));
    horizontalHeader()->setSectionResizeMode(hasOption(dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    setShowGrid(hasOption(dgColLines) || hasOption(dgRowLines));
    setTabKeyNavigation(hasOption(dgTabs));
    // Multi-selection selects whole rows too, but by itself it does not stop cell editing; only
    // dgRowSelect does that below.
    const bool rowSelect = hasOption(dgRowSelect) || hasOption(dgMultiSelect);
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(hasOption(dgMultiSelect) ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // a row-selecting grid does not edit in its cells
    const bool editing = hasOption(dgEditing) && !hasOption(dgRowSelect) && !m_readOnly;
    EditTriggers triggers = NoEditTriggers;
    if (editing) {
        // Typing or the edit key opens an editor. With dgAlwaysShowEditor, arriving in a cell or
        // clicking the selected one opens it as well.
        triggers = EditKeyPressed | AnyKeyPressed;
        if (hasOption(dgAlwaysShowEditor))
            triggers |= CurrentChanged | SelectedClicked;
    }
    setEditTriggers(triggers);
    viewport()->update();
}

// Gives the first column whose field name matches regardless of case, or null when there is none.
TColumn* TDBGrid::columnByField(const QString& fieldName) const
{
    for (TColumn* c : m_columns)
        if (c->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

// The first column added by hand replaces the whole set made from the fields, and m_defaultColumns
// then stays false so that opening a data set leaves the hand-made columns alone. The returned
// column belongs to the grid, and any later clearColumns() deletes it.
TColumn* TDBGrid::addColumn(const QString& fieldName)
{
    if (m_defaultColumns) {
        qDeleteAll(m_columns);
        m_columns.clear();
        m_columnTypes.clear();
        m_defaultColumns = false;
    }
    auto* c = new TColumn(this, fieldName);
    m_columns.append(c);
    watchColumn(c);
    m_model->reload();
    return c;
}

// Goes back to columns made from the fields. The list is emptied before the rebuild; otherwise
// columnsFitFields() could find the old columns fitting and keep them.
void TDBGrid::clearColumns()
{
    qDeleteAll(m_columns);
    m_columns.clear();
    m_columnTypes.clear();
    m_defaultColumns = true;
    rebuildDefaultColumns();
    m_model->reload();
}

// True when the columns match the open data set's fields one for one in number, order, exact name
// and type. m_columnTypes is filled only for default columns, so hand-made ones fail the size
// test.
bool TDBGrid::columnsFitFields() const
{
    db::DataSet* ds = dataSet();
    if (!ds || !ds->isActive() || m_columns.isEmpty() || ds->fieldCount() != m_columns.size()
        || m_columnTypes.size() != m_columns.size())
        return false;
    for (int i = 0; i < m_columns.size(); ++i) {
        const db::Field* f = ds->field(i);
        if (f->fieldName() != m_columns.at(i)->fieldName() || int(f->dataType()) != m_columnTypes.at(i))
            return false;
    }
    return true;
}

// Default columns that still fit are kept as they are, so widths and other settings survive
// closing and reopening the same fields while the list is still there. Called with a closed data
// set, it removes them, because nothing can fit then.
void TDBGrid::rebuildDefaultColumns()
{
    if (!m_defaultColumns || columnsFitFields())
        return;
    qDeleteAll(m_columns);
    m_columns.clear();
    m_columnTypes.clear();
    db::DataSet* ds = dataSet();
    if (!ds || !ds->isActive())
        return;
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const db::Field* f = ds->field(i);
        auto* c = new TColumn(this, f->fieldName());
        // Visibility is set before watchColumn() connects the signal, so a column still being
        // built does not trigger a layout. If a name is listed twice, the later entry wins.
        for (const auto& [name, visible] : m_defaultVisibility)
            if (name == f->fieldName())
                c->setVisible(visible);
        m_columns.append(c);
        m_columnTypes.append(int(f->dataType()));
        watchColumn(c);
    }
}

// The column's position is looked up at each signal, not captured, because the list can be rebuilt
// in between. A column no longer in the list is ignored.
void TDBGrid::watchColumn(TColumn* column)
{
    connect(column, &TColumn::changed, this, [this, column] {
        const int i = m_columns.indexOf(column);
        if (i < 0)
            return;
        db::Field* f = column->field();
        // A column now bound to another field needs the model to map its columns again, with -1
        // standing for no field on either side. Changes of title, width or visibility get by with
        // the lighter steps below.
        if ((f ? f->index() : -1) != m_model->fieldIndex(i)) {
            m_model->reload();
            return;
        }
        // While a header drag is writing the width, the section already has the right size.
        if (!m_syncing)
            layoutColumns();
        emit m_model->headerDataChanged(Qt::Horizontal, i, i);
        viewport()->update();
    });
}

// Brings the header's section sizes and hidden flags in line with the columns. The former value of
// m_syncing is put back instead of false, because this can run inside a step that has already set
// it, and clearing the flag early would let that step's own signals through.
void TDBGrid::layoutColumns()
{
    const bool was = m_syncing;
    m_syncing = true;
    QHeaderView* header = horizontalHeader();
    for (int i = 0; i < m_columns.size() && i < m_model->columnCount(); ++i) {
        TColumn* c = m_columns.at(i);
        if (header->sectionSize(i) != c->width())
            header->resizeSection(i, c->width());
        // Hidden equal to visible means the two disagree: a column with visible() true whose
        // section is hidden gives true == true and is shown again.
        if (isColumnHidden(i) == c->visible())
            setColumnHidden(i, !c->visible());
    }
    m_syncing = was;
    if (m_model->columnCount() > 0)
        emit m_model->headerDataChanged(Qt::Horizontal, 0, m_model->columnCount() - 1);
}

int TDBGrid::selectedIndex() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

// Keeps the current row, or uses row 0 when there is no current cell. An index outside the columns
// or an empty grid changes nothing. With multi-selection the cursor moves without touching the
// selected rows.
void TDBGrid::setSelectedIndex(int column)
{
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (column >= 0 && column < m_model->columnCount() && row < m_model->rowCount())
        selectionModel()->setCurrentIndex(m_model->index(row, column),
                                          hasOption(dgMultiSelect) ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
}

db::Field* TDBGrid::selectedField() const
{
    TColumn* c = selectedColumn();
    return c ? c->field() : nullptr;
}

// Hands out the remembered bookmarks, not row numbers, so the list stays meaningful when rows
// shift. Without dgMultiSelect it is empty.
QList<db::Bookmark> TDBGrid::selectedRows() const
{
    return hasOption(dgMultiSelect) ? m_selected : QList<db::Bookmark>();
}

bool TDBGrid::isRowSelected(int row) const
{
    return hasOption(dgMultiSelect) && selectionModel()->isRowSelected(row, QModelIndex());
}

void TDBGrid::selectRow(int row, bool on)
{
    // The data set can have fetched more rows than the model shows. With 100 shown and 250
    // fetched, selecting row 180 first brings in the pending rows; row 300 falls through to the
    // range test and is ignored.
    if (db::DataSet* ds = dataSet(); ds && row >= m_model->rowCount() && row < ds->fetchedRowCount())
        m_model->showPendingRows();
    if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0)
        return;
    selectionModel()->select(m_model->index(row, 0), (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

bool TDBGrid::currentRowSelected() const
{
    db::DataSet* ds = dataSet();
    return ds && ds->isActive() && isRowSelected(ds->currentRow());
}

// The bookmarks are cleared here as well, because selectionChanged() leaves them alone when
// nothing was selected in the view or when multi-selection is off.
void TDBGrid::clearRowSelection()
{
    selectionModel()->clearSelection();
    m_selected.clear();
}

// Font height plus three pixels: a font 16 pixels high gives rows of 19.
int TDBGrid::defaultRowHeight() const
{
    return fontMetrics().height() + 3;
}

// Widths are kept per text and belong to one font. The resolve mask is compared too, since QFont's
// equality leaves it out; a difference in either one empties the cache.
int TDBGrid::textWidth(const QString& text) const
{
    if (m_measuredFont != font() || m_measuredFont.resolveMask() != font().resolveMask()) {
        m_textWidths.clear();
        m_measuredFont = font();
    }
    auto it = m_textWidths.constFind(text);
    if (it == m_textWidths.constEnd())
        it = m_textWidths.insert(text, fontMetrics().horizontalAdvance(text));
    return *it;
}

// Does nothing here; the listener and onActiveChanged() call it with true while the data set is
// active and behind.
void TDBGrid::behindChanged(bool)
{
}

void TDBGrid::onRowsRefreshed(const db::RowsRefreshed& change)
{
    // The view moves its current index and selection with the rows; the rows the selection
    // names are read once the model says what the data set holds, not at each removal.
    m_restoring = true;
    // With both flags set, the index moves the view makes by itself neither change the data set's
    // record in currentChanged() nor rewrite m_selected row by row in selectionChanged().
    m_syncing = true;
    m_model->rowsRefreshed(change);
    m_syncing = false;
    m_restoring = false;
    db::DataSet* ds = dataSet();
    if (!ds || !ds->isActive())
        return;
    if (hasOption(dgMultiSelect))
        rememberSelection(*ds);
    // the clerk's row: where the data set has it, without scrolling the rows they look at
    const int row = ds->currentRow();
    if (row >= 0 && row < m_model->rowCount() && m_model->columnCount() > 0
        && (!currentIndex().isValid() || currentIndex().row() != row)) {
        const int col = currentIndex().isValid() ? currentIndex().column() : 0;
        // The data set is already on this record, so the flag keeps currentChanged() from acting
        // on the move. NoUpdate leaves the selected rows as they are.
        m_syncing = true;
        selectionModel()->setCurrentIndex(m_model->index(row, col), QItemSelectionModel::NoUpdate);
        m_syncing = false;
    }
    if (change.currentChanged)
        m_model->refreshRow(row);
}

// The old bookmarks are dropped before the reload, so that a model reset on the way does not look
// them up in the newly opened data set. The edit row is cleared for the same reason: it counted
// rows of the previous one.
void TDBGrid::onActiveChanged()
{
    rebuildDefaultColumns();
    m_selected.clear();
    m_model->setEditRow(-1);
    m_model->reload();
    db::DataSet* ds = dataSet();
    linkActive(ds && ds->isActive());
    behindChanged(ds && ds->isActive() && ds->isBehind());
}

void TDBGrid::onDataSetChanged()
{
    db::DataSet* ds = dataSet();
    const bool editing = ds && (ds->state() == db::DataSetState::Edit || ds->state() == db::DataSetState::Insert);
    m_model->setEditRow(editing ? ds->currentRow() : -1);
    // Pending rows count as known. With 40 shown and 10 pending, 50 rows afterwards mean the
    // number is unchanged and the layout, selection and cursor are refreshed here; the modelReset
    // handler takes the same three steps when the model resets.
    const int before = m_model->rowCount() + m_model->pendingRows();
    m_model->rowsChanged();
    if (m_model->rowCount() == before) {
        layoutColumns();
        restoreSelection();
        syncCurrentFromDataSet();
    }
}

// A named field means one value changed, so repainting the current row is enough. Null stands for
// the record as a whole, and the cursor may have to move to it first.
void TDBGrid::onRecordChanged(const db::Field* field)
{
    db::DataSet* ds = dataSet();
    if (!ds)
        return;
    if (field) {
        m_model->refreshRow(ds->currentRow());
        return;
    }
    syncCurrentFromDataSet();
    m_model->refreshRow(ds->currentRow());
}

void TDBGrid::onStateChanged()
{
    db::DataSet* ds = dataSet();
    const bool editing = ds && (ds->state() == db::DataSetState::Edit || ds->state() == db::DataSetState::Insert);
    m_model->setEditRow(editing ? ds->currentRow() : -1);
    // Starting or cancelling an insert changes the number of rows, so the model must catch up
    // before the cursor is synced. With equal counts only the current row needs painting.
    if (ds && ds->isActive() && ds->fetchedRowCount() != m_model->rowCount())
        m_model->rowsChanged();
    else if (ds)
        m_model->refreshRow(ds->currentRow());
    syncCurrentFromDataSet();
    const bool inserting = ds && ds->state() == db::DataSetState::Insert;
    // m_inserting remembers the previous state, so the cursor is placed once on entering Insert.
    // Later state notices during the same insert do not pull the clerk out of the cell they moved
    // to.
    if (inserting && !m_inserting)
        enterNewRecord();
    m_inserting = inserting;
}

bool TDBGrid::startsNewRecord(int columnIndex) const
{
    return canEditColumn(columnIndex);
}

// Puts the cursor in a cell of the new record where typing can begin. The present column is kept
// if it is visible and startsNewRecord() accepts it; otherwise the first such column from the left
// is taken. With columns 0 hidden, 1 read-only and 2 editable, a cursor in 1 moves to 2. If none
// qualifies it stays put.
void TDBGrid::enterNewRecord()
{
    db::DataSet* ds = dataSet();
    const int row = ds ? ds->currentRow() : -1;
    if (row < 0 || row >= m_model->rowCount())
        return;
    const int current = currentIndex().isValid() ? currentIndex().column() : -1;
    if (current >= 0 && !isColumnHidden(current) && startsNewRecord(current))
        return;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (isColumnHidden(c) || !startsNewRecord(c))
            continue;
        m_syncing = true;
        selectionModel()->setCurrentIndex(m_model->index(row, c), hasOption(dgMultiSelect) ? QItemSelectionModel::NoUpdate
                                                                                           : QItemSelectionModel::ClearAndSelect);
        m_syncing = false;
        scrollTo(m_model->index(row, c));
        return;
    }
}

void TDBGrid::onUpdateData()
{
    // the text of the cell editor goes into its field now; a refusal reaches whoever asked
    // (a post, a save) and the editor keeps the text
    db::DataSet* ds = dataSet();
    // Text is taken only from an editor on the data set's current record. An editor left on
    // another row must not write into this one.
    if (!m_editor || !m_editorIndex.isValid() || !ds || !ds->isActive() || m_editorIndex.row() != ds->currentRow())
        return;
    const QString text = ui::DBGridDelegate::editorText(m_editor);
    // Unchanged text is not written, so merely opening a cell editor does not put the record into
    // edit state.
    if (text == m_editorIndex.data(Qt::EditRole).toString())
        return;
    try {
        writeCell(m_editorIndex.row(), m_editorIndex.column(), text);
    } catch (const db::ConversionError&) {
        // the edit started on the way showed the field again in the editor: the clerk's text
        // back, the refusal said in their words, and whatever asked ends there
        ui::DBGridDelegate::setEditorText(m_editor, text);
        TColumn* c = column(m_editorIndex.column());
        if (c && c->field())
            ui::InputRefusal::show(m_editor, *c->field(), text);
        // The clerk has already read the message, so the conversion error is replaced by Abort,
        // which still stops the post or save that asked.
        throw ui::Abort();
    } catch (...) {
        // The editor is checked again because handlers that ran during the write may have closed
        // it.
        if (m_editor)
            ui::DBGridDelegate::setEditorText(m_editor, text);
        throw;
    }
}

// Moves the view's cursor to the data set's record, keeping the column where possible. It returns
// at once while m_syncing is set, since then the grid itself is causing the move.
void TDBGrid::syncCurrentFromDataSet()
{
    if (m_syncing)
        return;
    db::DataSet* ds = dataSet();
    if (!ds || !ds->isActive())
        return;
    const int row = ds->currentRow();
    if (row >= m_model->rowCount() && row < ds->fetchedRowCount())
        m_model->showPendingRows(); // the record moved to rows not shown yet
    if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0)
        return;
    int col = currentIndex().isValid() ? currentIndex().column() : -1;
    // A missing or hidden column is replaced by the first visible one: with columns 0 and 1 hidden
    // out of four, the cursor lands in 2. The loop stops at the last column even if that is hidden
    // too, so the index stays within range.
    if (col < 0 || col >= m_model->columnCount() || isColumnHidden(col)) {
        col = 0;
        while (col < m_model->columnCount() - 1 && isColumnHidden(col))
            ++col;
    }
    const QModelIndex idx = m_model->index(row, col);
    m_syncing = true;
    if (currentIndex() != idx) {
        // The Rows flag belongs to the second branch only, as | binds tighter than ?:. A
        // multi-selecting grid therefore moves the cursor with plain NoUpdate and keeps its
        // selection.
        const auto flags = hasOption(dgMultiSelect) ? QItemSelectionModel::NoUpdate
                                                    : QItemSelectionModel::ClearAndSelect
                    | (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
        selectionModel()->setCurrentIndex(idx, flags);
    }
    m_syncing = false;
    scrollTo(idx);
    emit m_model->headerDataChanged(Qt::Vertical, row, row);
}

// Selects again the rows named by the remembered bookmarks, wherever they are now. A bookmark
// whose row is gone is dropped from the list.
void TDBGrid::restoreSelection()
{
    if (!hasOption(dgMultiSelect))
        return;
    db::DataSet* ds = dataSet();
    QItemSelection selection;
    QList<db::Bookmark> kept;
    if (ds && ds->isActive() && m_model->columnCount() > 0) {
        // A remembered row may lie among those not shown yet, and the model has no valid index for
        // it until they are.
        if (m_model->pendingRows() > 0 && !m_selected.isEmpty())
            m_model->showPendingRows();
        for (const db::Bookmark& b : m_selected) {
            const int r = ds->rowOf(b);
            if (r < 0)
                continue;
            kept << b;
            selection.select(m_model->index(r, 0), m_model->index(r, m_model->columnCount() - 1));
        }
    }
    // Without the flag, selectionChanged() would read the bookmarks back from the view during this
    // call.
    m_restoring = true;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_restoring = false;
    m_selected = kept;
}

// Carries the clerk's move to the data set. Moves within the same row, and those the grid makes
// itself under either flag, stop before setCurrentRow(), which may have to post the record being
// left.
void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (m_syncing || m_restoring || !current.isValid())
        return;
    db::DataSet* ds = dataSet();
    if (!ds || !ds->isActive() || current.row() == ds->currentRow())
        return;
    const int old = ds->currentRow();
    m_syncing = true;
    try {
        const db::Query::BrowsingScope browsing;
        ds->setCurrentRow(current.row());
    } catch (...) {
        // The flag must be down before the queued call runs, or syncCurrentFromDataSet() would
        // return at once. Queuing lets the selection model finish the present move before the
        // cursor is put back.
        m_syncing = false;
        // the data set refused to leave its record (a post failed): put the grid back there
        QMetaObject::invokeMethod(this, &TDBGrid::syncCurrentFromDataSet, Qt::QueuedConnection);
        throw;
    }
    m_syncing = false;
    // Both row indicators are repainted, the one left and the one reached. A former row of -1 is
    // raised to 0 to give the header a valid section.
    emit m_model->headerDataChanged(Qt::Vertical, qMax(0, old), qMax(0, old));
    emit m_model->headerDataChanged(Qt::Vertical, current.row(), current.row());
}

void TDBGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (m_restoring || !hasOption(dgMultiSelect))
        return;
    db::DataSet* ds = dataSet();
    // The list is read afresh from the whole selection instead of applying the two differences, so
    // it cannot drift from what the view shows.
    m_selected.clear();
    if (ds && ds->isActive())
        rememberSelection(*ds);
}

void TDBGrid::rememberSelection(const db::DataSet& ds)
{
    m_selected.clear();
    QList<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows << r;
    // Ranges can overlap and come in the order of clicking. Ranges 4-5 and 2-4 give 4, 5, 2, 3, 4,
    // which become 2, 3, 4, 5, so each row gets one bookmark, in row order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows)
        if (r < ds.fetchedRowCount())
            m_selected << ds.bookmarkAt(r);
}

// Typing needs consent at each level: the grid, its options, the column, the field and the data
// set. A column without a field is not editable.
bool TDBGrid::canEditColumn(int columnIndex) const
{
    if (m_readOnly || !hasOption(dgEditing) || hasOption(dgRowSelect))
        return false;
    TColumn* c = column(columnIndex);
    db::Field* f = c ? c->field() : nullptr;
    db::DataSet* ds = dataSet();
    return f && !c->readOnly() && !f->isReadOnly() && ds && ds->canModify();
}

// Decides on inserting and deleting whole records, so unlike canEditColumn() it looks at no column
// and lets a row-selecting grid through.
bool TDBGrid::canModifyData() const
{
    db::DataSet* ds = dataSet();
    return !m_readOnly && hasOption(dgEditing) && ds && ds->isActive() && ds->canModify();
}

// Returns false when the cell may not be written and throws when the field or data set refuses.
// Permission is tested before the record is moved, so a forbidden write leaves the data set where
// it was.
bool TDBGrid::writeCell(int row, int columnIndex, const QString& text)
{
    db::DataSet* ds = dataSet();
    TColumn* c = column(columnIndex);
    db::Field* f = c ? c->field() : nullptr;
    if (!ds || !f || !canEditColumn(columnIndex))
        return false;
    if (ds->currentRow() != row)
        ds->setCurrentRow(row);
    // A record being browsed must enter edit state before its field is set. With autoEdit off the
    // grid may not start that itself, so the text is not written.
    if (ds->state() == db::DataSetState::Browse) {
        if (m_source && !m_source->autoEdit())
            return false;
        ds->edit();
    }
    // The field's own text is compared before and after, so m_onCellTyped hears of real changes
    // only: typing "12" over "12" does not call it.
    const QString before = f->text();
    f->setText(text);
    if (m_onCellTyped && f->text() != before)
        m_onCellTyped(this, *f);
    return true;
}

// Takes the text of a committing editor. A refusal is not passed on to the caller: the index and
// text are kept, and a queued call opens the cell again, where pendingEditorText() supplies the
// refused text.
void TDBGrid::commitCell(const QModelIndex& index, const QString& text)
{
    try {
        writeCell(index.row(), index.column(), text);
    } catch (const db::Error& error) {
        // the same text refused again before the clerk has read the first refusal (the editor's
        // commit and the window's own on one key) is told once
        if (m_refusalQueued && m_pendingIndex.isValid() && m_pendingIndex == index && m_pendingText == text)
            return;
        // offer the refused text again in the editor once the message is read
        m_pendingIndex = index;
        m_pendingText = text;
        // what the clerk typed is told in their words, naming the column's field, once the key
        // that left the cell has moved on: the editor then comes back where the text was refused
        TColumn* c = column(index.column());
        QString told;
        // Only a conversion error gets the clerk's wording, shown by the queued call. Other errors
        // leave told empty and go to the application's handler below.
        if (dynamic_cast<const db::ConversionError*>(&error) && c && c->field())
            told = ui::InputRefusal::text(*c->field(), text);
        QMetaObject::invokeMethod(
            this,
            [this, told] {
                // Cleared before the message opens, so a refusal that occurs while it is being
                // read is queued in its own right.
                m_refusalQueued = false;
                if (!told.isEmpty())
                    ui::Prompts::warning(told);
                // The index may have lost its row in the meantime, or the text may already have
                // been taken by an editor; then nothing is reopened.
                if (!m_pendingIndex.isValid())
                    return;
                setFocus(Qt::OtherFocusReason);
                setCurrentIndex(m_pendingIndex);
                edit(m_pendingIndex);
            },
            Qt::QueuedConnection);
        m_refusalQueued = true;
        if (told.isEmpty())
            TApplication::handleException(error);
    }
}

// Gives the refused text once, for the refused cell only. Taking it clears the index, so the next
// edit of that cell starts from the field's value again; the const_cast is there because this
// happens in a const method.
std::optional<QString> TDBGrid::pendingEditorText(const QModelIndex& index) const
{
    if (!m_pendingIndex.isValid() || m_pendingIndex != index)
        return std::nullopt;
    auto* self = const_cast<TDBGrid*>(this);
    self->m_pendingIndex = QPersistentModelIndex();
    return m_pendingText;
}

// Remembers the editor and its cell, which onUpdateData() needs to find text not yet committed.
void TDBGrid::editorCreated(QWidget* editor, const QModelIndex& index)
{
    m_editor = editor;
    m_editorIndex = index;
    // Up and Down in a pick-list cell move between rows, as in any cell, keeping the typed
    // text; Alt+Down opens the list
    if (qobject_cast<QComboBox*>(editor))
        editor->installEventFilter(this);
}

bool TDBGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == m_editor && qobject_cast<QComboBox*>(m_editor)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && !(key->modifiers() & Qt::AltModifier)) {
            // The key goes through the grid's own handling, including the new record on Down in
            // the last row. Returning true keeps the combo box from changing its choice as well.
            keyPressEvent(key);
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void TDBGrid::editorDestroyed(QWidget* editor)
{
    // An editor can be destroyed after the next one has been created; the comparison keeps its end
    // from clearing the newer pointer.
    if (m_editor == editor)
        m_editor = nullptr;
}

void TDBGrid::titleClick(TColumn* column)
{
    if (m_onTitleClick)
        m_onTitleClick(column);
}

void TDBGrid::editButtonClick()
{
    if (m_onEditButtonClick)
        m_onEditButtonClick(this);
}

// The handler may draw the cell itself and set handled, or just alter the colours, font or text in
// cell and leave the drawing to the default.
void TDBGrid::drawColumnCell(DrawCell& cell)
{
    if (m_onDrawColumnCell)
        m_onDrawColumnCell(this, cell);
    if (!cell.handled)
        defaultDrawColumnCell(cell);
}

void TDBGrid::defaultDrawColumnCell(const DrawCell& cell) const
{
    QPainter* p = cell.painter;
    p->save();
    p->fillRect(cell.rect, cell.background);
    p->setPen(cell.foreground);
    p->setFont(cell.font);
    if (!cell.text.isEmpty()) {
        // Two pixels are kept free at each side: a cell 100 wide leaves 96, so a text of 96 is
        // drawn whole and one of 97 gets an ellipsis.
        const QRect r = cell.rect.adjusted(2, 0, -2, 0);
        // most texts fit: their widths are remembered, so only a text that is too wide is laid
        // out twice (measured for the ellipsis, then drawn)
        if (m_cellFont != cell.font || m_cellWidths.size() > 4096) {
            // Widths hold for one font only. The size limit keeps scrolling through many different
            // texts from growing the cache without end.
            m_cellWidths.clear();
            m_cellFont = cell.font;
        }
        auto it = m_cellWidths.constFind(cell.text);
        // The width is rounded up, so 96.2 counts as 97 and a text that would just be cut is
        // shortened instead.
        if (it == m_cellWidths.constEnd())
            it = m_cellWidths.insert(cell.text, qCeil(QFontMetricsF(cell.font).horizontalAdvance(cell.text)));
        const QString text = *it <= r.width() ? cell.text : QFontMetrics(cell.font).elidedText(cell.text, Qt::ElideRight, r.width());
        p->drawText(r, int(cell.alignment) | Qt::AlignVCenter, text);
    }
    p->restore();
}

// Does nothing here; onActiveChanged() calls it after the model has been reloaded.
void TDBGrid::linkActive(bool)
{
}

// With dgConfirmDelete, any answer but OK leaves the record alone.
void TDBGrid::deleteCurrent()
{
    db::DataSet* ds = dataSet();
    if (!ds)
        return;
    if (hasOption(dgConfirmDelete)
        && ui::Prompts::confirm(QStringLiteral("Delete record?"), ui::Prompts::Buttons::OkCancel) != ui::mrOk)
        return;
    ds->deleteRecord();
}

// Handles the grid's keys and sets key to 0 when one is used up. The m_onKeyDown handler goes
// first and can swallow a key the same way; a different key it puts in steers this switch only, as
// the base class receives the original event.
void TDBGrid::doKeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    if (m_onKeyDown)
        m_onKeyDown(this, key, modifiers);
    if (key == 0)
        return;
    db::DataSet* ds = dataSet();
    if (!ds || !ds->isActive())
        return;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool editing = ds->state() == db::DataSetState::Edit || ds->state() == db::DataSetState::Insert;
    switch (key) {
    case Qt::Key_Insert:
        if (!ctrl && canModifyData()) {
            ds->insert();
            key = 0;
        }
        break;
    case Qt::Key_Delete:
        if (ctrl && canModifyData() && !ds->isEmpty()) {
            deleteCurrent();
            key = 0;
        }
        break;
    case Qt::Key_Escape:
        // With a cell editor open, Escape is left to the view, so the record's other changes are
        // not cancelled along with the cell.
        if (editing && !m_editor) {
            ds->cancel();
            key = 0;
        }
        break;
    case Qt::Key_Down:
        // Down adds a record only from the last row or in an empty data set. With 12 rows fetched
        // that is row 11; from row 10 it is an ordinary move. While rows are still being fetched
        // the last one is not known, so nothing is added.
        if (modifiers == Qt::NoModifier && canModifyData() && !hasOption(dgRowSelect)
            && (ds->isEmpty() || (!ds->isFetching() && ds->currentRow() == ds->fetchedRowCount() - 1))) {
            // the last row typed into is posted first (what its cell editor holds included); an
            // untouched new row stays as it is
            ds->updateRecord();
            if (ds->state() == db::DataSetState::Insert && !ds->isModified()) {
                key = 0;
                break;
            }
            // the editor goes before the rows change under it, the focus back to the grid (an
            // editor freed with the focus would leave the grid and drop the new row)
            if (m_editor)
                closeEditor(m_editor, QAbstractItemDelegate::NoHint);
            // the new row is typed into from the same column
            const int column = currentIndex().column();
            // If the post fails, its exception leaves here and nothing is appended; the record
            // stays open for correction.
            if (ds->state() == db::DataSetState::Edit || ds->state() == db::DataSetState::Insert)
                ds->post();
            ds->append();
            if (column >= 0 && ds->currentRow() >= 0 && ds->currentRow() < m_model->rowCount()
                && currentIndex() != m_model->index(ds->currentRow(), column))
                setCurrentIndex(m_model->index(ds->currentRow(), column));
            // unless that column is one the user does not type into
            enterNewRecord();
            key = 0;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ctrl) {
            editButtonClick();
            key = 0;
        }
        break;
    default: break;
    }
}

void TDBGrid::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    doKeyDown(key, event->modifiers());
    // A used-up key is accepted and kept from the base class, which would otherwise move the
    // cursor or open an editor with it.
    if (key == 0) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

// Climbs to the nearest window or MDI child, so two documents inside one main window count as
// different forms. Null stays null.
QWidget* TDBGrid::formOf(QWidget* widget)
{
    while (widget && !widget->isWindow() && !qobject_cast<QMdiSubWindow*>(widget))
        widget = widget->parentWidget();
    return widget;
}

void TDBGrid::exitGrid()
{
    if (!hasOption(dgCancelOnExit))
        return;
    db::DataSet* ds = dataSet();
    // Only a new record nobody has typed into is dropped. A changed one stays in Insert state when
    // the focus leaves.
    if (ds && ds->isActive() && ds->state() == db::DataSetState::Insert && !ds->isModified())
        ds->cancel();
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (m_onDblClick)
        m_onDblClick(this);
}
