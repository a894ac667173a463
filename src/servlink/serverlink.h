#pragma once

#include "connection.h"

#include <QString>

namespace servlink {

// The server's maintenance database, where new databases are created from.
QString maintenanceDatabase();

// "Provider=PostgreSQL;Password=...;Persist Security Info=True;User ID=...;Initial Catalog=...;
// Data Source=...", every value in double quotes (a quote inside doubled), so whatever is typed
// into a box stays the value of its own key. An empty login means the operating-system
// identity.
QString connectionString(const QString& server, const QString& login, const QString& password,
                         const QString& catalog = maintenanceDatabase());

// The attach of the installation tool: a database is created on the server and its SQL script
// (and an optional second one, such as demo data) is run into it.
//
// The maintenance connection is opened by connectTo() and stays open for further attaches;
// connecting again with the same parameters keeps it. Errors are db::Error with the server's
// message (a name in use: "database ... already exists"), or with the file's name and the reason
// when a script cannot be read. A script is read before anything is created; when a script fails
// the new database is dropped again, so a failed attach leaves the server as it was and the same
// name can be tried again. A database that existed before is never touched.
class ServerLink {
public:
    ServerLink() = default;
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    void connectTo(const QString& server, const QString& login, const QString& password);
    bool isConnected() const { return m_connection.isConnected(); }
    db::Connection& connection() { return m_connection; }

    // Requires connectTo(). The name is passed as a quoted identifier, exactly as typed.
    void attach(const QString& database, const QString& dataFile, const QString& extraFile = QString());

    // The text of a script file (UTF-8, a byte-order mark dropped); throws db::Error naming the file.
    static QString readScript(const QString& fileName);

private:
    QString quotedIdentifier(const QString& name);
    void runScripts(const QString& database, const QString& dataFile, const QString& data,
                    const QString& extraFile, const QString& extra);

    db::Connection m_connection;
    QString m_server;
    QString m_login;
    QString m_password;
};

} // namespace servlink
