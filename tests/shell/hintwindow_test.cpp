/*
 * Checks the elliptic hint window on its own and then as the application's hint window class. A
 * hint is shown in two steps: calcHintRect measures the text, and activateHint takes that
 * rectangle moved to the wanted point, enlarges it, cuts the window to an ellipse and keeps it on
 * the screen. The last test goes through PrepareApplication and a tool-tip event instead of
 * calling the window directly.
 */
#include "programentry.h"
#include "tf_hintwindow.h"

#include "tapplication.h"
#include "tbutton.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

TEST(ShellHintWindow, TheEllipseIsWiderAndTallerThanTheTextAndReplacedByTheNextHint)
{
    TF_HintWindow hint;
    EXPECT_TRUE(hint.appliedRegion().isEmpty());
    EXPECT_TRUE(hint.windowFlags() & Qt::FramelessWindowHint);
    // the desktop's tool-tip font and colours, not a font and colours of its own
    EXPECT_EQ(hint.font(), QToolTip::font());
    const QColor base = QToolTip::palette().color(QPalette::ToolTipBase);
    const QColor ink = QToolTip::palette().color(QPalette::ToolTipText);

    const QString text = QStringLiteral("採購訂單");
    // 600 is the greatest width allowed for the text. The rectangle is then moved to (100, 200),
    // which must come back as the window's top left corner.
    const QRect needed = hint.calcHintRect(600, text).translated(100, 200);
    hint.activateHint(needed, text);
    const int www = QFontMetrics(hint.font()).horizontalAdvance(QStringLiteral("WWW"));
    // The window is wider than the text by the width of "WWW" plus 60, and taller by 35. A text of
    // 80 by 20 with a "WWW" of 30 would give a window of 170 by 55.
    EXPECT_EQ(hint.geometry(), QRect(100, 200, needed.width() + www + 60, needed.height() + 35));
    EXPECT_EQ(hint.appliedRegion(), QRegion(0, 0, hint.width(), hint.height(), QRegion::Ellipse));
    EXPECT_EQ(hint.mask(), hint.appliedRegion());
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.hint(), text);

    // painted in the tool-tip colours, the text inside the ellipse
    const QImage face = hint.grab().toImage();
    // In the middle column the ellipse reaches up to the window's edge, so 4 pixels down is
    // already inside it, and the background colour shows there.
    EXPECT_EQ(face.pixelColor(hint.width() / 2, 4), base);
    bool inked = false;
    // Searches the middle half of the width, from the text's top to 4 pixels above the bottom, and
    // stops at the first pixel that has exactly the text colour.
    for (int y = TF_HintWindow::kTextTop; y < hint.height() - 4 && !inked; ++y)
        for (int x = hint.width() / 4; x < hint.width() * 3 / 4 && !inked; ++x)
            inked = face.pixelColor(x, y) == ink;
    EXPECT_TRUE(inked);

    // A copy of the first mask, so that the next hint can be shown to replace the shape and not
    // merely add to it.
    const QRegion first = hint.mask();
    const QString longer = QStringLiteral("聯  查  單  據 (Ctrl+B)");
    const QRect second = hint.calcHintRect(600, longer).translated(10, 20);
    hint.activateHint(second, longer);
    EXPECT_EQ(hint.size(), QSize(second.width() + www + 60, second.height() + 35));
    EXPECT_EQ(hint.mask(), QRegion(0, 0, hint.width(), hint.height(), QRegion::Ellipse));
    EXPECT_NE(hint.mask(), first);
}

// A hint asked for near an edge of the screen (the bottom tool bar's) is whole on the screen:
// above its point at the bottom edge, moved in at the right edge; its size stays.
TEST(ShellHintWindow, HintsNearTheScreensEdgesStayOnTheScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The available area leaves out what the desktop keeps for itself, such as a task bar, so a
    // hint must stay clear of that too.
    const QRect area = screen->availableGeometry();
    TF_HintWindow hint;
    const QString text = QStringLiteral("導出Excel");
    const QRect needed = hint.calcHintRect(600, text);
    const int www = QFontMetrics(hint.font()).horizontalAdvance(QStringLiteral("WWW"));
    const QSize size(needed.width() + www + 60, needed.height() + 35);
    const struct {
        const char* where;
        QPoint mouse;
    } cases[] = {
        {"bottom edge", QPoint(area.left() + 100, area.bottom() - 5)},
        {"bottom right corner", QPoint(area.right() - 5, area.bottom() - 5)},
        {"right edge", QPoint(area.right() - 5, area.top() + 100)},
        {"inside", QPoint(area.left() + 100, area.top() + 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // the application asks for the rectangle 20 pixels below the mouse
        hint.activateHint(needed.translated(c.mouse + QPoint(0, 20)), text);
        // Near an edge the hint may be moved but not squeezed. At the bottom edge the mouse is 5
        // pixels above the limit, so the asked point lies 15 pixels below it and the whole hint
        // has to go above the mouse.
        EXPECT_EQ(hint.size(), size);
        EXPECT_TRUE(area.contains(hint.geometry())) << hint.geometry().x() << "," << hint.geometry().y();
        EXPECT_FALSE(hint.geometry().contains(c.mouse)) << "the hint must not cover the mouse";
    }
    hint.activateHint(needed.translated(area.left() + 100, area.top() + 120), text);
    EXPECT_EQ(hint.geometry().topLeft(), QPoint(area.left() + 100, area.top() + 120)) << "inside it stays put";
}

TEST(ShellHintWindow, InstalledAsTheHintWindowClassItShowsEveryToolTip)
{
    // as program entry installs it
    PrepareApplication();
    QWidget window;
    auto* button = new TButton(&window);
    button->setHint(QStringLiteral("確定"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The tool-tip event is sent by hand, so the test does not wait for the mouse to rest. It
    // carries the point both within the button and on the screen.
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(button, &event);
    auto* shown = qobject_cast<TF_HintWindow*>(ui::AppEvents::instance()->hintWindow());
    // The cast gives null when no hint window exists or when it is of another class, so this line
    // also proves that the installed class was used.
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->hint(), QStringLiteral("確定"));
    // The class was set for the whole application, so it is cleared again for the tests that
    // follow in the same process.
    TApplication::clearHintWindowClass();
}
