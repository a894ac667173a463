#pragma once

#include <QString>

class TAction;
class TForm;
class TToolBar;
class TToolButton;

namespace db {
class DataSet;
}

// What the console's windows share.

// The SysFont captions of the window under its component name, read on the console's connection
// (nothing without one).
void TranslateConsoleForm(TForm* form);

// A tool button appended to the bar; bound to the action when one is given (the button then
// follows the action's caption, picture and state).
TToolButton* AddToolButton(TToolBar* bar, const char* name, const QString& caption, int picture,
                           TAction* action = nullptr);

// True when the data set holds changes not yet written: posted rows waiting for the batch, or a
// record being edited with changes typed. A new record nobody typed into does not count.
bool HasUnsavedChanges(const db::DataSet& set);
