#pragma once

#include "designgrip.h"
#include "designhittest.h"

#include <QPoint>
#include <QWidget>

// The design flag of the control family: with it on, the eight 5-pixel edge zones resize the
// control and the inside moves it (ui::DesignGrip); with it off the control answers hit tests as
// its base does (client area).
namespace designer {

inline void setDesignFlag(QWidget* control, bool& flag, bool on)
{
    if (flag == on)
        return;
    flag = on;
    ui::DesignGrip::setDesignFlag(control, on);
}

inline ui::HitZone hitTest(const QWidget* control, bool flag, const QPoint& pos)
{
    return flag ? ui::DesignHitTest::at(pos, control->size()) : ui::HitZone::Client;
}

} // namespace designer
