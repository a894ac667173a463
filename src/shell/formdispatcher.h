#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TForm;

namespace db {
class ReadAhead;
}

// The form dispatcher: every window opened from a menu item or a panel button goes through
// OpenFormWindow, which loads the form's definition rows into FormDefQuery and opens the window
// kind that the form's type names.
//
// The kinds are a table of the type texts (compared exactly, letter case included) and of the
// window class each opens, with what follows its preparation (a button hidden, shown, shown
// modally). The window classes live in later libraries, which register them by class name at
// start-up; the shell does not depend on them. A type whose class is not registered yet opens
// nothing, as a type outside the table does. The shell registers its own Tf_about.
struct FormRequest {
    QString formName;
    QString type;
    QString caption;
    QString extra;
};

// How a window class is opened: create() builds the window (owned by the application unless a
// kind frees it), prepare() hands it what it is given (form name, type, caption ...) and may
// raise; the half-built window then stays open and the error goes on to the error handler.
//
// readAhead(), when given, names what prepare() will read from the repository: the new window
// adds those reads to a scope (db::ReadAhead) that also reads the form's definition, and one
// round trip brings all of them before prepare() runs. The window is then created before the
// definition is read, so create() must not need it.
struct FormWindowClass {
    std::function<TForm*(const FormRequest&)> create;
    std::function<void(TForm*, const FormRequest&)> prepare;
    std::function<void(TForm*, const FormRequest&, db::ReadAhead&)> readAhead = nullptr;
};

// A row of the table of kinds.
struct FormKind {
    enum class Show { Nothing, Show, ModalThenFree, Modal };
    QString type;
    QString windowClass; // empty: opens nothing ("help")
    Show show = Show::Show;
    // a component hidden after the preparation, when the rule holds for the type
    QString hiddenComponent;
    std::function<bool(const QString& type)> hideWhen;
};

// Registers (or replaces) the window class of a name ("TF_insert", "TF_sp", ...).
void RegisterFormWindowClass(const QString& windowClass, FormWindowClass windowClassEntry);
void UnregisterFormWindowClass(const QString& windowClass);
bool IsFormWindowClassRegistered(const QString& windowClass);
// Adds a row to the table of kinds, or replaces the row of the same type.
void RegisterFormKind(const FormKind& kind);
// The row of a type, nullptr when the table has none (exact comparison).
const FormKind* FindFormKind(const QString& type);
// The types of the table, in its order.
QStringList FormKindTypes();

// Loads FormDefQuery for the form and type, then opens the window of the type's kind. Answers
// the window opened (nullptr when nothing opened, or when the window was freed after its modal
// showing).
TForm* OpenFormWindow(const QString& formName, const QString& type, const QString& caption, const QString& extra);
