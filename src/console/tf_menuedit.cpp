/*
 * Shows the Sysmenu hierarchy as a tree loaded level by level, beside a grid of rows. A row's
 * prname holds the name of its parent, and rows without one form the top level. BuildTree fills
 * that level, TreeView1Expanding queries the next one when a node opens, and TreeView1Change
 * points the grid's query at the picked node. Both handlers find their rows through the name that
 * addNode stores in the node. The popup commands open modal editors and then refresh the tree or
 * the selected node.
 */
#include "tf_menuedit.h"

#include "consolelog.h"
#include "consolewindow.h"
#include "tdm_managedatamodule.h"
#include "tf_menuitem.h"
#include "tf_menuitems.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "error.h"
#include "field.h"
#include "query.h"
#include "tcolumn.h"
#include "tdatasource.h"
#include "tmenuitem.h"
#include "tpopupmenu.h"
#include "tsplitter.h"
#include "ttreenode.h"
#include "ttreeview.h"

#include <QHBoxLayout>
#include <QSignalBlocker>

namespace {

// N1Click gives this text to q_top before it rebuilds the tree. It selects the same rows in the
// same order as the query set in the constructor.
const QString kTopSql = QStringLiteral("Select * from Sysmenu where isnull(prname,'')='' order by height ");

db::Connection* consoleConnection()
{
    Tdm_ManageDataModule* module = Tdm_ManageDataModule::instance();
    return module ? &module->ManageConnec : nullptr;
}

// Blanks around a value would otherwise show in the tree and travel into the later queries that
// use the node's name.
QString trimmed(const db::Query& rows, const char* field)
{
    return rows.fieldByName(QString::fromLatin1(field))->asString().trimmed();
}

} // namespace

TF_menuedit::TF_menuedit(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("F_menuedit"));
    setCaption(QStringLiteral("菜單管理器"));
    setFormStyle(fsMDIChild);

    q_menu = new TVqADOQuery(this, consoleConnection());
    q_menu->setObjectName(QStringLiteral("q_menu"));
    q_menu->SetCommandText(QStringLiteral("select * from Sysmenu"));
    ds_menu = new TDataSource(this, q_menu);
    ds_menu->setObjectName(QStringLiteral("ds_menu"));
    q_top = new db::Query(consoleConnection());
    q_top->setName(QStringLiteral("q_top"));
    q_top->setSql(QStringLiteral("select * from Sysmenu where isnull(prname,'')='' order by height"));

    QWidget* c = client();
    auto* layout = new QHBoxLayout(c);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new TSplitter(c);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    layout->addWidget(splitter);
    TreeView1 = new TTreeView(splitter);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    splitter->addWidget(TreeView1);
    dbg = new TVqdbgrid(splitter);
    dbg->setObjectName(QStringLiteral("dbg"));
    dbg->setReadOnly(true);
    dbg->SetReadOnlyColor(ui::clMoneyGreen);
    dbg->setDataSource(ds_menu);
    splitter->addWidget(dbg);
    splitter->setSizes({201, 800});
    splitter->setStretchFactor(1, 1);
    const struct {
        const char* field;
        QString title;
    } columns[] = {
        {"name", QStringLiteral("菜單名稱")},
        {"caption", QStringLiteral("菜單標題(繁)")},
        {"simpcap", QStringLiteral("菜單標題(簡)")},
        {"engcap", QStringLiteral("菜單標題(英)")},
        {"height", QStringLiteral("排序碼")},
        {"ShortCut", QStringLiteral("快捷鍵")},
        {"formname", QStringLiteral("對應窗體名稱")},
        {"HasChild", QStringLiteral("是否包含下級菜單")},
    };
    for (const auto& column : columns) {
        TColumn* added = dbg->addColumn(QString::fromLatin1(column.field));
        added->setTitle(column.title);
        added->setColor(ui::clMoneyGreen);
    }

    PopupMenu1 = new TPopupMenu(TreeView1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const char* name, const QString& caption) {
        auto* menuItem = new TMenuItem(this);
        menuItem->setObjectName(QString::fromLatin1(name));
        menuItem->setCaption(caption);
        PopupMenu1->items()->add(menuItem);
        return menuItem;
    };
    N1 = item("N1", QStringLiteral("菜單組維護"));
    N2 = item("N2", QStringLiteral("-"));
    N3 = item("N3", QStringLiteral("菜單項維護"));
    N1->setOnClick([this](TMenuItem*) { N1Click(); });
    N3->setOnClick([this](TMenuItem*) { N3Click(); });
    TPopupMenu::assign(TreeView1, PopupMenu1);

    TreeView1->setOnExpanding([this](TTreeNode* node, bool& allow) { TreeView1Expanding(node, allow); });
    // The selection change arrives as a Qt signal, which is what lets BuildTree silence it with a
    // QSignalBlocker.
    connect(TreeView1, &TTreeView::nodeChanged, this, [this](TTreeNode* node) { TreeView1Change(node); });
}

TF_menuedit::~TF_menuedit()
{
    // q_top was created with a connection but no owner, unlike q_menu, so it has to be deleted
    // here.
    delete q_top;
}

void TF_menuedit::doCreate()
{
    TForm::doCreate();
    BuildTree();
}

void TF_menuedit::doShow()
{
    TForm::doShow();
    TranslateConsoleForm(this);
}

void TF_menuedit::doClose(CloseAction& action)
{
    action = caFree;
    TForm::doClose(action);
}

QString TF_menuedit::NodeName(const TTreeNode* node)
{
    // addNode stores the list of name and caption, so entry 0 is the name. value(0) answers an
    // empty string for an empty list, just as a null node does here.
    return node ? node->data().toStringList().value(0) : QString();
}

// Runs one query per call, and addNode calls it for each node it adds: opening a node with 20
// children costs one query for the rows and 20 more for their expand buttons. A database error is
// not caught here and reaches the caller.
bool TF_menuedit::hasChildren(const QString& name)
{
    db::Query children(consoleConnection());
    children.setSql(QStringLiteral("select * from Sysmenu where prname=:name"));
    children.paramByName(QStringLiteral("name")).setValue(name);
    // a statement that returns no rows is run instead of opened
    if (!children.openOrExecute())
        return false;
    return !children.isEmpty();
}

// Adds the record on which rows stands; moving through the rows is up to the caller. The child
// nodes themselves are not made here but when the node is expanded.
TTreeNode* TF_menuedit::addNode(TTreeNode* parent, const db::Query& rows)
{
    const QString name = trimmed(rows, "name");
    const QString caption = trimmed(rows, "caption");
    TTreeNode* node = TreeView1->addChild(parent, caption, QStringList{name, caption});
    node->setHasChildren(hasChildren(name));
    return node;
}

void TF_menuedit::BuildTree()
{
    q_menu->close();
    // TreeView1Change may have left a statement for a single node in q_menu, so the text for the
    // whole table is set again before opening.
    q_menu->SetCommandText(QStringLiteral("select * from Sysmenu"));
    q_menu->open();
    q_top->close();
    q_top->open();
    if (q_top->isEmpty())
        return;
    // the grid keeps showing every item until the user picks a node
    const QSignalBlocker quiet(TreeView1);
    TreeView1->clearNodes();
    for (q_top->first(); !q_top->eof(); q_top->next())
        addNode(nullptr, *q_top);
    // The blocker lasts to the end of the function, so this reset is silent too.
    TreeView1->setCurrentItem(nullptr);
}

void TF_menuedit::TreeView1Expanding(TTreeNode* node, bool& allow)
{
    // The old children go before the query runs; otherwise opening a node a second time would list
    // them twice.
    node->deleteChildren();
    try {
        db::Query children(consoleConnection());
        children.setSql(QStringLiteral("select * from Sysmenu where prname=:prname order by height"));
        children.paramByName(QStringLiteral("prname")).setValue(NodeName(node));
        children.open();
        for (children.first(); !children.eof(); children.next())
            addNode(node, children);
    } catch (const db::Error& error) {
        // the node stays empty
        qCInfo(lcConsole) << "children of a menu item cannot be read:" << error.message();
    }
    // A node whose children have gone from the table, or could not be read, refuses to open.
    allow = node->count() > 0;
}

void TF_menuedit::TreeView1Change(TTreeNode* node)
{
    if (!node)
        return;
    try {
        // The choice rests on the node's own flag, not on a new query. Both statements call their
        // parameter name, so the one assignment below fits either.
        const bool withChildren = node->hasChildren();
        q_menu->close();
        q_menu->SetCommandText(withChildren ? QStringLiteral("select * from Sysmenu where prname=:name")
                                            : QStringLiteral("select * from Sysmenu where name=:name"));
        q_menu->paramByName(QStringLiteral("name")).setValue(NodeName(node));
        q_menu->open();
    } catch (const db::Error& error) {
        qCInfo(lcConsole) << "the menu grid cannot be read:" << error.message();
    }
}

void TF_menuedit::N1Click()
{
    auto* editor = createForm<Tf_menuitems>(this);
    editor->showModal();
    delete editor;
    // The dialog's result is not looked at: the tree is rebuilt however the editor was closed.
    // When there are top-level rows, branches that were open have to be opened again.
    q_top->close();
    q_top->setSql(kTopSql);
    BuildTree();
}

void TF_menuedit::N3Click()
{
    TTreeNode* node = TreeView1->selected();
    if (!node)
        return;
    // The node's name has to go to the constructor, so the form is made with new, and
    // afterConstruction is called explicitly before it is shown.
    auto* editor = new Tf_menuitem(NodeName(node), this);
    editor->afterConstruction();
    const int result = editor->showModal();
    delete editor;
    if (result == ui::mrOk) {
        // the node shows its expand button once it has children, and the grid shows them
        node->setHasChildren(hasChildren(NodeName(node)));
        // The flag has to be renewed before this call, because TreeView1Change picks its statement
        // by it. A leaf that has just got its first child would otherwise still show its own row.
        TreeView1Change(node);
    }
}
