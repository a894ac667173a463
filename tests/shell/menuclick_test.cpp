/*
 * Sends clicks on menu items, panel buttons and the window list to the main window's handlers and
 * checks which window comes forward, which one closes and whether the group bar main->cb shows.
 * Each test starts with a logged-in user and the control panel open as an MDI child. The menu
 * items are mostly built by hand from a menu row; one test takes an item out of the built menus.
 * Several tests put the bar or the panel into the opposite state first, so that the check proves
 * the handler changed it. A closed data window is freed from the event loop, so
 * support::flushEvents has to run before its QPointer is tested for null.
 */
#include "mainwindowfixture.h"

#include "formdispatcher.h"
#include "tf_about.h"
#include "tf_basic.h"
#include "tvqcolorbutton.h"

#include "modalscript.h"
#include "roundtrips.h"
#include "tmenuitem.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tcombobox.h"
#include "ttoolbar.h"

#include <QMdiArea>

namespace {

class ShellMenuClick : public shelltest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // fnowhere gets a menu row but no row in form, which makes it the missing form of the
        // tests; fcalcprice gets both. No tag is given here, so tagOf reads it back from the
        // table.
        db.exec(R"sql(
            insert into form (name, type, control, conid, sqlid) values ('fcalcprice', 'CalcPrice', '', '', 0);
            insert into Sysmenu (prname, name, caption, simpcap, height, formname, haschild) values
                ('Maintenance', 'nowhere', '無窗體', '无窗体', 90, 'fnowhere', '0'),
                ('Maintenance', 'calcprice', '計價', '计价', 91, 'fcalcprice', '0');
        )sql");
        // read at the start, as StartMain does
        module->q_form.close();
        // The base SetUp opened q_form before the insert, so without this second opening its
        // result would lack the fcalcprice row.
        module->q_form.open();
        // Has to precede createPanel, whose scripted login types this user name and the password
        // that loginAs has just stored as a hash.
        loginAs("admin");
        createPanel();
    }

    // An open data window of the client's own kind.
    Tf_basic* openWindow(const QString& name, const QString& caption)
    {
        auto* form = createForm<Tf_basic>();
        form->setObjectName(name);
        form->setCaption(caption);
        form->setFormStyle(TForm::fsMDIChild);
        form->show();
        return form;
    }

    // Makes an item with name, tag and caption but no form, so that a click has to find the form
    // through the menu row. It belongs to main itself, not to the main menu, so menuItem() does
    // not find it.
    TMenuItem* item(const char* name)
    {
        auto* it = new TMenuItem(main);
        it->setObjectName(QString::fromLatin1(name));
        it->setTag(tagOf(name));
        it->setCaption(QString::fromStdString(db.scalar(std::string("select trim(caption) from Sysmenu where name = '") + name + "'")));
        return it;
    }
};

} // namespace

TEST_F(ShellMenuClick, AnOpenWindowIsBroughtForwardAlsoUnderItsDName)
{
    QPointer<Tf_basic> po = openWindow(QStringLiteral("fPurchaseOrders"), QStringLiteral("採購訂單"));
    QPointer<Tf_basic> so = openWindow(QStringLiteral("dfSalesOrders"), QStringLiteral("銷售訂單"));
    // a stay-on-top window created after them is closed on the way
    auto* onTop = createForm<TForm>();
    onTop->setFormStyle(TForm::fsStayOnTop);
    onTop->show();
    // Counted with onTop included: closing only hides that window, so the count stays the same
    // unless a click creates a second window.
    const int forms = TApplication::formCount();

    main->MenuItemClick(item("PurchaseOrders"));
    EXPECT_EQ(main->activeMdiChild(), po.data());
    EXPECT_EQ(po->formWindowState(), TForm::wsMaximized);
    EXPECT_FALSE(main->cb->isVisibleTo(main));
    EXPECT_FALSE(onTop->isVisible());

    // The open window is called dfSalesOrders, so "f" plus the item's name does not match it; the
    // match needs the further "d" in front.
    main->MenuItemClick(item("SalesOrders"));
    EXPECT_EQ(main->activeMdiChild(), so.data());
    EXPECT_EQ(TApplication::formCount(), forms);
    EXPECT_TRUE(prompts.texts().isEmpty());

    // a panel button shows the window "f" + its name
    main->cb->show();
    TVqColorButton* button = pic->createPanelButton(QStringLiteral("PurchaseOrders"));
    main->PanelButtonClick(button);
    EXPECT_EQ(main->activeMdiChild(), po.data());
    EXPECT_FALSE(main->cb->isVisibleTo(main));
    // The click closed this window without freeing it, so the test still owns it.
    delete onTop;
}

TEST_F(ShellMenuClick, AFormMissingFromTableFormSaysSoAndNothingOpens)
{
    const int forms = TApplication::formCount();
    // Hidden first, so that the bar seen below must have been shown by the click.
    main->cb->hide();
    main->MenuItemClick(item("nowhere"));
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("not form type")});
    EXPECT_TRUE(main->cb->isVisibleTo(main));
    EXPECT_EQ(TApplication::formCount(), forms);
    // the panel is back as the home page
    EXPECT_EQ(pic->formWindowState(), TForm::wsMaximized);

    // The messages add up in prompts; without clearing, the second comparison would see two texts
    // instead of one.
    prompts.clear();
    main->cb->hide();
    TVqColorButton* button = pic->createPanelButton(QStringLiteral("nowhere"));
    main->PanelButtonClick(button);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("not form type")});
    EXPECT_TRUE(main->cb->isVisibleTo(main));
}

TEST_F(ShellMenuClick, HelpAboutAndCalcPriceKeepTheGroupBarAndCloseTheActiveWindow)
{
    for (const char* name : {"Help", "calcprice"}) {
        SCOPED_TRACE(name);
        QPointer<Tf_basic> open = openWindow(QStringLiteral("fsomething"), QStringLiteral("別的窗體"));
        // The click closes the active window, so the data window has to be active here and not the
        // panel.
        main->mdiArea()->setActiveSubWindow(open->subWindow());
        main->cb->hide();
        main->MenuItemClick(item(name));
        support::flushEvents();
        EXPECT_TRUE(open.isNull());
        EXPECT_TRUE(main->cb->isVisibleTo(main));
        // the panel itself is never closed by it
        EXPECT_NE(pic->formWindowState(), TForm::wsMinimized);
        EXPECT_TRUE(pic->isVisible());
    }

    // the About box from its menu item: modal, captioned by the item, freed afterwards
    support::ModalScript script;
    // The step is queued before the click because the About box is modal: MenuItemClick returns
    // only after the script has pressed exit.
    script.then([](TForm& form) {
        EXPECT_EQ(form.objectName(), QStringLiteral("f_about"));
        static_cast<Tf_about&>(form).exit->click();
    });
    main->cb->hide();
    main->MenuItemClick(item("About"));
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("關於本系統")});
    EXPECT_TRUE(main->cb->isVisibleTo(main));
    for (TForm* form : TApplication::forms())
        EXPECT_NE(form->objectName(), QStringLiteral("f_about"));
    EXPECT_EQ(pic->formWindowState(), TForm::wsMaximized);

    // a type that opens a window hides the group bar
    RegisterFormWindowClass(QStringLiteral("TF_insert"), {[this](const FormRequest& request) -> TForm* {
                                                               // This opener replaces a real window class. It names
                                                               // the window after request.formName, which is how
                                                               // the last check recognises it as fPurchaseOrders.
                                                               return openWindow(request.formName, request.caption);
                                                           },
                                                           {}});
    main->MenuItemClick(item("PurchaseOrders"));
    // The opener captures this test object, so it must be gone from the registry before the test
    // ends.
    UnregisterFormWindowClass(QStringLiteral("TF_insert"));
    EXPECT_FALSE(main->cb->isVisibleTo(main));
    ASSERT_NE(main->activeMdiChild(), nullptr);
    EXPECT_EQ(main->activeMdiChild()->objectName(), QStringLiteral("fPurchaseOrders"));
}

// An item of the built menus knows the form it opens: its click reads no menu row again, only the
// form's definition (with what the window reads ahead).
TEST_F(ShellMenuClick, ABuiltMenuItemOpensItsFormWithoutReadingItsMenuRow)
{
    buildMenusOf(QStringLiteral("Purchasing"));
    TMenuItem* built = nullptr;
    // findChildren searches all levels below main and would also return items from item(), whose
    // parent is main; those are passed over.
    for (TMenuItem* candidate : main->findChildren<TMenuItem*>(QStringLiteral("PurchaseOrders")))
        if (candidate->parent() != main)
            built = candidate;
    ASSERT_NE(built, nullptr);
    RegisterFormWindowClass(QStringLiteral("TF_insert"), {[this](const FormRequest& request) -> TForm* {
                                                               return openWindow(request.formName, request.caption);
                                                           },
                                                           {}});
    // Counting starts once the menus are built and the opener is registered, so only statements
    // caused by the click are counted.
    support::RoundTrips trips(module->SysConnect.rawHandle());
    main->MenuItemClick(built);
    // Read right after the click, before other code can add to it. One round trip is allowed, and
    // a failure prints the statements.
    const int count = trips.count();
    UnregisterFormWindowClass(QStringLiteral("TF_insert"));
    EXPECT_EQ(count, 1) << trips.statements();
    ASSERT_NE(main->activeMdiChild(), nullptr);
    EXPECT_EQ(main->activeMdiChild()->objectName(), QStringLiteral("fPurchaseOrders"));
}

TEST_F(ShellMenuClick, ClosingADataWindowFreesItAndBringsBackBarAndPanel)
{
    QPointer<Tf_basic> window = openWindow(QStringLiteral("fPurchaseOrders"), QStringLiteral("採購訂單"));
    main->cb->hide();
    // Taken out of the maximised state, so that wsMaximized below proves that closing the window
    // restored the panel.
    pic->setFormWindowState(TForm::wsNormal);
    window->close();
    support::flushEvents();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(main->cb->isVisibleTo(main));
    EXPECT_EQ(pic->formWindowState(), TForm::wsMaximized);

    // a window that refuses in its close handler stays, and so does the look
    QPointer<Tf_basic> stubborn = openWindow(QStringLiteral("fSalesOrders"), QStringLiteral("銷售訂單"));
    // caNone cancels the close, so the window is not freed and the hidden bar must stay hidden.
    stubborn->setOnClose([](TForm*, TForm::CloseAction& action) { action = TForm::caNone; });
    main->cb->hide();
    stubborn->close();
    support::flushEvents();
    EXPECT_FALSE(stubborn.isNull());
    EXPECT_FALSE(main->cb->isVisibleTo(main));
}

TEST_F(ShellMenuClick, TheSwitcherListsTheWindowsAndShowsTheBarOnlyForThePanel)
{
    QPointer<Tf_basic> po = openWindow(QStringLiteral("fPurchaseOrders"), QStringLiteral("採購訂單"));
    QPointer<Tf_basic> so = openWindow(QStringLiteral("fSalesOrders"), QStringLiteral("銷售訂單"));
    EXPECT_EQ(main->Lbform->text(), QStringLiteral("系統控制面板"));

    main->LbformDropDown();
    QStringList expected;
    for (TForm* child : main->mdiChildren())
        expected << child->caption();
    EXPECT_EQ(main->Lbform->items(), expected);
    EXPECT_EQ(expected.first(), QStringLiteral("銷售訂單"));
    EXPECT_EQ(main->Lbform->itemIndex(), 0);

    const int panelIndex = main->Lbform->items().indexOf(QStringLiteral("系統控制面板"));
    // Setting the index by code is followed by a direct call of LbformChange, which stands for the
    // user's choice in the list.
    main->Lbform->setItemIndex(panelIndex);
    main->LbformChange();
    EXPECT_EQ(main->activeMdiChild(), pic.data());
    EXPECT_TRUE(main->cb->isVisibleTo(main));

    main->LbformDropDown();
    EXPECT_EQ(main->Lbform->items().first(), QStringLiteral("系統控制面板"));
    // Activating the panel moved it to the front of the list, so positions from the first
    // drop-down no longer hold and the index is looked up again.
    main->Lbform->setItemIndex(main->Lbform->items().indexOf(QStringLiteral("採購訂單")));
    main->LbformChange();
    EXPECT_EQ(main->activeMdiChild(), po.data());
    EXPECT_EQ(po->formWindowState(), TForm::wsMaximized);
    EXPECT_FALSE(main->cb->isVisibleTo(main));
}

TEST_F(ShellMenuClick, ClosingTheMainWindowAsksFirst)
{
    // With Cancel the window stays open, so the same main can be closed again below with OK.
    prompts.answer(ui::mrCancel, QStringLiteral("確定要退出本系統嗎?"));
    main->close();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(prompts.shown().last().caption, QStringLiteral("Erp管理系統"));
    prompts.answer(ui::mrOk, QStringLiteral("確定要退出本系統嗎?"));
    main->close();
    support::flushEvents();
    // The accepted close has freed the window. TearDown then deletes a null pointer, which does
    // nothing.
    EXPECT_TRUE(main.isNull());
}
