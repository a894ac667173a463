#pragma once

#include "connection.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace servlink {

// The server's maintenance database, where new databases are created from.
QString maintenanceDatabase();

// "Provider=PostgreSQL;Password=...;Persist Security Info=True;User ID=...;Initial Catalog=...;
// Data Source=...", every value in double quotes (a quote inside doubled), so whatever is typed
// into a box stays the value of its own key. An empty login means the operating-system
// identity.
QString connectionString(const QString& server, const QString& login, const QString& password,
                         const QString& catalog = maintenanceDatabase());

// A libpq connection text naming each value in single quotes (backslashes and quotes escaped),
// so a value holding blanks, quotes or "=" stays one value.
QString quotedConninfo(const QList<QPair<QString, QString>>& values);

// What a data file holds, from its first bytes: a custom-format or tar archive of pg_dump, or
// SQL text (the installation's scripts and plain pg_dump files).
enum class DataKind { Sql, Archive };
DataKind dataKind(const QString& fileName);

// The attach of the installation tool: a database is created on the server and its data file
// (and an optional second one, such as demo data) is restored into it, each file in one
// transaction: SQL text (the installation's scripts, a plain pg_dump file) statement by statement
// on a connection to the new database, read by SqlScript, so no psql command in it runs
// (a plain dump must be complete); archives through pg_restore (without owners and rights of the
// server they came from). The database is reported attached only when it holds the system's
// repository (its tables, a version in SysInf, menus); otherwise it is dropped again.
//
// The maintenance connection is opened by connectTo() and stays open for further attaches;
// connecting again with the same parameters keeps it. Errors are db::Error with the server's
// message (a name in use: "database ... already exists"), with the tool's message (for a script:
// the file and the line of the error, the SQLSTATE in sqlState()), or with the file's name and
// the reason when a file cannot be read. Files are checked before anything is created; when a
// restore fails or is cancelled the new database is dropped again, so the server is as it was
// and the same name can be tried again. A database that existed before is never touched.
//
// Passwords never reach a command line: the tools get the password through their environment
// and every other value in a quoted connection text.
class ServerLink {
public:
    // done and total in bytes of SQL text, total 0 while an archive is restored; false cancels
    using Progress = std::function<bool(qint64 done, qint64 total, const QString& step)>;

    struct Result {
        bool cancelled = false;
        // the users of the new database that have no password (its zquser rows without a hash)
        QStringList usersWithoutPassword;
        // the administrator check of SysInf has no password
        bool adminCheckWithoutPassword = false;
        bool hasUsers = false; // the database has the system's user table
        QString roleScope;     // the role scope of a database with a login per user
    };

    ServerLink() = default;
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    void connectTo(const QString& server, const QString& login, const QString& password);
    bool isConnected() const { return m_connection.isConnected(); }
    db::Connection& connection() { return m_connection; }

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Requires connectTo(). The name is trimmed and passed as a quoted identifier; an empty name
    // or one longer than the server allows is refused before anything is created.
    Result attach(const QString& database, const QString& dataFile, const QString& extraFile = QString());

    // Sets the password of the user admin and of the administrator check of the database
    // (typed in capitals, as the check compares it). A database with the rights layer, on a
    // login that may create roles, gets a login per user first (erp_rights_install, under the
    // database's name as its scope) and both passwords are then those of the logins, set by
    // their SCRAM verifiers; otherwise both are stored as hashes.
    void setAdminPassword(const QString& database, const QString& password);

    // The database name as it is created: trimmed; throws db::Error when it is empty or too long.
    QString checkedName(const QString& typed);

    // The text of a script file (UTF-8, a byte-order mark dropped); throws db::Error naming the file.
    static QString readScript(const QString& fileName);

    // The program of a client tool ("pg_restore"): $ERP_PG_BINDIR/<name> when set, else
    // from the search path.
    static QString toolProgram(const QString& name);

private:
    // a login per user for a database with the rights layer, when this login may create roles;
    // true when the database has (or now has) them
    bool convertToOwnLogins(db::Connection& target, const QString& database);
    void setLoginPasswords(db::Connection& target, const QString& password);

    QString quotedIdentifier(const QString& name);
    bool restore(const QString& database, const QString& file);
    bool runTool(const QString& program, const QStringList& arguments, const QString& shownFile,
                 const QString& step);
    bool loadScript(const QString& database, const QString& file);
    Result inspect(const QString& database);

    db::Connection m_connection;
    QString m_server;
    QString m_login;
    QString m_password;
    Progress m_progress;
};

} // namespace servlink
