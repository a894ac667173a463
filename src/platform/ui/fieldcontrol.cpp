#include "fieldcontrol.h"

#include <QKeyEvent>

namespace ui {

int FieldControl::keyDown(QObject* sender, QKeyEvent* event) const
{
    int key = event->key();
    if (m_onKeyDown)
        m_onKeyDown(sender, key, event->modifiers());
    if (key == 0)
        event->accept();
    return key;
}

} // namespace ui
