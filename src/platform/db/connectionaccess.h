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

    static Bound bind(const QStringList& names, const Parameters& parameters);

    // throws the matching db::Error when the result is a failure (or missing)
    static void check(Connection& connection, const PGresult* result, const QString& statement);
    [[noreturn]] static void raise(Connection& connection, const PGresult* result,
                                   const QString& statement);
    // marks the connection broken (the next statement reconnects) and raises LostConnectionError
    [[noreturn]] static void raiseLost(Connection& connection, const QString& message, const QString& sqlState,
                                       const QString& statement);
};

} // namespace db
