#pragma once

#include <QString>

#include <memory>

namespace db {
class Query;
}

// The lookups behind the main menu, on the system connection.

// A new query owned by the caller with the children of one item (parameter name), in height
// order: tag, prname, name, caption (in the current language), height, formname, haschild,
// image, shortcut.
std::unique_ptr<db::Query> NewSubmenuQuery();
// The statement NewSubmenuQuery runs for a language code (empty or unknown codes: lgmudle).
QString SubmenuSql(const QString& languageCode);

// True when the user has a zquserline row for the window (Q_MenuLimit).
bool MenuAllowed(const QString& usercode, const QString& formname);
// The trimmed formname of the Sysmenu item with the tag (Q_getname), empty when there is none.
QString GetMenuFormName(int tag);
