#pragma once

#include "result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace db {

class Connection;
class Parameters;

// The rows of a statement still arriving on a connection (a data set fetching in chunks).
// libpq runs one statement at a time, so every other use of the connection first lets it finish
// (drain), and a disconnect abandons it (what arrived stays).
class PendingFetch {
public:
    virtual ~PendingFetch() = default;
    virtual void drain() = 0;
    virtual void abandon() = 0;
};

// Statement execution and error mapping for the classes of this layer (not for callers).
class ConnectionAccess {
public:
    struct Bound {
        std::vector<QByteArray> values; // a null QByteArray is SQL NULL
        std::vector<Oid> types;
        std::vector<int> formats;
    };

    // text with :name references and the parameters that give their values
    static ResultPtr execParsed(Connection& connection, const QString& sql,
                                const Parameters& parameters);
    static ResultPtr execRaw(Connection& connection, const QByteArray& sql, const Bound& bound,
                             const QString& statement);
    static ResultPtr execSimple(Connection& connection, const QString& sql);

    // Changes written inside the caller's open transaction: undo runs when that transaction
    // ends without a commit (rolled back, failed, or lost with the connection), unless the
    // owner of alive is gone by then.
    static void enlist(Connection& connection, std::weak_ptr<void> alive, std::function<void()> undo);

    // Ends a transaction of the layer's own (begun by it, not by the caller) with "commit" or
    // "rollback". A connection lost meanwhile leaves no transaction for anyone to end: the next
    // statement reconnects. A loss at the commit raises LostConnectionError with SQLSTATE 08007
    // (transaction resolution unknown): the server may or may not have committed.
    static void endOwnTransaction(Connection& connection, bool commit, const QString& statement);

    static Bound bind(const QStringList& names, const Parameters& parameters);

    // Sends a statement whose rows are then read one by one (libpq's single-row mode), alone in
    // a pipeline: after its results the caller reads the pipeline's sync and leaves pipeline
    // mode. Any fetch pending on the connection finishes first. Raises when it cannot be sent.
    static PGconn* sendSingleRow(Connection& connection, const QByteArray& sql, const Bound& bound,
                                 const QString& statement);
    // The width of the length check of a column of a user type (a citext domain), 0 when none:
    // from the table's metadata when it was read, else from the widths of every such column of
    // the database, read once per session by loadColumnWidths (so a fetch in chunks, which has
    // the connection busy, needs no statement for them); a table missing from both is read.
    static void loadColumnWidths(Connection& connection);
    static int columnWidth(Connection& connection, unsigned tableOid, int column);
    // The fetch whose rows are arriving (one per connection); nullptr: none.
    // Statements prepared on the session (by text and parameter types): the name of one, or
    // empty; a new name for one to prepare (empty when the session holds enough); a prepare that
    // succeeded; one the server can no longer run as prepared (its result's columns changed).
    static QByteArray preparedName(const Connection& connection, const QByteArray& key);
    static QByteArray nameToPrepare(Connection& connection);
    static void notePrepared(Connection& connection, const QByteArray& key, const QByteArray& name);
    static void forgetPrepared(Connection& connection, const QByteArray& key);

    static void setPendingFetch(Connection& connection, PendingFetch* fetch);
    static PendingFetch* pendingFetch(const Connection& connection);

    // throws the matching db::Error when the result is a failure (or missing)
    static void check(Connection& connection, const PGresult* result, const QString& statement);
    [[noreturn]] static void raise(Connection& connection, const PGresult* result,
                                   const QString& statement);
    // marks the connection broken (the next statement reconnects) and raises LostConnectionError
    [[noreturn]] static void raiseLost(Connection& connection, const QString& message, const QString& sqlState,
                                       const QString& statement);
};

} // namespace db
