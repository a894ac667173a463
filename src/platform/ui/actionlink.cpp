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
    if (auto* button = qobject_cast<QAbstractButton*>(m_client)) {
        button->setText(m_action->text());
        button->setToolTip(m_action->hint());
        button->setEnabled(m_action->isEnabled());
        if (!m_action->icon().isNull())
            button->setIcon(m_action->icon());
        if (m_action->isCheckable()) {
            button->setCheckable(true);
            button->setChecked(m_action->isChecked());
        }
        button->setVisible(m_action->isVisible());
    } else if (auto* item = qobject_cast<QAction*>(m_client)) {
        item->setText(m_action->text());
        ui::setHint(item, m_action->hint());
        item->setEnabled(m_action->isEnabled());
        item->setVisible(m_action->isVisible());
        item->setShortcut(m_action->shortcut());
        if (!m_action->icon().isNull())
            item->setIcon(m_action->icon());
        if (m_action->isCheckable()) {
            item->setCheckable(true);
            item->setChecked(m_action->isChecked());
        }
    }
}

} // namespace ui
