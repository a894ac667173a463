#pragma once

#include "connectionaccess.h"
#include "result.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <memory>

class QSocketNotifier;

namespace db {

class Connection;
class DataSet;

// The rows of one statement arriving in libpq's single-row mode: the first ones copied into the
// result first() returns, the rest into the data set's storage as they arrive. While rows
// arrive the fetch is the pending fetch of its connection. Under an event loop a socket notifier
// pumps it in short slices; without one the rows arrive only when asked for (receiveAll,
// receiveUntil) or when the connection is wanted for another statement. The first slice waits
// for what the event loop already holds (the window's first painting of the first rows); the
// fetch observer hears of the rows a few times a second and at the end, not at every slice.
//
// The data set owns the fetch (and, once installed, the result it returns from first()).
// Tells the fetch observer (DataSet::setFetchObserver) of rows that came or went after the
// open by other means than a fetch (a live list's changes), as a fetch tells of its rows.
void tellFetchObserver(DataSet& dataSet, int countBefore);

class AsyncFetch final : public PendingFetch {
public:
    AsyncFetch(DataSet& dataSet, Connection& connection, PGconn* conn, QString statement);
    ~AsyncFetch() override; // cancels a fetch still running

    // Waits for the first rows (up to rows, or all of a shorter result) and returns the result
    // holding them, or the statement's own result when it returns no rows. Raises the
    // statement's error when it fails before that (nothing of it stays then).
    ResultPtr first(int rows);
    // The data set's records are built from the result: rows arriving from now on become records.
    void install();

    bool running() const { return m_running; }
    // rows of no columns among the first rows (first() returns them as a count only)
    int emptyRows() const { return m_emptyRows; }
    // Waits for the rest of the rows.
    void receiveAll();
    // Waits until the result holds at least rows rows (or the fetch has ended).
    void receiveUntil(int rows);
    // Stops the fetch: a cancel request to the server, the rest of the rows read and dropped.
    void cancel();

    void drain() override;
    void abandon() override;

private:
    enum class Caller { EventLoop, Wait, OtherStatement };
    void take(PGresult* result);
    void takeUntil(int rows);
    void append(const PGresult* row);
    int received() const; // rows of the statement stored so far
    void leavePipeline();
    void ended();
    void pump();
    void watch();
    // turns the rows received into records and tells the data set's listeners; may end with the
    // data set closed (and this fetch gone): the callers check m_alive afterwards. paced: the
    // event loop's slices, of which the fetch observer hears a few times a second; a caller
    // that waited for rows has it told at once
    void publish(bool paced = false);
    void complete(Caller caller);
    // tells the fetch observer of the rows since it heard last: at once when forced, else when
    // it last heard a while ago
    void observe(bool force);

    DataSet& m_dataSet;
    Connection& m_connection;
    PGconn* m_conn = nullptr;
    QString m_statement;
    PGresult* m_store = nullptr; // the first rows; owned by the data set once installed
    bool m_ownsStore = true;
    bool m_running = false;
    bool m_installed = false;
    bool m_completed = false;
    int m_published = 0; // rows of the result that are records
    int m_emptyRows = 0;
    int m_observed = 0; // the record count the fetch observer heard of last
    QElapsedTimer m_sinceObserved;
    QPointer<QSocketNotifier> m_notifier;
    std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};

} // namespace db
