#pragma once

#include <QMetaObject>
#include <QKeySequence>
#include <QObject>
#include <QString>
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
    // Copies the action's state to the client: at linking everything, later what the action
    // changed since (as a change of the action's Enabled leaves the client's Visible and Caption,
    // set by the window, alone).
    void sync();

private:
    QObject* m_client;
    QPointer<TAction> m_action;
    QMetaObject::Connection m_changed;
    QMetaObject::Connection m_click;
    // the action's state as last copied
    struct State {
        QString text;
        QString hint;
        bool enabled = false;
        bool visible = false;
        bool checked = false;
        qint64 icon = 0;
        QKeySequence shortcut;
    };
    State m_copied;
    bool m_full = true;
};

} // namespace ui
