/*
 * Exercises the console's menu manager, its two item dialogs and the menu group editor against the
 * test database. The menu tests start from a small tree that replaces the stored menus, while the
 * group tests work mostly on the rows the database comes with. A test changes data through the
 * editors' datasets and buttons, with modal dialogs played by steps queued beforehand, and then
 * compares the tables, the tree and the grids. The group editor is a master and detail pair: the
 * group must be posted before its items are filled in, and unsaved items hold the group in place.
 */
#include "consolefixture.h"

#include "tf_menubrow.h"
#include "tf_menuedit.h"
#include "tf_menugroup.h"
#include "tf_menuitem.h"
#include "tf_menuitems.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "abort.h"
#include "field.h"
#include "tbitbtn.h"
#include "tcolumn.h"
#include "tdatasetaction.h"
#include "tdbedit.h"
#include "registry.h"
#include "tcombobox.h"
#include "ttreenode.h"
#include "ttreeview.h"

#include <QImage>

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// A small menu tree: mtop (two children) and mlone (none) at the top level.
class ConsoleMenus : public consoletest::ConsoleTest {
protected:
    // Sysmodname is emptied before Sysmenu because its rows name menus. Items without a prname
    // form the top level, the others hang under the item that prname names, and height sets the
    // order among siblings.
    void SetUp() override
    {
        consoletest::ConsoleTest::SetUp();
        db.exec("delete from Sysmodname; delete from SysConBtn; delete from Sysmenu;"
                "insert into Sysmenu (prname, name, caption, simpcap, height) values"
                " (null, 'mtop', '頂層', '顶层', 1), (null, 'mlone', '單獨', '单独', 2),"
                " ('mtop', 'achild', '子項一', '子项一', 1), ('mtop', 'bchild', '子項二', '子项二', 2)");
    }

    TF_menuedit* openManager() { return static_cast<TF_menuedit*>(main->N2Click()); }

    // Finds a node by the name of its menu item, since its text is the caption, which can change
    // with the language. The result is null when no node has that name.
    TTreeNode* topNode(TF_menuedit* manager, const QString& name)
    {
        for (int i = 0; i < manager->TreeView1->nodeCount(); ++i)
            if (TF_menuedit::NodeName(manager->TreeView1->node(i)) == name)
                return manager->TreeView1->node(i);
        return nullptr;
    }

    // Reads the name column by row number, which leaves the current record where it is, so that
    // looking at a list does not set off the reactions that a move would. Names are trimmed so
    // that padding in the column does not matter.
    static QStringList names(const db::DataSet& set)
    {
        QStringList result;
        const int column = set.fieldByName(QStringLiteral("name"))->index();
        for (int row = 0; row < set.rowCount(); ++row)
            result << set.value(row, column).toString().trimmed();
        return result;
    }

    // a picture file of the test's own
    QString pictureFile() const
    {
        // The file lies in the test's own folder and is written anew on each call, so a test can
        // ask for it without relying on another.
        const QString path = dirs.exe() + QStringLiteral("/menu.bmp");
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path, "BMP");
        return path;
    }
};

TEST_F(ConsoleMenus, TreeShowsTheTopItemsAndReadsChildrenAgainOnEveryExpand)
{
    TF_menuedit* manager = openManager();
    ASSERT_EQ(manager->TreeView1->nodeCount(), 2);
    TTreeNode* top = manager->TreeView1->node(0);
    TTreeNode* lone = manager->TreeView1->node(1);
    EXPECT_EQ(top->text(), QStringLiteral("頂層"));
    EXPECT_TRUE(top->hasChildren());
    EXPECT_FALSE(lone->hasChildren()) << "an item without children has no expand button";

    // The grid follows the selected node: it lists the children of an item that has some, and the
    // item itself when there are none.
    manager->TreeView1->setSelected(lone);
    EXPECT_EQ(names(*manager->q_menu), QStringList{QStringLiteral("mlone")}) << "the item's own row";
    manager->TreeView1->setSelected(top);
    EXPECT_EQ(names(*manager->q_menu), (QStringList{QStringLiteral("achild"), QStringLiteral("bchild")}));

    ASSERT_TRUE(manager->TreeView1->expandNode(top));
    EXPECT_EQ(top->count(), 2);
    EXPECT_EQ(top->item(0)->text(), QStringLiteral("子項一"));
    // The new child gets height 0, below the 1 and 2 of its siblings, so it must come first and
    // not merely be added at the end.
    db.exec("insert into Sysmenu (prname, name, caption, height) values ('mtop', 'cchild', '子項三', 0)");
    // The node has to be collapsed first, because the children are read when it expands.
    top->setExpanded(false);
    ASSERT_TRUE(manager->TreeView1->expandNode(top));
    ASSERT_EQ(top->count(), 3) << "the children are read again";
    EXPECT_EQ(top->item(0)->text(), QStringLiteral("子項三"));
}

TEST_F(ConsoleMenus, ChildEditorWritesTheFormNameAndTheShortcutTheListsShow)
{
    TF_menuedit* manager = openManager();
    manager->TreeView1->setSelected(topNode(manager, QStringLiteral("mlone")));
    const QString picture = pictureFile();
    // The stored shortcut joins modifier and key in one number. 16449 is 16384 + 65, where 65 is
    // the code of A, and 49218 is 49152 + 66 for B. Without a modifier the result is 0 although a
    // key is chosen, as the key list shows A from the start.
    const struct {
        const char* name;
        int modifier; // index in the modifier list, -1 none
        const char* key;
        const char* shortcut;
    } cases[] = {
        {"ABC", -1, "A", "0"},
        {"ctrla", 0, "A", "16449"},
        {"ctrlaltb", 1, "B", "49218"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Just the third case picks a picture, so the first two show that the image stays null
        // without one.
        const bool withPicture = c.modifier == 1;
        if (withPicture)
            prompts.openFileAnswer(picture);
        support::ModalScript script;
        // Plays one visit to the dialog: checks how it opens, appends a child, picks the shortcut
        // and confirms. The step runs inside N3Click, and everything it captures by reference is
        // still alive then.
        script.then([&](TForm& form) {
            auto& editor = static_cast<Tf_menuitem&>(form);
            EXPECT_EQ(editor.cbShift->itemIndex(), -1) << "no modifier at first";
            EXPECT_EQ(editor.cbKey->text(), QStringLiteral("A"));
            editor.BitBtn3->click(); // 選擇 outside editing: nothing
            EXPECT_TRUE(prompts.choosers().isEmpty());
            editor.q_menu->append();
            // Name and caption are typed but the form name is not. The editor has to derive it, as
            // the check after the dialog expects the letter f followed by the name.
            editor.q_menu->fieldByName(QStringLiteral("name"))->setAsString(QString::fromLatin1(c.name));
            editor.q_menu->fieldByName(QStringLiteral("caption"))->setAsString(QStringLiteral("新項"));
            editor.cbShift->setItemIndex(c.modifier);
            editor.cbKey->setText(QString::fromLatin1(c.key));
            if (withPicture)
                editor.BitBtn3->click();
            editor.BitBtn1->click();
        });
        // Empties the prompts recorded for earlier cases, so that the step's check for an empty
        // chooser list speaks for this dialog alone. The picture case counts on the file answer
        // queued above still being there.
        prompts.clear();
        manager->N3Click();
        EXPECT_EQ(script.captions(), QStringList{QStringLiteral("菜單項定義")});
        const std::string where = std::string(" from Sysmenu where name='") + c.name + "'";
        // For the first case the string is mlone/fABC/0: the selected item as parent, the derived
        // form name and the shortcut.
        EXPECT_EQ(scalar("select trim(prname)||'/'||trim(formname)||'/'||shortcut" + where),
                  std::string("mlone/f") + c.name + "/" + c.shortcut);
        EXPECT_EQ(scalar("select image is not null" + where), withPicture ? "t" : "f");
    }
    // The set-up gave mlone no children and left haschild unset, so the 1 was written along with
    // the new children.
    EXPECT_EQ(scalar("select haschild from Sysmenu where name='mlone'"), "1");
    // read again, the grid shows the item's new children and the node its expand button
    EXPECT_EQ(names(*manager->q_menu), (QStringList{QStringLiteral("ABC"), QStringLiteral("ctrla"), QStringLiteral("ctrlaltb")}));
    EXPECT_TRUE(topNode(manager, QStringLiteral("mlone"))->hasChildren());
}

TEST_F(ConsoleMenus, AMenuNameThatIsNoIdentifierIsRefusedWithTheServersMessage)
{
    TF_menuedit* manager = openManager();
    manager->TreeView1->setSelected(topNode(manager, QStringLiteral("mlone")));
    support::ModalScript script;
    script.then([&](TForm& form) {
        auto& editor = static_cast<Tf_menuitem&>(form);
        editor.q_menu->append();
        // The name begins with a digit and contains a blank, so it cannot serve as an identifier.
        editor.q_menu->fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("2 bad"));
        editor.BitBtn1->click();
        EXPECT_TRUE(editor.isVisible()) << "the refused row stays in the dialog";
        EXPECT_EQ(editor.q_menu->state(), db::DataSetState::Insert);
        EXPECT_EQ(editor.q_menu->fieldByName(QStringLiteral("name"))->asString(), QStringLiteral("2 bad"));
        // The refused row keeps the dialog open, so the step has to leave by the other button or
        // N3Click would not return.
        editor.BitBtn2->click();
    });
    manager->N3Click();
    // An ASSERT, because the next line reads the first entry and must not run on an empty list.
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].kind, ui::Prompts::Kind::Error);
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("的值不符合規定,不能保存"))) << prompts.lastText().toStdString();
    EXPECT_EQ(scalar("select count(*) from Sysmenu where prname='mlone'"), "0");
    // isnull turns a missing value into a dash, so the check tells a haschild that was never set
    // from one set to 0.
    EXPECT_EQ(scalar("select isnull(haschild,'-') from Sysmenu where name='mlone'"), "-") << "the parent is untouched";
}

TEST_F(ConsoleMenus, TopLevelEditorAddsAnItemWithAPictureAndTheTreeShowsIt)
{
    // Three bytes are enough here: the test looks at whether the image field is null and not at a
    // drawn picture.
    db.exec("update Sysmenu set image = '\\x424d00' where name = 'mtop'");
    TF_menuedit* manager = openManager();
    // Queued for the click on BitBtn3 in the step, which picks the picture of the new item.
    prompts.openFileAnswer(pictureFile());
    support::ModalScript script;
    script.then([&](TForm& form) {
        auto& editor = static_cast<Tf_menuitems&>(form);
        EXPECT_EQ(names(*editor.q_menu), (QStringList{QStringLiteral("mtop"), QStringLiteral("mlone")}));
        editor.BitBtn4->click(); // 刪除 outside editing: nothing
        ASSERT_FALSE(editor.q_menu->fieldByName(QStringLiteral("image"))->isNull());
        // Out of editing the button left the picture alone. Once the row is in editing the same
        // click empties the field.
        editor.q_menu->edit();
        editor.BitBtn4->click();
        EXPECT_TRUE(editor.q_menu->fieldByName(QStringLiteral("image"))->isNull());
        // mtop is still in editing when the new row is appended. The check on its image after the
        // dialog shows that its change was stored as well.
        editor.q_menu->append();
        editor.q_menu->fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("mnew"));
        editor.q_menu->fieldByName(QStringLiteral("caption"))->setAsString(QStringLiteral("新頂層"));
        // Height 3 follows the 1 and 2 of the existing items, which makes the new item the third
        // node of the tree.
        editor.q_menu->fieldByName(QStringLiteral("height"))->setAsInteger(3);
        editor.BitBtn3->click();
        editor.BitBtn1->click();
    });
    manager->N1Click();
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("菜單組維護")});
    // A top item has neither a parent nor a form name, unlike a child, whose form name is derived.
    // The boolean reads true here because it is joined to text; selected alone, as in the next
    // check, PostgreSQL gives t.
    EXPECT_EQ(scalar("select isnull(prname,'-')||'/'||isnull(formname,'-')||'/'||(image is not null) from Sysmenu where name='mnew'"),
              "-/-/true");
    EXPECT_EQ(scalar("select image is null from Sysmenu where name='mtop'"), "t") << "the picture was cleared";
    ASSERT_EQ(manager->TreeView1->nodeCount(), 3);
    EXPECT_EQ(manager->TreeView1->node(2)->text(), QStringLiteral("新頂層"));
}

class ConsoleMenuGroups : public consoletest::ConsoleTest {
protected:
    Tf_menuGroup* openEditor() { return static_cast<Tf_menuGroup*>(main->N4Click()); }

    // Lists the stored items of a group by menu name, each with whether its menutag equals the tag
    // of the menu it names. One correct item reads Suppliers:true, and a group without items gives
    // an empty string.
    std::string items(const char* mode) const
    {
        return scalar(std::string("select string_agg(trim(s.menuname)||':'||(s.menutag=m.tag), ',' order by s.menuname)"
                                  " from Sysmodname s join Sysmenu m on m.name=s.menuname where s.mode='")
                      + mode + "'");
    }
};

TEST_F(ConsoleMenuGroups, ANewGroupTakesThreePickedMenusAndIsSavedWithThem)
{
    // With both tables empty, what the checks find afterwards was written by this test. The items
    // go before the groups they belong to.
    db.exec("delete from Sysmodname; delete from SysMenuGroup");
    Tf_menuGroup* editor = openEditor();
    EXPECT_TRUE(editor->q_group->isEmpty());
    EXPECT_TRUE(editor->q_items->isEmpty());
    EXPECT_TRUE(editor->dbgGroup->readOnly() && editor->dbgItems->readOnly());

    editor->tbInsertClick();
    EXPECT_FALSE(editor->dbgGroup->readOnly() || editor->dbgItems->readOnly());
    editor->q_group->fieldByName(QStringLiteral("mode"))->setAsString(QStringLiteral("tools"));
    editor->q_group->fieldByName(QStringLiteral("groupname"))->setAsString(QStringLiteral("工具"));
    editor->q_group->fieldByName(QStringLiteral("ord"))->setAsInteger(9);
    // Stands for the focus entering the item grid. The group has to be posted at that point so
    // that the items have a stored mode to belong to.
    editor->ItemsEnter();
    EXPECT_EQ(editor->q_group->state(), db::DataSetState::Browse) << "entering the items posts the group";

    QStringList offered;
    support::ModalScript script;
    script.then([&](TForm& form) {
        auto& picker = static_cast<TF_menuBrow&>(form);
        ASSERT_GE(picker.q_brow->rowCount(), 3);
        const int name = picker.q_brow->fieldByName(QStringLiteral("name"))->index();
        // The rows are selected in the order 2, 0, 1, so that the order of selection differs from
        // the order of the rows and the later comparison can tell which one counts.
        for (int row : {2, 0, 1}) {
            picker.dbg->selectRow(row, true);
        }
        for (int row = 0; row < 3; ++row)
            offered << picker.q_brow->value(row, name).toString().trimmed();
        picker.BitBtn1->click();
    });
    editor->MenuNameButtonClick();
    ASSERT_EQ(script.captions(), QStringList{QStringLiteral("菜單項瀏覽")});
    // Inserting the group had already opened one item row. The first pick fills that row and the
    // other two are appended, which gives three and not four.
    ASSERT_EQ(editor->q_items->recordCount(), 3) << "the current row is filled and two rows are appended";
    QStringList taken;
    for (editor->q_items->first(); !editor->q_items->eof(); editor->q_items->next())
        taken << editor->q_items->fieldByName(QStringLiteral("menuname"))->asString().trimmed();
    EXPECT_EQ(taken, offered) << "in the picker's row order";

    ASSERT_TRUE(editor->tbSaveClick()) << prompts.lastText().toStdString();
    EXPECT_TRUE(editor->dbgGroup->readOnly() && editor->dbgItems->readOnly());
    EXPECT_EQ(scalar("select groupname||ord from SysMenuGroup where mode='tools'"), "工具9");
    // items() sorts by menu name while the picker has its own order, so the expected names are
    // sorted too. The join puts :true, between the names and the last :true is added by hand, as
    // in a:true,b:true,c:true.
    QStringList sorted = offered;
    sorted.sort();
    EXPECT_EQ(items("tools"), (sorted.join(QStringLiteral(":true,")) + QStringLiteral(":true")).toStdString());
}

TEST_F(ConsoleMenuGroups, TheItemRowOfANewGroupIsThereToFillOnceTheGroupIsPosted)
{
    // Both passes stop at the same point, a posted group with an open item row, and differ in
    // whether something is typed into it. A typed row must be stored, and an empty one must not
    // block the save.
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "an item typed into it" : "left empty");
        const QString mode = typed ? QStringLiteral("typed") : QStringLiteral("bare");
        Tf_menuGroup* editor = openEditor();
        editor->tbInsertClick();
        editor->q_group->fieldByName(QStringLiteral("mode"))->setAsString(mode);
        editor->q_group->fieldByName(QStringLiteral("groupname"))->setAsString(QStringLiteral("新組"));
        editor->ItemsEnter();
        ASSERT_EQ(editor->q_group->state(), db::DataSetState::Browse);
        ASSERT_EQ(editor->q_items->state(), db::DataSetState::Insert) << "the new item row is still open";
        if (typed) {
            editor->q_items->fieldByName(QStringLiteral("menuname"))->setAsString(QStringLiteral("Suppliers"));
            // The picker is not used here, so the test looks up the tag itself. Without it the
            // comparison in items() would not give true.
            editor->q_items->fieldByName(QStringLiteral("menutag"))
                ->setAsString(QString::fromStdString(scalar("select tag from Sysmenu where name='Suppliers'")));
            editor->q_items->fieldByName(QStringLiteral("line"))->setAsInteger(1);
        }
        prompts.clear();
        ASSERT_TRUE(editor->tbSaveClick()) << prompts.lastText().toStdString();
        EXPECT_EQ(scalar("select count(*) from SysMenuGroup where mode='" + mode.toStdString() + "'"), "1");
        // The bare group is stored with no items at all: the open row is dropped instead of being
        // refused for its missing menu name.
        EXPECT_EQ(items(typed ? "typed" : "bare"), typed ? "Suppliers:true" : "")
            << "an untouched row goes quietly";
        editor->close();
        support::flushEvents();
    }
}

TEST_F(ConsoleMenuGroups, TheFilterActionOpensTheFilterBuilderOnTheFocusedGridsQuery)
{
    // The enabled state is worked out in update(), so the test calls it after each change before
    // reading isEnabled().
    main->DataSetFielter->update();
    EXPECT_FALSE(main->DataSetFielter->isEnabled()) << "no list to filter";

    Tf_menuGroup* editor = openEditor();
    // Qt reports a focus widget just for the active window, so the main window is made active
    // before the grid takes the focus.
    QApplication::setActiveWindow(main);
    editor->dbgGroup->setFocus();
    support::flushEvents();
    ASSERT_EQ(QApplication::focusWidget(), editor->dbgGroup);
    main->DataSetFielter->update();
    EXPECT_TRUE(main->DataSetFielter->isEnabled());

    support::ModalScript script;
    // Cancels the dialog at once. The test is about whether it opens, and the group list stays
    // unfiltered.
    script.then([](TForm& form) { form.setModalResult(ui::mrCancel); });
    main->DataSetFielter->execute();
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("數據過濾器")});

    // The grid still has the focus, but its dataset is closed, and that alone must disable the
    // action.
    editor->q_group->close();
    main->DataSetFielter->update();
    EXPECT_FALSE(main->DataSetFielter->isEnabled()) << "a closed list";
    editor->close();
    support::flushEvents();
}

TEST_F(ConsoleMenuGroups, AFailedSaveWritesNothingAndKeepsTheChanges)
{
    // The first case fails on the group itself. In the second the group is acceptable and the
    // failure comes with its item, so a group that was already written must be taken back.
    const struct {
        const char* what;
        const char* mode;
        const char* menu;
        const char* message;
    } cases[] = {
        {"a group name that is no identifier", "bad mode", "PurchaseSetup", "的值不符合規定,不能保存"},
        {"an item naming no menu, after a good group", "okgrp", "nosuchmenu", "的值在基本資料中不存在"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tf_menuGroup* editor = openEditor();
        editor->tbInsertClick();
        editor->q_group->fieldByName(QStringLiteral("mode"))->setAsString(QString::fromLatin1(c.mode));
        editor->ItemsEnter();
        editor->q_items->append();
        editor->q_items->fieldByName(QStringLiteral("menuname"))->setAsString(QString::fromLatin1(c.menu));
        prompts.clear();
        EXPECT_FALSE(editor->tbSaveClick());
        EXPECT_TRUE(prompts.lastText().contains(QString::fromUtf8(c.message))) << prompts.lastText().toStdString();
        // Neither table may hold a row for the mode. In the second case this would fail if group
        // and item were saved in separate transactions.
        EXPECT_EQ(scalar(std::string("select count(*) from SysMenuGroup where mode='") + c.mode + "'"), "0");
        EXPECT_EQ(scalar(std::string("select count(*) from Sysmodname where mode='") + c.mode + "'"), "0");
        EXPECT_TRUE(editor->q_group->hasPendingChanges());
        EXPECT_TRUE(editor->q_items->hasPendingChanges());
        EXPECT_FALSE(editor->dbgGroup->readOnly()) << "still editable";
        // A failed save must also end its transaction, or later statements on the shared
        // connection would run inside it.
        EXPECT_FALSE(module->ManageConnec.inTransaction());
        // The items are dropped before the group, since pending items keep the group from moving.
        editor->q_items->cancelBatch();
        editor->q_group->cancelBatch();
        editor->close();
        support::flushEvents();
    }
}

TEST_F(ConsoleMenuGroups, DeletingAGroupRemovesItsItemsAndThenTheGroup)
{
    // Makes sure that the group has items, as the check for none at the end would otherwise prove
    // nothing.
    ASSERT_NE(scalar("select count(*) from Sysmodname where mode='Sales'"), "0");
    // Counted beforehand to show later that the deletion kept to the items of this one group.
    const std::string others = scalar("select count(*) from Sysmodname where mode<>'Sales'");
    Tf_menuGroup* editor = openEditor();
    ASSERT_TRUE(editor->q_group->locate(QStringLiteral("mode"), QStringLiteral("Sales")));
    ASSERT_GT(editor->q_items->recordCount(), 0);
    // an unsaved item change keeps the group
    editor->tbEditClick();
    editor->q_items->edit();
    // The row is still in editing and has not been posted, yet it must already count as unsaved.
    editor->q_items->fieldByName(QStringLiteral("line"))->setAsInteger(5);
    EXPECT_FALSE(editor->tbDeleteClick());
    EXPECT_EQ(prompts.lastText(), QStringLiteral("數據已經修改,請先保存......"));
    EXPECT_EQ(scalar("select count(*) from SysMenuGroup where mode='Sales'"), "1");
    editor->q_items->cancelBatch();

    // Cleared so that the check for no prompts below covers the second attempt alone.
    prompts.clear();
    ASSERT_TRUE(editor->tbDeleteClick()) << prompts.lastText().toStdString();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(scalar("select count(*) from SysMenuGroup where mode='Sales'"), "0");
    EXPECT_EQ(scalar("select count(*) from Sysmodname where mode='Sales'"), "0");
    EXPECT_EQ(scalar("select count(*) from Sysmodname where mode<>'Sales'"), others);
}

TEST_F(ConsoleMenuGroups, UnsavedItemsKeepTheGroupFromChanging)
{
    Tf_menuGroup* editor = openEditor();
    editor->tbEditClick();
    editor->q_group->first();
    // Kept so that the test can tell whether the move took place, whichever group happens to be
    // first.
    const QString mode = editor->q_group->fieldByName(QStringLiteral("mode"))->asString().trimmed();
    ASSERT_FALSE(editor->q_items->isEmpty());
    editor->q_items->edit();
    editor->q_items->fieldByName(QStringLiteral("line"))->setAsInteger(77);
    editor->q_items->post();
    // The refusal arrives as ui::Abort after the message has been shown, and the group is still
    // the one from before.
    EXPECT_THROW(editor->q_group->next(), ui::Abort);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("數據已經修改,請先保存......"));
    EXPECT_EQ(editor->q_group->fieldByName(QStringLiteral("mode"))->asString().trimmed(), mode);
    EXPECT_TRUE(editor->q_items->hasPendingChanges()) << "the item change is still there to save";
    ASSERT_TRUE(editor->tbSaveClick());
    // The count of 1 shows that the pending change went to the table under its own group. After
    // that nothing holds the cursor back, and the same next() succeeds.
    EXPECT_EQ(scalar("select count(*) from Sysmodname where line=77 and mode='" + mode.toStdString() + "'"), "1");
    editor->q_group->next();
    EXPECT_NE(editor->q_group->fieldByName(QStringLiteral("mode"))->asString().trimmed(), mode);
}

} // namespace

namespace {

// The console edits the English captions beside the Chinese ones, under column titles in the
// implementer's language.
TEST_F(ConsoleMenus, TheEnglishCaptionIsEditedBesideTheChineseOnesUnderTitlesOfTheLanguage)
{
    for (const auto& [code, english, traditional] :
         {std::tuple{"lgmudle", "菜單標題(英)", "菜單標題(繁)"}, std::tuple{"lgenglish", "English", "Traditional"}}) {
        SCOPED_TRACE(code);
        // The language is written before the manager is opened, because the new window takes its
        // column titles from it.
        core::Registry(core::RegistryRoot::CurrentConfig)
            .writeString(QStringLiteral("System\\CurrentControlSet\\SERVICES\\Language"), QStringLiteral("Language"),
                         QString::fromLatin1(code));
        TF_menuedit* manager = openManager();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(manager->dbg->columnByField(QStringLiteral("engcap")), nullptr);
        // Both titles are compared, so a column that kept the titles of the other language would
        // be noticed in the second pass.
        EXPECT_EQ(manager->dbg->columnByField(QStringLiteral("engcap"))->title(), QString::fromUtf8(english));
        EXPECT_EQ(manager->dbg->columnByField(QStringLiteral("caption"))->title(), QString::fromUtf8(traditional));
        delete manager;
        support::flushEvents();
    }
    // the item editor shows and writes the English caption with the others
    db.exec("update Sysmenu set engcap = 'Lonely' where name = 'mlone'");
    TF_menuedit* manager = openManager();
    support::ModalScript script;
    script.then([&](TForm& form) {
        auto& editor = static_cast<Tf_menuitems&>(form);
        // A failed ASSERT leaves just this step and not the whole test, so it guards the edits
        // below from landing on another item.
        ASSERT_TRUE(editor.q_menu->locate(QStringLiteral("name"), QStringLiteral("mlone"), db::LocateCaseInsensitive));
        EXPECT_EQ(editor.DBEditEng->text().trimmed(), QStringLiteral("Lonely"));
        editor.q_menu->edit();
        editor.q_menu->fieldByName(QStringLiteral("engcap"))->setAsString(QStringLiteral("Alone"));
        editor.BitBtn1->click();
    });
    manager->N1Click();
    EXPECT_EQ(scalar("select trim(engcap) from Sysmenu where name = 'mlone'"), "Alone");
}

} // namespace
