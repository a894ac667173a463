/*
 * Keeps a set of actions, their shared images and the back pointer each action holds to its list.
 * addAction() and removeAction() change the list, the pointer and the parent widget's own actions
 * together, so membership should change only through them. The list registers with AppEvents for
 * as long as it lives.
 */
#include "tactionlist.h"

#include "appevents.h"
#include "taction.h"
#include "timagelist.h"

#include <QCoreApplication>
#include <QWidget>

TActionList::TActionList(QObject* owner)
    : QObject(owner)
{
    ui::AppEvents::instance()->addActionList(this);
}

TActionList::~TActionList()
{
    // A list can outlive the application object; the event hub is then left alone.
    if (QCoreApplication::instance())
        ui::AppEvents::instance()->removeActionList(this);
    // Actions may outlive the list, and those it owns are deleted after this body. With the
    // pointer cleared, their destructors do not call back into it.
    for (TAction* a : m_actions)
        a->m_list = nullptr;
}

void TActionList::setImages(TImageList* images)
{
    if (m_images == images)
        return;
    // Without this, changes in the former images would go on refreshing the actions.
    if (m_images)
        disconnect(m_images, nullptr, this, nullptr);
    m_images = images;
    if (images)
        connect(images, &TImageList::changed, this, [this] {
            for (TAction* a : m_actions)
                a->refreshImage();
        });
    for (TAction* a : m_actions)
        a->refreshImage();
}

TAction* TActionList::findAction(const QString& name) const
{
    for (TAction* a : m_actions)
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

void TActionList::addAction(TAction* action)
{
    if (!action || m_actions.contains(action))
        return;
    // An action belongs to one list at a time, so it leaves the other first.
    if (action->m_list && action->m_list != this)
        action->m_list->removeAction(action);
    m_actions.append(action);
    action->m_list = this;
    if (auto* w = qobject_cast<QWidget*>(parent()))
        w->addAction(action);
    action->refreshImage();
}

void TActionList::removeAction(TAction* action)
{
    if (m_actions.removeAll(action) == 0)
        return;
    action->m_list = nullptr;
    if (auto* w = qobject_cast<QWidget*>(parent()))
        w->removeAction(action);
}

void TActionList::updateActions()
{
    // An update handler may add or remove actions, so the loop runs over a copy. The contains()
    // test compares pointers only and skips an action that has left the list meanwhile, even a
    // deleted one.
    const QList<TAction*> list = m_actions;
    for (TAction* a : list)
        if (m_actions.contains(a))
            a->update();
}
