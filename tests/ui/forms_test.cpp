/*
 * Checks forms and the application object around them: MDI order and closing, key preview, modal
 * results, idle processing, hints, the screen cursor and window flags. The MDI tests rely on a
 * fixture whose main frame exists before any child is made, since children attach to it without
 * being told which frame to use. Close queries and key handlers answer through reference
 * parameters, which the tests set to refuse a close or swallow a key. Settings of TApplication
 * outlast a form, so tests that install a hint class or modal observer undo it at the end.
 */
#include "taction.h"
#include "tactionlist.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tform.h"
#include "thintwindow.h"
#include "uievents.h"

#include <QHelpEvent>
#include <QScreen>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Needs the fixture's frame to exist already. The last child shown becomes the front one, so the
// order of calls to this helper matters to tests that look at the child order.
TForm* mdiChild(const QString& name)
{
    auto* f = createForm<TForm>();
    f->setObjectName(name);
    f->setCaption(name);
    f->setFormStyle(TForm::fsMDIChild);
    f->show();
    return f;
}

// Widens the calculated rectangle by 60 pixels, so that a test can tell from the hint's width that
// the override was really used.
class RecordingHint : public THintWindow {
public:
    QRect calcHintRect(int maxWidth, const QString& hint) const override
    {
        QRect r = THintWindow::calcHintRect(maxWidth, hint);
        r.setWidth(r.width() + 60);
        return r;
    }
};

} // namespace

class UiForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = createForm<TForm>();
        frame->setObjectName(QStringLiteral("main"));
        frame->setFormStyle(TForm::fsMDIForm);
        frame->resize(900, 700);
        frame->show();
    }
    void TearDown() override
    {
        // Deleting rather than closing matters: a child may still refuse its close query, which
        // would keep the frame open. The flush then handles pending events here instead of in the
        // next test.
        delete frame;
        support::flushEvents();
    }
    TForm* frame = nullptr;
};

TEST_F(UiForms, MdiChildrenInFrameOrderAndBroughtForward)
{
    TForm* a = mdiChild(QStringLiteral("fa"));
    TForm* b = mdiChild(QStringLiteral("dfb"));
    ASSERT_TRUE(a->subWindow());
    EXPECT_EQ(a->subWindow()->mdiArea(), frame->mdiArea());
    EXPECT_EQ(frame->mdiChildCount(), 2);
    // Children are indexed from front to back, so index 0 changes whenever another one is brought
    // forward.
    EXPECT_EQ(frame->mdiChild(0), b); // the last shown is in front

    a->bringToFront();
    EXPECT_EQ(frame->activeMdiChild(), a);
    EXPECT_EQ(frame->mdiChild(0), a);
    a->setFormWindowState(TForm::wsMaximized);
    EXPECT_EQ(a->formWindowState(), TForm::wsMaximized);

    // the application's forms in creation order, so code can walk them from the last
    const QList<TForm*> forms = TApplication::forms();
    // Other forms may be alive before the fixture's, so only the last three entries are compared;
    // the size check keeps the start index from going negative. Bringing a forward has changed the
    // MDI order but must not change this one.
    ASSERT_GE(forms.size(), 3);
    EXPECT_EQ(forms.mid(forms.size() - 3), (QList<TForm*>{frame, a, b}));
    EXPECT_EQ(TApplication::mdiFrame(), frame);
}

TEST_F(UiForms, FreedOnCloseAndCloseQuery)
{
    TForm* a = mdiChild(QStringLiteral("a"));
    TForm* b = mdiChild(QStringLiteral("b"));
    // Both the form and the MDI window around it must be gone after the close, so both are watched
    // through guarded pointers.
    QPointer<TForm> gone = b;
    QPointer<QMdiSubWindow> frameOfB = b->subWindow();
    QStringList steps;
    b->setOnCloseQuery([&](TForm*, bool& canClose) { steps << QStringLiteral("query"); canClose = true; });
    // The handler overrides the default action, which for an MDI child is to minimise, as the
    // second half of the test shows.
    b->setOnClose([&](TForm*, TForm::CloseAction& action) {
        steps << QStringLiteral("close");
        action = TForm::caFree;
    });
    b->setOnDestroy([&](TForm*) { steps << QStringLiteral("destroy"); });
    EXPECT_TRUE(b->close());
    support::flushEvents();
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(frameOfB.isNull());
    EXPECT_EQ(steps, (QStringList{QStringLiteral("query"), QStringLiteral("close"), QStringLiteral("destroy")}));
    EXPECT_FALSE(TApplication::forms().contains(gone.data()));
    EXPECT_EQ(frame->mdiChildCount(), 1);

    // an MDI child closes to minimised by default, and a refused close keeps it
    a->close();
    support::flushEvents();
    EXPECT_EQ(a->formWindowState(), TForm::wsMinimized);
    a->setFormWindowState(TForm::wsNormal);
    // This refusal stays installed, and it is what makes the frame's own close fail at the end of
    // the test.
    a->setOnCloseQuery([](TForm*, bool& canClose) { canClose = false; });
    EXPECT_FALSE(a->close());
    EXPECT_TRUE(a->isVisible());

    // the frame asks its children before it closes
    EXPECT_FALSE(frame->close());
}

TEST_F(UiForms, KeyPreviewSeesTheControlsKeysFirst)
{
    TForm form;
    form.setKeyPreview(true);
    auto* edit = new TEdit(form.client());
    QList<int> seen;
    // Setting key to 0 swallows it: X is seen by the form but never reaches the edit, while Y
    // passes through and is typed.
    form.setOnKeyDown([&](TForm*, int& key, Qt::KeyboardModifiers) {
        seen << key;
        if (key == Qt::Key_X)
            key = 0;
    });
    form.show();
    form.activateWindow();
    // Keyboard focus needs an active window, so setFocus comes only after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_X);
    QTest::keyClick(edit, Qt::Key_Y);
    EXPECT_EQ(seen, (QList<int>{Qt::Key_X, Qt::Key_Y}));
    EXPECT_EQ(edit->text(), QStringLiteral("y"));

    form.setKeyPreview(false);
    seen.clear();
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(edit->text(), QStringLiteral("yx"));
}

// Enter on the focused button presses it, on a modal dialog too, and also when the form previews
// keys; a key preview that swallows Enter keeps it from the button.
TEST_F(UiForms, EnterPressesTheFocusedButton)
{
    // One row of the table: whether the form previews keys, whether its handler swallows Return,
    // the key sent, and the clicks expected from it.
    struct Case {
        bool preview;
        bool swallow;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int clicks;
    };
    const Case cases[] = {
        {false, false, Qt::Key_Return, Qt::NoModifier, 1},
        {true, false, Qt::Key_Return, Qt::NoModifier, 1},
        {true, false, Qt::Key_Enter, Qt::KeypadModifier, 1},
        {false, false, Qt::Key_Space, Qt::NoModifier, 1},
        {true, true, Qt::Key_Return, Qt::NoModifier, 0},
        {false, false, Qt::Key_Return, Qt::ControlModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "preview " << c.preview << " swallow " << c.swallow << " key " << c.key);
        TForm form;
        form.setKeyPreview(c.preview);
        if (c.swallow)
            form.setOnKeyDown([](TForm*, int& key, Qt::KeyboardModifiers) {
                if (key == Qt::Key_Return)
                    key = 0;
            });
        auto* edit = new TEdit(form.client());
        auto* button = new TBitBtn(form.client());
        button->setCaption(QStringLiteral("確定"));
        button->move(0, 40);
        int clicks = 0;
        QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        button->setFocus();
        QTest::keyClick(button, c.key, c.modifiers);
        EXPECT_EQ(clicks, c.clicks);
        // The counter is not reset, so an unchanged value proves that the same key sent to the
        // edit pressed nothing.
        edit->setFocus();
        QTest::keyClick(edit, c.key, c.modifiers);
        EXPECT_EQ(clicks, c.clicks) << "Enter in an edit presses no button";
    }

    // on a modal dialog Enter on a button with a modal result closes it with that result
    TForm dialog;
    auto* ok = new TBitBtn(dialog.client());
    ok->setKind(TBitBtn::bkOK);
    auto* cancel = new TBitBtn(dialog.client());
    cancel->setKind(TBitBtn::bkCancel);
    cancel->move(0, 40);
    // showModal blocks until the dialog closes, so the key has to be sent from this observer,
    // which runs while the dialog is up. Cancel is focused although an OK button exists, so the
    // result shows that the focused button wins.
    const auto observer = TForm::setModalObserver([&](TForm*) {
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.showModal(), ui::mrCancel);
    // Puts the previous observer back; the one above refers to the local cancel button and must
    // not outlive it.
    TForm::setModalObserver(observer);
}

TEST(UiApplication, IdleRunsOnceTheQueueDrainsAndUpdatesActions)
{
    TActionList list;
    auto* action = new TAction(&list);
    int updates = 0;
    action->setOnUpdate([&](TAction*) { ++updates; });
    QStringList order;
    QObject context;
    TApplication::onIdle(&context, [&] { order << QStringLiteral("idle"); });

    // A direct call runs the action updates and the idle callback at once, which is why order is
    // cleared before the queued calls are posted.
    TApplication::doIdle();
    EXPECT_EQ(updates, 1);
    order.clear();
    for (int i = 0; i < 3; ++i)
        QMetaObject::invokeMethod(&context, [&order, i] { order << QString::number(i); }, Qt::QueuedConnection);
    support::runEventLoop(50);
    ASSERT_GE(order.size(), 4);
    EXPECT_EQ(order.mid(0, 4), (QStringList{"0", "1", "2", "idle"})); // after all three, not between
    EXPECT_GE(updates, 2);

    // with nothing to handle, idle does not run again
    order.clear();
    // Only the timer fires in this loop. An idle that kept rescheduling itself would be counted
    // many times in 100 ms; a single run is tolerated.
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_LE(order.count(QStringLiteral("idle")), 1);
}

TEST(UiApplication, HintWindowClassTakesEveryToolTip)
{
    QWidget w;
    w.resize(100, 50);
    w.setToolTip(QStringLiteral("窗體切換器"));
    w.show();
    TApplication::setHintWindowClass<RecordingHint>();
    QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), w.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&w, &tip);
    THintWindow* hint = ui::AppEvents::instance()->hintWindow();
    ASSERT_TRUE(hint);
    EXPECT_STREQ(hint->metaObject()->className(), "THintWindow"); // RecordingHint has no Q_OBJECT of its own
    EXPECT_TRUE(dynamic_cast<RecordingHint*>(hint));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->hint(), QStringLiteral("窗體切換器"));
    // The qualified call bypasses the override and gives the plain width, to which the 60 extra
    // pixels are added.
    EXPECT_EQ(hint->width(), hint->THintWindow::calcHintRect(600, hint->hint()).width() + 60);

    hint->hide();
    ui::setShowHint(&w, false);
    QApplication::sendEvent(&w, &tip);
    EXPECT_FALSE(hint->isVisible());
    // The hint class is set for the whole application, so it is removed before other tests run.
    TApplication::clearHintWindowClass();
}

TEST(UiApplication, ScreenCursorAndTitle)
{
    TApplication::setTitle(QStringLiteral("Erp管理系統"));
    EXPECT_EQ(TApplication::title(), QStringLiteral("Erp管理系統"));
    {
        // The guard covers this block only. The cursor is changed again inside it, and leaving the
        // block must still bring back the default with no override left in Qt.
        ui::CursorGuard wait(TApplication::Cursor::SQLWait);
        ASSERT_TRUE(QGuiApplication::overrideCursor());
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        TApplication::setScreenCursor(TApplication::Cursor::HourGlass);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(TApplication::screenCursor(), TApplication::Cursor::Default);
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST(UiFormStyles, BorderIconsStylesAndPositionBecomeWindowSettings)
{
    const struct {
        TForm::FormStyle style;
        TForm::BorderStyle border;
        int icons;
        Qt::WindowFlags present;
        Qt::WindowFlags absent;
    } table[] = {
        {TForm::fsNormal, TForm::bsSizeable, TForm::biSystemMenu | TForm::biMinimize | TForm::biMaximize,
         Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint, Qt::WindowStaysOnTopHint},
        {TForm::fsNormal, TForm::bsSizeable, 0, {}, Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint},
        {TForm::fsStayOnTop, TForm::bsToolWindow, 0, Qt::Tool, Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint},
        {TForm::fsNormal, TForm::bsDialog, TForm::biSystemMenu | TForm::biMaximize, Qt::WindowCloseButtonHint,
         Qt::WindowMaximizeButtonHint},
        {TForm::fsNormal, TForm::bsNone, TForm::biSystemMenu, Qt::FramelessWindowHint, {}},
    };
    for (const auto& c : table) {
        TForm form;
        form.setFormStyle(c.style);
        form.setBorderStyle(c.border);
        form.setBorderIcons(c.icons);
        const Qt::WindowFlags flags = form.windowFlags();
        // All bits of present must be set, not just some: Qt::Tool is a combination that includes
        // the plain window bit, so a non-zero test would accept an ordinary window. In the dialog
        // row the border style wins over the icons, and the maximise button stays absent although
        // it was asked for.
        EXPECT_EQ(flags & c.present, c.present) << int(c.border) << "/" << c.icons;
        EXPECT_EQ(flags & c.absent, Qt::WindowFlags()) << int(c.border) << "/" << c.icons;
    }

    TForm centred;
    centred.setPosition(TForm::poScreenCenter);
    // The size is set after the position mode, so centring has to use this later size. The
    // tolerance of 2 is the sum of both axes and leaves room for rounding with odd sizes.
    centred.resize(423, 251);
    centred.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((centred.geometry().center() - screen.center()).manhattanLength(), 2);

    TForm placed;
    placed.setBounds(470, 39, 328, 495);
    placed.show();
    EXPECT_EQ(placed.left(), 470);
    EXPECT_EQ(placed.formWidth(), 328);
}
