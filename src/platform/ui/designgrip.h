#pragma once

#include "designhittest.h"

#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;

namespace ui {

// Design mode of one control: with the flag on, the left mouse button on one of the eight edge
// zones resizes the control and anywhere inside moves it; the control's own handling of those
// presses is suspended. Other buttons reach the control as usual (its popup still works).
class DesignGrip : public QObject {
    Q_OBJECT
public:
    static void setDesignFlag(QWidget* control, bool on);
    static bool designFlag(const QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DesignGrip(QWidget* control);
    QWidget* m_control;
    HitZone m_zone = HitZone::Client;
    QPoint m_pressGlobal;
    QRect m_startGeometry;
    bool m_active = false;
};

} // namespace ui
