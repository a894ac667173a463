#include "tf_opna.h"

#include "conditionpanel.h"
#include "tf_insert.h"
#include "tf_opdet.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "formdispatcher.h"
#include "gridcolumns.h"
#include "preparewindow.h"
#include "repository.h"
#include "sysdatamodule.h"
#include "tpic.h"

#include "error.h"
#include "field.h"
#include "prompts.h"
#include "tapplication.h"
#include "tdatasource.h"
#include "tlabel.h"
#include "tpanel.h"
#include "ttoolbar.h"
#include "ttoolbutton.h"

#include <QVBoxLayout>

namespace {

const QString kNoStatusField =
    QStringLiteral("have not Opfield or opfield is error or you must selected some rows.please input on formdefine");

bool grantedTrimmed(const db::DataSet& row, const char* column)
{
    const db::Field* field = row.findField(QString::fromLatin1(column));
    return field && !field->isNull() && field->asString().trimmed().toLower() == QLatin1String("y");
}

} // namespace

TF_OpNa::TF_OpNa(QWidget* owner)
    : Tf_basic(owner)
{
    setObjectName(QStringLiteral("F_OpNa"));
    setFormStyle(fsMDIChild);
    setKeyPreview(true);
    db::Connection* connection = TSysDataModule::instance() ? &TSysDataModule::instance()->SysConnect : nullptr;

    ToolBar1 = new TToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setShowCaptions(true);
    addToolBar(ToolBar1);
    if (Tpic* pic = Tpic::instance()) {
        const char* names[4] = {"Tbfirst", "Tbprior", "Tbnext", "tblast"};
        TAction* actions[4] = {pic->first, pic->prior, pic->next, pic->last};
        for (int i = 0; i < 4; ++i)
            ToolBar1->addButton(QLatin1String(names[i]), QString())->setAction(actions[i]);
    }
    Tbrefresh = ToolBar1->addButton(QStringLiteral("Tbrefresh"), QStringLiteral("刷新"));
    TbOp = ToolBar1->addButton(QStringLiteral("TbOp"), QStringLiteral(" 批 準"), QStringLiteral("批準當前行內容"));
    TbNa = ToolBar1->addButton(QStringLiteral("TbNa"), QStringLiteral("  取 消   "), QStringLiteral("取消當前行內容"));
    TbFp = ToolBar1->addButton(QStringLiteral("TbFp"), QStringLiteral("審核"));
    tbcancel = ToolBar1->addButton(QStringLiteral("tbcancel"), QStringLiteral("明  細"));
    tbprint = ToolBar1->addButton(QStringLiteral("tbprint"), QStringLiteral("列印"));
    tbexit = ToolBar1->addButton(QStringLiteral("tbexit"), QStringLiteral("  退  出  "), QStringLiteral("退出當前窗體"));

    q_brow = new TVqADOQuery(this, connection);
    q_brow->setObjectName(QStringLiteral("q_brow"));
    q_brow->setName(QStringLiteral("q_brow"));
    q_brow->SetTableName(QStringLiteral("q_brow"));
    q_brow->setLockType(db::LockType::BatchOptimistic);
    Ds_Brow = new TDataSource(this, q_brow);
    Ds_Brow->setObjectName(QStringLiteral("Ds_Brow"));

    q_limit.setConnection(connection);
    q_limit.setSql(QStringLiteral("select * from zquserline where usercode=:usercode and formname=:formname"));

    const ConditionPanel condition = NewConditionPanel(client());
    Panel1 = condition.Panel1;
    LbDefCon = condition.LbDefCon;
    Label2 = condition.Label2;
    LbFilter = condition.LbFilter;
    LbDefCon->setCaption(QStringLiteral("窗體默認條件："));
    LbFilter->setCaption(QStringLiteral("全部"));

    db = new TVqdbgrid(client());
    db->setObjectName(QStringLiteral("db"));
    db->setReadOnly(true);
    db->setOption(TDBGrid::dgMultiSelect, true);
    db->setDataSource(Ds_Brow);
    db->setOnDrawColumnCell([this](TDBGrid*, TDBGrid::DrawCell& cell) {
        const QColor background = RowBackground(cell.row);
        if (background.isValid()) {
            cell.background = background;
            cell.foreground = RowForeground(cell.row);
        }
    });
    db->setOnDblClick([this](TDBGrid*) {
        if (runnable(tbcancel))
            DetailClick();
    });

    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(db, 1);

    connect(Tbrefresh, &QAbstractButton::clicked, this, [this] { RefreshClick(); });
    connect(TbOp, &QAbstractButton::clicked, this, [this] { TbOpClick(); });
    connect(TbNa, &QAbstractButton::clicked, this, [this] { TbNaClick(); });
    connect(TbFp, &QAbstractButton::clicked, this, [this] { TbFpClick(); });
    connect(tbcancel, &QAbstractButton::clicked, this, [this] { DetailClick(); });
    connect(tbprint, &QAbstractButton::clicked, this, [this] { tbprintClick(); });
    connect(tbexit, &QAbstractButton::clicked, this, [this] { close(); });
}

TF_OpNa::~TF_OpNa()
{
    delete db;
    q_brow->close();
}

void TF_OpNa::Register()
{
    RegisterFormWindowClass(QStringLiteral("TF_OpNa"),
                            FormWindowClass{[](const FormRequest&) -> TForm* { return createForm<TF_OpNa>(); },
                                            [](TForm* form, const FormRequest& request) {
                                                static_cast<TF_OpNa*>(form)->InitOpNa(request.formName, request.caption);
                                            }});
}

void TF_OpNa::InitOpNa(const QString& formName, const QString& caption)
{
    ShowPrepareWindow();
    struct Hide {
        ~Hide() { HidePrepareWindow(); }
    } hide;
    db::Query* definition = FormDefQuery();
    m_statusField = definition ? GetControlConid(*definition, QStringLiteral("q_opfield")).trimmed() : QString();
    if (m_statusField.isEmpty()) {
        ui::Prompts::showMessage(QStringLiteral("form.parmaters is error. pls input fopfield parmater at formdefine...."));
        return;
    }
    m_formName = formName;
    setObjectName(formName);
    setCaption(caption);
    q_brow->SetFontName(formName);
    q_brow->SetBeWhere(GetControlSql(*definition, QStringLiteral("q_brow")));
    const QString user = CurrentUserCode();
    q_brow->SetCurUser(user);
    q_brow->SetUserName(user);
    q_brow->SetSqlId(GetControlSqlId(*definition, QStringLiteral("q_brow")));
    const bool hasDetail = HasControlRow(*definition, QStringLiteral("q_m"));
    if (!q_brow->FielterText().isEmpty()) {
        LbDefCon->setCaption(LbDefCon->caption() + q_brow->FielterText());
    } else {
        const QString none = GetFieldCaption(QStringLiteral("finsert"), QStringLiteral("copySqlVar"));
        LbDefCon->setCaption(LbDefCon->caption() + none);
        q_brow->SetFielterText(none);
    }
    ReopenWithCommand(*q_brow, q_brow->BeWhere());

    q_limit.close();
    q_limit.paramByName(QStringLiteral("usercode")).setValue(user);
    q_limit.paramByName(QStringLiteral("formname")).setValue(formName);
    try {
        q_limit.openOrExecute();
    } catch (const std::exception&) {
    }
    if (q_limit.isActive() && !q_limit.isEmpty()) {
        m_rightsRow = true;
        m_rights[0] = grantedTrimmed(q_limit, "opop");
        m_rights[1] = grantedTrimmed(q_limit, "naop");
        m_rights[2] = grantedTrimmed(q_limit, "fpop");
        m_rights[3] = grantedTrimmed(q_limit, "editop");
        m_rights[4] = grantedTrimmed(q_limit, "updateop");
        tbcancel->setEnabled(grantedTrimmed(q_limit, "detailop"));
        TbOp->setVisible(m_rights[0]);
        TbNa->setVisible(m_rights[1]);
        TbFp->setVisible(m_rights[2]);
    }
    ApplyColVisible(*db, formName);
    tbcancel->setVisible(hasDetail);
}

bool TF_OpNa::runnable(const TToolButton* button) const
{
    return button->isEnabled() && !button->isHidden();
}

QString TF_OpNa::rowStatus(int row) const
{
    if (!q_brow->isActive() || m_statusField.isEmpty())
        return QString();
    const db::Field* field = q_brow->findField(m_statusField);
    if (!field || row < 0 || row >= q_brow->rowCount())
        return QString();
    return q_brow->value(row, field->index()).toString().trimmed().toLower();
}

QColor TF_OpNa::RowBackground(int row) const
{
    const QString status = rowStatus(row);
    if (status == QLatin1String("na"))
        return QColor(166, 202, 240);
    if (status == QLatin1String("fp"))
        return QColor(192, 220, 192);
    return QColor();
}

QColor TF_OpNa::RowForeground(int row) const
{
    const QString status = rowStatus(row);
    if (status == QLatin1String("na"))
        return QColor(255, 0, 0);
    if (status == QLatin1String("fp"))
        return QColor(128, 0, 128);
    return QColor();
}

void TF_OpNa::SetStatusOfSelected(const QString& code)
{
    TToolButton* button = code == QLatin1String("OP") ? TbOp : code == QLatin1String("NA") ? TbNa : TbFp;
    if (button->isHidden())
        return;
    const QList<db::Bookmark> rows = db->selectedRows();
    if (rows.isEmpty() || !q_brow->isActive() || !q_brow->findField(m_statusField)) {
        ui::Prompts::showMessage(kNoStatusField);
        return;
    }
    ui::CursorGuard hourglass;
    try {
        for (const db::Bookmark& row : rows) {
            if (!q_brow->gotoBookmark(row))
                continue;
            q_brow->edit();
            q_brow->fieldByName(m_statusField)->setAsString(code);
            q_brow->post();
        }
        // every selected row in one batch
        q_brow->updateBatch();
    } catch (const std::exception& error) {
        LogAndShowError(error);
        return;
    }
    RefreshClick();
}

void TF_OpNa::RefreshClick()
{
    ++m_refreshCount;
    const int place = q_brow->isActive() ? q_brow->recNo() : 0;
    q_brow->disableControls();
    try {
        q_brow->close();
        if (!q_brow->filter().isEmpty())
            q_brow->setFilter(QString());
        q_brow->open();
    } catch (const std::exception& error) {
        q_brow->enableControls();
        LogAndShowError(error);
        return;
    }
    if (place > 0 && place <= q_brow->recordCount())
        q_brow->setRecNo(place);
    q_brow->enableControls();
    db->clearRowSelection();
}

TF_opdet* TF_OpNa::DetailClick()
{
    if (tbcancel->isHidden())
        return nullptr;
    auto* detail = createForm<TF_opdet>();
    detail->q_m->setDataSource(Ds_Brow);
    detail->InitOpdet(m_formName, caption());
    detail->ApplyRights(m_rights);
    detail->show();
    return detail;
}

void TF_OpNa::tbprintClick()
{
    RunReportHook(nullptr, q_brow, caption());
}

void TF_OpNa::doShow()
{
    Tf_basic::doShow();
    setFormWindowState(wsMaximized);
    Translate(m_formName);
}
