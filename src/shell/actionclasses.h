#pragma once

#include <QString>

#include <functional>

class QObject;
class TAction;

// The action classes of the control panel's action list that live in the toolkit (TOpaction,
// TFindaction, TExportExcel ...). The toolkit registers a factory per class name at start-up;
// the panel creates each of its actions through it. A class that is not registered gets a
// placeholder: a plain action with the caption, picture and shortcut of its row, disabled.
using ActionFactory = std::function<TAction*(QObject* owner)>;

void RegisterActionClass(const QString& className, ActionFactory factory);
void UnregisterActionClass(const QString& className);
// A new action of the class owned by owner, or a disabled placeholder when the class is unknown.
TAction* CreateAction(const QString& className, QObject* owner);
// True when the action is such a placeholder.
bool IsPlaceholderAction(const TAction* action);
