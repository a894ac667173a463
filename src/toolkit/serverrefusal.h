#pragma once

#include <QString>

#include <exception>

namespace db {
class Connection;
class Error;
}

// A change the server refused, told to the clerk in the clerk's language: a foreign key (a value
// not on file, or a row still in use), a unique key, a missing value, a check, a right the
// clerk's login does not hold (SQLSTATE 42501: a table, a column, a function, another user's
// row of a per-user table) or one of the installation's own rules (the texts its triggers and
// procedures raise). The field is named by its SysFont caption (rows of the window's form first,
// then any row of that field, else the column's name); a table or a function by the menu
// caption of a window that writes or runs it (the window's own form first), else its name.
// The texts are SysFont rows of the pseudo form "fdberror", one per kind of refusal in the table
// name ("fkey", "inuse", "unique", "notnull", "check", "check0" for a check that names no
// column; "deniedselect", "deniedinsert", "deniedupdate", "denieddelete", "deniedrun",
// "ownrows" for another user's settings, and "denied0" for a right that names nothing), %1
// standing for the field, the table or the function; and rows of the table name "rule" for the installation's rules, whose traditional
// caption is the text the server raises (whatever its SQLSTATE), with %1, %2 where it puts
// values. The server's own text is what the error log keeps.
//
// Returns an empty text for any other error, and when no row gives a text. Never throws.
QString ServerRefusalText(db::Connection& connection, const db::Error& error, const QString& formName);

// What a window shows for an error: the refusal's text above on the program's connection when
// one applies, else the server's (or the layer's) message, else the exception's text. Every
// window that shows an error it caught shows this text. Never throws.
QString ShownErrorText(const std::exception& error, const QString& formName = QString());
