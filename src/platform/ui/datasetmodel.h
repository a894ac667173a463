#pragma once

#include <QAbstractTableModel>
#include <QTimer>
#include <QVector>

class TDBGrid;
namespace db {
class DataSet;
struct RowsRefreshed;
}

namespace ui {

// The table model of a TDBGrid: one row per visible record of the grid's data set, one column
// per grid column. data() reads the cell where the data set stores it, without moving the
// cursor: the display text of a string or integer cell the client has not changed is handed
// out as the server's bytes (a QByteArray over the stored result, no copy, no allocation);
// Boolean and blob cells answer shared constant texts; dates, times, floats, money and changed
// cells are formatted by the data set. The row count is kept, never counted by scanning.
//
// Rows that arrive after the open are shown a few times a second (showRowsInterval()), not at
// every slice of the fetch: each showing relays out the views and their scroll bars. Until then
// the model holds fewer rows than the data set; showPendingRows() shows them at once (the grid
// calls it when its current row lies beyond them), and the last rows of a fetch are shown as
// they arrive.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(TDBGrid* grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Re-reads the columns and the row count (a full reset).
    void reload();
    // The row count changed or the rows were reordered: a reset when the count differs, else
    // a repaint of every row.
    void rowsChanged();
    // rows fetched after the open were added at the end
    void rowsAppended(int first, int count);
    // rows the data set has fetched and the model does not show yet
    int pendingRows() const { return m_pending; }
    void showPendingRows();
    static int showRowsInterval() { return 250; } // ms
    // a live list's rows went, came at the end or changed (the views keep their current row and
    // selection where the rows they marked went on)
    void rowsRefreshed(const db::RowsRefreshed& change);
    void refreshRow(int row);
    // the row being edited or inserted, -1 when none
    void setEditRow(int row);
    int editRow() const { return m_editRow; }
    // the data set's field index of a grid column, -1 when it has none
    int fieldIndex(int column) const { return m_fieldIndex.value(column, -1); }

private:
    enum class Kind : quint8 { Raw, Boolean, Blob, Formatted };
    void readColumns();
    // the cell's text outside the stored result (the edited row, changed rows); numbers of a
    // column with a declared scale keep its digits after the point, as the stored text has them
    QString formattedText(int row, int field, int column) const;
    static QByteArray generalNumber(const char* raw, int length);

    TDBGrid* m_grid;
    const db::DataSet* m_dataSet = nullptr;
    int m_rows = 0;
    int m_pending = 0;
    QTimer m_showTimer;
    int m_editRow = -1;
    QVector<int> m_fieldIndex;
    QVector<Kind> m_kind;
    QVector<int> m_alignment;
    QVector<int> m_scale;
    QVector<bool> m_general;
};

} // namespace ui
