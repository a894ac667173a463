#pragma once

#include <QString>

namespace db {

class Connection;

// Asks the server to prepare a statement without running it: what the server refuses at an open
// for its text (a syntax error, an unknown column, a constant of the wrong type for its column)
// is raised here as db::Error with the server's message; :name references count as parameters of
// any type. Inside an open transaction the check runs within a savepoint, so a refusal leaves the
// transaction usable. What only running finds (a division by zero) is not found.
void checkStatement(Connection& connection, const QString& sql);

} // namespace db
