/*
 * Builds the menus, the group bar and the panel from rows written by the tests and compares the
 * widgets with those rows. ShellMenus adds a menu tree, an empty group and a self-referencing
 * item, then logs in as amy, whose rights decide which items are enabled. buildMenusOf runs the
 * menu query for one group and rebuilds the menu, while BuildGroupBar makes the group buttons,
 * whose clicks switch menus and panel together. Captions follow the language at the moment of
 * building, so a test writes the language first and builds afterwards; only the regional dialog
 * brings a change to the shown widgets by itself.
 */
#include "mainwindowfixture.h"

#include "preparewindow.h"
#include "tvqcolorbutton.h"
#include "tvqcontrol.h"
#include "tf_arear.h"
#include "tapplication.h"
#include "tf_basic.h"

#include "tbutton.h"
#include "taction.h"

#include "shortcut.h"
#include "timagelist.h"
#include "ttoolbar.h"
#include "ttoolbutton.h"

#include <QImage>
#include <QMenu>
#include <QPixmap>

namespace {

class ShellMenus : public shelltest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The children of t_top are inserted in falling height, 60 down to 10, so the right order
        // in the menu can only come from sorting. The tree runs t_top, t_sub, t_sub2, t_leaf. A
        // group gets its top items through Sysmodname, where tempty has no row; the tags are
        // selected from Sysmenu because the insert does not set them.
        db.exec(R"sql(
            insert into SysMenuGroup (mode, groupname, simpgname, ord) values
                ('tdeep', '深層', '深层', 90), ('tempty', '空組', '空组', 91), ('tloop', '迴圈', '回圈', 92);
            insert into Sysmenu (prname, name, caption, simpcap, height, formname, haschild, shortcut) values
                (null, 't_top', '頂層', '顶层', 1, null, '1', null),
                ('t_top', 't_null', null, null, 60, 'fPurchaseOrders', '0', null),
                ('t_top', 't_none', '無子', '无子', 50, null, '1', null),
                ('t_top', 't_sub', '子選單', '子选单', 40, null, '1', null),
                ('t_top', 't_b', '乙', '乙', 30, 'fSalesOrders', '0', null),
                ('t_top', 't_sep', '-', '-', 20, null, '0', null),
                ('t_top', 't_a', '甲', '甲', 10, 'fPurchaseOrders', '0', 16449),
                ('t_sub', 't_sub2', '孫選單', '孙选单', 10, null, '1', null),
                ('t_sub2', 't_leaf', '葉', '叶', 10, 'fItems', '0', null),
                ('t_self', 't_self', '自己', '自己', 1, null, '1', null);
            insert into Sysmodname (mode, menuname, menutag, line)
                select 'tdeep', name, tag, 1 from Sysmenu where name = 't_top'
                union all select 'tloop', name, tag, 1 from Sysmenu where name = 't_self';
        )sql");
        // Without createPanel the menus can still be built, since the rights come from Q_UserLib,
        // which this opens for amy.
        loginAs("amy");
    }

    // The captions of the direct children only, in menu order; deeper levels need a call of their
    // own.
    static QStringList captions(const TMenuItem* item)
    {
        QStringList out;
        for (const TMenuItem* child : item->items())
            out << child->caption();
        return out;
    }
};

} // namespace

TEST_F(ShellMenus, BuildsEveryLevelWithSeparatorsRightsShortcutsAndTags)
{
    buildMenusOf(QStringLiteral("tdeep"));
    ASSERT_EQ(main->mm->items()->count(), 1);
    TMenuItem* top = main->mm->items()->item(0);
    EXPECT_EQ(top->objectName(), QStringLiteral("t_top"));
    EXPECT_EQ(top->caption(), QStringLiteral("頂層"));
    // in height order; "-" is a separator, a null caption an empty item
    EXPECT_EQ(captions(top), (QStringList{QStringLiteral("甲"), QStringLiteral("-"), QStringLiteral("乙"),
                                          QStringLiteral("子選單"), QStringLiteral("無子"), QString()}));
    EXPECT_TRUE(top->item(1)->isSeparator());

    TMenuItem* a = menuItem("t_a");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isEnabled()); // amy has fpo
    EXPECT_EQ(a->tag(), tagOf("t_a"));
    // The stored number is a key code plus a modifier: 16449 = 16384 + 65, where 65 is the letter
    // A and 16384 stands for Ctrl, as the next check confirms.
    EXPECT_EQ(a->shortCut(), 16449);
    EXPECT_EQ(a->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    EXPECT_EQ(a->hint(), QStringLiteral("甲"));
    // A missing right disables the item but leaves it in the menu, so its place in the order above
    // does not change.
    EXPECT_FALSE(menuItem("t_b")->isEnabled()); // no fso row for amy
    // Opens the same form as t_a, so the right is there; the missing caption plays no part in it.
    EXPECT_TRUE(menuItem("t_null")->isEnabled());

    // four levels down, items with children never disabled
    TMenuItem* sub = menuItem("t_sub");
    // Checked with ASSERT because the style sheet check at the end dereferences this menu.
    ASSERT_NE(sub->menu(), nullptr);
    EXPECT_EQ(captions(sub), QStringList{QStringLiteral("孫選單")});
    EXPECT_EQ(captions(menuItem("t_sub2")), QStringList{QStringLiteral("葉")});
    EXPECT_TRUE(menuItem("t_leaf")->isEnabled());
    EXPECT_TRUE(menuItem("t_sub2")->isEnabled());

    // haschild "1" without children: an empty submenu, no window
    TMenuItem* none = menuItem("t_none");
    // The submenu comes from the haschild flag and not from rows found, so it exists with a count
    // of 0.
    ASSERT_NE(none->menu(), nullptr);
    EXPECT_EQ(none->count(), 0);
    EXPECT_TRUE(none->isEnabled());

    // the flat look reaches the submenus, which have no parent widget
    EXPECT_EQ(sub->menu()->styleSheet(), Tmain::MenuStyleSheet());
}

TEST_F(ShellMenus, GroupsWithoutItemsGiveAnEmptyBarAndTheLanguageChoosesTheCaptions)
{
    buildMenusOf(QStringLiteral("tdeep"));
    EXPECT_EQ(main->mm->items()->count(), 1);
    buildMenusOf(QStringLiteral("tempty"));
    EXPECT_EQ(main->mm->items()->count(), 0);
    // The items of the group before must be gone from the menu, not merely hidden.
    EXPECT_EQ(menuItem("t_top"), nullptr);
    // Only t_top gets an English caption; t_leaf stays without one and so covers the fallback to
    // the name.
    db.exec("update Sysmenu set engcap = 'Top level' where name = 't_top'");

    struct Case {
        const char* code;
        QString top;
        QString leaf;
    } cases[] = {
        {"lgsimp", QStringLiteral("顶层"), QStringLiteral("叶")},
        // the English caption, and the name where an item has none
        {"lgEnglish", QStringLiteral("Top level"), QStringLiteral("t_leaf")},
        {"lgmudle", QStringLiteral("頂層"), QStringLiteral("葉")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The language has to be written before buildMenusOf, which sets the menu query again and
        // rebuilds all captions. The last case also puts back the language that SetUp chose.
        WriteLanguage(QString::fromLatin1(c.code));
        buildMenusOf(QStringLiteral("tdeep"));
        ASSERT_EQ(main->mm->items()->count(), 1);
        EXPECT_EQ(main->mm->items()->item(0)->caption(), c.top);
        EXPECT_EQ(menuItem("t_leaf")->caption(), c.leaf);
        // a separator stays one in every language
        EXPECT_TRUE(menuItem("t_sep")->isSeparator());
    }
}

TEST_F(ShellMenus, AnItemThatIsItsOwnParentEndsTheDescent)
{
    buildMenusOf(QStringLiteral("tloop"));
    TMenuItem* top = main->mm->items()->item(0);
    ASSERT_NE(top, nullptr);
    // The row names itself as parent, so it appears once as top item and once as its own child.
    // The second one gets an empty submenu, which ends what would be an endless descent.
    ASSERT_EQ(top->count(), 1);
    TMenuItem* again = top->item(0);
    EXPECT_EQ(again->objectName(), QStringLiteral("t_self"));
    ASSERT_NE(again->menu(), nullptr);
    EXPECT_EQ(again->count(), 0);
}

TEST_F(ShellMenus, GroupBarTagsButtonsFromTheLastGroupAndSkipsMissingPictures)
{
    // Removes the groups added in SetUp, so that the five groups of the test database remain and
    // the tags below run from 5 to 1.
    db.exec("delete from SysMenuGroup where mode in ('tempty', 'tloop', 'tdeep')");
    const auto picture = [this](int n, QColor colour) {
        QImage image(24, 24, QImage::Format_RGB32);
        image.fill(colour);
        // Inside a lambda a failed ASSERT leaves only the lambda; the test goes on and fails again
        // at the picture count.
        ASSERT_TRUE(image.save(dirs.exe() + QStringLiteral("/pic/%1.bmp").arg(n), "BMP"));
    };
    picture(1, Qt::red);
    picture(3, Qt::blue);

    main->VqControl->setConnect(&module->SysConnect);
    main->VqControl->BuildGroupBar();
    const QList<TToolButton*> buttons = main->cb->buttons();
    QStringList modes;
    for (TToolButton* b : buttons)
        modes << b->objectName();
    // The expected order is read from the table by ord, so the bar is compared with the data and
    // not with a fixed list.
    EXPECT_EQ(modes.join(QLatin1Char(',')),
              QString::fromStdString(db.scalar("select string_agg(trim(mode), ',' order by ord) from SysMenuGroup")));
    const int n = buttons.size();
    ASSERT_EQ(n, 5);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        // Tags count down from left to right: of five buttons the first has tag 5 and image index
        // 4, the last has tag 1 and image index 0.
        EXPECT_EQ(buttons[i]->tag(), n - i);
        EXPECT_EQ(buttons[i]->imageIndex(), n - 1 - i);
        EXPECT_EQ(buttons[i]->hint(), buttons[i]->caption());
    }
    EXPECT_EQ(buttons.first()->caption(), QStringLiteral("採購管理"));

    // pictures 1 and 3: picture 3 moved up to index 1
    TImageList* images = main->VqControl->images();
    // Only files 1 and 3 exist, so the list holds two pictures, with no blank entries for the
    // missing ones.
    ASSERT_EQ(images->count(), 2);
    EXPECT_EQ(main->cb->images(), images);
    EXPECT_EQ(images->picture(0).toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(images->picture(1).toImage().pixelColor(5, 5), QColor(Qt::blue));

    // a second build replaces the buttons, in the language of the moment
    WriteLanguage(QStringLiteral("lgsimp"));
    main->VqControl->BuildGroupBar();
    ASSERT_EQ(main->cb->buttons().size(), 5);
    EXPECT_EQ(main->cb->buttons().first()->caption(), QStringLiteral("采购管理"));
    // Searches the children of the bar and not its button list, so buttons left over from the
    // first build would show up here as more than five.
    EXPECT_EQ(main->cb->findChildren<TToolButton*>().size(), 5);

    // English: the English name, the mode where a group has none
    db.exec("update SysMenuGroup set enggname = 'Buying' where mode = 'Purchasing';"
            "update SysMenuGroup set enggname = null where mode = 'Sales'");
    // Written in lower case here, while the menu test writes lgEnglish; both spellings have to
    // give English captions.
    WriteLanguage(QStringLiteral("lgenglish"));
    main->VqControl->BuildGroupBar();
    ASSERT_EQ(main->cb->buttons().size(), 5);
    EXPECT_EQ(main->cb->buttons().at(0)->caption(), QStringLiteral("Buying"));
    EXPECT_EQ(main->cb->buttons().at(1)->caption(), QStringLiteral("Sales"));
}

TEST_F(ShellMenus, AGroupButtonSwitchesMenusAndPanelAndHidesThePleaseWaitWindow)
{
    int shown = 0;
    int hidden = 0;
    // The hooks count instead of showing a window. They refer to the two local counters, so they
    // are reset at the end, before the counters go out of scope.
    SetPrepareWindowHooks({[&] { ++shown; }, [&] { ++hidden; }, {}});
    db.exec("delete from SysMenuGroup where mode in ('tempty', 'tloop', 'tdeep')");
    createPanel();
    main->VqControl->setConnect(&module->SysConnect);
    main->VqControl->BuildGroupBar();

    auto* purch = main->cb->findChild<TToolButton*>(QStringLiteral("Purchasing"));
    ASSERT_NE(purch, nullptr);
    purch->click();
    EXPECT_EQ(main->currentGroupMode(), QStringLiteral("Purchasing"));
    // Purchasing is the first of five buttons and so has tag 5. The same number selects the panel
    // buttons, as curindex = 5 in the query below.
    EXPECT_EQ(main->currentGroupTag(), 5);
    QStringList tops;
    for (TMenuItem* item : main->mm->items()->items())
        tops << item->objectName();
    EXPECT_EQ(tops, (QStringList{QStringLiteral("PurchaseSetup"), QStringLiteral("PurchaseWork")}));
    EXPECT_EQ(pic->caption(), QStringLiteral("系統控制面板-----採購管理"));
    QStringList names;
    for (TVqColorButton* b : pic->panelButtons())
        names << b->objectName();
    // The panel's own order is not tested: both sides are sorted by name, and collate "C" makes
    // the database compare plain character codes as QStringList::sort does.
    names.sort();
    EXPECT_EQ(names.join(QLatin1Char(',')),
              QString::fromStdString(db.scalar("select string_agg(trim(menuname), ',' order by trim(menuname) collate \"C\") "
                                               "from SysConBtn where usercode = 'amy' and curindex = 5")));

    // amy has no buttons for sales
    main->cb->findChild<TToolButton*>(QStringLiteral("Sales"))->click();
    EXPECT_TRUE(pic->panelButtons().isEmpty());
    // The menus switch even though the panel has nothing to show for this group.
    EXPECT_EQ(main->mm->items()->item(0)->objectName(), QStringLiteral("SalesSetup"));

    // a sender that is no group button changes nothing, and the window goes all the same
    main->CBOldClick(main->mm);
    EXPECT_EQ(main->currentGroupMode(), QStringLiteral("Sales"));
    // Three calls, two button clicks and the one with a foreign sender, each show and hide the
    // window once. createPanel ran with the hooks set and added nothing.
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(hidden, 3);
    SetPrepareWindowHooks({});
}

// A new language chosen in the regional dialog reaches what the main window shows at once: its
// group bar, menus, panel buttons and title, the status bar and the window list; with a data
// window open the clerk is told that it takes the language when opened again.
TEST_F(ShellMenus, ANewLanguageAppliesToTheMainWindowAtOnce)
{
    db.exec("delete from SysMenuGroup where mode in ('tempty', 'tloop', 'tdeep')");
    createPanel();
    main->VqControl->BuildGroupBar();
    main->cb->findChild<TToolButton*>(QStringLiteral("Purchasing"))->click();
    ASSERT_FALSE(pic->panelButtons().isEmpty());
    // Picks a language in the regional dialog by its list index. The script is set up first
    // because ToolButton6Click runs the dialog modally and returns only after btnOk was clicked.
    const auto choose = [this](int language) {
        support::ModalScript script;
        script.then([language](TForm& form) {
            auto& dialog = static_cast<Tf_Arear&>(form);
            dialog.cmbLang->setItemIndex(language);
            dialog.btnOk->click();
        });
        main->ToolButton6Click();
    };
    // Hides the fixture's member of the same name, so the checks below read only messages shown
    // from here on.
    support::ScriptedPrompts prompts;
    choose(2); // English
    EXPECT_EQ(ReadLanguage(), QStringLiteral("lgEnglish"));
    EXPECT_EQ(main->cb->buttons().first()->caption(), QStringLiteral("Purchasing"));
    EXPECT_EQ(main->mm->items()->item(0)->caption(), QStringLiteral("Purchasing Data"));
    // The expected text is read from amy's own button row, which carries its captions apart from
    // those in Sysmenu.
    EXPECT_EQ(pic->findPanelButton(QStringLiteral("PurchaseOrders"))->captionText(),
              QString::fromStdString(db.scalar("select engmcaption from SysConBtn where usercode = 'amy' and curindex = 5 "
                                               "and menuname = 'PurchaseOrders'")));
    EXPECT_EQ(pic->caption(), QStringLiteral("Control Panel-----Purchasing"));
    EXPECT_TRUE(main->caption().startsWith(QStringLiteral("Velmora Purchasing, Sales and Inventory"))) << main->caption().toStdString();
    // the program's own title (message boxes, other windows' frames), not the frame's with its
    // maximised window's name
    EXPECT_EQ(TApplication::title(), QStringLiteral("Velmora Purchasing, Sales and Inventory"));
    EXPECT_TRUE(main->panelText(Tmain::TimeLabelPanel).startsWith(QStringLiteral("Time")));
    EXPECT_TRUE(main->panelText(Tmain::RecordCountPanel).startsWith(QStringLiteral("Records")));
    EXPECT_EQ(pic->first->caption(), QStringLiteral("First"));
    EXPECT_TRUE(prompts.texts().isEmpty()); // no data window was open

    // with a data window open: simplified Chinese at once, and a word about the open window
    auto* list = createForm<Tf_basic>();
    // This window is open during the second choice only; it is what makes the message appear.
    list->setObjectName(QStringLiteral("fPurchaseOrders"));
    list->setCaption(QStringLiteral("PO"));
    list->setFormStyle(TForm::fsMDIChild);
    list->show();
    choose(0);
    EXPECT_EQ(main->cb->buttons().first()->caption(), QStringLiteral("采购管理"));
    EXPECT_EQ(main->mm->items()->item(0)->caption(), QStringLiteral("采购基础资料"));
    EXPECT_EQ(pic->findPanelButton(QStringLiteral("PurchaseOrders"))->captionText(), QStringLiteral("采购订单"));
    EXPECT_EQ(pic->first->caption(), QStringLiteral("第一行"));
    EXPECT_EQ(TApplication::title(), QStringLiteral("Velmora进销存管理系统"));
    // The list covers both choices, so exactly one text means that the first choice said nothing.
    // The message is already in the new language, simplified Chinese.
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("语系已经切换,已打开的数据窗体在重新打开后使用新的语系......")});
    delete list;
    // The dialog stored its choice through the language setting, so the test puts back the value
    // that SetUp wrote.
    WriteLanguage(QStringLiteral("lgmudle"));
}
