#pragma once

#include <QString>

namespace db {
class Connection;
}

// Who the server believes. In a database converted to a login per user (its table SysRole
// holds the installation's role scope) every user of zquser logs in to the server as a role of
// their own, and the server checks the password: the client compares no hash and reads none.
// A database without a scope is checked by the client as before (hashes in zquser and SysInf).
//
// The role names follow the database's rule: <scope>_<usercode in lower case> for a user,
// <scope>:sysadmin for the administrator check.
namespace serverlogin {

// the installation's role scope; empty for a database the client checks itself
QString scope(db::Connection& connection);
QString userRole(const QString& scope, const QString& userCode);
QString adminRole(const QString& scope);

// The connection string of a base (server, database, TLS kept) for a role and its password;
// integrated security gives way to the role's password.
QString connectionStringFor(const QString& base, const QString& role, const QString& password);

// True when the server accepts the role's password: a connection is made and closed again.
bool passwordAccepted(const QString& base, const QString& role, const QString& password);

// The login dialog's report of a refused password; the number of refusals in a row the server
// has counted (from the fifth the server closes the user's login for a growing time, the tenth
// locks it until an administrator unlocks it).
int reportFailure(db::Connection& connection, const QString& userCode);
bool isLocked(db::Connection& connection, const QString& userCode);
// the seconds the user's login stays closed after refused passwords, 0 when it is open
int waitSeconds(db::Connection& connection, const QString& userCode);
// a login that succeeded starts the count again
void reportSuccess(db::Connection& connection);

// A login at the server, as both programs' login dialogs make it.
struct LoginOutcome {
    enum class Kind {
        Accepted, // the connection now works as the user's own login
        Refused,  // a wrong password (or no such user), counted by the server
        Waiting,  // the user's login is closed for waitSeconds after refused passwords
        Locked,   // locked until an administrator unlocks it
    };
    Kind kind = Kind::Refused;
    int failures = 0;    // Refused: the refusals in a row the server has counted
    int waitSeconds = 0; // Waiting, and Refused when this refusal closed the login
};

// Logs a user in on a connection of the pre-login role (or already of the user's own login,
// integrated security, which the server has believed): a locked or closed login is refused
// before the password is tried; an accepted password switches the connection to the user's own
// login and starts the count again; a refused one is reported to the server.
LoginOutcome logIn(db::Connection& connection, const QString& scope, const QString& userCode, const QString& password);

// The message of a closed login, the seconds put in.
QString waitingText(int seconds);

// The SCRAM verifier of a password, computed here so that the password never reaches the
// server; throws db::Error.
QString verifier(db::Connection& connection, const QString& password, const QString& role);
// Sets a user's password (their own, or any as an administrator) through the verifier.
void setPassword(db::Connection& connection, const QString& scope, const QString& userCode, const QString& password);

} // namespace serverlogin
