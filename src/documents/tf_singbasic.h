#pragma once

#include "documentwrite.h"
#include "tf_basic.h"

#include <QString>
#include <QStringList>

#include <optional>

class TDataSource;
class TPageControl;
class TTabSheet;
class TToolBar;
class TToolButton;
class TVqADOQuery;
class TVqscrollbox;

// The base of the windows that edit the records of a form: the master query q_m kept in the
// client until saved (batch-optimistic), the record panel dbgm showing its current record, the
// tool bar with its edit and browse states, saving, cancelling, deleting, the close prompts,
// printing, the default-value scripts of new records, the per-user window properties
// (SysFormProperty, dialog TF_FormProperty) and the readers of the form's definition rows.
// Never shown by itself: the entry windows derive from it.
class Tf_singbasic : public Tf_basic {
    Q_OBJECT
public:
    explicit Tf_singbasic(QWidget* owner = nullptr);
    ~Tf_singbasic() override;

    // overridable steps: the multi-detail window initialises here
    virtual void InitFromDefinition(const QString& formName, const QString& caption);

    // the commands
    virtual void TbinsertClick();
    virtual void TbeditClick();
    virtual void ebdeleteClick();
    virtual void ebpostClick();
    virtual void tbcancelClick();
    virtual void tbprintClick();
    void ToolButton2Click(); // the window-properties dialog

    // the buttons the browse window shows by the approval rights
    virtual TToolButton* ApproveButton() const;
    virtual TToolButton* CancelApproveButton() const;
    virtual TToolButton* AuditButton() const;

    // The document shown has changes not saved yet (typed text counts once committed).
    virtual bool HasPendingChanges() const;
    // The header holds changes a save would write (a new document nothing was typed into holds
    // none).
    bool HeaderChanged() const;
    // The list under the window is about to move away from the document shown: with pending
    // changes the clerk is asked as at closing, "數據已經修改,是否保存?": Yes saves (the move
    // goes on only when everything was written), No drops them, Cancel stays. false: stay.
    bool LeaveDocument();

    // After a write that failed: shows the saved version when the clerk chose it, and remembers
    // a refusal of the database, so that 放棄 reads the document again (ReloadAfterRefusal).
    void NoteWriteFailure(WriteFailure failure);
    // a write went through: the document shown is the server's
    void NoteWriteSucceeded() { m_refusedSinceRead = false; }
    void ReloadAfterRefusal();

    void BeginEditState();
    void EndEditState();
    virtual void RefreshAfterChange();
    void ReopenMaster();
    // After a conflict the clerk chose to see what the server holds: every pending edit is
    // dropped and the document read again.
    virtual void ShowSavedVersion();
    void StampNewRecord(db::DataSet& set);
    void ApplyDefaultScript(const QString& script, db::DataSet& set);
    QString RunScalarSql(const QString& statement);

    // readers of the shared form-definition query (exact role names)
    QString GetControlSqlChecked(const QString& control);
    QString ControlSql(const QString& control) const;
    QString ControlSqlTrimmed(const QString& control) const;
    QString ControlConid(const QString& control) const;
    QString KeyPartOfControl(const QString& control);
    static QString BasePartOf(const QString& text);
    // "conid=sql" of every row of the role, in row order; nothing when the form has none
    std::optional<QStringList> ControlLookupList(const QString& control) const;

    const QString& PropertyFormName() const { return m_propertyFormName; }
    void SetPropertyFormName(const QString& name) { m_propertyFormName = name; }
    const QString& UserCode() const { return m_userCode; }
    bool SaveAfPrint() const { return m_saveAfPrint; }
    void SetSaveAfPrint(bool on) { m_saveAfPrint = on; }
    bool SaveAfRef() const { return m_saveAfRef; }
    void SetSaveAfRef(bool on) { m_saveAfRef = on; }
    bool DeleAfRef() const { return m_deleAfRef; }
    void SetDeleAfRef(bool on) { m_deleAfRef = on; }
    bool INShowForm() const { return m_inShowForm; }
    void SetINShowForm(bool on) { m_inShowForm = on; }
    // how often the refresh-after-change hook ran; it reads the browse list again at the record
    int RefreshCount() const { return m_refreshCount; }

    // Opens Q_FormProperty for the user and the property form name and takes the three flags of
    // its row; without a row the flags keep their values.
    void LoadFormProperties(const QString& userCode);

    TToolBar* ToolBar1;
    TToolButton* Tbfirst;
    TToolButton* Tbprior;
    TToolButton* Tbnext;
    TToolButton* tblast;
    TToolButton* Tbrefresh;
    TToolButton* Tbinsert;
    TToolButton* Tbedit;
    TToolButton* ebdelete;
    TToolButton* ebpost;
    TToolButton* tbcancel;
    TToolButton* ToolButton2;
    TToolButton* tbprint;
    TToolButton* exec;
    TToolButton* btmang;
    TToolButton* tbexit;
    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TVqscrollbox* dbgm;
    TVqADOQuery* q_m;
    TDataSource* ds_m;
    db::Query Q_FormProperty;

protected:
    void doShow() override;
    bool closeQuery() override;
    // closing only hides an entry window: the browse window frees it
    void doClose(CloseAction& action) override;
    void doKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    // Posts a pending edit and writes every change of q_m; false (the edits kept, the error
    // shown) when the server refuses.
    bool SaveMaster();
    // Ctrl+S saves as F5 does, unless the window gives it a meaning of its own
    void SetCtrlSSaves(bool on);
    // The close prompts: true when the window may close.
    bool ClosePrompts();

private:
    bool runnable(const TToolButton* button) const;

    QString m_propertyFormName;
    QString m_userCode;
    bool m_saveAfPrint = false;
    bool m_saveAfRef = false;
    bool m_deleAfRef = false;
    bool m_inShowForm = false;
    bool m_propertyRow = false;
    int m_refreshCount = 0;
    bool m_ctrlSSaves = true;
    bool m_refusedSinceRead = false; // the database refused a write since the document was read
};
