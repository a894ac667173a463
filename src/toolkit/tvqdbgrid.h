#pragma once

#include "tcolor.h"
#include "tdbgrid.h"

#include <QStringList>

#include <functional>

class TMenuItem;
class TPopupMenu;
class TVqADOQuery;

// The grid of every list and detail window, on a TVqADOQuery. Adds to TDBGrid:
//  - a title click sorts the open result by the column, ascending, descending, ascending ...
//    (client side; the statement is not changed); a large result sorts on a worker thread while
//    the grid goes on painting with the busy cursor over its rows and titles;
//  - the popup menu "sys" with the record locator and the filter builder;
//  - lookups on the ellipsis button and F9: a date picker for date columns, otherwise the SQL
//    browser on the column's lookup SQL, whose chosen rows are copied into the record by the
//    statement's into pairs;
//  - Shift+Delete (with CustDeleteRecord) deletes the current record after the system's own
//    question in the user's language: on the server by its key fields, renumbering and
//    reopening; or, with DeleteJoinsPending (the lines of a document being edited), as one
//    more pending change of the data set, saved or dropped with the others, the rows after it
//    renumbered in the client. Ctrl+Delete does nothing;
//  - read-only columns from the query's SysFont read-only list, painted ReadOnlyColor;
//  - a live list that is behind the server (db::DataSet::isBehind) carries a mark over its
//    rows' top right corner saying so, with a 刷新 button that runs the window's refresh
//    (SetOnLiveRefresh), or requeries the list when the window gives none.
// A window may replace the title-click handler and the popup menu with its own.
class TVqdbgrid : public TDBGrid {
    Q_OBJECT
public:
    explicit TVqdbgrid(QWidget* parent = nullptr);
    ~TVqdbgrid() override;

    ui::TColor ReadOnlyColor() const { return m_readOnlyColor; }
    void SetReadOnlyColor(ui::TColor color) { m_readOnlyColor = color; }
    bool CustDeleteRecord() const { return m_custDeleteRecord; }
    void SetCustDeleteRecord(bool on) { m_custDeleteRecord = on; }
    bool DeleteJoinsPending() const { return m_deleteJoinsPending; }
    void SetDeleteJoinsPending(bool on) { m_deleteJoinsPending = on; }

    // Appends "field=lookup sql" lines; their columns get the ellipsis button.
    void SetLookupList(const QStringList& list);
    const QStringList& LookupList() const { return m_lookupList; }
    // the lookup sql of a field, empty without one
    QString LookupSqlOf(const QString& fieldName) const;

    // Columns read-only exactly when the query's read-only list says "Y" for their field.
    void ApplyReadOnlyColumns();

    // The sort step of a title click (the handler bound at creation).
    void SortByColumn(TColumn* column);
    // true while a sort started by a title click runs (the busy cursor is shown)
    bool IsShowingSort() const;
    // Runs the lookup of the current column, as the ellipsis button and F9 do.
    void RunLookup();
    // Shift+Delete: asks, then deletes the current record (see the class comment).
    void DeleteOnServer();

    TPopupMenu* SysPopup() const { return m_sys; }

    // what the behind mark's 刷新 runs (the window's own refresh)
    void SetOnLiveRefresh(std::function<void()> refresh) { m_onLiveRefresh = std::move(refresh); }
    bool IsShowingBehind() const;
    QWidget* BehindMark() const { return m_behindMark; }

    // The filter builder lives with the query tools; it registers how the popup item opens it.
    using FilterBuilderOpener = std::function<void(TVqADOQuery& query, QWidget* owner)>;
    static void SetFilterBuilderOpener(FilterBuilderOpener opener);

    // the platform's step, then the lookup
    void editButtonClick() override;

protected:
    void linkActive(bool active) override;
    // the query's running line number (MaxField) is numbered, not typed
    bool startsNewRecord(int column) const override;
    void behindChanged(bool behind) override;
    void resizeEvent(QResizeEvent* event) override;
    void doKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TVqADOQuery* query() const;
    void ShowLocator();
    void ShowFilterBuilder();
    void UpdatePopup();
    void MarkLookupColumns();
    void ShowSorting(bool on);
    void PlaceBehindMark();
    void LiveRefreshClick();

    ui::TColor m_readOnlyColor = ui::clMoneyGreen;
    bool m_custDeleteRecord = false;
    bool m_deleteJoinsPending = false;
    bool m_showingSort = false;
    QStringList m_lookupList;
    TPopupMenu* m_sys;
    TMenuItem* m_locateItem;
    TMenuItem* m_filterItem;
    QWidget* m_behindMark = nullptr; // made when first shown
    std::function<void()> m_onLiveRefresh;
};
