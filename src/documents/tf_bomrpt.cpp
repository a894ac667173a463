/*
 * Runs a stored procedure for a parent item code and lists the resulting rows in a read-only grid.
 * ExecuteClick passes the code from dpitem to the procedure and then calls the inherited
 * ReopenShow; RefreshClick calls ReopenShow alone. PrintClick hands the same Q_show rows to the
 * report hook. Register gives the dispatcher one function that creates the window and one that
 * fills in the request's name, type, caption and extra parameter.
 */
#include "tf_bomrpt.h"

#include "lookupfieldwidth.h"
#include "tdsfieldpanel.h"
#include "tf_insert.h"
#include "tvqadoquery.h"
#include "tvqadostoredproc.h"
#include "tvqdbgrid.h"

#include "formdispatcher.h"
#include "repository.h"
#include "sysdatamodule.h"

#include "parameter.h"
#include "tbitbtn.h"
#include "tlabel.h"
#include "tpanel.h"

#include <QHBoxLayout>

TF_BomRpt::TF_BomRpt(QWidget* owner)
    : Tf_calcbasic(owner)
{
    setObjectName(QStringLiteral("F_BomRpt"));
    // A starting caption; a window opened through the dispatcher gets the request's caption
    // instead.
    setCaption(QStringLiteral("BOM報表"));

    // Without a data module the procedure object is created with a null connection, so the window
    // can still be built.
    db::Connection* connection = TSysDataModule::instance() ? &TSysDataModule::instance()->SysConnect : nullptr;
    sp_explode = new TVqAdoStoredProc(this, connection);
    sp_explode->setObjectName(QStringLiteral("sp_explode"));
    sp_explode->setProcedureName(QStringLiteral("PrGetChItem"));

    dpitem = new TDsFieldpanel(Panel1);
    dpitem->setObjectName(QStringLiteral("dpitem"));
    dpitem->SetLabCap(QStringLiteral("父件編號："));
    dpitem->SetKeyField(QStringLiteral("cprn_code"));
    dpitem->SetSqlText(QStringLiteral("select * from bom"));
    SetLookupLabelWidth(dpitem, 78);

    auto makeButton = [this](const char* name, const QString& caption) {
        auto* button = new TBitBtn(Panel1);
        button->setObjectName(QString::fromLatin1(name));
        button->setCaption(caption);
        return button;
    };
    Execute = makeButton("Execute", QStringLiteral("執行"));
    Refresh = makeButton("Refresh", QStringLiteral("刷新"));
    Print = makeButton("Print", QStringLiteral("列印"));
    Exit = makeButton("Exit", QStringLiteral("退出"));

    // The layout belongs to Panel1, and the stretch at its end takes the spare width, which keeps
    // the field and buttons together at the left.
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(dpitem);
    row->addSpacing(8);
    row->addWidget(Execute);
    row->addWidget(Refresh);
    row->addWidget(Print);
    row->addWidget(Exit);
    row->addStretch(1);

    Db_show->setReadOnly(true);

    connect(Execute, &QAbstractButton::clicked, this, [this] { ExecuteClick(); });
    connect(Refresh, &QAbstractButton::clicked, this, [this] { RefreshClick(); });
    connect(Print, &QAbstractButton::clicked, this, [this] { PrintClick(); });
    connect(Exit, &QAbstractButton::clicked, this, [this] { close(); });
}

void TF_BomRpt::Register()
{
    RegisterFormWindowClass(QStringLiteral("TF_BomRpt"),
                            FormWindowClass{[](const FormRequest&) -> TForm* { return createForm<TF_BomRpt>(); },
                                            [](TForm* form, const FormRequest& request) {
                                                // The cast is valid only for a form made by the
                                                // creating function above, so the two must name the
                                                // same class. doShow looks up the label by the form
                                                // name, so that name has to be set before the window
                                                // is shown.
                                                auto* window = static_cast<TF_BomRpt*>(form);
                                                window->SetFormName(request.formName);
                                                window->SetFormType(request.type);
                                                window->setCaption(request.caption);
                                                window->SetExtraParam(request.extra);
                                            }});
}

void TF_BomRpt::ExecuteClick()
{
    // a failing call goes to the error handler and the grid keeps its rows
    sp_explode->paramByName(QStringLiteral("@item_code")).setValue(dpitem->Text());
    // Has to finish before ReopenShow, which reads the rows again; an exception here skips the
    // reopening.
    sp_explode->execProc();
    ReopenShow();
}

void TF_BomRpt::PrintClick()
{
    // the report grid is the detail of the report, without a master
    RunReportHook(nullptr, Q_show, caption());
}

void TF_BomRpt::RefreshClick()
{
    // The procedure is not run, so a parent code changed since the last execution has no effect
    // here.
    ReopenShow();
}

void TF_BomRpt::doShow()
{
    Tf_calcbasic::doShow();
    // the label follows the language like the buttons
    const QString label = GetFieldCaption(FormName(), QStringLiteral("ParentItem"));
    // An empty caption keeps the label set in the constructor.
    if (!label.isEmpty())
        dpitem->SetLabCap(label);
}
