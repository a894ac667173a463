/*
 * Lets the user move and resize a control with the mouse by filtering its events before the
 * control sees them. setDesignFlag() ties a grip to its control through a dynamic property, which
 * designFlag() reads. A left press records zone, mouse position and geometry; each later move
 * applies the total mouse travel to that geometry until the left button is released.
 */
#include "designgrip.h"

#include <QMouseEvent>
#include <QWidget>

namespace ui {

namespace {

const char* const kGrip = "erpDesignGrip";

} // namespace

DesignGrip::DesignGrip(QWidget* control)
    : QObject(control)
    , m_control(control)
{
    control->installEventFilter(this);
    // Without tracking, Qt sends moves only while a button is down, so the cursor could not follow
    // the zones on hover.
    control->setMouseTracking(true);
}

void DesignGrip::setDesignFlag(QWidget* control, bool on)
{
    auto* grip = control->property(kGrip).value<DesignGrip*>();
    if (on && !grip) {
        grip = new DesignGrip(control);
        control->setProperty(kGrip, QVariant::fromValue(grip));
    } else if (!on && grip) {
        // The property is emptied first so that it never holds a dangling pointer; destroying the
        // grip also removes its event filter.
        control->setProperty(kGrip, QVariant());
        control->unsetCursor();
        delete grip;
    }
}

bool DesignGrip::designFlag(const QWidget* control)
{
    return control->property(kGrip).value<DesignGrip*>() != nullptr;
}

bool DesignGrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_control)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a double click arrives as this event type, so it starts a drag too.
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        m_zone = DesignHitTest::at(e->position().toPoint(), m_control->size());
        m_pressGlobal = e->globalPosition().toPoint();
        m_startGeometry = m_control->geometry();
        m_active = true;
        m_control->raise();
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!m_active) {
            m_control->setCursor(DesignHitTest::cursorFor(DesignHitTest::at(e->position().toPoint(), m_control->size())));
            return false;
        }
        // Global positions, because local ones would shift as the control moves under the mouse.
        const QPoint d = e->globalPosition().toPoint() - m_pressGlobal;
        QRect r = m_startGeometry;
        switch (m_zone) {
        case HitZone::Caption:
        case HitZone::Client: r.translate(d); break;
        // An edge stops at the opposite one. With x 10 and width 100, right() is 109; dragging the
        // left edge by 150 gives min(160, 109) = 109, a width of 1.
        case HitZone::Left: r.setLeft(qMin(r.left() + d.x(), r.right())); break;
        case HitZone::Right: r.setRight(qMax(r.right() + d.x(), r.left())); break;
        case HitZone::Top: r.setTop(qMin(r.top() + d.y(), r.bottom())); break;
        case HitZone::Bottom: r.setBottom(qMax(r.bottom() + d.y(), r.top())); break;
        case HitZone::TopLeft:
            r.setLeft(qMin(r.left() + d.x(), r.right()));
            r.setTop(qMin(r.top() + d.y(), r.bottom()));
            break;
        case HitZone::TopRight:
            r.setRight(qMax(r.right() + d.x(), r.left()));
            r.setTop(qMin(r.top() + d.y(), r.bottom()));
            break;
        case HitZone::BottomLeft:
            r.setLeft(qMin(r.left() + d.x(), r.right()));
            r.setBottom(qMax(r.bottom() + d.y(), r.top()));
            break;
        case HitZone::BottomRight:
            r.setRight(qMax(r.right() + d.x(), r.left()));
            r.setBottom(qMax(r.bottom() + d.y(), r.top()));
            break;
        }
        m_control->setGeometry(r);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || !m_active)
            return false;
        m_active = false;
        return true;
    }
    default: return false;
    }
}

} // namespace ui
