/*
 * Keeps a table from class name to factory and creates actions through it. CreateAction gives a
 * usable action for every name, falling back to a disabled one that carries a marker property, by
 * which IsPlaceholderAction recognises it later.
 */
#include "actionclasses.h"

#include "taction.h"

#include <QHash>

namespace {

// Built on first use, so a registration made during static initialisation finds the table ready.
QHash<QString, ActionFactory>& factories()
{
    static QHash<QString, ActionFactory> f;
    return f;
}

const char* const kPlaceholder = "erpPlaceholderAction";

} // namespace

void RegisterActionClass(const QString& className, ActionFactory factory)
{
    // A second registration under the same name replaces the first.
    factories().insert(className, std::move(factory));
}

void UnregisterActionClass(const QString& className)
{
    factories().remove(className);
}

TAction* CreateAction(const QString& className, QObject* owner)
{
    const auto found = factories().constFind(className);
    // An empty factory, or one that returns null, also ends in the placeholder below.
    if (found != factories().cend() && *found) {
        if (TAction* action = (*found)(owner))
            return action;
    }
    auto* action = new TAction(owner);
    action->setProperty(kPlaceholder, className);
    action->setEnabled(false);
    // stays disabled through the idle updates
    action->setOnUpdate([](TAction* a) { a->setEnabled(false); });
    return action;
}

bool IsPlaceholderAction(const TAction* action)
{
    // The presence of the property counts, not its value; a null action gives false.
    return action && action->property(kPlaceholder).isValid();
}
