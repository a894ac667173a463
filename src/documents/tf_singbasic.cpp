/*
 * Runs a window that edits one document held in q_m, which may follow a list as its master.
 * Toolbar buttons and function keys lead to the same click methods; posted rows wait in the client
 * until updateBatch sends them, so a change counts as unsaved until SaveMaster succeeds.
 * BeginEditState and EndEditState switch the buttons and the record panel together, and an enabled
 * ebpost doubles as the sign of an open edit. LeaveDocument guards a move of the list,
 * ClosePrompts the closing of the window. A refused write is remembered, so that the next cancel
 * reads the document again.
 */
#include "tf_singbasic.h"

#include "documentwrite.h"
#include "fixedtexts.h"

#include "recordpanel.h"
#include "tf_formproperty.h"
#include "tf_insert.h"
#include "wordcaptions.h"

#include "tvqscrollbox.h"

#include "tvqadoquery.h"

#include "repository.h"
#include "sqltext.h"
#include "sysdatamodule.h"
#include "tpic.h"

#include "abort.h"
#include "error.h"
#include "field.h"
#include "formatsettings.h"
#include "registry.h"
#include "prompts.h"
#include "tapplication.h"
#include "tcheckbox.h"
#include "tdatasource.h"
#include "tpagecontrol.h"
#include "ttabsheet.h"
#include "ttoolbar.h"
#include "ttoolbutton.h"

#include <QDateTime>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Null while there is no system data module; RunScalarSql tests for that before it builds a query.
db::Connection* systemConnection()
{
    TSysDataModule* module = TSysDataModule::instance();
    return module ? &module->SysConnect : nullptr;
}

// The first row of the role in the shared form-definition query (exact role name).
QString definitionValue(const QString& control, const char* column, bool* found = nullptr)
{
    db::Query* definition = FormDefQuery();
    const bool has = definition && HasControlRow(*definition, control);
    // A missing row and a row with empty text both return an empty string; only found tells them
    // apart, and GetControlSqlChecked relies on it.
    if (found)
        *found = has;
    if (!has)
        return QString();
    // Only "conid" is told apart here; any other column name gives the sql text.
    if (qstrcmp(column, "conid") == 0)
        return GetControlConid(*definition, control);
    // the untrimmed text of the row
    const db::Field* controlField = definition->findField(QStringLiteral("control"));
    const db::Field* sqlField = definition->findField(QStringLiteral("sql"));
    if (!controlField || !sqlField)
        return QString();
    // Names are compared trimmed, but the text goes back with its blanks; ControlSqlTrimmed is the
    // variant that cuts them.
    for (int row = 0; row < definition->rowCount(); ++row)
        if (definition->value(row, controlField->index()).toString().trimmed() == control)
            return definition->value(row, sqlField->index()).toString();
    return QString();
}

const QString kParamError = QStringLiteral("窗體參數錯誤,請檢查......");

} // namespace

Tf_singbasic::Tf_singbasic(QWidget* owner)
    : Tf_basic(owner)
{
    setObjectName(QStringLiteral("f_singbasic"));
    setBorderIcons(biSystemMenu | biMaximize);
    setKeyPreview(true);
    db::Connection* connection = systemConnection();

    ToolBar1 = new TToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setShowCaptions(true);
    addToolBar(ToolBar1);
    Tbfirst = ToolBar1->addButton(QStringLiteral("Tbfirst"), FixedText(QStringLiteral("fnavigator"), QStringLiteral("First"), QStringLiteral("首筆")));
    Tbprior = ToolBar1->addButton(QStringLiteral("Tbprior"), FixedText(QStringLiteral("fnavigator"), QStringLiteral("Prior"), QStringLiteral("上一筆")));
    Tbnext = ToolBar1->addButton(QStringLiteral("Tbnext"), FixedText(QStringLiteral("fnavigator"), QStringLiteral("Next"), QStringLiteral("下一筆")));
    tblast = ToolBar1->addButton(QStringLiteral("tblast"), FixedText(QStringLiteral("fnavigator"), QStringLiteral("Last"), QStringLiteral("末筆")));
    Tbrefresh = ToolBar1->addButton(QStringLiteral("Tbrefresh"), QStringLiteral("刷新"));
    Tbinsert = ToolBar1->addButton(QStringLiteral("Tbinsert"), QStringLiteral("新  增"));
    Tbedit = ToolBar1->addButton(QStringLiteral("Tbedit"), QStringLiteral("編  輯"));
    ebdelete = ToolBar1->addButton(QStringLiteral("ebdelete"), QStringLiteral("刪除"));
    ebpost = ToolBar1->addButton(QStringLiteral("ebpost"), QStringLiteral("保存"));
    // No edit is open yet. LeaveDocument and ClosePrompts read an enabled ebpost as an open edit,
    // so it has to start disabled.
    ebpost->setEnabled(false);
    tbcancel = ToolBar1->addButton(QStringLiteral("tbcancel"), QStringLiteral("放棄"));
    ToolButton2 = ToolBar1->addButton(QStringLiteral("ToolButton2"), QStringLiteral("  屬  性  "));
    tbprint = ToolBar1->addButton(QStringLiteral("tbprint"), QStringLiteral("列印"));
    exec = ToolBar1->addButton(QStringLiteral("exec"), QStringLiteral("制表"));
    btmang = ToolBar1->addButton(QStringLiteral("btmang"), FixedText(QStringLiteral("fnavigator"), QStringLiteral("Fields"), QStringLiteral("字段")));
    tbexit = ToolBar1->addButton(QStringLiteral("tbexit"), QStringLiteral("退出"));
    // the keys of doKeyDown, shown in the hints
    ui::setKeys(Tbinsert, {QKeySequence(Qt::Key_F2)});
    ui::setKeys(Tbedit, {QKeySequence(Qt::Key_F3)});
    ui::setKeys(ebdelete, {QKeySequence(Qt::Key_F4)});
    ui::setKeys(tbcancel, {QKeySequence(Qt::Key_F6)});
    ui::setKeys(tbexit, {QKeySequence(Qt::Key_Escape)});
    // Has to follow the creation of ebpost, whose keys it sets.
    SetCtrlSSaves(true);
    // These six buttons work through the shared actions of Tpic; no clicked handler is connected
    // to them below.
    if (Tpic* pic = Tpic::instance()) {
        Tbfirst->setAction(pic->first);
        Tbprior->setAction(pic->prior);
        Tbnext->setAction(pic->next);
        tblast->setAction(pic->last);
        Tbrefresh->setAction(pic->refresh);
        btmang->setAction(pic->acField);
    }

    q_m = new TVqADOQuery(this, connection);
    q_m->setObjectName(QStringLiteral("q_m"));
    q_m->setName(QStringLiteral("q_m"));
    q_m->SetTableName(QStringLiteral("Q_m"));
    // Posted rows stay in the client until updateBatch, which is what lets cancelBatch take them
    // back.
    q_m->setLockType(db::LockType::BatchOptimistic);
    q_m->SetDateTimeMaster(QStringLiteral("yyyy/mm/dd hh:mm:ss"));
    q_m->SetdateMaster(QStringLiteral("yyyy/mm/dd"));
    q_m->SettimeMaster(QStringLiteral("hh:mm:ss"));
    q_m->beforeScroll = [this](db::DataSet&) { EndEditState(); };
    // the list moving under the document: never one document's edits under another's record
    q_m->beforeMasterLeave = [this](db::DataSet&) {
        // The exception leaves the hook before the list has moved on, so after a Cancel or a
        // failed save q_m stays with the document being edited.
        if (!LeaveDocument())
            throw ui::Abort();
    };
    ds_m = new TDataSource(this, q_m);
    ds_m->setObjectName(QStringLiteral("ds_m"));

    Q_FormProperty.setConnection(connection);
    Q_FormProperty.setName(QStringLiteral("Q_FormProperty"));
    Q_FormProperty.setLockType(db::LockType::BatchOptimistic);
    // Both parameters have to be bound before each opening; LoadFormProperties and
    // ToolButton2Click close the query, bind them and open it again.
    Q_FormProperty.setSql(QStringLiteral("Select * from SysFormProperty Where UserCode=:UserName And FormName=:FormName"));

    PageControl1 = new TPageControl(client());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new TTabSheet(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    // one page whose tab is not shown
    PageControl1->tabBar()->hide();
    dbgm = CreateRecordPanel(TabSheet1, ds_m, connection);
    // The panel takes no input until BeginEditState enables it.
    RecordPanelWidget(dbgm)->setEnabled(false);
    auto* tabLayout = new QVBoxLayout(TabSheet1);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->addWidget(RecordPanelWidget(dbgm));
    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);

    connect(Tbinsert, &QAbstractButton::clicked, this, [this] { TbinsertClick(); });
    connect(Tbedit, &QAbstractButton::clicked, this, [this] { TbeditClick(); });
    connect(ebdelete, &QAbstractButton::clicked, this, [this] { ebdeleteClick(); });
    connect(ebpost, &QAbstractButton::clicked, this, [this] { ebpostClick(); });
    connect(tbcancel, &QAbstractButton::clicked, this, [this] { tbcancelClick(); });
    connect(ToolButton2, &QAbstractButton::clicked, this, [this] { ToolButton2Click(); });
    connect(tbprint, &QAbstractButton::clicked, this, [this] { tbprintClick(); });
    connect(tbexit, &QAbstractButton::clicked, this, [this] { close(); });
}

Tf_singbasic::~Tf_singbasic()
{
    // The hooks call into this window, whose derived part is already destroyed at this point;
    // cleared first, they cannot run while q_m closes.
    q_m->beforeScroll = nullptr;
    q_m->beforeMasterLeave = nullptr;
    q_m->afterInsert = nullptr;
    q_m->close();
}

void Tf_singbasic::InitFromDefinition(const QString&, const QString&) {}

void Tf_singbasic::SetCtrlSSaves(bool on)
{
    // doKeyDown obeys this flag, while the key list below belongs to the button; both change here
    // so that they agree. F5 saves whatever the flag says.
    m_ctrlSSaves = on;
    QList<QKeySequence> keys{QKeySequence(Qt::Key_F5)};
    if (on)
        keys << QKeySequence(Qt::CTRL | Qt::Key_S);
    ui::setKeys(ebpost, keys);
}

TToolButton* Tf_singbasic::ApproveButton() const
{
    // The field name does not tell the role: doShow captions Tbnext "Approve", and likewise tblast
    // "Unapprove" and Tbrefresh "Audit".
    return Tbnext;
}

TToolButton* Tf_singbasic::CancelApproveButton() const
{
    return tblast;
}

TToolButton* Tf_singbasic::AuditButton() const
{
    return Tbrefresh;
}

// --- commands

void Tf_singbasic::TbinsertClick()
{
    q_m->insert();
}

void Tf_singbasic::TbeditClick()
{
    q_m->edit();
}

void Tf_singbasic::ebdeleteClick()
{
    if (ui::Prompts::ask(ui::Prompts::Kind::Information, QStringLiteral("確定要刪除當前記錄嗎....?"),
                         ui::Prompts::Buttons::YesNo)
        != ui::mrYes)
        return;
    try {
        q_m->DeleteByKeyFields();
    } catch (const std::exception& error) {
        // nothing was deleted
        NoteWriteFailure(ReportWriteFailure(*this, error, q_m));
        return;
    }
    NoteWriteSucceeded();
    // Without a data source q_m follows no list, so there is nothing to read again.
    if (m_deleAfRef && q_m->dataSource())
        RefreshAfterChange();
}

bool Tf_singbasic::SaveMaster()
{
    try {
        db::Query::followAllMastersNow();
        // post moves the values being typed into the pending batch; without it updateBatch would
        // send the batch lacking the edit still open.
        if (q_m->state() == db::DataSetState::Edit || q_m->state() == db::DataSetState::Insert)
            q_m->post();
        q_m->updateBatch();
    } catch (const std::exception& error) {
        // the batch writes all or nothing: the edits stay pending for another try
        NoteWriteFailure(ReportWriteFailure(*this, error, q_m));
        return false;
    }
    NoteWriteSucceeded();
    return true;
}

void Tf_singbasic::ebpostClick()
{
    // A failed save ends here, so no list is refreshed and no report printed from values the
    // server does not hold.
    if (!SaveMaster())
        return;
    if (m_saveAfRef && q_m->dataSource())
        RefreshAfterChange();
    if (m_saveAfPrint)
        tbprintClick();
}

void Tf_singbasic::tbcancelClick()
{
    // The edits are dropped before the reload, which closes and reopens q_m and acts only if a
    // write was refused since the last reading.
    q_m->cancelBatch();
    ReloadAfterRefusal();
}

void Tf_singbasic::NoteWriteFailure(WriteFailure failure)
{
    // ShowSaved gives up the edits and reads the saved version at once. Refused only sets the
    // flag: the edits stay for another try, and reading again waits until tbcancelClick drops
    // them. Other kinds of failure need nothing here.
    if (failure == WriteFailure::ShowSaved)
        ShowSavedVersion();
    else if (failure == WriteFailure::Refused)
        m_refusedSinceRead = true;
}

void Tf_singbasic::ReloadAfterRefusal()
{
    // the edits are gone; the document shows as the server holds it now (a status another
    // clerk set since it was read, say), not as it was read before the refusal
    if (!m_refusedSinceRead || !q_m->isActive())
        return;
    // Cleared before the attempt, so a reopening that fails is reported once and not tried again
    // at every later cancel.
    m_refusedSinceRead = false;
    try {
        ReopenMaster();
    } catch (const std::exception& error) {
        LogAndShowError(error);
    }
}

void Tf_singbasic::tbprintClick()
{
    // a single record prints as the detail, without a master
    RunReportHook(nullptr, q_m, caption());
}

void Tf_singbasic::ToolButton2Click()
{
    const QString user = CurrentUserCode();
    std::unique_ptr<TF_FormProperty> dialog(createForm<TF_FormProperty>(this));
    // Without a stored row the dialog keeps the checks it was created with.
    if (m_propertyRow) {
        dialog->cbSaveAfPrint->setChecked(m_saveAfPrint);
        dialog->cbSaveAfRef->setChecked(m_saveAfRef);
        dialog->cbDeleAfRef->setChecked(m_deleAfRef);
        dialog->cbINShowForm->setChecked(m_inShowForm);
    }
    if (dialog->showModal() != ui::mrOk)
        return;
    // The switches apply to this window as soon as the dialog is confirmed; the row is written
    // only if cbSaveSetting is checked.
    m_saveAfPrint = dialog->SaveAfPrint;
    m_saveAfRef = dialog->SaveAfRef;
    m_deleAfRef = dialog->DeleAfRef;
    m_inShowForm = dialog->INShowForm;
    if (!dialog->cbSaveSetting->isChecked())
        return;
    Q_FormProperty.close();
    Q_FormProperty.paramByName(QStringLiteral("UserName")).setValue(user);
    Q_FormProperty.paramByName(QStringLiteral("FormName")).setValue(m_propertyFormName.trimmed());
    Q_FormProperty.open();
    // An existing row for this user and form is edited rather than joined by another, so saving
    // again does not pile up duplicates.
    if (Q_FormProperty.isEmpty())
        Q_FormProperty.append();
    else
        Q_FormProperty.edit();
    Q_FormProperty.fieldByName(QStringLiteral("UserCode"))->setAsString(user);
    Q_FormProperty.fieldByName(QStringLiteral("Formname"))->setAsString(m_propertyFormName.trimmed());
    Q_FormProperty.fieldByName(QStringLiteral("SaveAfPrint"))->setAsBoolean(m_saveAfPrint);
    Q_FormProperty.fieldByName(QStringLiteral("SaveAfRef"))->setAsBoolean(m_saveAfRef);
    Q_FormProperty.fieldByName(QStringLiteral("DeleAfRef"))->setAsBoolean(m_deleAfRef);
    Q_FormProperty.fieldByName(QStringLiteral("INShowForm"))->setAsBoolean(m_inShowForm);
    Q_FormProperty.post();
    // This query is batch-locked like q_m: post alone would leave the row in the client.
    Q_FormProperty.updateBatch();
    m_propertyRow = true;
}

void Tf_singbasic::LoadFormProperties(const QString& userCode)
{
    // m_propertyFormName has to be set before this call, since it is half of the lookup key. When
    // no row is found, the four switches keep the values they had and m_propertyRow turns false.
    m_userCode = userCode.trimmed();
    Q_FormProperty.close();
    Q_FormProperty.paramByName(QStringLiteral("UserName")).setValue(m_userCode);
    Q_FormProperty.paramByName(QStringLiteral("FormName")).setValue(m_propertyFormName.trimmed());
    Q_FormProperty.open();
    m_propertyRow = !Q_FormProperty.isEmpty();
    if (!m_propertyRow)
        return;
    m_saveAfPrint = Q_FormProperty.fieldByName(QStringLiteral("SaveAfPrint"))->asBoolean();
    m_saveAfRef = Q_FormProperty.fieldByName(QStringLiteral("SaveAfRef"))->asBoolean();
    m_deleAfRef = Q_FormProperty.fieldByName(QStringLiteral("DeleAfRef"))->asBoolean();
    m_inShowForm = Q_FormProperty.fieldByName(QStringLiteral("INShowForm"))->asBoolean();
}

// --- leaving the document

bool Tf_singbasic::HasPendingChanges() const
{
    // LeaveDocument asks this method but ClosePrompts asks HeaderChanged, so a kind of change
    // added only here would not bring up the closing question.
    return HeaderChanged();
}

bool Tf_singbasic::HeaderChanged() const
{
    // a new document nothing was typed into is no change: it goes without a question
    return q_m->hasUnsavedChanges();
}

bool Tf_singbasic::LeaveDocument()
{
    // a window closed (hidden) has answered its close prompts already
    if (!isVisible())
        return true;
    // Has to come before HasPendingChanges, which sees only what has reached q_m.
    commitEdits();
    if (!HasPendingChanges()) {
        // an edit that changed nothing ends with its document
        if (ebpost->isEnabled())
            tbcancelClick();
        return true;
    }
    const ui::ModalResult answer = ui::Prompts::ask(ui::Prompts::Kind::Information, QStringLiteral("數據已經修改,是否保存?"),
                                                    ui::Prompts::Buttons::YesNoCancel);
    if (answer == ui::mrYes) {
        ebpostClick();
        // ebpostClick returns no result; a save that failed shows by its changes still being
        // pending, and false then holds the list back.
        return !HasPendingChanges();
    }
    if (answer == ui::mrNo) {
        tbcancelClick();
        return true;
    }
    // Cancel: the edits stay and the caller must not leave the document.
    return false;
}

// --- states

void Tf_singbasic::BeginEditState()
{
    // Insert, edit and delete are locked while an edit is open, so that no second one starts on
    // top of it. EndEditState reverses each of these switches; a button added to one has to be
    // added to the other.
    ebpost->setEnabled(true);
    tbcancel->setEnabled(true);
    Tbinsert->setEnabled(false);
    Tbedit->setEnabled(false);
    ebdelete->setEnabled(false);
    RecordPanelWidget(dbgm)->setEnabled(true);
    // The focus is set after the panel is enabled, because a disabled widget cannot take it. With
    // no fields, or no control for the first one, the focus stays where it is.
    if (q_m->fieldCount() > 0) {
        if (QWidget* first = RecordPanelControl(dbgm, q_m->field(0)->fieldName()))
            first->setFocus();
    }
}

void Tf_singbasic::EndEditState()
{
    ebpost->setEnabled(false);
    tbcancel->setEnabled(false);
    Tbinsert->setEnabled(true);
    Tbedit->setEnabled(true);
    ebdelete->setEnabled(true);
    RecordPanelWidget(dbgm)->setEnabled(false);
}

void Tf_singbasic::RefreshAfterChange()
{
    // Counts each call, also one that finds no list to refresh.
    ++m_refreshCount;
    // the list this window edits is its master: read again, at the record just written
    const db::DataSource* master = q_m->dataSource();
    if (!master)
        return;
    // The list is recognised by its Ds_Brow being the very data source q_m follows. The first
    // match is refreshed and ends the search; without a match nothing is read.
    for (TForm* form : TApplication::forms()) {
        auto* list = qobject_cast<TF_insert*>(form);
        if (list && static_cast<const db::DataSource*>(list->Ds_Brow) == master) {
            list->RefreshShowing(*q_m);
            return;
        }
    }
}

void Tf_singbasic::ReopenMaster()
{
    m_refusedSinceRead = false; // read again: as the server holds it
    // The bound controls are held still while q_m is closed for a moment. Both ways out enable
    // them again, since a call left unpaired would keep them detached from the data.
    q_m->disableControls();
    try {
        q_m->close();
        q_m->open();
    } catch (...) {
        q_m->enableControls();
        throw;
    }
    q_m->enableControls();
}

void Tf_singbasic::ShowSavedVersion()
{
    // cancel drops the values being typed and cancelBatch the rows posted but not sent; both have
    // to go before the document is read again.
    if (q_m->state() == db::DataSetState::Edit || q_m->state() == db::DataSetState::Insert)
        q_m->cancel();
    q_m->cancelBatch();
    // Done before the reopening, so the buttons return to browsing even if that fails.
    EndEditState();
    try {
        ReopenMaster();
    } catch (const std::exception& error) {
        LogAndShowError(error);
    }
}

void Tf_singbasic::StampNewRecord(db::DataSet& set)
{
    // Taken once, so that all date-time fields of the record carry the same moment.
    const QString now = db::FormatSettings::current().formatDateTime(QDateTime::currentDateTime());
    const QString user = CurrentUserCode();
    for (int i = 0; i < set.fieldCount(); ++i) {
        db::Field* field = set.field(i);
        // Chosen by type and not by name: every DateTime field of the set is filled, so a field
        // that needs another value has to be set after this call.
        if (field->dataType() == db::FieldType::DateTime)
            field->setText(now);
        // Exactly these two spellings match; "Operator" would be passed over.
        if (field->fieldName() == QLatin1String("operator") || field->fieldName() == QLatin1String("OPERATOR"))
            field->setAsString(user);
    }
}

void Tf_singbasic::ApplyDefaultScript(const QString& source, db::DataSet& set)
{
    if (source.isEmpty())
        return;
    // The script is one "select" followed by name=value items, each ended by a semicolon. For
    // select qty=5;name="select x from y" the field qty gets 5, and name gets the first value that
    // the quoted statement returns. Text without "select" changes nothing.
    QString script = source;
    if (!script.endsWith(QLatin1Char(';')))
        script += QLatin1Char(';');
    script = script.toLower();
    const int start = script.indexOf(QLatin1String("select"));
    if (start < 0)
        return;
    // Skips the six letters of "select"; what follows is the first item.
    QString rest = script.mid(start + 6);
    while (!rest.isEmpty()) {
        const int end = rest.indexOf(QLatin1Char(';'));
        const QString item = end < 0 ? rest : rest.left(end);
        rest = end < 0 ? QString() : rest.mid(end + 1);
        // Only the first equals sign splits the item, so a quoted statement keeps its own:
        // name="select a from b where c=1" still gives the name "name".
        const int equals = item.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? QString() : item.left(equals).trimmed();
        QString value = equals < 0 ? QString() : item.mid(equals + 1);
        const int quote = value.indexOf(QLatin1Char('"'));
        if (quote >= 0) {
            // Without a closing quote the statement runs to the end of the item.
            const int close = value.indexOf(QLatin1Char('"'), quote + 1);
            const QString statement = close < 0 ? value.mid(quote + 1) : value.mid(quote + 1, close - quote - 1);
            value = RunScalarSql(statement);
        }
        db::Field* field = name.isEmpty() ? nullptr : set.findField(name);
        // The script is in lower case by now, so a name that is not found gets a second try in
        // capitals.
        if (!field && !name.isEmpty())
            field = set.findField(name.toUpper());
        // An item without an equals sign, or an empty one as between two semicolons, has no name
        // and ends here too. The remaining items are still applied.
        if (!field) {
            ui::Prompts::showMessage(QStringLiteral("字段名稱:") + name + QStringLiteral("錯誤......"));
            continue;
        }
        // The field gets capitals whatever case the script used: abc and Abc both arrive as ABC.
        // Blanks around an unquoted value are kept.
        field->setText(value.toUpper());
    }
}

QString Tf_singbasic::RunScalarSql(const QString& statement)
{
    db::Connection* connection = systemConnection();
    if (!connection)
        return QString();
    db::Query query(connection);
    query.setSql(statement);
    try {
        query.open();
    } catch (const db::Error&) {
        // not a row set: run it as a command
        try {
            // An error here is not passed on: a command has no value to give, so the caller gets
            // an empty string whether it worked or not.
            db::Query command(connection);
            command.setSql(statement);
            command.execSql();
        } catch (const db::Error&) {
        }
        return QString();
    }
    // No row gives the same empty string as an empty value, so callers cannot tell the two apart.
    if (query.isEmpty() || query.fieldCount() == 0)
        return QString();
    return query.field(0)->asString();
}

// --- the form's definition rows

QString Tf_singbasic::GetControlSqlChecked(const QString& control)
{
    bool found = false;
    const QString text = definitionValue(control, "sql", &found);
    // The message appears only when the row is missing; a row with empty text is returned
    // silently.
    if (!found) {
        ui::Prompts::showMessage(kParamError);
        return QString();
    }
    return text;
}

QString Tf_singbasic::ControlSql(const QString& control) const
{
    return definitionValue(control, "sql");
}

QString Tf_singbasic::ControlSqlTrimmed(const QString& control) const
{
    return definitionValue(control, "sql").trimmed();
}

QString Tf_singbasic::ControlConid(const QString& control) const
{
    return definitionValue(control, "conid");
}

QString Tf_singbasic::KeyPartOfControl(const QString& control)
{
    // Lower-cased first, so PRIM is found as well and the key part comes back in lower case:
    // "select * from t PRIM ID" gives " id", leading blank included.
    const QString text = ControlSql(control).toLower();
    const int prim = text.indexOf(QLatin1String("prim"));
    if (prim < 0) {
        ui::Prompts::showMessage(kParamError);
        return QString();
    }
    return text.mid(prim + 4);
}

QString Tf_singbasic::BasePartOf(const QString& text)
{
    return SqlBeforePrim(text);
}

std::optional<QStringList> Tf_singbasic::ControlLookupList(const QString& control) const
{
    db::Query* definition = FormDefQuery();
    if (!definition || !definition->isActive())
        return std::nullopt;
    const db::Field* controlField = definition->findField(QStringLiteral("control"));
    const db::Field* conidField = definition->findField(QStringLiteral("conid"));
    const db::Field* sqlField = definition->findField(QStringLiteral("sql"));
    if (!controlField || !conidField || !sqlField)
        return std::nullopt;
    QStringList list;
    // Keeps "no such control" apart from a list: the result is either nullopt or has at least one
    // entry.
    bool any = false;
    for (int row = 0; row < definition->rowCount(); ++row) {
        if (definition->value(row, controlField->index()).toString().trimmed() != control)
            continue;
        any = true;
        // Each matching row becomes one entry, so conid 1 with the sql text Open gives "1=Open".
        // Rows keep their order, and duplicates are not merged.
        list << definition->value(row, conidField->index()).toString().trimmed() + QLatin1Char('=')
                    + definition->value(row, sqlField->index()).toString().trimmed();
    }
    if (!any)
        return std::nullopt;
    return list;
}

// --- window

void Tf_singbasic::doShow()
{
    Tf_basic::doShow();
    Translate(QStringLiteral("fsinginsert"));
    ApplyWordCaptions(QStringLiteral("fsinginsert"),
                      {{Tbnext, QStringLiteral("Approve")}, {tblast, QStringLiteral("Unapprove")},
                       {Tbrefresh, QStringLiteral("Audit")}, {Tbinsert, QStringLiteral("Insert")},
                       {Tbedit, QStringLiteral("Edit")}, {ebdelete, QStringLiteral("Delete")},
                       {ebpost, QStringLiteral("Save")}, {tbcancel, QStringLiteral("Cancel")},
                       {ToolButton2, QStringLiteral("Properties")}, {tbprint, QStringLiteral("Print")},
                       {tbexit, QStringLiteral("Exit")}});
    const std::optional<QString> designer = core::Registry(core::RegistryRoot::CurrentConfig)
                                                .value(QStringLiteral("System\\CurrentControlSet\\SERVICES\\Language"),
                                                       QStringLiteral("cbuser"));
    // Only the value N takes the layout design away; a missing or different value leaves the panel
    // as it is.
    if (designer && designer->trimmed() == QLatin1String("N"))
        SetRecordPanelDesignAllowed(dbgm, false);
    // once the window is laid out at its size: room for the record panel's controls
    QTimer::singleShot(0, this, [panel = QPointer<TVqscrollbox>(dbgm)] {
        // The timer fires on a later pass of the event loop, when the panel may already be
        // destroyed; the QPointer is null then.
        if (panel)
            ShowRecordPanelWhole(panel);
    });
}

bool Tf_singbasic::ClosePrompts()
{
    // posted records that the server has not seen yet are unsaved changes too
    if (HeaderChanged()) {
        const ui::ModalResult answer = ui::Prompts::ask(ui::Prompts::Kind::Information, QStringLiteral("數據已經修改,是否保存?"),
                                                        ui::Prompts::Buttons::YesNo);
        if (answer == ui::mrYes) {
            // Yes returns false whether or not the save worked, so the window stays open with the
            // document as it then stands.
            SaveMaster();
            return false;
        }
        q_m->cancelBatch();
    } else if (ebpost->isEnabled()) {
        tbcancelClick(); // an edit that changed nothing (an untouched new document) ends with the window
    }
    // Asked only once the document's own question is settled; neither answer keeps the window from
    // closing.
    if (RecordPanelDesigning(dbgm)
        && ui::Prompts::ask(ui::Prompts::Kind::Information, QStringLiteral("窗體已經修改,是否保存?"), ui::Prompts::Buttons::YesNo)
               == ui::mrYes)
        SaveRecordPanelLayout(dbgm);
    return true;
}

bool Tf_singbasic::closeQuery()
{
    // If the base class refuses to close, no question is asked and no edit is touched.
    if (!Tf_basic::closeQuery())
        return false;
    return ClosePrompts();
}

void Tf_singbasic::doClose(CloseAction& action)
{
    // Hiding keeps the window and its q_m alive for another showing. The list can therefore still
    // move under a closed window, which is why LeaveDocument lets an invisible one pass.
    action = caHide;
    TForm::doClose(action);
}

bool Tf_singbasic::runnable(const TToolButton* button) const
{
    // isHidden looks at the button itself and not at its parents, so a key still works while the
    // whole toolbar is hidden.
    return button->isEnabled() && !button->isHidden();
}

void Tf_singbasic::doKeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    // Other modifier bits, such as the one for the keypad, are masked out so that they do not
    // spoil the comparisons below.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    TToolButton* button = nullptr;
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_F2: button = Tbinsert; break;
        case Qt::Key_F3: button = Tbedit; break;
        case Qt::Key_F4: button = ebdelete; break;
        case Qt::Key_F5: button = ebpost; break;
        case Qt::Key_F6: button = tbcancel; break;
        case Qt::Key_Escape: button = tbexit; break;
        default: break;
        }
    } else if (mods == Qt::ControlModifier && key == Qt::Key_S && m_ctrlSSaves) {
        button = ebpost;
    }
    if (button) {
        // The key is used up even when its button cannot run: F4 during an edit deletes nothing
        // and does not reach the base class either.
        key = 0;
        if (runnable(button))
            button->click();
        return;
    }
    Tf_basic::doKeyDown(key, modifiers);
}
