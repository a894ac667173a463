/*
 * Finds the data source an action should work on and routes both the enabled-state update and the
 * execution through that one search, findTarget(). Derived actions supply updateTarget() and
 * executeTarget(), whose versions here do nothing. The target is searched for anew on each call,
 * so it follows the focus and the active window.
 */
#include "tdatasetaction.h"

#include "dataawarecontrol.h"
#include "dataset.h"
#include "tform.h"

#include <QApplication>
#include <QWidget>

namespace {

TDataSource* sourceOf(QWidget* w)
{
    auto* control = dynamic_cast<ui::DataAwareControl*>(w);
    return control ? control->dataSource() : nullptr;
}

} // namespace

TDataSetAction::TDataSetAction(QObject* owner)
    : TAction(owner)
{
}

bool TDataSetAction::handlesTarget(QObject* target) const
{
    auto* source = qobject_cast<TDataSource*>(target);
    if (!source || !source->dataSet())
        return false;
    return !m_dataSource || source == m_dataSource;
}

void TDataSetAction::updateTarget(QObject*)
{
}

void TDataSetAction::executeTarget(QObject*)
{
}

db::DataSet* TDataSetAction::dataSet(QObject* target) const
{
    auto* source = qobject_cast<TDataSource*>(target);
    return source ? source->dataSet() : nullptr;
}

TDataSource* TDataSetAction::findTarget() const
{
    // A source set on the action rules out the search: if it has no data set, there is no target
    // at all.
    if (m_dataSource)
        return handlesTarget(m_dataSource) ? m_dataSource.data() : nullptr;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (TDataSource* s = sourceOf(w)) {
            if (handlesTarget(s))
                return s;
            // The nearest ancestor with a source decides; outer ones are not tried, and the search
            // moves on to the window.
            break;
        }
    }
    QWidget* window = QApplication::activeWindow();
    if (auto* form = qobject_cast<TForm*>(window); form && form->mdiArea()) {
        if (TForm* child = form->activeMdiChild())
            window = child;
    }
    if (!window)
        return nullptr;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Controls on hidden pages are skipped, so the action does not work on data the user
        // cannot see.
        if (!w->isVisible())
            continue;
        if (TDataSource* s = sourceOf(w); s && handlesTarget(s))
            return s;
    }
    return nullptr;
}

bool TDataSetAction::updateWithTarget()
{
    TDataSource* target = findTarget();
    if (!target) {
        setEnabled(false);
        return false;
    }
    updateTarget(target);
    return true;
}

bool TDataSetAction::executeWithTarget()
{
    TDataSource* target = findTarget();
    if (!target)
        return false;
    executeTarget(target);
    return true;
}
