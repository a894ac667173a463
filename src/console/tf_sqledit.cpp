#include "tf_sqledit.h"

#include "serverrefusal.h"

#include "consolelog.h"
#include "consolewindow.h"
#include "tdm_managedatamodule.h"
#include "tf_main.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "error.h"
#include "field.h"
#include "prompts.h"
#include "query.h"
#include "tcolumn.h"
#include "tdatasetaction.h"
#include "tdatasource.h"
#include "tdbmemo.h"
#include "timagelist.h"
#include "tsplitter.h"
#include "ttoolbar.h"
#include "ttoolbutton.h"

#include <QHBoxLayout>

namespace {

bool editing(const db::DataSet& set)
{
    return set.state() == db::DataSetState::Edit || set.state() == db::DataSetState::Insert;
}

} // namespace

TF_sqledit::TF_sqledit(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("F_sqledit"));
    setCaption(QStringLiteral(" SQL語句編輯器"));
    setFormStyle(fsMDIChild);

    Tdm_ManageDataModule* module = Tdm_ManageDataModule::instance();
    db::Connection* connection = module ? &module->ManageConnec : nullptr;
    q_sql = new TVqADOQuery(this, connection);
    q_sql->setObjectName(QStringLiteral("q_sql"));
    q_sql->SetCommandText(QStringLiteral("select * from sql order by id"));
    ds_sql = new TDataSource(this, q_sql);
    ds_sql->setObjectName(QStringLiteral("ds_sql"));
    q_sql->beforePost = [](db::DataSet& set) {
        db::Field* text = set.fieldByName(QStringLiteral("sql"));
        if (!text->isNull())
            text->setAsString(text->asString().toLower());
    };
    q_preview = new TVqADOQuery(this, connection);
    q_preview->setObjectName(QStringLiteral("q_preview"));
    ds_preview = new TDataSource(this, q_preview);
    ds_preview->setObjectName(QStringLiteral("ds_preview"));

    ToolBar1 = new TToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setShowCaptions(true);
    ToolBar1->setList(true);
    addToolBar(ToolBar1);
    Tf_main* main = Tf_main::instance();
    if (main)
        ToolBar1->setImages(main->imag);
    tbfirst = AddToolButton(ToolBar1, "tbfirst", QStringLiteral("第一行"), 0, main ? main->DataSetFirst : nullptr);
    tbprior = AddToolButton(ToolBar1, "tbprior", QStringLiteral("上一行"), 1, main ? main->DataSetPrior : nullptr);
    tbnext = AddToolButton(ToolBar1, "tbnext", QStringLiteral("下一行"), 2, main ? main->DataSetNext : nullptr);
    tblast = AddToolButton(ToolBar1, "tblast", QStringLiteral("末一行"), 3, main ? main->DataSetLast : nullptr);
    tbinsert = AddToolButton(ToolBar1, "New", QStringLiteral("  新  增  "), 5);
    tbinsert->setHint(QStringLiteral("新增一行記綠"));
    tbedit = AddToolButton(ToolBar1, "Edit", QStringLiteral("  編  輯  "), 6);
    tbedit->setHint(QStringLiteral("編輯當前行  "));
    tbdelete = AddToolButton(ToolBar1, "Delete", QStringLiteral("  刪  除  "), 7);
    tbdelete->setHint(QStringLiteral("刪 除  "));
    tbpreview = AddToolButton(ToolBar1, "Preview", QStringLiteral("預 覽"), 12);
    tbsave = AddToolButton(ToolBar1, "Save", QStringLiteral("  保  存  "), 8);
    tbsave->setHint(QStringLiteral("Post"));
    tbexit = AddToolButton(ToolBar1, "Exit", QStringLiteral("  退  出  "), 11);
    tbexit->setHint(QStringLiteral("退出當前窗體"));
    connect(tbinsert, &QToolButton::clicked, this, [this] { tbinsertClick(); });
    connect(tbdelete, &QToolButton::clicked, this, [this] { tbdeleteClick(); });
    connect(tbpreview, &QToolButton::clicked, this, [this] { tbpreviewClick(); });
    connect(tbsave, &QToolButton::clicked, this, [this] { tbsaveClick(); });
    connect(tbexit, &QToolButton::clicked, this, [this] { close(); });

    QWidget* c = client();
    auto* layout = new QHBoxLayout(c);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new TSplitter(c);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    layout->addWidget(splitter);
    dbg = new TVqdbgrid(splitter);
    dbg->setObjectName(QStringLiteral("dbg"));
    dbg->setReadOnly(true);
    dbg->setDataSource(ds_sql);
    dbg->addColumn(QStringLiteral("id"))->setTitle(QStringLiteral("SQLID號"));
    TColumn* text = dbg->addColumn(QStringLiteral("sql"));
    text->setTitle(QStringLiteral("SQL語句"));
    text->setWidth(320);
    splitter->addWidget(dbg);
    auto* right = new TSplitter(splitter);
    right->setObjectName(QStringLiteral("Splitter2"));
    right->setOrientation(Qt::Vertical);
    DBMemo1 = new TDBMemo(right);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(ds_sql);
    DBMemo1->setDataField(QStringLiteral("sql"));
    right->addWidget(DBMemo1);
    dbgPreview = new TVqdbgrid(right);
    dbgPreview->setObjectName(QStringLiteral("dbgPreview"));
    dbgPreview->setReadOnly(true);
    dbgPreview->setDataSource(ds_preview);
    right->addWidget(dbgPreview);
    splitter->addWidget(right);
    splitter->setSizes({440, 840});
}

void TF_sqledit::doCreate()
{
    TForm::doCreate();
    q_sql->open();
}

void TF_sqledit::doShow()
{
    TForm::doShow();
    TranslateConsoleForm(this);
}

void TF_sqledit::doClose(CloseAction& action)
{
    action = caFree;
    TForm::doClose(action);
}

int TF_sqledit::NextId() const
{
    db::Query maximum(q_sql->connection());
    maximum.setSql(QStringLiteral("select max(id) as id from sql"));
    maximum.open();
    const db::Field* id = maximum.fieldByName(QStringLiteral("id"));
    return id->isNull() ? 1 : id->asInteger() + 1;
}

void TF_sqledit::tbinsertClick()
{
    const int next = NextId();
    q_sql->append();
    q_sql->fieldByName(QStringLiteral("id"))->setAsInteger(next);
}

void TF_sqledit::tbdeleteClick()
{
    if (!q_sql->isActive() || q_sql->isEmpty())
        return;
    if (ui::Prompts::confirm(QStringLiteral("確定要刪除當前記錄嗎....?"), ui::Prompts::Buttons::YesNo) != ui::mrYes)
        return;
    q_sql->deleteRecord();
}

void TF_sqledit::tbpreviewClick()
{
    DBMemo1->updateRecord();
    // the statement runs once, in a query of its own: a failure leaves the last result shown
    auto* scratch = new TVqADOQuery(this, q_sql->connection());
    scratch->setObjectName(QStringLiteral("q_preview"));
    try {
        scratch->SetCommandText(DBMemo1->text());
        if (!scratch->openOrExecute()) {
            delete scratch;
            return;
        }
    } catch (const std::exception& error) {
        qCInfo(lcConsole) << "the preview failed:" << error.what();
        delete scratch;
        return;
    }
    ds_preview->setDataSet(scratch);
    delete q_preview;
    q_preview = scratch;
}

bool TF_sqledit::tbsaveClick()
{
    if (!editing(*q_sql))
        return true;
    const bool inserting = q_sql->state() == db::DataSetState::Insert;
    try {
        q_sql->post();
    } catch (const db::Error& error) {
        ui::Prompts::error(ShownErrorText(error));
        // Another implementer took the id meanwhile: the row gets the next free one, so that
        // saving again stores the text.
        if (inserting && error.sqlState() == QLatin1String("23505") && q_sql->state() == db::DataSetState::Insert)
            q_sql->fieldByName(QStringLiteral("id"))->setAsInteger(NextId());
        return false;
    }
    return true;
}
