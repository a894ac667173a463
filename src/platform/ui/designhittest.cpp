/*
 * Sorts a point on a control into a resize zone or the inside, and gives the cursor shape that
 * fits each zone.
 */
#include "designhittest.h"

namespace ui {

HitZone DesignHitTest::at(const QPoint& pos, const QSize& size)
{
    const int x = pos.x();
    const int y = pos.y();
    const int w = size.width();
    const int h = size.height();
    // Corners are tested before edges, since a corner point also meets the edge conditions. On a
    // control 100 wide the right zone starts at x 96. On one 8 wide, x 4 counts as both left and
    // right, and the earlier test wins.
    if (x <= 4 && y <= 4)
        return HitZone::TopLeft;
    const bool right = x > w - 5;
    const bool bottom = y > h - 5;
    if (right && y <= 4)
        return HitZone::TopRight;
    if (right && bottom)
        return HitZone::BottomRight;
    if (x < 5 && bottom)
        return HitZone::BottomLeft;
    if (x <= 4)
        return HitZone::Left;
    if (y <= 4)
        return HitZone::Top;
    if (right)
        return HitZone::Right;
    if (bottom)
        return HitZone::Bottom;
    return HitZone::Caption; // the inside moves the control
}

Qt::CursorShape DesignHitTest::cursorFor(HitZone zone)
{
    switch (zone) {
    case HitZone::Left:
    case HitZone::Right: return Qt::SizeHorCursor;
    case HitZone::Top:
    case HitZone::Bottom: return Qt::SizeVerCursor;
    case HitZone::TopLeft:
    case HitZone::BottomRight: return Qt::SizeFDiagCursor;
    case HitZone::TopRight:
    case HitZone::BottomLeft: return Qt::SizeBDiagCursor;
    case HitZone::Caption: return Qt::SizeAllCursor;
    case HitZone::Client: break;
    }
    return Qt::ArrowCursor;
}

} // namespace ui
