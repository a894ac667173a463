/*
 * Copies an action's state onto a button or menu item and sends the client's clicks back to the
 * action. Linking an action connects both directions and then pushes the whole state once through
 * sync(). After that each change signal runs follow(), which compares a fresh snapshot with the
 * last one and touches only what differs. A client that is neither a button nor a QAction gets
 * nothing.
 */
#include "actionlink.h"

#include "control.h"
#include "taction.h"

#include <QAbstractButton>

namespace ui {

ActionLink::ActionLink(QObject* client)
    : QObject(client)
    , m_client(client)
{
}

void ActionLink::setAction(TAction* action)
{
    if (m_action == action)
        return;
    // Both old connections go first, or the previous action would keep updating the client and one
    // click would run twice. A null action stops here, leaving the client's looks as they were.
    disconnect(m_changed);
    disconnect(m_click);
    m_action = action;
    if (!action)
        return;
    // The signal doesn't say which property changed, so follow() has to find out by comparing.
    m_changed = connect(action, &QAction::changed, this, [this] { follow(false); });
    if (auto* button = qobject_cast<QAbstractButton*>(m_client)) {
        m_click = connect(button, &QAbstractButton::clicked, this, [this] {
            if (m_action)
                m_action->execute();
        });
    } else if (auto* item = qobject_cast<QAction*>(m_client)) {
        m_click = connect(item, &QAction::triggered, this, [this] {
            if (m_action)
                m_action->execute();
        });
    }
    sync();
}

void ActionLink::sync()
{
    follow(true);
}

void ActionLink::follow(bool all)
{
    if (!m_action)
        return;
    State now;
    now.text = m_action->text();
    now.hint = m_action->hint();
    now.enabled = m_action->isEnabled();
    now.visible = m_action->isVisible();
    now.checked = m_action->isChecked();
    // 0 stands for no icon; an action that loses its icon leaves the client's last one in place.
    now.icon = m_action->icon().isNull() ? 0 : m_action->icon().cacheKey();
    now.shortcut = m_action->shortcut();
    const State was = m_state;
    // Stored before the setters run, so a nested call compares against the new values.
    m_state = now;
    // With all false, "Save" against "Save" is skipped; with all true it is written again.
    auto changed = [all](const auto& a, const auto& b) { return all || a != b; };
    if (auto* button = qobject_cast<QAbstractButton*>(m_client)) {
        if (changed(now.text, was.text))
            button->setText(now.text);
        if (changed(now.hint, was.hint))
            button->setToolTip(now.hint);
        if (changed(now.shortcut, was.shortcut))
            ui::setKeys(button, {now.shortcut});
        if (changed(now.icon, was.icon) && now.icon != 0)
            button->setIcon(m_action->icon());
        if (m_action->isCheckable() && changed(now.checked, was.checked)) {
            // Must precede setChecked(), which a non-checkable button ignores.
            button->setCheckable(true);
            button->setChecked(now.checked);
        }
        if (changed(now.visible, was.visible))
            button->setVisible(now.visible);
        // last: showing a tool-bar button can touch its enabled state
        if (changed(now.enabled, was.enabled) || changed(now.visible, was.visible))
            button->setEnabled(now.enabled);
    } else if (auto* item = qobject_cast<QAction*>(m_client)) {
        if (changed(now.text, was.text))
            item->setText(now.text);
        if (changed(now.hint, was.hint))
            ui::setHint(item, now.hint);
        if (changed(now.enabled, was.enabled))
            item->setEnabled(now.enabled);
        if (changed(now.visible, was.visible))
            item->setVisible(now.visible);
        if (changed(now.shortcut, was.shortcut))
            item->setShortcut(now.shortcut);
        if (changed(now.icon, was.icon) && now.icon != 0)
            item->setIcon(m_action->icon());
        if (m_action->isCheckable() && changed(now.checked, was.checked)) {
            item->setCheckable(true);
            item->setChecked(now.checked);
        }
    }
}

} // namespace ui
