#pragma once

#include "bookmark.h"
#include "control.h"
#include "dataawarecontrol.h"
#include "shownrecords.h"

#include <QFont>
#include <QHash>
#include <QModelIndex>
#include <QPair>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <optional>

class TColumn;
#include "tdatasource.h"
namespace db {
class DataSet;
class Field;
}
namespace ui {
class DataSetModel;
class DBGridDelegate;
}

// A grid of a data source's data set, over ui::DataSetModel. Without columns of its own it shows
// one column per field, made when the data set opens with other fields than the columns have
// (names and types in order): a data set opened again on the same fields (a document's lines,
// read again for each document) keeps its columns with their widths and settings, and only its
// rows are read again. Columns added with addColumn() are kept. The grid's current row is the
// data set's current record, both ways.
//
// Options (dg...) as the windows set them. Editing writes into the data set's fields through the
// in-cell editors and the data set posts when the user moves to another row; Insert inserts,
// Ctrl+Delete deletes (asking "Delete record?" with dgConfirmDelete), Esc cancels, Down on the
// last row appends. Text a field refuses raises the conversion error and is offered again in the
// editor. With dgMultiSelect, Ctrl+click adds and removes rows; selectedRows() answers them as
// bookmarks in row order.
//
// Events: title click, edit button (the "..." of an ellipsis column, or Ctrl+Enter), cell
// drawing (change background/foreground, or paint and set handled), key down (setting the key
// to 0 swallows it), double click. Derived grids override the virtual steps and call the base.
//
// Row heights are uniform and column widths come from the fields' display widths: no row is
// read to size anything.
class TDBGrid : public QTableView, public ui::Control<TDBGrid>, public ui::DataAwareControl {
    Q_OBJECT
public:
    enum Option {
        dgEditing = 0x1,
        dgAlwaysShowEditor = 0x2,
        dgTitles = 0x4,
        dgIndicator = 0x8,
        dgColumnResize = 0x10,
        dgColLines = 0x20,
        dgRowLines = 0x40,
        dgTabs = 0x80,
        dgRowSelect = 0x100,
        dgAlwaysShowSelection = 0x200,
        dgConfirmDelete = 0x400,
        dgCancelOnExit = 0x800,
        dgMultiSelect = 0x1000,
    };
    static constexpr int DefaultOptions =
        dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgConfirmDelete | dgCancelOnExit;

    struct DrawCell {
        QPainter* painter = nullptr;
        QRect rect;
        int row = -1;     // the model row (use the data set's row accessors to read it)
        int dataCol = -1; // the grid column
        TColumn* column = nullptr;
        bool selected = false;
        bool focused = false;
        QColor background;
        QColor foreground;
        QFont font;
        QString text;
        Qt::Alignment alignment;
        bool handled = false; // set by a handler that painted the cell itself
    };

    using TitleClickHandler = std::function<void(TColumn* column)>;
    using NotifyHandler = std::function<void(TDBGrid* grid)>;
    using DrawCellHandler = std::function<void(TDBGrid* grid, DrawCell& cell)>;

    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    TDataSource* dataSource() const override { return m_source; }
    void setDataSource(TDataSource* source);
    db::DataSet* dataSet() const;

    int options() const { return m_options; }
    void setOptions(int options);
    bool hasOption(Option option) const { return m_options & option; }
    void setOption(Option option, bool on) { setOptions(on ? (m_options | option) : (m_options & ~option)); }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

    // columns
    const QList<TColumn*>& columns() const { return m_columns; }
    int columnCount() const { return m_columns.size(); }
    TColumn* column(int index) const { return m_columns.value(index); }
    TColumn* columnByField(const QString& fieldName) const; // case-insensitive
    // Adds a column of the grid's own (the default columns go); answers it.
    TColumn* addColumn(const QString& fieldName);
    // Drops every column; the grid goes back to one column per field.
    void clearColumns();
    bool hasDefaultColumns() const { return m_defaultColumns; }
    // The visibility that default columns take when they are made: the column of a listed field
    // (exact name) is visible exactly when its flag is set. The columns there are now keep theirs.
    void setDefaultColumnVisibility(const QList<QPair<QString, bool>>& fields) { m_defaultVisibility = fields; }

    // the current column and its field
    int selectedIndex() const;
    void setSelectedIndex(int column);
    TColumn* selectedColumn() const { return column(selectedIndex()); }
    db::Field* selectedField() const;

    // multi-select
    QList<db::Bookmark> selectedRows() const;
    int selectedRowCount() const { return int(selectedRows().size()); }
    bool isRowSelected(int row) const;
    void selectRow(int row, bool on);
    bool currentRowSelected() const;
    void clearRowSelection();

    int defaultRowHeight() const;
    // the width of a text in the grid's font; remembered, as the titles are measured at every
    // layout of the columns
    int textWidth(const QString& text) const;
    ui::DataSetModel* dataModel() const { return m_model; }

    void setOnTitleClick(TitleClickHandler h) { m_onTitleClick = std::move(h); }
    void setOnEditButtonClick(NotifyHandler h) { m_onEditButtonClick = std::move(h); }
    void setOnDrawColumnCell(DrawCellHandler h) { m_onDrawColumnCell = std::move(h); }
    void setOnKeyDown(ui::KeyHandler h) { m_onKeyDown = std::move(h); }
    void setOnDblClick(NotifyHandler h) { m_onDblClick = std::move(h); }
    // A cell's field changed by what the user typed into the cell (its editor committed, on
    // leaving the cell or on a save), the data set on that row.
    using CellTypedHandler = std::function<void(TDBGrid* grid, db::Field& field)>;
    void setOnCellTyped(CellTypedHandler h) { m_onCellTyped = std::move(h); }

    // The steps behind the events, for derived grids.
    virtual void titleClick(TColumn* column);
    virtual void editButtonClick();
    virtual void drawColumnCell(DrawCell& cell);
    // paints the cell's background and text as the grid does by default
    void defaultDrawColumnCell(const DrawCell& cell) const;

    // re-reads titles, widths and visibility of the columns
    void layoutColumns();

    // used by the model and the delegate
    bool canEditColumn(int column) const;
    // A new record is typed into from the first shown column that takes typing (a column the
    // system fills itself, such as a running line number, takes none: startsNewRecord).
    bool writeCell(int row, int column, const QString& text);
    void commitCell(const QModelIndex& index, const QString& text);
    std::optional<QString> pendingEditorText(const QModelIndex& index) const;
    void editorCreated(QWidget* editor, const QModelIndex& index);
    void editorDestroyed(QWidget* editor);

protected:
    // the data set opened (true) or closed; the default columns are already rebuilt
    virtual void linkActive(bool active);
    // Whether a new record's typing may start in this column: by default every column the user
    // can edit.
    virtual bool startsNewRecord(int column) const;
    // a live data set's isBehind() changed (or it opened or closed); a derived grid shows it
    virtual void behindChanged(bool behind);
    virtual void doKeyDown(int& key, Qt::KeyboardModifiers modifiers);

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void attach();
    void detach();
    void onActiveChanged();
    void onDataSetChanged();
    void onRecordChanged(const db::Field* field);
    void onStateChanged();
    void onUpdateData();
    void onRowsRefreshed(const db::RowsRefreshed& change);
    // the rows chosen in the view, as bookmarks of the data set (m_selected)
    void rememberSelection(const db::DataSet& ds);
    void rebuildDefaultColumns();
    // the default columns stand for the open data set's fields, names and types in order
    bool columnsFitFields() const;
    void watchColumn(TColumn* column);
    void syncCurrentFromDataSet();
    // a record just inserted: its cursor to the first column typed into
    void enterNewRecord();
    void restoreSelection();
    void applyOptions();
    bool canModifyData() const;
    void deleteCurrent();
    // dgCancelOnExit: an insert nobody typed into is cancelled when the focus leaves the grid
    void exitGrid();
    static QWidget* formOf(QWidget* widget); // the window or MDI child holding the widget

    QPointer<TDataSource> m_source;
    int m_listener = 0;
    QList<TColumn*> m_columns;
    bool m_defaultColumns = true;
    QList<int> m_columnTypes; // the field types the default columns were made for
    QList<QPair<QString, bool>> m_defaultVisibility;
    int m_options = DefaultOptions;
    bool m_readOnly = false;
    ui::DataSetModel* m_model;
    ui::DBGridDelegate* m_delegate;
    QList<db::Bookmark> m_selected;
    ui::ShownRecords m_shown; // the rows read again at the last open
    bool m_syncing = false;
    bool m_restoring = false;
    bool m_inserting = false; // the data set was in insert state at its last state change
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_editorIndex;
    QPersistentModelIndex m_pendingIndex;
    QString m_pendingText;
    // a refusal of the pending text is queued: the same text written again is not told twice
    bool m_refusalQueued = false;
    mutable QHash<QString, int> m_textWidths;
    mutable QFont m_measuredFont;
    mutable QHash<QString, int> m_cellWidths; // of the cells' texts, in m_cellFont
    mutable QFont m_cellFont;

    TitleClickHandler m_onTitleClick;
    NotifyHandler m_onEditButtonClick;
    DrawCellHandler m_onDrawColumnCell;
    ui::KeyHandler m_onKeyDown;
    NotifyHandler m_onDblClick;
    CellTypedHandler m_onCellTyped;
};
