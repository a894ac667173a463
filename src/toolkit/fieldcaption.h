#pragma once

#include <QString>

namespace db {
class Connection;
}

// The caption of one SysFont row (formname, fieldname) in the program's language, trimmed; empty
// without a row. Without a connection given, the program's data module's connection is used
// (db::Error when the program has no data module).
QString GetFieldCaption(const QString& formname, const QString& fieldname);
QString GetFieldCaption(db::Connection& connection, const QString& formname, const QString& fieldname);
