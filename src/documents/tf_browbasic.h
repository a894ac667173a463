#pragma once

#include "tf_basic.h"

#include "query.h"

#include <QString>

namespace db {
class ReadAhead;
}

class TDataSource;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TToolBar;
class TToolButton;
class TVqADOQuery;
class TVqdbgrid;

// The base of the list windows that only show data: a tool bar, one read-only grid Dbgm over
// the query Q_m of the form definition, refresh, print through the report manager, column
// visibility and the shared find, filter, picture and linked-document actions. The browser of
// the singbrowser forms and the stored-procedure window derive from it.
class TF_browbasic : public Tf_basic {
    Q_OBJECT
public:
    explicit TF_browbasic(QWidget* owner = nullptr);
    ~TF_browbasic() override;

    // The form name the window was opened for ("d" + it is the window's name).
    const QString& FormName() const { return m_formName; }
    const QString& UserCode() const { return m_userCode; }

    // The user's SysDbColVisible rows of the window applied to the grid.
    void ApplyColumnVisibility();
    // the same in two steps: the rows (field name, visible) read (an error is shown and reads
    // none), then applied to the open list; and the read named ahead
    QList<QPair<QString, bool>> ReadColumnVisibility();
    void ApplyColumnVisibility(const QList<QPair<QString, bool>>& rows);
    void ReadColumnVisibilityAhead(db::ReadAhead& ahead);

    // the commands
    virtual void TbrefreshClick();
    virtual void tbprintClick();
    void ColumnSettingsClick();

    TToolBar* ToolBar1;
    TToolButton* Tbfirst;
    TToolButton* Tbprior;
    TToolButton* Tbnext;
    TToolButton* tblast;
    TToolButton* Tbrefresh;
    TToolButton* ebexec;
    TToolButton* tbprint;
    TToolButton* tbexit;
    TPanel* Panel2; // holds the grid
    TVqdbgrid* Dbgm;
    TVqADOQuery* Q_m;
    TDataSource* ds_m;
    db::Query Q_dbcolvisio;
    TPopupMenu* PopupMenu1;
    TMenuItem* PrintItem;

protected:
    void doClose(CloseAction& action) override;
    // the name the column visibility and the column dialog keep their rows under
    virtual QString columnFormName() const { return objectName(); }
    void setUserCode(const QString& code) { m_userCode = code; }
    void setFormNameValue(const QString& name) { m_formName = name; }
    void showRecordCount(int count);
    // The prefix of the main window's record count, read at its first use unless read before;
    // a window reads it ahead of a list that streams (no statement may wait for its rows).
    void ReadCountPrefix();
    static void ReadCountPrefixAhead(db::ReadAhead& ahead);
    virtual void Q_mAfterOpen();
    virtual void Q_mFilterRecord();

private:
    QString m_formName;
    QString m_userCode;
    QString m_countPrefix;
    bool m_countPrefixRead = false;
    bool m_countPending = false;
};
