#pragma once

#include <QString>

namespace db {
class Connection;
class Error;
}

// A change the server refused, told to the clerk in the clerk's language: a foreign key (a value
// not on file, or a row still in use), a unique key, a missing value, a check, or one of the
// installation's own rules (the texts its triggers and procedures raise). The field is named by
// its SysFont caption (rows of the window's form first, then any row of that field, else the
// column's name). The texts are SysFont rows of the pseudo form "fdberror", one per kind of
// refusal in the table name ("fkey", "inuse", "unique", "notnull", "check", and "check0" for a
// check that names no column), %1 standing for the field; and rows of the table name "rule" for
// the installation's rules, whose traditional caption is the text the server raises (whatever its
// SQLSTATE), with %1, %2 where it puts values. The server's own text is what the error log keeps.
//
// Returns an empty text for any other error, and when no row gives a text. Never throws.
QString ServerRefusalText(db::Connection& connection, const db::Error& error, const QString& formName);
