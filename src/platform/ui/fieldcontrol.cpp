/*
 * Shares key handling and tab-stop rules among field controls.
 */
#include "fieldcontrol.h"

#include <QKeyEvent>
#include <QWidget>

namespace ui {

int FieldControl::keyDown(QObject* sender, QKeyEvent* event) const
{
    int key = event->key();
    if (m_onKeyDown)
        m_onKeyDown(sender, key, event->modifiers());
    // Key 0 marks the press as handled, and textKeyHandled() then stops before its own Escape
    // handling.
    if (key == 0)
        event->accept();
    return key;
}

bool FieldControl::textKeyHandled(QObject* sender, QKeyEvent* event, bool modified,
                                  const std::function<void()>& reset) const
{
    const int key = keyDown(sender, event);
    if (key == 0)
        return true;
    // An unmodified control leaves Escape unhandled here, for the caller to pass on.
    if (key == Qt::Key_Escape && modified) {
        reset();
        event->accept();
        return true;
    }
    return false;
}

void FieldControl::applyTabStop(QWidget* control, bool readOnly)
{
    // Tab skips a read-only control, but a click still focuses it.
    const Qt::FocusPolicy policy = readOnly ? Qt::ClickFocus : Qt::StrongFocus;
    if (control->focusPolicy() != policy)
        control->setFocusPolicy(policy);
}

} // namespace ui
