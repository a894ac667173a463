#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace db {

class Connection;

// What the server says of changed rows: the database's statement triggers notify the channel
// "erp_live_<table>" with the keys a statement inserted, changed or deleted (a JSON array of
// keys, each an array of the key columns' values as text; "*" when the table has no key).
//
// One feed per connection, on a session of its own (same connection string, so the same login):
// it listens on the channels of the tables its subscribers watch, while any does, and closes its
// session when the last one leaves. Notifications are read when the session's socket is readable
// (a QSocketNotifier: the Qt event loop of the user-interface thread) and handed on in batches: a
// burst of notifications within batchDelay() ms reaches each subscriber as one call per table.
//
// A session that breaks (the server ended it, the network failed) tells every subscriber once
// through its lost handler: what changed meanwhile is unknown. The feed then connects again
// every few seconds while it has subscribers and listens again; a subscriber that was told of
// the loss stays told (it re-reads everything when its user asks).
//
// Not thread-safe: the user-interface thread only.
class ChangeFeed {
public:
    // keys: each key's values in the order of the table's primary key; all: re-read everything
    using ChangedHandler = std::function<void(const std::vector<QStringList>& keys, bool all)>;
    using LostHandler = std::function<void()>;

    // the feed beside a connection, made at the first call; it lives as long as the program
    static ChangeFeed& of(Connection& connection);

    // Listens on the table's channel (connecting first when needed); raises db::Error when the
    // session cannot be opened, and then keeps nothing. Returns an id for unsubscribe().
    int subscribe(const QString& table, ChangedHandler changed, LostHandler lost);
    void unsubscribe(int id);
    // Tables by their oids with their primary keys (column numbers and types, in the key's
    // order), read on the feed's own session: neither a connection whose rows are still arriving
    // is waited for nor a statement added to its work. Oids of no table are left out. Raises
    // db::Error when the session cannot be opened.
    struct TableKey {
        unsigned oid = 0;
        QString name;
        std::vector<int> columns;
        QStringList types;
    };
    std::vector<TableKey> tableKeys(const std::vector<unsigned>& oids);

    bool isListening() const; // the session is open
    int backendPid() const;   // of the session, 0 when closed
    int subscriberCount() const;

    static int batchDelay();
    static void setBatchDelay(int milliseconds); // default 20

    ~ChangeFeed();
    ChangeFeed(const ChangeFeed&) = delete;
    ChangeFeed& operator=(const ChangeFeed&) = delete;

private:
    ChangeFeed();
    struct Private;
    std::unique_ptr<Private> d;
};

// the channel of a table's changes
QString changeChannel(const QString& table);

} // namespace db
