/*
 * Runs a window with a read-only list above and an editable detail grid below, both filled from
 * statements in a stored form definition. Register supplies the callbacks that create the window
 * and then name and open it. OpenBrowse reads the definition and opens the list q_brow, then the
 * detail q_d, which has the list as its data source. Detail changes wait in q_d until SaveClick
 * sends them or CancelClick drops them. The customer field looks up a code and moves the list to
 * it.
 */
#include "tftkgrid.h"

#include "tdsfieldpanel.h"
#include "tf_colvisible.h"
#include "tf_loca.h"
#include "tcolpop.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "formdispatcher.h"
#include "gridcolumns.h"
#include "repository.h"
#include "sqltext.h"
#include "sysdatamodule.h"
#include "tmain.h"

#include "error.h"
#include "field.h"
#include "tdatasource.h"
#include "tedit.h"
#include "tpanel.h"
#include "tspeedbutton.h"
#include "tsplitter.h"
#include "ttoolbar.h"
#include "ttoolbutton.h"

#include <QVBoxLayout>

#include <memory>

namespace {

const QString kFormKind = QStringLiteral("tkgrid");

} // namespace

Tftkgrid::Tftkgrid(QWidget* owner)
    : Tf_basic(owner)
{
    setFormStyle(fsMDIChild);
    setKeyPreview(true);
    resize(820, 560);

    db::Connection* connection = TSysDataModule::instance() ? &TSysDataModule::instance()->SysConnect : nullptr;

    ToolBar1 = new TToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setShowCaptions(true);
    addToolBar(ToolBar1);
    auto makeButton = [this](const char* name, const QString& caption) {
        auto* button = new TToolButton(ToolBar1);
        button->setObjectName(QString::fromLatin1(name));
        button->setCaption(caption);
        return button;
    };
    tbcolumns = makeButton("tbcolumns", QStringLiteral("列設定"));
    tblocate = makeButton("tblocate", QStringLiteral("定位"));
    tbsave = makeButton("tbsave", QStringLiteral("保存"));
    tbcancel = makeButton("tbcancel", QStringLiteral("放棄"));
    tbexit = makeButton("tbexit", QStringLiteral("退出"));

    auto* top = new TPanel(client());
    top->setObjectName(QStringLiteral("Panel1"));
    dpcust = new TDsFieldpanel(top);
    dpcust->setObjectName(QStringLiteral("dpcust"));
    dpcust->move(4, 3);
    dpcust->SetLabCap(QStringLiteral("客戶"));
    dpdate = new TDsFieldpanel(top);
    dpdate->setObjectName(QStringLiteral("dpdate"));
    dpdate->move(204, 3);
    dpdate->SetLabCap(QStringLiteral("日期"));
    dpdate->SetDataType(db::FieldType::Date);
    dpdate->SetSqlText(QStringLiteral("date")); // any text shows the button; dates use the picker
    // The fields sit at y 3, so the 6 leaves 3 pixels above and below: a field 27 high gives a
    // strip of 33.
    top->setFixedHeight(dpcust->height() + 6);

    q_brow = new TVqADOQuery(this, connection);
    q_brow->setObjectName(QStringLiteral("q_brow"));
    q_brow->SetTableName(QStringLiteral("q_brow"));
    Ds_Brow = new TDataSource(this, q_brow);
    Ds_Brow->setObjectName(QStringLiteral("Ds_Brow"));
    q_d = new TVqADOQuery(this, connection);
    q_d->setObjectName(QStringLiteral("q_d"));
    q_d->SetTableName(QStringLiteral("q_d"));
    // Posted changes stay in the query until updateBatch writes them or cancelBatch drops them;
    // SaveClick and CancelClick depend on this.
    q_d->setLockType(db::LockType::BatchOptimistic);
    q_d->setDataSource(Ds_Brow);
    Ds_d = new TDataSource(this, q_d);
    Ds_d->setObjectName(QStringLiteral("Ds_d"));

    auto* splitter = new TSplitter(client());
    splitter->setOrientation(Qt::Vertical);
    Db = new TVqdbgrid(splitter);
    Db->setObjectName(QStringLiteral("Db"));
    Db->setReadOnly(true);
    Db->setDataSource(Ds_Brow);
    splitter->addWidget(Db);
    dbgd = new TVqdbgrid(splitter);
    dbgd->setObjectName(QStringLiteral("dbgd"));
    dbgd->SetCustDeleteRecord(true);
    dbgd->setDataSource(Ds_d);
    splitter->addWidget(dbgd);

    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(splitter, 1);

    connect(tbcolumns, &QAbstractButton::clicked, this, [this] { ColumnsClick(); });
    connect(tblocate, &QAbstractButton::clicked, this, [this] { LocateClick(); });
    connect(tbsave, &QAbstractButton::clicked, this, [this] { SaveClick(); });
    connect(tbcancel, &QAbstractButton::clicked, this, [this] { CancelClick(); });
    connect(tbexit, &QAbstractButton::clicked, this, [this] { close(); });
    // the customer field's lookup runs first; its choice then moves the list
    connect(dpcust->Button(), &QAbstractButton::clicked, this, [this] { CustomerChosen(); });
}

// The grids go before the queries they show are closed. Deleting a child takes it off its Qt
// parent, so the splitter does not free the grids again. q_d closes before q_brow, on which it
// depends.
Tftkgrid::~Tftkgrid()
{
    ShowRecordCount(0);
    delete dbgd;
    delete Db;
    q_d->close();
    q_brow->close();
}

void Tftkgrid::Register()
{
    // The cast in the second callback holds because the first one, registered under the same class
    // name, makes a Tftkgrid. The name has to be set before OpenBrowse, which uses it for the
    // list's column settings.
    RegisterFormWindowClass(QStringLiteral("Tftkgrid"),
                            FormWindowClass{[](const FormRequest&) -> TForm* { return createForm<Tftkgrid>(); },
                                            [](TForm* form, const FormRequest& request) {
                                                auto* window = static_cast<Tftkgrid*>(form);
                                                window->SetFormName(request.formName);
                                                window->setCaption(request.caption);
                                                window->OpenBrowse();
                                            }});
    RegisterFormKind(FormKind{kFormKind, QStringLiteral("Tftkgrid"), FormKind::Show::Show, {}, {}});
}

void Tftkgrid::SetFormName(const QString& name)
{
    m_formName = name;
    setObjectName(name);
    q_brow->SetFontName(name);
    // The leading letter keeps the two queries' names apart: "stock" stays "stock" for the list
    // and becomes "dstock" for the detail.
    q_d->SetFontName(QLatin1Char('d') + name);
}

// Without a definition it returns at once and opens nothing. Otherwise it goes from list to detail
// to lookups, and a database error on opening one query does not stop the steps after it.
void Tftkgrid::OpenBrowse()
{
    db::Query* definition = FormDefQuery();
    if (!definition)
        return;
    m_userCode = CurrentUserCode();
    q_brow->SetUserName(m_userCode);
    BindUserSqlId(*definition, *q_brow, QStringLiteral("q_brow"));

    // One stored text serves two uses: what SqlBeforePrim returns is run as the statement, what
    // SqlAfterPrim returns is set as the key fields. The detail text is split the same way.
    const QString listSql = GetControlSql(*definition, QStringLiteral("q_brow"));
    q_brow->SetBeWhere(SqlBeforePrim(listSql));
    q_brow->SetkeyFields(SqlAfterPrim(listSql));
    q_brow->SetdeleteTableName(GetControlConid(*definition, QStringLiteral("qbtablename")));
    q_brow->close();
    q_brow->SetCommandText(q_brow->BeWhere());
    try {
        q_brow->open();
    } catch (const db::Error&) {
        // a list that cannot be opened stays empty
    }
    if (q_brow->isActive())
        ApplyColVisible(*Db, m_formName);
    // the main window's record-count panel shows the rows of the list
    ShowRecordCount(q_brow->isActive() ? q_brow->recordCount() : 0);

    const QString detailSql = GetControlSql(*definition, QStringLiteral("q_d"));
    // A form without a detail statement leaves q_d unopened, and SaveClick and CancelClick, which
    // test isActive, then do nothing.
    if (!detailSql.isEmpty()) {
        q_d->SetkeyFields(SqlAfterPrim(detailSql));
        q_d->SetdeleteTableName(GetControlConid(*definition, QStringLiteral("qdtablename")));
        q_d->SetMaxField(GetControlConid(*definition, QStringLiteral("q_dline")));
        q_d->SetCommandText(SqlBeforePrim(detailSql));
        try {
            q_d->open();
        } catch (const db::Error&) {
        }
        dbgd->ApplyReadOnlyColumns();
    }

    // lookups: the rows of the grid's role name the field (conid) and carry the statement
    QStringList lookups;
    const int control = definition->fieldByName(QStringLiteral("control"))->index();
    const int conid = definition->fieldByName(QStringLiteral("conid"))->index();
    const int sql = definition->fieldByName(QStringLiteral("sql"))->index();
    for (int row = 0; row < definition->rowCount(); ++row) {
        const QString role = definition->value(row, control).toString().trimmed();
        const QString text = definition->value(row, sql).toString().trimmed();
        // A row with conid "unit" and sql "select * from u" adds "unit=select * from u"; a row
        // with a blank statement is left out.
        if (role.compare(QStringLiteral("dbgd"), Qt::CaseInsensitive) == 0 && !text.isEmpty())
            lookups << definition->value(row, conid).toString().trimmed() + QLatin1Char('=') + text;
        if (role.compare(QStringLiteral("dpcust"), Qt::CaseInsensitive) == 0) {
            dpcust->SetKeyField(definition->value(row, conid).toString().trimmed());
            // SetSqlText ignores an empty text, so a blank statement still sets the key field but
            // brings up no button. With several dpcust rows the last one's key field counts.
            dpcust->SetSqlText(text);
        }
    }
    dbgd->SetLookupList(lookups);
}

void Tftkgrid::doShow()
{
    Tf_basic::doShow();
    Translate(m_formName);
}

// Columns are set up for the upper list alone, under the same name that OpenBrowse passes to
// ApplyColVisible.
void Tftkgrid::ColumnsClick()
{
    std::unique_ptr<Tf_colvisible> dialog(createForm<Tf_colvisible>());
    dialog->colPop()->SetDbGrid(Db);
    dialog->colPop()->SetDataSet(q_brow);
    dialog->SetFormName(m_formName);
    dialog->showModal();
}

void Tftkgrid::LocateClick()
{
    std::unique_ptr<TF_loca> locator(createForm<TF_loca>(this));
    locator->SetDataSet(q_brow);
    locator->showModal();
}

void Tftkgrid::SaveClick()
{
    if (!q_d->isActive())
        return;
    // A row still being typed is not yet among the pending changes. With two rows posted and a
    // third in edit, post adds the third and updateBatch then sends all three.
    if (q_d->state() == db::DataSetState::Edit || q_d->state() == db::DataSetState::Insert)
        q_d->post();
    // a refused save leaves every change pending and the database as it was
    q_d->updateBatch();
}

// Drops posted rows too, as long as SaveClick has not sent them.
void Tftkgrid::CancelClick()
{
    if (q_d->isActive())
        q_d->cancelBatch();
}

// Runs after a click on the customer button even when the lookup was cancelled; the list then
// moves to the code already in the box. An empty box or a closed list ends it early.
void Tftkgrid::CustomerChosen()
{
    const QString code = dpcust->Text().trimmed();
    if (code.isEmpty() || !q_brow->isActive())
        return;
    // The key field must name a column both in the lookup's result, where Lookup took the code,
    // and in this list; if the list lacks it, the current row stays. Case is ignored, so "ab1"
    // finds "AB1".
    db::Field* customer = q_brow->findField(dpcust->KeyField());
    if (customer)
        q_brow->locate(customer->fieldName(), code, db::LocateCaseInsensitive);
}
