#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "taction.h"


namespace ui {

// Makes a button or a menu item follow an action: caption, hint, image, shortcut (menu items),
// enabled, visible and checked come from the action whenever it changes, and a click runs the
// action. Owned by the client it serves.
class ActionLink : public QObject {
    Q_OBJECT
public:
    explicit ActionLink(QObject* client);

    TAction* action() const { return m_action; }
    void setAction(TAction* action);
    // Copies the action's state to the client now.
    void sync();

private:
    QObject* m_client;
    QPointer<TAction> m_action;
    QMetaObject::Connection m_changed;
    QMetaObject::Connection m_click;
};

} // namespace ui
