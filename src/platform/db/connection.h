#pragma once

#include "connectionstring.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

typedef struct pg_conn PGconn;

namespace db {

class Parameters;
struct TableInfo;

// One server session (ADO's Connection) on libpq.
//
// open() connects with the parameters of the connection string; close() disconnects. When the
// connection breaks, the statement that noticed it raises LostConnectionError and the
// connection is marked broken: the next statement reconnects once (raising LostConnectionError
// again when that fails). Nothing is ever re-sent automatically. A session that the server ended
// while it was idle outside a transaction (a shutdown, a failover to a standby) is found before
// the next statement is sent, and that statement goes to a new session. With several servers in
// the connection string a new session goes to whichever takes writes now (ConnectionString);
// the handler of setServerChangeHandler hears when a reconnection landed on another server. A break while a transaction is
// open leaves that transaction failed: inTransaction() stays true and every statement raises
// LostConnectionError, without reconnecting, until the caller calls rollbackTrans() (or
// commitTrans(), which raises, or close()); the next statement after that reconnects.
//
// Transactions: beginTrans/commitTrans/rollbackTrans and inTransaction(), one level (a nested
// begin raises db::Error, as SQL Server's OLE DB provider does for ADO). Data sets that saved
// inside a transaction get their changes back as pending when it ends without a commit.
//
// Notices (RAISE NOTICE, warnings) of the server are kept in notices() until cleared.
//
// Not thread-safe: one connection belongs to the user-interface thread.
class Connection {
public:
    Connection();
    explicit Connection(const QString& connectionString);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setConnectionString(const QString& text); // closes an open connection first
    QString connectionString() const;
    int connectTimeout() const; // seconds; from "Connect Timeout", default 15
    void setConnectTimeout(int seconds);

    void open();
    void close();
    bool isConnected() const;

    // the session's server, database and user as libpq reports them
    QString host() const;
    QString port() const;
    QString databaseName() const;
    QString userName() const;
    int serverVersion() const;
    // "host,port" of the session's server (a socket folder for the local socket); empty when
    // not connected
    QString server() const;
    // Called, after a reconnection, with the server before and the one now, when they differ.
    void setServerChangeHandler(std::function<void(const QString& from, const QString& to)> handler);

    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const;

    // Runs work so that a server error it meets, when the caller catches and swallows it, does
    // not abort an open transaction (PostgreSQL aborts the whole transaction on any error): inside
    // a transaction the work runs within a savepoint, rolled back when the work throws (the
    // exception passes on; data sets that saved within it get their changes back as pending).
    // Without a transaction the work just runs.
    void attempt(const std::function<void()>& work);

    // names of the tables and views of the database (not of the system schemas), sorted
    QStringList tableNames();

    // Runs a statement (several separated by ";" when it has no parameter); returns the rows
    // affected of the last one.
    int execute(const QString& sql);
    int execute(const QString& sql, const Parameters& parameters);

    QStringList notices() const;
    void clearNotices();

    // The libpq handle, connecting (or reconnecting once) first when needed.
    PGconn* handle();
    PGconn* rawHandle() const; // nullptr when closed; no reconnect

    // Metadata of a table of the database, read once per connection (cached).
    const TableInfo& tableInfo(unsigned tableOid);
    void clearCaches();
    // A number of this session's caches, new at every connect and at clearCaches(), 0 while not
    // connected; unique in the program: what another component keeps for the session it keeps
    // under this number, and forgets with a reconnect.
    std::uint64_t cacheSerial() const;

private:
    friend class ConnectionAccess;
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db
