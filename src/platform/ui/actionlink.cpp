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
    disconnect(m_changed);
    disconnect(m_click);
    m_action = action;
    m_full = true;
    if (!action)
        return;
    m_changed = connect(action, &QAction::changed, this, &ActionLink::sync);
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
    if (!m_action)
        return;
    const State now{m_action->text(),    m_action->hint(),      m_action->isEnabled(),
                    m_action->isVisible(), m_action->isChecked(), m_action->icon().cacheKey(),
                    m_action->shortcut()};
    const bool full = m_full;
    m_full = false;
    const State was = m_copied;
    m_copied = now;
    auto changed = [&](auto member) { return full || now.*member != was.*member; };
    if (auto* button = qobject_cast<QAbstractButton*>(m_client)) {
        if (changed(&State::text))
            button->setText(now.text);
        if (changed(&State::hint))
            button->setToolTip(now.hint);
        if (changed(&State::enabled))
            button->setEnabled(now.enabled);
        if (changed(&State::icon) && !m_action->icon().isNull())
            button->setIcon(m_action->icon());
        if (m_action->isCheckable() && changed(&State::checked)) {
            button->setCheckable(true);
            button->setChecked(now.checked);
        }
        if (changed(&State::visible))
            button->setVisible(now.visible);
    } else if (auto* item = qobject_cast<QAction*>(m_client)) {
        if (changed(&State::text))
            item->setText(now.text);
        if (changed(&State::hint))
            ui::setHint(item, now.hint);
        if (changed(&State::enabled))
            item->setEnabled(now.enabled);
        if (changed(&State::visible))
            item->setVisible(now.visible);
        if (changed(&State::shortcut))
            item->setShortcut(now.shortcut);
        if (changed(&State::icon) && !m_action->icon().isNull())
            item->setIcon(m_action->icon());
        if (m_action->isCheckable() && changed(&State::checked)) {
            item->setCheckable(true);
            item->setChecked(now.checked);
        }
    }
}

} // namespace ui
