#pragma once

#include <QPoint>
#include <QSize>
#include <Qt>

namespace ui {

// Where a point lies on a control in design mode: one of eight 5-pixel resize zones along the
// edges, or the inside, which moves the whole control (Caption).
enum class HitZone { Client, Caption, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

class DesignHitTest {
public:
    // pos in the control's coordinates, size the control's size
    static HitZone at(const QPoint& pos, const QSize& size);
    static Qt::CursorShape cursorFor(HitZone zone);
};

} // namespace ui
