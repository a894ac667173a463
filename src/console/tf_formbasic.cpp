/*
 * Builds the common frame of the master-detail editors: two queries on the shared connection, each
 * feeding a grid through its own data source, and a tool bar on which only the exit button is
 * bound. A derived constructor runs afterwards and adds the SQL, the columns and the other
 * handlers; no query is opened here. Without a data module or main window the frame is still
 * built, but has no connection or no pictures.
 */
#include "tf_formbasic.h"

#include "consolewindow.h"
#include "tdm_managedatamodule.h"
#include "tf_main.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "tdatasource.h"
#include "timagelist.h"
#include "tpanel.h"
#include "tsplitter.h"
#include "ttoolbar.h"
#include "ttoolbutton.h"

#include <QVBoxLayout>

TF_formbasic::TF_formbasic(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("F_formbasic"));
    setFormStyle(fsMDIChild);

    Tdm_ManageDataModule* module = Tdm_ManageDataModule::instance();
    db::Connection* connection = module ? &module->ManageConnec : nullptr;
    q_m = new TVqADOQuery(this, connection);
    q_m->setObjectName(QStringLiteral("q_m"));
    // Posted rows wait in the client until updateBatch or cancelBatch, the calls with which
    // Tf_form's save and cancel end.
    q_m->setLockType(db::LockType::BatchOptimistic);
    // ds_m has two users: the left grid and, in Tf_form, the detail query, which takes its
    // parameter from the row this source stands on.
    ds_m = new TDataSource(this, q_m);
    ds_m->setObjectName(QStringLiteral("ds_m"));
    q_d = new TVqADOQuery(this, connection);
    q_d->setObjectName(QStringLiteral("q_d"));
    q_d->setLockType(db::LockType::BatchOptimistic);
    ds_d = new TDataSource(this, q_d);
    ds_d->setObjectName(QStringLiteral("ds_d"));

    ToolBar1 = new TToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setShowCaptions(true);
    ToolBar1->setList(true);
    addToolBar(ToolBar1);
    if (Tf_main* main = Tf_main::instance())
        ToolBar1->setImages(main->imag);
    // The last argument is an index into Tf_main's picture list and has to follow the order of its
    // Picture enum: 0 is PicFirst, 8 is PicSave, 11 is PicExit.
    tbfirst = AddToolButton(ToolBar1, "First", QStringLiteral("第一行"), 0);
    tbprior = AddToolButton(ToolBar1, "Prior", QStringLiteral("前一行"), 1);
    tbnext = AddToolButton(ToolBar1, "Next", QStringLiteral("下一行"), 2);
    tblast = AddToolButton(ToolBar1, "Last", QStringLiteral("末一行"), 3);
    tbrefresh = AddToolButton(ToolBar1, "Refresh", QStringLiteral("  刷  新  "), 4);
    tbinsert = AddToolButton(ToolBar1, "New", QStringLiteral("新  增"), 5);
    tbedit = AddToolButton(ToolBar1, "Edit", QStringLiteral("編  輯"), 6);
    tbdelete = AddToolButton(ToolBar1, "Delete", QStringLiteral("  刪  除  "), 7);
    tbsave = AddToolButton(ToolBar1, "Save", QStringLiteral("  保  存  "), 8);
    tbcancel = AddToolButton(ToolBar1, "Cancel", QStringLiteral("放  棄"), 9);
    tbprint = AddToolButton(ToolBar1, "Print", QStringLiteral("  列  印  "), 10);
    tbexit = AddToolButton(ToolBar1, "Exit", QStringLiteral("  退  出  "), 11);
    connect(tbexit, &QToolButton::clicked, this, [this] { close(); });

    QWidget* c = client();
    auto* layout = new QVBoxLayout(c);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel1 = new TPanel(c);
    Panel1->setObjectName(QStringLiteral("EditArea"));
    Panel1->setCaption(QStringLiteral("數據編輯區域"));
    Panel1->setFixedHeight(24);
    layout->addWidget(Panel1);
    auto* splitter = new TSplitter(c);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    // The stretch of 1 gives the splitter all height beyond the 24 pixels of the title strip.
    layout->addWidget(splitter, 1);
    // Makes one page of the splitter and gives it a layout for its grid. The order of the calls
    // decides the side: the first page is the left one.
    auto page = [splitter](const char* name) {
        auto* panel = new TPanel(splitter);
        panel->setObjectName(QString::fromLatin1(name));
        panel->setBevelOuter(TPanel::bvNone);
        auto* pageLayout = new QVBoxLayout(panel);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        splitter->addWidget(panel);
        return panel;
    };
    PanelLeft = page("PanelLeft");
    PanelRight = page("PanelRight");
    splitter->setSizes({520, 760});
    // Index 1 is the detail page: it takes the width gained when the window grows, while the
    // master, whose factor stays 0, keeps its own.
    splitter->setStretchFactor(1, 1);
    dbgm = new TVqdbgrid(PanelLeft);
    dbgm->setObjectName(QStringLiteral("dbgm"));
    dbgm->setDataSource(ds_m);
    PanelLeft->layout()->addWidget(dbgm);
    dbgd = new TVqdbgrid(PanelRight);
    dbgd->setObjectName(QStringLiteral("dbgd"));
    dbgd->setDataSource(ds_d);
    PanelRight->layout()->addWidget(dbgd);
}

void TF_formbasic::doShow()
{
    TForm::doShow();
    // Done when the form is shown, because the derived constructor sets its captions and columns
    // only after this class's constructor has finished.
    TranslateConsoleForm(this);
}

void TF_formbasic::doClose(CloseAction& action)
{
    // Closing deletes the form, so a pointer to an editor must not be used after its window has
    // closed.
    action = caFree;
    TForm::doClose(action);
}
