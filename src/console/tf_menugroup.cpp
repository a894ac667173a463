/*
 * Edits the menu groups on the left and the items of the selected group on the right, holding
 * posted changes in both data sets until they are saved together. q_items is linked to q_group
 * through ds_group, so moving to another group reads other items; hooks on q_group refuse the move
 * while item changes are unsaved. Save and delete first settle the open rows with postEdits, then
 * applyAll sends both batches inside one transaction. setEditable switches both grids between
 * viewing and editing.
 */
#include "tf_menugroup.h"

#include "serverrefusal.h"

#include "consolewindow.h"
#include "tdm_managedatamodule.h"
#include "tf_main.h"
#include "tf_menubrow.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "abort.h"
#include "connection.h"
#include "error.h"
#include "field.h"
#include "prompts.h"
#include "tactionlist.h"
#include "tcolumn.h"
#include "tdatasetaction.h"
#include "tdatasource.h"
#include "timagelist.h"
#include "tsplitter.h"
#include "ttoolbar.h"
#include "ttoolbutton.h"

#include <QEvent>
#include <QHBoxLayout>

#include <utility>

namespace {

// a database error as the implementer reads it
QString messageOf(const std::exception& error)
{
    return ShownErrorText(error);
}

bool editing(const db::DataSet& set)
{
    return set.state() == db::DataSetState::Edit || set.state() == db::DataSetState::Insert;
}

void addColumn(TVqdbgrid* grid, const char* field, const QString& title)
{
    grid->addColumn(QString::fromLatin1(field))->setTitle(title);
}

} // namespace

Tf_menuGroup::Tf_menuGroup(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("f_menuGroup"));
    setCaption(QStringLiteral("菜單模組維護"));
    setFormStyle(fsMDIChild);

    Tdm_ManageDataModule* module = Tdm_ManageDataModule::instance();
    db::Connection* connection = module ? &module->ManageConnec : nullptr;
    q_group = new TVqADOQuery(this, connection);
    q_group->setObjectName(QStringLiteral("q_group"));
    q_group->SetCommandText(QStringLiteral("Select * From SysMenuGroup"));
    // With batch locking a posted row stays on the client until updateBatch, which is what lets
    // applyAll send groups and items together.
    q_group->setLockType(db::LockType::BatchOptimistic);
    ds_group = new TDataSource(this, q_group);
    ds_group->setObjectName(QStringLiteral("ds_group"));
    q_items = new TVqADOQuery(this, connection);
    q_items->setObjectName(QStringLiteral("q_items"));
    q_items->SetCommandText(QStringLiteral(
        "Select s.mode,s.menuname,s.line,m.caption,m.simpcap,m.engcap,s.menutag from SysModName s join Sysmenu m on "
        "s.menuname=m.name where s.mode=:mode order by s.line"));
    q_items->setLockType(db::LockType::BatchOptimistic);
    // The rows come from a join of SysModName and Sysmenu, so the query is told which table a
    // delete goes to and which fields identify the row there.
    q_items->SetkeyFields(QStringLiteral("mode,menuname"));
    q_items->SetdeleteTableName(QStringLiteral("SysModName"));
    // This link fills the :mode parameter from the current group row.
    q_items->setDataSource(ds_group);
    ds_items = new TDataSource(this, q_items);
    ds_items->setObjectName(QStringLiteral("ds_items"));

    // the item rows are read again whenever the group changes: unsaved item changes would go
    q_group->beforeScroll = [this](db::DataSet&) { refuseWhileItemsPending(); };
    // Changing a group's mode would make the items follow the new value, so it is refused as well
    // while item changes wait. A post that changes just the title leaves mode equal to its old
    // value and passes.
    q_group->beforePost = [this](db::DataSet& set) {
        const db::Field* mode = set.fieldByName(QStringLiteral("mode"));
        if (mode->value() != mode->oldValue())
            refuseWhileItemsPending();
        // Noted before the post, because by afterPost the items may have been read again and the
        // untouched row is gone.
        m_reopenItemRow = q_items->state() == db::DataSetState::Insert && !q_items->isModified();
    };
    // the post makes the items follow the group, which drops the new item row nobody has typed
    // into yet: the user is to fill it next, so it is opened again
    q_group->afterPost = [this](db::DataSet&) {
        // std::exchange reads and clears the flag in one step, so one post reopens at most one
        // row.
        if (std::exchange(m_reopenItemRow, false) && m_editable && q_items->isActive()
            && q_items->state() != db::DataSetState::Insert)
            q_items->append();
    };
    // An item row belongs to the group selected on the left. It is given when posted, so that
    // a new row nobody typed into stays unmodified and goes quietly at the save.
    q_items->beforePost = [this](db::DataSet& set) {
        db::Field* mode = set.fieldByName(QStringLiteral("mode"));
        if (mode->asString().trimmed().isEmpty())
            mode->setAsString(currentMode());
    };

    ToolBar1 = new TToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setShowCaptions(true);
    ToolBar1->setList(true);
    addToolBar(ToolBar1);
    // The navigation buttons run the main frame's shared actions. Without a frame the tool bar has
    // no images and these four buttons no action.
    Tf_main* main = Tf_main::instance();
    if (main)
        ToolBar1->setImages(main->imag);
    tbFirst = AddToolButton(ToolBar1, "tbFirst", QStringLiteral("第一行"), 0, main ? main->DataSetFirst : nullptr);
    tbPrior = AddToolButton(ToolBar1, "tbPrior", QStringLiteral("上一行"), 1, main ? main->DataSetPrior : nullptr);
    tbNext = AddToolButton(ToolBar1, "tbNext", QStringLiteral("下一行"), 2, main ? main->DataSetNext : nullptr);
    tbLast = AddToolButton(ToolBar1, "tbLast", QStringLiteral("末一行"), 3, main ? main->DataSetLast : nullptr);
    tbInsert = AddToolButton(ToolBar1, "New", QStringLiteral("新增"), 5);
    tbEdit = AddToolButton(ToolBar1, "Edit", QStringLiteral("編輯"), 6);
    tbSave = AddToolButton(ToolBar1, "Save", QStringLiteral("保存"), 8);
    tbDelete = AddToolButton(ToolBar1, "Delete", QStringLiteral("刪除"), 7);
    tbExit = AddToolButton(ToolBar1, "Exit", QStringLiteral("退出"), 11);
    connect(tbInsert, &QToolButton::clicked, this, [this] { tbInsertClick(); });
    connect(tbEdit, &QToolButton::clicked, this, [this] { tbEditClick(); });
    connect(tbSave, &QToolButton::clicked, this, [this] { tbSaveClick(); });
    connect(tbDelete, &QToolButton::clicked, this, [this] { tbDeleteClick(); });
    connect(tbExit, &QToolButton::clicked, this, [this] { close(); });

    QWidget* c = client();
    auto* layout = new QHBoxLayout(c);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new TSplitter(c);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    layout->addWidget(splitter);
    dbgGroup = new TVqdbgrid(splitter);
    dbgGroup->setObjectName(QStringLiteral("dbgGroup"));
    dbgGroup->setDataSource(ds_group);
    addColumn(dbgGroup, "Mode", QStringLiteral("模組名稱"));
    addColumn(dbgGroup, "GroupName", QStringLiteral("模組標題(繁)"));
    addColumn(dbgGroup, "ord", QStringLiteral("排序碼"));
    addColumn(dbgGroup, "simpGName", QStringLiteral("模組標題(簡)"));
    addColumn(dbgGroup, "engGName", QStringLiteral("模組標題(英)"));
    splitter->addWidget(dbgGroup);
    dbgItems = new TVqdbgrid(splitter);
    dbgItems->setObjectName(QStringLiteral("dbgItems"));
    dbgItems->setDataSource(ds_items);
    dbgItems->SetCustDeleteRecord(true);
    addColumn(dbgItems, "menuname", QStringLiteral("菜單名稱"));
    dbgItems->columnByField(QStringLiteral("menuname"))->setButtonStyle(TColumn::cbsEllipsis);
    addColumn(dbgItems, "line", QStringLiteral("排序碼"));
    addColumn(dbgItems, "caption", QStringLiteral("窗體標題"));
    addColumn(dbgItems, "simpcap", QStringLiteral("標題(簡)"));
    addColumn(dbgItems, "engcap", QStringLiteral("標題(英)"));
    // These three values belong to Sysmenu and are just looked up by the join, so they cannot be
    // typed here. Their read-only mark also makes setEditable leave their colour alone, so it must
    // be set before that is called.
    for (const char* field : {"caption", "simpcap", "engcap"}) {
        TColumn* column = dbgItems->columnByField(QString::fromLatin1(field));
        column->setColor(ui::clSkyBlue);
        column->setReadOnly(true);
    }
    addColumn(dbgItems, "mode", QString());
    addColumn(dbgItems, "menutag", QString());
    dbgItems->columnByField(QStringLiteral("mode"))->setVisible(false);
    dbgItems->columnByField(QStringLiteral("menutag"))->setVisible(false);
    dbgItems->setOnEditButtonClick([this](TDBGrid*) { MenuNameButtonClick(); });
    dbgItems->installEventFilter(this);
    splitter->addWidget(dbgItems);
    splitter->setSizes({460, 820});
    splitter->setStretchFactor(1, 1);
    // Comes last because it walks the columns of both grids, which must exist by now.
    setEditable(false);
}

void Tf_menuGroup::doCreate()
{
    TForm::doCreate();
    q_group->open();
    // Opening the groups may already have opened the items through the link.
    if (!q_items->isActive())
        q_items->open();
}

void Tf_menuGroup::doShow()
{
    TForm::doShow();
    TranslateConsoleForm(this);
}

void Tf_menuGroup::doClose(CloseAction& action)
{
    action = caFree;
    TForm::doClose(action);
}

bool Tf_menuGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbgItems && event->type() == QEvent::FocusIn)
        ItemsEnter();
    // The focus event is only observed; it goes on to the base class whether or not a group was
    // posted.
    return TForm::eventFilter(watched, event);
}

void Tf_menuGroup::setEditable(bool on)
{
    m_editable = on;
    for (TVqdbgrid* grid : {dbgGroup, dbgItems}) {
        grid->setReadOnly(!on);
        for (TColumn* column : grid->columns())
            if (!column->readOnly())
                column->setColor(on ? ui::clWindow : ui::clMoneyGreen);
    }
}

QString Tf_menuGroup::currentMode() const
{
    // An empty answer stands for a closed query, no current row, or a blank mode.
    if (!q_group->isActive() || q_group->currentRow() < 0)
        return QString();
    return q_group->fieldByName(QStringLiteral("mode"))->asString().trimmed();
}

bool Tf_menuGroup::itemsPending() const
{
    return HasUnsavedChanges(*q_items);
}

void Tf_menuGroup::refuseWhileItemsPending()
{
    if (!itemsPending())
        return;
    ui::Prompts::showMessage(QStringLiteral("數據已經修改,請先保存......"));
    // The exception leaves the hook that called this and so stops the scroll or post in progress.
    throw ui::Abort();
}

void Tf_menuGroup::tbInsertClick()
{
    setEditable(true);
    // The group row comes first, since the items follow it and an item row opened earlier would be
    // dropped. When the user then enters the item grid, ItemsEnter posts the group, the blank item
    // row is lost in the new read, and afterPost appends it again.
    q_group->append();
    q_items->append();
}

void Tf_menuGroup::tbEditClick()
{
    setEditable(true);
}

void Tf_menuGroup::ItemsEnter()
{
    if (editing(*q_group))
        q_group->post();
}

void Tf_menuGroup::postEdits()
{
    // The group must be posted before the items are looked at: its afterPost may open a blank item
    // row, which the next test then cancels. In the other order that row would stay open.
    if (editing(*q_group))
        q_group->post();
    if (q_items->state() == db::DataSetState::Insert && !q_items->isModified())
        q_items->cancel();
    else if (editing(*q_items))
        q_items->post();
}

bool Tf_menuGroup::applyAll()
{
    // The groups go first: an item row needs its group on the server. While the batches are
    // applied the items do not follow the groups, which would read them again.
    db::Connection* connection = q_group->connection();
    // True when this call opens the transaction itself. tbDeleteClick arrives with one already
    // open, so commit and rollback are then left to the outer level.
    const bool own = !connection->inTransaction();
    if (own)
        connection->beginTrans();
    q_items->setDataSource(nullptr);
    try {
        q_group->updateBatch();
        q_items->updateBatch();
        if (own)
            connection->commitTrans();
    } catch (const std::exception& error) {
        // Asked again because the transaction may already have ended when the error arrives. The
        // rollback comes before the message, so that this transaction does not stay open while the
        // user reads it.
        if (own && connection->inTransaction())
            connection->rollbackTrans();
        // The link is restored on the error path as well as after success; without it the items
        // would no longer follow the selected group.
        q_items->setDataSource(ds_group);
        ui::Prompts::error(messageOf(error));
        return false;
    }
    q_items->setDataSource(ds_group);
    return true;
}

bool Tf_menuGroup::tbSaveClick()
{
    postEdits();
    if (!applyAll())
        return false;
    // Reached only after a successful save; on failure the grids stay open for editing.
    setEditable(false);
    // the captions of newly added items come from Sysmenu
    q_items->requery();
    return true;
}

bool Tf_menuGroup::tbDeleteClick()
{
    if (!q_group->isActive() || q_group->isEmpty())
        return false;
    // Settles open rows first: a blank new item row is cancelled and cannot block the delete,
    // while one the user has typed into is posted and then counts as unsaved.
    postEdits();
    // unsaved item changes first go through "保存" or are given up
    if (itemsPending()) {
        ui::Prompts::showMessage(QStringLiteral("數據已經修改,請先保存......"));
        return false;
    }
    db::Connection* connection = q_group->connection();
    // The transaction starts before the first delete, so that the item rows, the group and the
    // batches take effect together or not at all. One that was already running is left to whoever
    // began it.
    const bool own = !connection->inTransaction();
    if (own)
        connection->beginTrans();
    try {
        for (q_items->first(); !q_items->eof(); q_items->next())
            q_items->DeleteByKeyFields();
        q_group->deleteRecord();
    } catch (const ui::Abort&) {
        // Abort ends the delete without an error box; refuseWhileItemsPending, for one, has shown
        // its message before throwing.
        if (own && connection->inTransaction())
            connection->rollbackTrans();
        return false;
    } catch (const std::exception& error) {
        if (own && connection->inTransaction())
            connection->rollbackTrans();
        ui::Prompts::error(messageOf(error));
        return false;
    }
    const bool saved = applyAll();
    // applyAll found a transaction open and neither committed nor rolled back, so its answer
    // decides here.
    if (own && connection->inTransaction()) {
        if (saved)
            connection->commitTrans();
        else
            connection->rollbackTrans();
    }
    if (saved)
        setEditable(false);
    return saved;
}

void Tf_menuGroup::MenuNameButtonClick()
{
    if (!m_editable)
        return;
    auto* picker = createForm<TF_menuBrow>(this);
    const int result = picker->showModal();
    // The choice has to be read before the picker is deleted, since PickedMenus works from the
    // picker's own query and grid.
    const QList<TF_menuBrow::Picked> picked = result == ui::mrOk ? picker->PickedMenus() : QList<TF_menuBrow::Picked>();
    delete picker;
    bool first = true;
    // The first menu goes into the current item row, the others into new rows: picking A, B and C
    // fills the current row with A and appends two rows for B and C.
    for (const TF_menuBrow::Picked& menu : picked) {
        if (first) {
            if (!editing(*q_items))
                q_items->edit();
            first = false;
        } else {
            q_items->append();
        }
        q_items->fieldByName(QStringLiteral("menuname"))->setAsString(menu.name);
        q_items->fieldByName(QStringLiteral("menutag"))->setAsInteger(menu.tag);
    }
    // The loop itself does not call post, so the last row is posted here, and beforePost gives it
    // the group's mode if that is blank. After a cancel, the current row stays as it was.
    if (!picked.isEmpty())
        q_items->post();
}
