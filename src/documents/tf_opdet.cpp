/*
 * Shows one record in a record panel and writes an approval code into its status column or saves
 * edits made to it. InitOpdet loads the form's definition, status column, key fields and
 * statement, then opens q_m and builds the panel. SetStatus and the edit and save buttons work on
 * that same q_m, so they depend on InitOpdet having run. Rights arrive separately through
 * ApplyRights, which only shows or hides buttons.
 */
#include "tf_opdet.h"

#include "fixedtexts.h"

#include "recordpanel.h"

#include "tvqadoquery.h"

#include "repository.h"
#include "sysfiles.h"

#include "error.h"
#include "field.h"
#include "prompts.h"
#include "tapplication.h"
#include "ttoolbutton.h"

namespace {

const QString kNoStatusField =
    QStringLiteral("have not Opfield or opfield is error or you must selected some rows.please input on formdefine");

}

TF_opdet::TF_opdet(QWidget* owner)
    : Tf_singbasic(owner)
{
    setObjectName(QStringLiteral("F_opdet"));
    setCaption(QStringLiteral("明細資料瀏覽"));
    setFormStyle(fsStayOnTop);
    setBorderIcons(biSystemMenu | biMinimize);
    setBounds(41, 114, 730, 368);
    Tbfirst->setVisible(false);
    Tbprior->setVisible(false);
    Tbinsert->setVisible(false);
    ebdelete->setVisible(false);
    tbcancel->setVisible(false);
    exec->setVisible(false);
    // The inherited buttons lose their shared actions first, so a click runs the status command
    // connected below and no longer the navigation or refresh.
    Tbnext->setAction(nullptr);
    tblast->setAction(nullptr);
    Tbrefresh->setAction(nullptr);
    Tbnext->setCaption(QStringLiteral("批准"));
    tblast->setCaption(QStringLiteral("取消"));
    Tbrefresh->setCaption(QStringLiteral("審核"));
    connect(Tbnext, &QAbstractButton::clicked, this, [this] { SetStatus(QStringLiteral("OP")); });
    connect(tblast, &QAbstractButton::clicked, this, [this] { SetStatus(QStringLiteral("NA")); });
    connect(Tbrefresh, &QAbstractButton::clicked, this, [this] { SetStatus(QStringLiteral("FP")); });
}

TF_opdet::~TF_opdet() = default;

void TF_opdet::InitOpdet(const QString& formName, const QString& caption)
{
    m_formName = formName;
    setCaption(caption);
    // Panel properties are kept under the form name with a leading d: form "abc" uses "dabc".
    SetPropertyFormName(QLatin1Char('d') + formName);
    SetRecordPanelFormName(dbgm, PropertyFormName());
    q_m->SetFontName(formName);
    // The Control... and KeyPart... calls below name only a control, so the form's definition must
    // be open before them.
    OpenFormDefByName(formName);
    m_statusField = ControlConid(QStringLiteral("q_opfield")).trimmed();
    q_m->SetkeyFields(KeyPartOfControl(QStringLiteral("q_m")));
    ReopenWithCommand(*q_m, BasePartOf(GetControlSqlChecked(QStringLiteral("q_m"))));
    m_lookups = ControlLookupList(QStringLiteral("dbgm"));
    SetRecordPanelLookups(dbgm, m_lookups ? &*m_lookups : nullptr);
    BuildRecordPanel(dbgm, PropertyFormName());
    LoadFormProperties(CurrentUserCode());
    EndEditState();
}

void TF_opdet::ApplyRights(const bool rights[5])
{
    Tbnext->setVisible(rights[0]);
    tblast->setVisible(rights[1]);
    Tbrefresh->setVisible(rights[2]);
    Tbedit->setVisible(rights[3]);
    ebpost->setVisible(rights[4]);
}

void TF_opdet::SetStatus(const QString& code)
{
    const QString column = m_statusField;
    if (column.isEmpty() || !q_m->isActive() || !q_m->findField(column) || q_m->isEmpty()) {
        ui::Prompts::showMessage(FixedText(QStringLiteral("fmessage"), QStringLiteral("NoStatusField"), kNoStatusField));
        return;
    }
    ui::CursorGuard hourglass;
    try {
        // auditing drops unsaved edits first
        if (code == QLatin1String("FP"))
            ReopenMaster();
        q_m->edit();
        q_m->fieldByName(column)->setAsString(code);
        q_m->post();
        q_m->updateBatch();
    } catch (const std::exception& error) {
        // the document as the server holds it: no refused status stays pending
        try {
            // A record still being edited is cancelled before the posted changes are. The inner
            // catch swallows a second failure so that the first error is the one shown.
            if (q_m->state() == db::DataSetState::Edit || q_m->state() == db::DataSetState::Insert)
                q_m->cancel();
            q_m->cancelBatch();
            ReopenMaster();
        } catch (const std::exception&) {
        }
        LogAndShowError(error);
    }
    EndEditState();
}

void TF_opdet::TbeditClick()
{
    if (!q_m->isActive() || q_m->isEmpty())
        return;
    q_m->edit();
    BeginEditState();
}

void TF_opdet::ebpostClick()
{
    Tf_singbasic::ebpostClick();
    // A save that leaves changes pending keeps the window in its edit state, so the user can
    // correct and save again.
    if (!q_m->hasPendingChanges())
        EndEditState();
}
