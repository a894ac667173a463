/*
 * Exercises design-mode editing and drag and drop with simulated mouse input and direct calls,
 * then checks geometry, parents and callbacks. A point in a control maps to a zone, and a control
 * with the design flag is moved or resized by the zone that was pressed. Docking and dropping
 * share one DragManager: a drag starts with beginDrag, or with the mouse on a control set to
 * automatic mode, and endDrag takes a screen point and returns the widget that accepted the drop,
 * or null. Positions are checked in the target's own coordinates, hence the calls to mapToGlobal.
 */
#include "designgrip.h"
#include "designhittest.h"
#include "dragmanager.h"
#include "timage.h"
#include "tlabel.h"
#include "tedit.h"
#include "tpanel.h"
#include "tscrollbox.h"
#include "ttreeview.h"
#include "uievents.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using ui::HitZone;

TEST(UiHitTest, EightFivePixelZonesAndTheInsideMoves)
{
    // For this size the left and top strips cover 0 to 4, while the right strip begins at x 96 and
    // the bottom one at y 36, so 95 and 35 still count as inside. A corner needs both of its
    // strips: (4, 4) is TopLeft, but (4, 5) is only Left.
    const QSize size(100, 40);
    const struct {
        QPoint pos;
        HitZone zone;
    } table[] = {
        {{0, 0}, HitZone::TopLeft},      {{4, 4}, HitZone::TopLeft},       {{5, 4}, HitZone::Top},
        {{4, 5}, HitZone::Left},         {{96, 0}, HitZone::TopRight},     {{95, 0}, HitZone::Top},
        {{99, 39}, HitZone::BottomRight}, {{96, 36}, HitZone::BottomRight}, {{0, 36}, HitZone::BottomLeft},
        {{4, 39}, HitZone::BottomLeft},  {{5, 39}, HitZone::Bottom},       {{99, 20}, HitZone::Right},
        {{50, 36}, HitZone::Bottom},     {{50, 35}, HitZone::Caption},     {{5, 5}, HitZone::Caption},
        {{95, 35}, HitZone::Caption},
    };
    for (const auto& c : table)
        EXPECT_EQ(ui::DesignHitTest::at(c.pos, size), c.zone) << c.pos.x() << "," << c.pos.y();
}

TEST(UiHitTest, ADesignControlMovesAndResizesWithTheMouse)
{
    QWidget panel;
    panel.resize(400, 300);
    auto* label = new TLabel(&panel);
    label->setAutoSize(false);
    label->setGeometry(20, 30, 100, 40);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    // without the flag the label answers as usual: nothing moves
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(50, 20));
    QTest::mouseMove(label, QPoint(70, 30));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(70, 30));
    EXPECT_EQ(label->geometry(), QRect(20, 30, 100, 40));

    ui::DesignGrip::setDesignFlag(label, true);
    // The press is in the Caption zone, so the travel of (10, 5) shifts the label and keeps its
    // size. The release repeats the local point (60, 25), which by then lies another (10, 5)
    // further on the screen; the expected geometry holds only if a release does not move the label
    // again.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(50, 20));
    QTest::mouseMove(label, QPoint(60, 25));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(60, 25));
    EXPECT_EQ(label->geometry(), QRect(30, 35, 100, 40));

    // The top left corner stays fixed and the size grows by the travel (10, 5), from 100 by 40 to
    // 110 by 45.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(98, 38)); // bottom-right corner
    QTest::mouseMove(label, QPoint(108, 43));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(108, 43));
    EXPECT_EQ(label->geometry(), QRect(30, 35, 110, 45));

    // Dragging the left edge changes position and width together: x goes from 30 to 40 and the
    // width from 110 to 100, so the right side stays at 140.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 20)); // left edge
    QTest::mouseMove(label, QPoint(12, 20));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(12, 20));
    EXPECT_EQ(label->geometry(), QRect(40, 35, 100, 45));

    ui::DesignGrip::setDesignFlag(label, false);
    EXPECT_FALSE(ui::DesignGrip::designFlag(label));
}

TEST(UiDock, DockAtTheDropPointFloatAndDockBack)
{
    QWidget window;
    window.resize(600, 400);
    auto* site = new TScrollBox(&window);
    site->setGeometry(0, 0, 400, 300);
    auto* edit = new TEdit(site->client());
    edit->setObjectName(QStringLiteral("deqty"));
    edit->setGeometry(10, 10, 110, 22);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ui::DragManager::setDockSite(site, true);
    ui::DragManager* drag = ui::DragManager::instance();

    // The point is where the edit is held, in its own coordinates. It is subtracted from the drop
    // point, so a drop at (150, 80) puts the corner at (145, 75).
    drag->beginDrag(edit, QPoint(5, 5), ui::DragManager::Kind::Dock);
    EXPECT_EQ(drag->endDrag(site->client()->mapToGlobal(QPoint(150, 80))), site);
    EXPECT_EQ(edit->parentWidget(), site->client());
    EXPECT_EQ(edit->pos(), QPoint(145, 75));

    // dropped on nothing: it floats in a window of its own, whose frame resizes it
    drag->beginDrag(edit, QPoint(5, 5), ui::DragManager::Kind::Dock);
    EXPECT_EQ(drag->endDrag(QPoint(5000, 5000)), nullptr);
    // Guarded because the floating window is expected to be destroyed once the edit is docked
    // again; a plain pointer would dangle at the isNull check below.
    QPointer<QWidget> floating = ui::DragManager::floatingWindow(edit);
    ASSERT_TRUE(floating);
    EXPECT_TRUE(floating->isVisible());
    floating->resize(200, 30);
    support::flushEvents();
    EXPECT_EQ(edit->width(), 200);

    // Held at its corner this time, so the edit lands exactly on the drop point.
    drag->beginDrag(edit, QPoint(0, 0), ui::DragManager::Kind::Dock);
    EXPECT_EQ(drag->endDrag(site->client()->mapToGlobal(QPoint(20, 200))), site);
    support::flushEvents();
    EXPECT_EQ(edit->parentWidget(), site->client());
    EXPECT_EQ(edit->pos(), QPoint(20, 200));
    EXPECT_TRUE(floating.isNull());

    // "Design" takes a control out by code
    ui::DragManager::manualFloat(edit, QPoint(300, 300));
    EXPECT_TRUE(ui::DragManager::floatingWindow(edit));
    // Docking by code has no held point to subtract: (1, 2) becomes the position itself.
    ui::DragManager::manualDock(edit, site, QPoint(1, 2));
    EXPECT_EQ(edit->pos(), QPoint(1, 2));
}

TEST(UiDock, AutomaticDockDragFollowsTheMouse)
{
    QWidget window;
    window.resize(600, 400);
    auto* site = new TPanel(&window);
    site->setGeometry(0, 0, 500, 350);
    auto* edit = new TEdit(site);
    edit->setGeometry(10, 10, 100, 22);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ui::DragManager::setDockSite(site, true);
    // In automatic mode the mouse alone starts the drag, so this test never calls beginDrag.
    ui::DragManager::setDragMode(edit, true, ui::DragManager::Kind::Dock);
    QWidget* ended = nullptr;
    bool endCalled = false;
    ui::DragManager::setOnEndDrag(edit, [&](QWidget*, QWidget* target, const QPoint&) {
        endCalled = true;
        ended = target;
    });
    QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(edit, QPoint(50, 40));
    EXPECT_TRUE(ui::DragManager::instance()->isDragging());
    // Both moves are given in the edit's coordinates, which works because the edit stays put until
    // the release. The travel from (5, 5) to (105, 65) is (100, 60), added to the start at (10,
    // 10).
    QTest::mouseMove(edit, QPoint(105, 65));
    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(105, 65));
    EXPECT_FALSE(ui::DragManager::instance()->isDragging());
    EXPECT_TRUE(endCalled);
    EXPECT_EQ(ended, site);
    EXPECT_EQ(edit->pos(), QPoint(110, 70)); // moved by the mouse's travel
}

TEST(UiDrag, ATreeDroppedOnAPictureThatTakesIt)
{
    QWidget window;
    window.resize(600, 400);
    auto* tree = new TTreeView(&window);
    tree->setGeometry(0, 0, 150, 400);
    auto* label = new TLabel(&window);
    label->setGeometry(160, 0, 40, 20);
    auto* image = new TImage(&window);
    image->setGeometry(200, 0, 400, 400);
    image->setStretch(true);
    TTreeNode* node = tree->addChild(nullptr, QStringLiteral("客戶資料"), QStringLiteral("customer"));
    tree->setSelected(node);
    tree->setDragMode(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QString dropped;
    QPoint at;
    // The first callback decides whether a source is accepted, the second receives the drop. The
    // static_cast in the second relies on the first having let only a TTreeView through.
    ui::DragManager::setDropTarget(
        image, [](QWidget*, QObject* source, const QPoint&) { return qobject_cast<TTreeView*>(source) != nullptr; },
        [&](QWidget*, QObject* source, const QPoint& pos) {
            dropped = static_cast<TTreeView*>(source)->selected()->data().toString();
            at = pos;
        });
    ui::DragManager* drag = ui::DragManager::instance();
    drag->beginDrag(tree);
    EXPECT_TRUE(drag->dragMove(image->mapToGlobal(QPoint(30, 40))));
    EXPECT_EQ(drag->endDrag(image->mapToGlobal(QPoint(30, 40))), image);
    EXPECT_EQ(dropped, QStringLiteral("customer"));
    EXPECT_EQ(at, QPoint(30, 40));

    // the picture refuses other sources
    dropped.clear();
    // A refusal must show in three places: dragMove says false, endDrag returns null and the drop
    // callback is not run, so the cleared text stays empty.
    drag->beginDrag(label);
    EXPECT_FALSE(drag->dragMove(image->mapToGlobal(QPoint(30, 40))));
    EXPECT_EQ(drag->endDrag(image->mapToGlobal(QPoint(30, 40))), nullptr);
    EXPECT_TRUE(dropped.isEmpty());
}
