/*
 * Edits one record of a form in a window opened from its browse window. InitEntry loads the form's
 * definition rows, copies what is needed later into members, opens q_m and builds the record panel
 * on it. The commands then change q_m in the client only: ebpostClick checks the required fields
 * and writes, while tbcancelClick drops the batch. A statement run before the open (Createsql) has
 * its counterpart, freeSql, run by closeQuery.
 */
#include "tf_singinsert.h"

#include "fixedtexts.h"

#include "recordpanel.h"
#include "tf_insert.h"

#include "tvqadoquery.h"

#include "preparewindow.h"
#include "repository.h"
#include "sqltext.h"
#include "sysfiles.h"
#include "tpic.h"

#include "error.h"
#include "field.h"
#include "prompts.h"
#include "taction.h"
#include "ttoolbutton.h"

#include <QApplication>
#include <QFileInfo>

namespace {

// The order counts: m_scripts keeps it and q_mAfterInsert applies the scripts in it, so a later
// one finds the fields as the earlier ones left them.
const char* const kScriptRoles[4] = {"q_mafterinsert", "q_mnewrecord", "q_mafterinsert1", "q_mafterinsert2"};

void runStatement(const QString& statement)
{
    // a form without the row has nothing to run
    if (statement.trimmed().isEmpty())
        return;
    ExecSysSql(statement);
}

} // namespace

TF_singinsert::TF_singinsert(QWidget* owner)
    : Tf_singbasic(owner)
{
    setObjectName(QStringLiteral("F_singinsert"));
    setFormStyle(fsStayOnTop);
    setBorderIcons(biSystemMenu | biMinimize);
    setBounds(41, 114, 730, 368);
    SetSaveAfPrint(false);
    SetSaveAfRef(false);
    SetDeleAfRef(false);

    // no record navigation here: the browse window moves the record
    Tbfirst->setAction(nullptr);
    Tbprior->setAction(nullptr);
    Tbfirst->setVisible(false);
    Tbprior->setVisible(false);
    exec->setVisible(false);
    // Three inherited navigation buttons serve approval here: approve, cancel approval and audit.
    // The captions are set first, so they are there even without a Tpic to supply the actions.
    Tbnext->setCaption(QStringLiteral("批準"));
    tblast->setCaption(QStringLiteral("取消"));
    Tbrefresh->setCaption(QStringLiteral("審核"));
    if (Tpic* pic = Tpic::instance()) {
        Tbnext->setAction(pic->acOp);
        tblast->setAction(pic->acNa);
        Tbrefresh->setAction(pic->acFp);
    }
    Tbinsert->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("New record (F2)"), QStringLiteral("新增一條記綠(F2)")));
    Tbedit->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Edit record (F3)"), QStringLiteral("編輯當前記綠(F3)")));
    ebdelete->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Delete record (F4)"), QStringLiteral("刪除當前記綠(F4)")));
    ebpost->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Save (F5)"), QStringLiteral("保存當前行(F5)")));
    tbcancel->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Cancel (F6)"), QStringLiteral("放棄當前操作(F6)")));
    ToolButton2->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Window properties"), QStringLiteral("窗體屬性")));
    tbexit->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Exit (Esc)"), QStringLiteral("退出當前窗體(ESC)")));
    tbcancel->setEnabled(false);

    // the exit button asks before it closes
    disconnect(tbexit, &QAbstractButton::clicked, nullptr, nullptr);
    // Every earlier receiver of the click was disconnected above; one left in place would run
    // beside tbexitClick and could close without its question.
    connect(tbexit, &QAbstractButton::clicked, this, [this] { tbexitClick(); });
    q_m->afterInsert = [this](db::DataSet&) { q_mAfterInsert(); };
}

TF_singinsert::~TF_singinsert() = default;

void TF_singinsert::Register()
{
    const auto create = []() -> Tf_singbasic* { return createForm<TF_singinsert>(); };
    const auto init = [](Tf_singbasic* window, TF_insert& browse) {
        static_cast<TF_singinsert*>(window)->InitEntry(browse.FormName(), browse.caption());
    };
    RegisterEntryWindowClass(EntryWindowClass{QStringLiteral("singinsert"), false, false, create, init});
}

// The order is binding: the property name before SetupCaptions, the definition before any reader
// of its rows, and the statement, user and delete keys before SetupAndOpen opens q_m.
void TF_singinsert::InitEntry(const QString& formName, const QString& caption)
{
    m_formName = formName;
    setCaption(caption);
    SetPropertyFormName(QLatin1Char('d') + formName);
    SetRecordPanelFormName(dbgm, PropertyFormName());
    SetupCaptions();
    OpenFormDefByName(formName);
    db::Query* definition = FormDefQuery();
    q_m->SetSqlId(definition ? GetControlSqlId(*definition, QStringLiteral("q_m")) : QString());
    q_m->SetBeWhere(BasePartOf(GetControlSqlChecked(QStringLiteral("q_m"))));
    q_m->SetCurUser(CurrentUserCode());
    SetupDeleteKeys();
    SetupAndOpen();

    m_lookups = ControlLookupList(QStringLiteral("dbgm"));
    // The panel gets the address of a member, not of a local, so it stays valid after this method.
    // Null means the form has no such rows.
    SetRecordPanelLookups(dbgm, m_lookups ? &*m_lookups : nullptr);
    BuildRecordPanel(dbgm, PropertyFormName());
    LoadFormProperties(CurrentUserCode());
}

void TF_singinsert::SetupCaptions()
{
    q_m->SetFontName(PropertyFormName());
}

void TF_singinsert::SetupDeleteKeys()
{
    q_m->SetdeleteTableName(ControlConid(QStringLiteral("tablename")));
    q_m->SetkeyFields(KeyPartOfControl(QStringLiteral("q_m")));
}

void TF_singinsert::SetupAndOpen()
{
    runStatement(ControlSqlTrimmed(QStringLiteral("Createsql")));
    // the shared definition query holds another form by the time this window closes
    m_freeSql = ControlSqlTrimmed(QStringLiteral("freeSql"));
    // Copied for the same reason as freeSql: new records are inserted long after the shared query
    // may have moved on.
    for (int i = 0; i < 4; ++i)
        m_scripts[i] = ControlSql(QString::fromLatin1(kScriptRoles[i]));
    m_requiredList = ControlConid(QStringLiteral("QmIsNull"));
    ReopenWithCommand(*q_m, q_m->BeWhere());
}

// Fills a new record in three steps: fields named like q_m's parameters are emptied, the record is
// stamped, then the scripts run. Emptying later would wipe values set by the other two. Each
// parameter needs a field of its name.
void TF_singinsert::q_mAfterInsert()
{
    for (const db::Parameter& parameter : q_m->parameters())
        q_m->fieldByName(parameter.name())->setAsString(QString());
    StampNewRecord(*q_m);
    for (const QString& script : m_scripts)
        ApplyDefaultScript(script, *q_m);
}

void TF_singinsert::TbinsertClick()
{
    if (!q_m->isActive())
        return;
    // The insert fires q_mAfterInsert, so the defaults are in place before the edit state begins.
    q_m->insert();
    BeginEditState();
}

void TF_singinsert::TbeditClick()
{
    if (!q_m->isActive())
        return;
    q_m->edit();
    BeginEditState();
}

void TF_singinsert::tbcancelClick()
{
    q_m->cancelBatch();
    EndEditState();
    ReloadAfterRefusal();
}

// Turns a comma-separated list into zero-based field positions, dropping whatever is not a number
// or is negative: "0, 3,x,-1,5" gives 0, 3 and 5. An empty list gives none, so nothing is
// required.
QList<int> TF_singinsert::RequiredPositions(const QString& list)
{
    QList<int> positions;
    for (const QString& entry : list.split(QLatin1Char(','))) {
        bool ok = false;
        const int position = entry.trimmed().toInt(&ok);
        if (ok && position >= 0)
            positions << position;
    }
    return positions;
}

void TF_singinsert::ebpostClick()
{
    // an approved or audited document is refused by the database, which holds its status now
    if (q_m->isActive()) {
        for (const int position : RequiredPositions(m_requiredList)) {
            // A position past the last field is skipped, so a list longer than the record does not
            // block saving.
            if (position >= q_m->fieldCount())
                continue;
            db::Field* field = q_m->field(position);
            // The text is not trimmed, so a field holding only spaces counts as filled.
            if (!field->text().isEmpty())
                continue;
            ui::Prompts::showMessage(QStringLiteral("字段：") + field->displayLabel() + QStringLiteral("的內容不能為空,請輸入"));
            // Focus first leaves the control in use, then goes to the empty field if the panel has
            // a control for it. The return below means one message per attempt, for the first
            // empty field in list order.
            if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
                focused->clearFocus();
            if (QWidget* control = RecordPanelControl(dbgm, field->fieldName()))
                control->setFocus();
            return;
        }
    }
    // A refused save leaves before EndEditState, so the window stays in its edit state and the
    // clerk can correct the record.
    if (!SaveMaster())
        return;
    if (SaveAfRef() && q_m->dataSource())
        RefreshAfterChange();
    if (SaveAfPrint())
        tbprintClick();
    EndEditState();
}

void TF_singinsert::tbexitClick()
{
    // The destructor hides the prepare window on each way out, after close or the save has run.
    struct Hide {
        ~Hide() { HidePrepareWindow(); }
    } hide;
    if (!HasPendingChanges()) {
        close();
        return;
    }
    if (ui::Prompts::ask(ui::Prompts::Kind::Information, QStringLiteral("數據已經修改,是否保存?"), ui::Prompts::Buttons::YesNo)
        == ui::mrYes) {
        // The window stays open after the save, whether it succeeded or not, so a refusal or an
        // empty required field loses no typing.
        ebpostClick();
        return;
    }
    // Dropped before close, so that the changes just declined are no longer pending when
    // closeQuery runs.
    q_m->cancelBatch();
    EndEditState();
    close();
}

bool TF_singinsert::closeQuery()
{
    // The base's answer is taken before the statement runs and is returned unchanged. The text
    // comes from m_freeSql, as the definition query may hold another form by now.
    const bool canClose = Tf_singbasic::closeQuery();
    runStatement(m_freeSql);
    return canClose;
}
