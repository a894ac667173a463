#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace db {

class Query;

// Keeps an open query's rows current with the server (Query::setLive): the query listens, through
// the ChangeFeed of its connection, to the tables whose columns it shows, and reads the keys the
// server names again through its own statement and parameters, under its own login, so it sees
// only what that login may read:
//
//   select * from (<the query's statement>) live_ where <the table's key columns> = any(<keys>)
//
// A row read that matches a row shown (by the key columns of every table shown) replaces it in
// place; a new one is added at the end (so is a row whose key changed); a row shown whose key was named and that the statement
// no longer returns goes. The cursor stays on its record; the controls are told of the rows that
// went, came and changed (DataSource's rowsRefreshed), never the whole set.
//
// Never overwritten or removed: a record being edited or holding a pending change (the save finds
// the conflict, as without this), and the current record when the server deleted it (the list is
// then behind). Work runs from the event loop, a few hundred keys a step, so a burst of changes
// never holds the window for long; it waits while the query's rows are still arriving, while a
// record is being edited and while its connection has a transaction open.
//
// The list is marked behind (DataSet::isBehind(), DataSource's behindChanged) when a change could
// not be applied: a client-side filter or sort is set, a table is shown without its key columns
// (or has no key), the table was truncated, the server deleted the current record, the re-read
// failed, or the notification session was lost (what changed meanwhile is unknown). Reopening the
// query reads everything again and clears the mark when the feed is listening.
//
// Not supported: a key column whose name the statement repeats (the re-read cannot name it: such
// a table's changes mark the list behind); the rows a statement's limit pushes out when another
// enters stay until the list is opened again. The listening starts when the list opens: a change
// committed between the statement's snapshot and the first open's listen is not heard (a reopen
// keeps listening throughout).

class LiveRows {
public:
    explicit LiveRows(Query& query);
    ~LiveRows();
    LiveRows(const LiveRows&) = delete;
    LiveRows& operator=(const LiveRows&) = delete;

    // from the query
    void opened();
    void closed();

    // keys handled in one step of the event loop
    static int batchSize();
    static void setBatchSize(int keys); // default 256

    struct Stats {
        int steps = 0;        // steps that read rows again
        int keys = 0;         // keys handled
        int largestStep = 0;  // keys of the largest step
        qint64 longestStepNs = 0;
    };
    const Stats& stats() const;
    bool isIdle() const; // nothing waits to be applied
    // the tables the query listens to
    QStringList tables() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db
