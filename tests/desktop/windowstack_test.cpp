// The client's windows as the frame stacks them: opening and switching windows of every kind
// settles after a few activations and title changes, and then stays still.

#include "mainwindowfixture.h"

#include "documentwindows.h"
#include "tf_insert.h"
#include "tf_singbasic.h"

#include "tf_err.h"
#include "tf_fielddefine.h"
#include "tf_report.h"
#include "tf_showresult.h"
#include "tf_sql.h"
#include "tf_sysmask.h"

#include "dialogowner.h"
#include "modalscript.h"
#include "prompts.h"
#include "roundtrips.h"
#include "tapplication.h"
#include "tcombobox.h"
#include "tmenuitem.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

namespace {

// Counts the title changes of the client's top-level windows and the frame's sub-window
// activations while it lives.
class StackCounter : public QObject {
public:
    explicit StackCounter(Tmain* main)
    {
        qApp->installEventFilter(this);
        connect(main->mdiArea(), &QMdiArea::subWindowActivated, this, [this] { ++activations; });
    }
    ~StackCounter() override { qApp->removeEventFilter(this); }

    void reset() { titles = activations = 0; }

    int titles = 0;
    int activations = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowTitleChange && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            ++titles;
        return false;
    }
};

class WindowStack : public shelltest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        RegisterDocumentWindows();
        loginAs("admin");
        createPanel();
        main->activateWindow();
        support::runEventLoop(50);
    }

    void TearDown() override
    {
        delete CurrentEntryWindow();
        for (TForm* child : main->mdiChildren())
            if (child != pic.data())
                delete child;
        MainWindowTest::TearDown();
    }

    // A menu item of the installation, as the built menus hold it.
    TMenuItem* item(const char* name)
    {
        auto* it = new TMenuItem(main);
        it->setObjectName(QString::fromLatin1(name));
        it->setTag(tagOf(name));
        it->setCaption(QString::fromStdString(db.scalar(std::string("select trim(caption) from Sysmenu where name = '") + name + "'")));
        return it;
    }

    TForm* child(const char* formName) const
    {
        for (TForm* form : main->mdiChildren())
            if (form->objectName() == QLatin1String(formName) || form->objectName() == QLatin1String("d") + QLatin1String(formName))
                return form;
        return nullptr;
    }
};

// Opening a window of every kind, the entry window of a list, and switching between them with
// the window list: each step activates a window a few times at most and then nothing moves.
TEST_F(WindowStack, OpeningAndSwitchingWindowsSettles)
{
    StackCounter counter(main);
    const struct Step {
        const char* what;
        std::function<void()> run;
    } steps[] = {
        {"customer list", [&] { main->MenuItemClick(item("Customers")); }},
        {"sales orders", [&] { main->MenuItemClick(item("SalesOrders")); }},
        {"sales approval", [&] { main->MenuItemClick(item("SalesApproval")); }},
        {"stock inquiry", [&] { main->MenuItemClick(item("StockInquiry")); }},
        {"stock movements", [&] { main->MenuItemClick(item("StockMovements")); }},
        {"bill-of-materials report", [&] { main->MenuItemClick(item("BomReport")); }},
        {"month-end closing", [&] { main->MenuItemClick(item("MonthEndClosing")); }},
        {"customer list again", [&] { main->MenuItemClick(item("Customers")); }},
        {"customer entry window",
         [&] {
             auto* list = qobject_cast<TF_insert*>(child("fCustomers"));
             ASSERT_TRUE(list);
             list->DetailClick();
             ASSERT_TRUE(CurrentEntryWindow());
         }},
        {"entry window closed", [&] { CurrentEntryWindow()->close(); }},
        {"window list: stock inquiry",
         [&] {
             main->LbformDropDown();
             ASSERT_TRUE(child("fStockInquiry"));
             const int index = main->Lbform->items().indexOf(child("fStockInquiry")->caption());
             ASSERT_GE(index, 0);
             main->Lbform->setItemIndex(index);
             main->LbformChange();
         }},
        {"window list: the control panel",
         [&] {
             main->LbformDropDown();
             main->Lbform->setItemIndex(main->Lbform->items().indexOf(pic->caption()));
             main->LbformChange();
         }},
        {"panel button after the panel", [&] { main->MenuItemClick(item("SalesApproval")); }},
        {"a list closed", [&] { child("fSalesApproval")->close(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        counter.reset();
        step.run();
        support::runEventLoop(150);
        EXPECT_LE(counter.activations, 4);
        EXPECT_LE(counter.titles, 12);
        // settled: a quiet while changes nothing
        counter.reset();
        support::runEventLoop(150);
        EXPECT_EQ(counter.activations, 0);
        EXPECT_EQ(counter.titles, 0);
    }
}

// Every dialog stands in front of the window that opened it, as a window transient for it, and
// no window of the client is kept above other programs' windows: the entry window stands in
// front of the main window only.
TEST_F(WindowStack, DialogsAreTransientForTheirOpenerAndNothingStaysOnTop)
{
    main->MenuItemClick(item("Customers"));
    support::runEventLoop(50);
    auto* list = qobject_cast<TF_insert*>(child("fCustomers"));
    ASSERT_TRUE(list);
    list->DetailClick();
    QPointer<TForm> entry = CurrentEntryWindow();
    ASSERT_TRUE(entry);
    support::runEventLoop(50);
    EXPECT_FALSE(entry->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(ui::transientOwner(entry), main.data());
    entry->activateWindow();
    support::runEventLoop(20);

    const struct Dialog {
        const char* what;
        std::function<void()> open;
    } dialogs[] = {
        {"error dialog", [&] { static_cast<Tf_basic*>(entry.data())->LogAndShowError(std::runtime_error("fault")); }},
        {"administrator check", [&] { AskAdminPassword(module->SysConnect); }},
        {"lookup", [&] { std::unique_ptr<TF_sql>(createForm<TF_sql>(entry->window()))->showModal(); }},
        {"report manager", [&] { PrintThroughReportManager(nullptr, nullptr, QStringLiteral("title")); }},
        {"field definer", [&] { std::unique_ptr<Tf_fielddefine>(createForm<Tf_fielddefine>(entry.data()))->showModal(); }},
        {"design result", [&] { std::unique_ptr<Tf_ShowResult>(createForm<Tf_ShowResult>())->showModal(); }},
    };
    for (const Dialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.what);
        bool seen = false;
        support::ModalScript script;
        script.then([&](TForm& form) {
            seen = true;
            EXPECT_EQ(ui::transientOwner(&form), entry.data());
            EXPECT_FALSE(form.windowFlags() & Qt::WindowStaysOnTopHint);
            EXPECT_TRUE(form.windowType() == Qt::Dialog || form.windowType() == Qt::Tool);
            form.setModalResult(ui::mrCancel);
        });
        dialog.open();
        EXPECT_TRUE(seen);
        support::runEventLoop(20);
        EXPECT_EQ(QApplication::activeWindow(), entry.data());
    }

    // a message box through the platform's own prompts is a child of the window it speaks for
    ui::Prompts* scripted = ui::Prompts::install(nullptr);
    QWidget* boxOwner = nullptr;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxOwner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            EXPECT_FALSE(box->windowFlags() & Qt::WindowStaysOnTopHint);
            box->reject();
        }
    });
    ui::Prompts::confirm(QStringLiteral("數據已經修改,是否保存?"));
    ui::Prompts::install(scripted);
    EXPECT_EQ(boxOwner, entry.data());
}

// Esc closes a dialog from whichever of its controls has the keyboard: a box, a choice, a button.
TEST_F(WindowStack, EscClosesTheDialogsFromEveryKindOfControl)
{
    const struct Dialog {
        const char* what;
        std::function<void()> open;
    } dialogs[] = {
        {"regional settings", [&] { main->ToolButton6Click(); }},
        {"report manager", [&] { PrintThroughReportManager(nullptr, nullptr, QStringLiteral("title")); }},
    };
    const struct Target {
        const char* what;
        std::function<bool(const QWidget*)> is;
    } targets[] = {
        {"a box", [](const QWidget* w) { return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w); }},
        {"a choice", [](const QWidget* w) { return qobject_cast<const QRadioButton*>(w) || qobject_cast<const QCheckBox*>(w); }},
        {"a button", [](const QWidget* w) { return qobject_cast<const QPushButton*>(w) != nullptr; }},
    };
    for (const Dialog& dialog : dialogs) {
        for (const Target& target : targets) {
            SCOPED_TRACE(std::string(dialog.what) + ", " + target.what);
            bool escaped = false;
            support::ModalScript script;
            script.then([&](TForm& form) {
                QWidget* control = nullptr;
                for (QWidget* w : form.findChildren<QWidget*>())
                    if (target.is(w) && w->isVisibleTo(&form) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                        control = w;
                        break;
                    }
                if (!control) {
                    escaped = true; // the dialog has none of that kind
                    form.setModalResult(ui::mrCancel);
                    return;
                }
                control->setFocus();
                support::runEventLoop(10);
                QWidget* focus = QApplication::focusWidget();
                if (!focus || !form.isAncestorOf(focus)) {
                    ADD_FAILURE() << "the focus is not in the dialog";
                    form.setModalResult(ui::mrCancel);
                    return;
                }
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(focus, &press);
                escaped = !form.isVisible() || form.modalResult() != ui::mrNone;
                if (!escaped)
                    form.setModalResult(ui::mrCancel);
            });
            dialog.open();
            EXPECT_TRUE(escaped);
        }
    }
}

// A window the clerk opens takes the keyboard: a list its grid, a window with a condition panel
// its first box, an entry window its first field; a closed entry window gives the keyboard
// back to the main window. Nothing takes it away afterwards.
TEST_F(WindowStack, AnOpenedWindowTakesTheKeyboard)
{
    const auto focusIn = [](const QWidget* window) {
        const QWidget* focus = QApplication::focusWidget();
        return focus && (focus == window || window->isAncestorOf(focus));
    };
    const struct Case {
        const char* item;
        const char* window;
        bool typing; // the focus is on a control that takes typing, else on a list (or on the control the window chose)
    } cases[] = {
        {"Customers", "fCustomers", false},
        {"StockInquiry", "fStockInquiry", false},
        {"StockMovements", "fStockMovements", false},
        {"SalesApproval", "fSalesApproval", false},
        {"Customers", "fCustomers", false}, // brought forward again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        main->MenuItemClick(item(c.item));
        support::runEventLoop(80);
        TForm* window = child(c.window);
        ASSERT_TRUE(window);
        EXPECT_TRUE(focusIn(window));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        if (c.typing)
            EXPECT_TRUE(qobject_cast<QLineEdit*>(focus) || qobject_cast<QComboBox*>(focus)) << focus->metaObject()->className();
        else
            EXPECT_TRUE(qobject_cast<QAbstractItemView*>(focus)) << focus->metaObject()->className();
    }

    auto* list = qobject_cast<TF_insert*>(child("fCustomers"));
    ASSERT_TRUE(list);
    list->TbeditClick();
    support::runEventLoop(80);
    QPointer<TForm> entry = CurrentEntryWindow();
    ASSERT_TRUE(entry);
    EXPECT_EQ(QApplication::activeWindow(), entry.data());
    EXPECT_TRUE(focusIn(entry));
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->isReadOnly());

    entry->close();
    support::runEventLoop(80);
    EXPECT_EQ(QApplication::activeWindow(), main.data());
    EXPECT_TRUE(focusIn(list));
}

// A procedure window whose one parameter is read-only still has the keyboard: its keys reach it
// (Esc closes it) without a click.
TEST_F(WindowStack, AProcedureWindowWhoseOnlyParameterIsReadOnlyTakesTheKeyboard)
{
    db.exec("update SysFont set readonly='Y' where formname='fOpenPurchaseOrders' and tablename='sp' and fieldname='@supp_code'");
    main->MenuItemClick(item("OpenPurchaseOrders"));
    support::runEventLoop(80);
    QPointer<TForm> window = child("fOpenPurchaseOrders");
    ASSERT_TRUE(window);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(focus == window.data() || window->isAncestorOf(focus)) << focus->metaObject()->className();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
    support::runEventLoop(50);
    EXPECT_TRUE(!window || !window->isVisible());
}

// The main menu's keys reach the client's every window: with an entry window (a window of its
// own) active, a menu item's key opens its list as from the main window.
TEST_F(WindowStack, TheMenusKeysReachAnEntryWindow)
{
    buildMenusOf(QStringLiteral("Purchasing"));
    TMenuItem* orders = menuItem("PurchaseOrders");
    ASSERT_TRUE(orders);
    ASSERT_FALSE(orders->shortcut().isEmpty());
    main->MenuItemClick(item("Customers"));
    support::runEventLoop(80);
    auto* list = qobject_cast<TF_insert*>(child("fCustomers"));
    ASSERT_TRUE(list);
    list->TbeditClick();
    support::runEventLoop(80);
    QPointer<TForm> entry = CurrentEntryWindow();
    ASSERT_TRUE(entry);
    ASSERT_EQ(QApplication::activeWindow(), entry.data());
    ASSERT_FALSE(child("fPurchaseOrders"));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && entry->isAncestorOf(focus));
    const QKeyCombination key = orders->shortcut()[0];
    QTest::keyClick(focus, key.key(), key.keyboardModifiers());
    support::runEventLoop(80);
    EXPECT_TRUE(child("fPurchaseOrders"));
}

// The window list names the open windows with the active one chosen: a closed window leaves
// it; choosing the control panel in it brings the panel forward, maximised, with the group bar.
TEST_F(WindowStack, TheWindowListFollowsTheWindowsAndBringsThePanelForward)
{
    main->MenuItemClick(item("Customers"));
    main->MenuItemClick(item("StockInquiry"));
    support::runEventLoop(80);
    TForm* inquiry = child("fStockInquiry");
    ASSERT_TRUE(inquiry);
    const QString closed = inquiry->caption();
    EXPECT_EQ(main->Lbform->text(), closed);

    inquiry->close();
    support::runEventLoop(80);
    EXPECT_FALSE(main->Lbform->items().contains(closed));
    ASSERT_TRUE(main->activeMdiChild());
    EXPECT_EQ(main->Lbform->text(), main->activeMdiChild()->caption());

    main->MenuItemClick(item("Customers"));
    support::runEventLoop(80);
    EXPECT_EQ(main->Lbform->text(), child("fCustomers")->caption());
    main->LbformDropDown();
    const int panel = main->Lbform->items().indexOf(pic->caption());
    ASSERT_GE(panel, 0);
    main->Lbform->setItemIndex(panel);
    main->LbformChange();
    support::runEventLoop(80);
    EXPECT_EQ(main->activeMdiChild(), pic.data());
    EXPECT_EQ(pic->formWindowState(), TForm::wsMaximized);
    EXPECT_TRUE(main->cb->isVisibleTo(main));
    EXPECT_EQ(main->Lbform->text(), pic->caption());
}

} // namespace
