/*
 * Runs a command either through its handlers or through the target hooks a subclass overrides. A
 * trigger from a menu, button or shortcut enters execute(), which commits pending edits, updates
 * the action, checks that it is still enabled and visible, and only then runs it. The link to a
 * list is kept by TActionList, which sets m_list when it takes the action in and clears it when it
 * lets go.
 */
#include "taction.h"

#include "control.h"
#include "query.h"
#include "shortcut.h"
#include "tactionlist.h"
#include "tform.h"
#include "timagelist.h"

TAction::TAction(QObject* owner)
    : QAction(owner)
{
    setShortcutContext(Qt::ApplicationShortcut);
    // A trigger that arrives while the action is already running is dropped here.
    connect(this, &QAction::triggered, this, [this] {
        if (!m_executing)
            execute();
    });
    if (auto* list = qobject_cast<TActionList*>(owner))
        list->addAction(this);
}

TAction::~TAction()
{
    if (m_list)
        m_list->removeAction(this);
}

QString TAction::hint() const
{
    return ui::hint(this);
}

void TAction::setHint(const QString& hint)
{
    if (hint == this->hint())
        return;
    ui::setHint(this, hint);
}

void TAction::setImageIndex(int index)
{
    if (m_imageIndex == index)
        return;
    m_imageIndex = index;
    refreshImage();
}

// Without a list, without images or with an index outside them the icon is cleared, so no stale
// picture stays.
void TAction::refreshImage()
{
    TImageList* images = m_list ? m_list->images() : nullptr;
    if (images && m_imageIndex >= 0 && m_imageIndex < images->count())
        setIcon(images->icon(m_imageIndex));
    else
        setIcon(QIcon());
}

int TAction::shortCut() const
{
    return ui::ShortCut::fromKeySequence(shortcut());
}

void TAction::setShortCut(int shortCut)
{
    setShortcut(ui::ShortCut::toKeySequence(shortCut));
}

void TAction::setActionList(TActionList* list)
{
    if (m_list == list)
        return;
    // removeAction() also clears m_list, so passing nullptr leaves the action without a list.
    if (m_list)
        m_list->removeAction(this);
    if (list)
        list->addAction(this);
}

bool TAction::execute()
{
    if (m_executing)
        return false;
    // the action works on what the window shows, typed text included; it is judged after
    if (!TForm::commitEditsFor(nullptr))
        return false;
    update();
    if (!isEnabled() || !isVisible())
        return false;
    // an action works on what the windows show now: a detail waiting for its master's last move
    // follows it first
    if (settlesDetailsFirst())
        db::Query::followAllMastersNow();
    m_executing = true;
    // Clears the flag on every way out, an exception from the handler included; otherwise the
    // action could never run again.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_executing};
    if (m_onExecute) {
        m_onExecute(this);
        return true;
    }
    return executeWithTarget();
}

bool TAction::update()
{
    // A handler replaces updateWithTarget(); the two are not combined.
    if (m_onUpdate) {
        m_onUpdate(this);
        return true;
    }
    return updateWithTarget();
}
