#pragma once

#include <QKeySequence>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "taction.h"


namespace ui {

// Makes a button or a menu item follow an action: caption, hint, image, shortcut (menu items),
// enabled, visible and checked come from the action, and a click runs the action. When linked,
// the client takes all of them; afterwards only what the action changes reaches the client, so a
// button that its window hid (a right the user lacks) stays hidden when the action's enabled
// state changes. Owned by the client it serves.
class ActionLink : public QObject {
    Q_OBJECT
public:
    explicit ActionLink(QObject* client);

    TAction* action() const { return m_action; }
    void setAction(TAction* action);
    // Copies the action's state to the client now (all of it).
    void sync();

private:
    void follow(bool all);
    struct State {
        QString text;
        QString hint;
        bool enabled = true;
        bool visible = true;
        bool checked = false;
        qint64 icon = 0;
        QKeySequence shortcut;
    };
    State m_state;

    QObject* m_client;
    QPointer<TAction> m_action;
    QMetaObject::Connection m_changed;
    QMetaObject::Connection m_click;
};

} // namespace ui
