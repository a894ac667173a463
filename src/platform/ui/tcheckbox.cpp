/*
 * Blocks the user's ways of toggling a read-only box by consuming the mouse events and the Space
 * key, while the box stays enabled and code can still change its state.
 */
#include "tcheckbox.h"

#include <QKeyEvent>
#include <QMouseEvent>

TCheckBox::TCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
}

void TCheckBox::mousePressEvent(QMouseEvent* event)
{
    if (m_readOnly) {
        event->accept();
        return;
    }
    QCheckBox::mousePressEvent(event);
}

void TCheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_readOnly) {
        event->accept();
        return;
    }
    QCheckBox::mouseReleaseEvent(event);
}

void TCheckBox::keyPressEvent(QKeyEvent* event)
{
    // Only Space toggles the box; other keys pass on, so keyboard navigation still works.
    if (m_readOnly && event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QCheckBox::keyPressEvent(event);
}
