#pragma once

#include "conditionpanel.h"
#include "tf_basic.h"

#include <QPointer>
#include <QString>

#include <functional>

class TDBGrid;

namespace db {
class DataSet;
class ReadAhead;
}

class TDataSource;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TToolBar;
class TToolButton;
class TVqADOQuery;
class TVqdbgrid;
class Tf_singbasic;
class TF_insert;

// How the browse window opens the entry window of a form type: the class is created, linked to
// the list row (always, or only when the list has rows) and initialised with the form name and
// the browse window's caption. The entry windows register their types at start-up; a type
// without a registered class opens nothing.
struct EntryWindowClass {
    QString type;
    bool lowerCaseMatch = false; // compare the form type lower-cased (manyinsert)
    bool linkOnlyWithRows = false;
    std::function<Tf_singbasic*()> create;
    // initialisation, given the browse window (form name, caption, tab flags)
    std::function<void(Tf_singbasic*, TF_insert&)> init;
};
void RegisterEntryWindowClass(const EntryWindowClass& entry);
// The class a form type opens: the registered type itself, singedit as singinsert and moduleedit
// as moduleinsert. nullptr when none is registered.
const EntryWindowClass* FindEntryWindowClass(const QString& formType);

// The one entry window of the whole client (the one opened last), nullptr when there is none.
Tf_singbasic* CurrentEntryWindow();

// The report hand-off of the data windows: the report manager fills it; until then printing
// does nothing. master, detail (may be nullptr), title, and the rows of the master the window
// prints as documents (its current document, or the rows the clerk chose; empty: all).
using ReportHook = std::function<void(TVqADOQuery* master, TVqADOQuery* detail, const QString& title,
                                      const std::vector<int>& documents)>;
void SetReportHook(ReportHook hook);
void RunReportHook(TVqADOQuery* master, TVqADOQuery* detail, const QString& title,
                   const std::vector<int>& documents = {});
// The documents a list prints: the rows chosen in its grid, else its current row.
std::vector<int> ChosenDocuments(TDBGrid* grid, db::DataSet* list);

// The browse window behind every menu item of an entry type: the form's list q_brow in the
// read-only grid Db, with the logged-in user's rights for the form on its buttons, the default
// condition and current filter above the grid, and the commands that open the entry window of
// the form type (insert, edit, detail), delete the current row (with its detail rows for
// master-detail kinds), refresh, print and set the visible columns.
//
// Created by the form dispatcher: SetFormName, SetFormType, the caption, ApplyRights, then
// OpenBrowse (FormDefQuery holds the form's rows by then).
class TF_insert : public Tf_basic {
    Q_OBJECT
public:
    explicit TF_insert(QWidget* owner = nullptr);
    ~TF_insert() override;

    void SetFormName(const QString& name);
    void SetFormType(const QString& type) { m_formType = type; }
    const QString& FormName() const { return m_formName; }
    const QString& FormType() const { return m_formType; }
    const QString& UserCode() const { return m_userCode; }
    const QString& EntryMode() const { return m_entryMode; }

    void ApplyRights();
    void OpenBrowse();
    // What ApplyRights and OpenBrowse read from the repository, named ahead (given the form name):
    // the dispatcher reads it with the form's definition, in one round trip.
    void ReadPreparationAhead(db::ReadAhead& ahead);
    // Closes the query, gives it the statement and opens it; a statement with parameters takes
    // them from the logged-in user's row (Ds_UserLib). A failed open is shown to the user
    // through the error handler and leaves the list closed.
    void ReopenWithUserParams(TVqADOQuery& query, const QString& sql);
    // The user's SysDbColVisible rows of the form applied to the grid.
    void ApplyColumnVisibility();
    // the same in two steps: the rows (field name, visible) read, then applied to the open list
    QList<QPair<QString, bool>> ReadColumnVisibility();
    void ApplyColumnVisibility(const QList<QPair<QString, bool>>& rows);
    // the window's captions from the repository (the form's rows and the tool buttons' words)
    void TranslateWindow();
    void OpenEntryWindow(const QString& type);

    // the commands
    void TbinsertClick();
    void TbeditClick();
    void DetailClick();
    void ebdeleteClick();
    void TbrefreshClick();
    // Reads the list again and goes to the row of the record's key values (the list's key
    // columns found in the record by name), as the refresh does for the current row: a document
    // just saved in the entry window shows in the list at once.
    void RefreshShowing(const db::DataSet& record);
    void tbprintClick();
    // The detail rows of the current list row, read when a command needs them (delete, print):
    // no control shows them, so moving along the list does not read them again and again.
    // nullptr when the form has none or their statement fails (the error is reported).
    TVqADOQuery* DetailLines();
    void ColumnSettingsClick();

    bool ApproveFlag() const { return m_approve; }
    bool CancelFlag() const { return m_cancel; }
    bool AuditFlag() const { return m_audit; }
    // the five tab flags, tsone .. tsfive
    bool TabFlag(int index) const { return index >= 0 && index < 5 && m_tabs[index]; }

    TToolBar* ToolBar1;
    TToolButton* Tbfirst;
    TToolButton* Tbprior;
    TToolButton* Tbnext;
    TToolButton* tblast;
    TToolButton* Tbrefresh;
    TToolButton* Tbinsert;
    TToolButton* Tbedit;
    TToolButton* ebdelete;
    TToolButton* ebpost; // never visible: its state says whether the entry windows may save
    TToolButton* tbcancel; // the detail command
    TToolButton* tbprint;
    TToolButton* tbexit;
    TPanel* Panel1;
    TLabel* LbDefCon;  // first line: the default condition
    TLabel* Label2;    // "過濾條件："
    TLabel* LbFilter;  // second line: the current filter
    TVqdbgrid* Db;
    TVqADOQuery* q_brow;
    TDataSource* Ds_Brow;
    TVqADOQuery* Q_d;
    TDataSource* Ds_d;
    db::Query Q_dbcolvisio;
    TPopupMenu* PopupMenu1;

    static void Register();

protected:
    void doShow() override;
    void doClose(CloseAction& action) override;
    void doKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // the refresh: at the row of the key values, else at the place
    void RefreshList(const QStringList& keys, const QVariantList& values, int place);
    bool runnable(const TToolButton* button) const;
    void q_browAfterOpen();
    void q_browFilterRecord();
    void showFilterLine();
    void showRecordCount(int count);
    void deleteRows(bool withDetail);

    QString m_formName;
    QString m_formType;
    QString m_userCode;
    QString m_entryMode;
    bool m_approve = false;
    bool m_cancel = false;
    bool m_audit = false;
    bool m_tabs[5] = {false, false, false, false, false};
    ConditionPanel m_condition;
    bool m_filterLinePending = false;
    bool m_translated = false;
    bool m_closeOnTopPending = false;
    // the entry window this list opened last, freed with the list: the process-wide current
    // entry window forgets it when another list opens, but it still reads this list's rows
    QPointer<Tf_singbasic> m_entry;
};
