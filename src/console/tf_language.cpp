/*
 * Shows table Sysfont in a grid with a navigator below; both hang on the same data source and so
 * act on the same current row. The constructor only wires the parts together, and doCreate runs
 * the query. Unlike the TF_formbasic editors it asks for no batch locking and has no separate save
 * step.
 */
#include "tf_language.h"

#include "consolewindow.h"
#include "tdm_managedatamodule.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "tdatasource.h"
#include "tdbnavigator.h"

#include <QVBoxLayout>

TF_language::TF_language(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("F_language"));
    setCaption(QStringLiteral("Quenfar漢化窗體"));
    setFormStyle(fsMDIChild);

    Tdm_ManageDataModule* module = Tdm_ManageDataModule::instance();
    q_font = new TVqADOQuery(this, module ? &module->ManageConnec : nullptr);
    q_font->setObjectName(QStringLiteral("q_font"));
    q_font->SetCommandText(QStringLiteral("select * from Sysfont"));
    q_font->setCursorType(db::CursorType::Static);
    ds_font = new TDataSource(this, q_font);
    ds_font->setObjectName(QStringLiteral("ds_font"));

    QWidget* c = client();
    auto* layout = new QVBoxLayout(c);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    dbg = new TVqdbgrid(c);
    dbg->setObjectName(QStringLiteral("dbg"));
    dbg->setDataSource(ds_font);
    // Only the grid has a stretch factor, so it takes the spare height and the navigator keeps its
    // own.
    layout->addWidget(dbg, 1);
    DBNavigator1 = new TDBNavigator(c);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(ds_font);
    layout->addWidget(DBNavigator1);
}

void TF_language::doCreate()
{
    TForm::doCreate();
    // An exception raised here passes through Tf_main's createChild, which then frees the form
    // before it is ever shown.
    q_font->open();
}

void TF_language::doShow()
{
    TForm::doShow();
    TranslateConsoleForm(this);
}

void TF_language::doClose(CloseAction& action)
{
    // The form is deleted on closing, and its query and data source go with it as its children.
    action = caFree;
    TForm::doClose(action);
}
