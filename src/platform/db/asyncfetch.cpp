#include "asyncfetch.h"

#include "connection.h"
#include "datasetprivate.h"
#include "error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <libpq-fe.h>

#include <functional>
#include <limits>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace db {

namespace {

// one slice of work from the event loop, so the window keeps answering while rows arrive
constexpr qint64 kSliceMs = 12;
// how often the fetch observer hears of rows while they arrive (a record count in a status bar)
constexpr qint64 kObserveMs = 250;

// Runs a function once the event loop has delivered the events posted before it, paints
// included (they are posted at low priority), and deletes itself.
class AfterPaints final : public QObject {
public:
    static void post(QObject* context, std::function<void()> work)
    {
        auto* event = new AfterPaints(std::move(work));
        QObject::connect(context, &QObject::destroyed, event, [event] { event->m_work = nullptr; });
        QCoreApplication::postEvent(event, new QEvent(QEvent::User), Qt::LowEventPriority - 1);
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (m_work)
            m_work();
        deleteLater();
        return true;
    }

private:
    explicit AfterPaints(std::function<void()> work) : m_work(std::move(work)) {}
    std::function<void()> m_work;
};

std::function<void(const std::exception&)>& errorHandler()
{
    static std::function<void(const std::exception&)> handler;
    return handler;
}

std::function<void(DataSet&, int)>& observer()
{
    static std::function<void(DataSet&, int)> callback;
    return callback;
}

// the statement's results are read: then comes the sync of its pipeline
void leaveFetchPipeline(PGconn* conn)
{
    if (PQpipelineStatus(conn) == PQ_PIPELINE_OFF)
        return;
    while (PGresult* r = PQgetResult(conn)) {
        const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (sync)
            break;
    }
    PQexitPipelineMode(conn);
}

void sendCancel(PGconn* conn)
{
    if (PGcancel* request = PQgetCancel(conn)) {
        char message[256];
        if (!PQcancel(request, message, int(sizeof message)))
            qCDebug(lcDb) << "cancelling a fetch:" << message;
        PQfreeCancel(request);
    }
}

// The rest of a cancelled fetch whose data set is gone: what the server sent before it stopped
// is read away from the event loop, so closing a window while its rows arrive does not wait for
// it. Until then it is the connection's pending fetch (another statement reads the rest first,
// a disconnect forgets it). It deletes itself when done.
class Discard final : public PendingFetch {
public:
    Discard(Connection& connection, PGconn* conn) : m_connection(connection), m_conn(conn)
    {
        ConnectionAccess::setPendingFetch(m_connection, this);
        const int socket = PQsocket(m_conn);
        if (!QCoreApplication::instance() || socket < 0)
            return;
        m_notifier = new QSocketNotifier(qintptr(socket), QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, later());
        QTimer::singleShot(0, m_notifier, later()); // what libpq has read already
    }
    ~Discard() override
    {
        if (m_notifier) {
            m_notifier->setEnabled(false);
            m_notifier->deleteLater(); // it may be the one calling
        }
    }

    void drain() override
    {
        // the connection has already forgotten this fetch
        while (PGresult* r = PQgetResult(m_conn))
            PQclear(r);
        leaveFetchPipeline(m_conn);
        delete this;
    }
    void abandon() override { delete this; }

private:
    // a call of pump() that does nothing once this is gone (drained by another statement)
    std::function<void()> later()
    {
        const std::weak_ptr<char> alive = m_alive;
        return [this, alive] {
            if (!alive.expired())
                pump();
        };
    }
    void pump()
    {
        QElapsedTimer slice;
        slice.start();
        while (slice.elapsed() < kSliceMs) {
            if (!PQconsumeInput(m_conn) || PQstatus(m_conn) == CONNECTION_BAD) {
                finish(); // the next use of the connection finds out what broke
                return;
            }
            if (PQisBusy(m_conn))
                return; // more to come: the notifier calls again
            PGresult* r = PQgetResult(m_conn);
            if (!r) {
                finish();
                return;
            }
            PQclear(r);
        }
        QTimer::singleShot(0, m_notifier, later());
    }
    void finish()
    {
        if (ConnectionAccess::pendingFetch(m_connection) == this)
            ConnectionAccess::setPendingFetch(m_connection, nullptr);
        if (PQstatus(m_conn) != CONNECTION_BAD)
            leaveFetchPipeline(m_conn);
        else
            PQexitPipelineMode(m_conn);
        delete this;
    }

    Connection& m_connection;
    PGconn* m_conn;
    QPointer<QSocketNotifier> m_notifier;
    std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};

void report(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qCWarning(lcDb) << "fetching rows failed:" << e.what();
        errorHandler()(e);
    }
}

} // namespace

void DataSet::setFetchErrorHandler(std::function<void(const std::exception&)> handler)
{
    errorHandler() = std::move(handler);
}

void DataSet::setFetchObserver(std::function<void(DataSet&, int)> callback)
{
    observer() = std::move(callback);
}

void tellFetchObserver(DataSet& dataSet, int countBefore)
{
    if (observer() && dataSet.recordCount() != countBefore)
        observer()(dataSet, countBefore);
}

AsyncFetch::AsyncFetch(DataSet& dataSet, Connection& connection, PGconn* conn, QString statement)
    : m_dataSet(dataSet), m_connection(connection), m_conn(conn), m_statement(std::move(statement))
{
}

AsyncFetch::~AsyncFetch()
{
    m_alive.reset();
    if (m_running) {
        // stopped; the rest is read away later
        sendCancel(m_conn);
        if (ConnectionAccess::pendingFetch(m_connection) == this)
            ConnectionAccess::setPendingFetch(m_connection, nullptr);
        new Discard(m_connection, m_conn);
        m_running = false;
    }
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater(); // it may be the one calling
    }
    if (m_ownsStore && m_store)
        PQclear(m_store);
}

ResultPtr AsyncFetch::first(int rows)
{
    ConnectionAccess::setPendingFetch(m_connection, this);
    m_running = true;
    DataSet::Private& d = DataSetAccess::of(m_dataSet);
    d.fetchError = nullptr;
    PGresult* r = PQgetResult(m_conn);
    if (!r) {
        leavePipeline();
        ended();
        ConnectionAccess::raise(m_connection, nullptr, m_statement);
    }
    if (PQresultStatus(r) != PGRES_SINGLE_TUPLE) {
        // no rows (or none at all): the statement's own result, as a whole fetch gives it
        while (PGresult* extra = PQgetResult(m_conn))
            PQclear(extra);
        leavePipeline();
        ended();
        ConnectionAccess::check(m_connection, r, m_statement);
        return ResultPtr(r);
    }
    m_store = PQcopyResult(r, PG_COPYRES_ATTRS);
    if (!m_store) {
        PQclear(r);
        cancel();
        throw Error(QStringLiteral("Out of memory for the rows of the statement"), QString(), m_statement);
    }
    take(r);
    takeUntil(rows);
    if (d.fetchError) {
        // failed before the rows were shown: the open fails, as it does for a whole fetch
        if (m_running)
            receiveAll();
        const std::exception_ptr error = std::exchange(d.fetchError, nullptr);
        std::rethrow_exception(error);
    }
    m_ownsStore = false;
    return ResultPtr(m_store);
}

void AsyncFetch::install()
{
    m_installed = true;
    m_published = received();
    m_observed = m_dataSet.recordCount();
    m_sinceObserved.start();
    if (m_running)
        watch();
}

void AsyncFetch::watch()
{
    if (!QCoreApplication::instance() || m_notifier)
        return;
    const int socket = PQsocket(m_conn);
    if (socket < 0)
        return;
    m_notifier = new QSocketNotifier(qintptr(socket), QSocketNotifier::Read);
    std::weak_ptr<char> alive = m_alive;
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this, alive] {
        if (!alive.expired())
            pump();
    });
    // The window that opened the rows paints them first; then the rows libpq has read already
    // (they do not wake the notifier) and the socket's.
    m_notifier->setEnabled(false);
    AfterPaints::post(m_notifier, [this, alive] {
        if (alive.expired() || !m_notifier)
            return;
        m_notifier->setEnabled(true);
        pump();
    });
}

void AsyncFetch::append(const PGresult* row)
{
    if (m_installed) {
        // the data set's storage: copied whole into its blocks
        if (!DataSetAccess::of(m_dataSet).store.appendRow(row))
            throw std::bad_alloc();
        return;
    }
    // the first rows, returned with the columns' descriptions by first(); rows of no columns
    // cannot be set into a result and are counted
    const int at = PQntuples(m_store);
    const int columns = PQnfields(row);
    if (columns == 0) {
        ++m_emptyRows;
        return;
    }
    for (int c = 0; c < columns; ++c) {
        const bool ok = PQgetisnull(row, 0, c)
            ? PQsetvalue(m_store, at, c, nullptr, -1)
            : PQsetvalue(m_store, at, c, const_cast<char*>(PQgetvalue(row, 0, c)), PQgetlength(row, 0, c));
        if (!ok)
            throw std::bad_alloc();
    }
}

int AsyncFetch::received() const
{
    return m_installed ? DataSetAccess::of(m_dataSet).store.rows() : PQntuples(m_store) + m_emptyRows;
}

void AsyncFetch::take(PGresult* r)
{
    DataSet::Private& d = DataSetAccess::of(m_dataSet);
    switch (PQresultStatus(r)) {
    case PGRES_SINGLE_TUPLE:
        try {
            append(r);
        } catch (const std::bad_alloc&) {
            PQclear(r);
            if (!d.fetchError)
                d.fetchError = std::make_exception_ptr(
                    Error(QStringLiteral("Out of memory for the rows of the statement"), QString(), m_statement));
            cancel();
            return;
        }
        PQclear(r);
        return;
    case PGRES_TUPLES_OK: // the end of the rows
    case PGRES_COMMAND_OK:
        PQclear(r);
        return;
    default:
        try {
            ConnectionAccess::check(m_connection, r, m_statement); // frees a failed result
            PQclear(r);
        } catch (...) {
            if (!d.fetchError)
                d.fetchError = std::current_exception();
        }
        return;
    }
}

void AsyncFetch::leavePipeline()
{
    leaveFetchPipeline(m_conn);
}

void AsyncFetch::ended()
{
    m_running = false;
    if (ConnectionAccess::pendingFetch(m_connection) == this)
        ConnectionAccess::setPendingFetch(m_connection, nullptr);
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
}

void AsyncFetch::pump()
{
    if (!m_running)
        return;
    QElapsedTimer slice;
    slice.start();
    bool more = false;
    // what the socket holds now, and what arrives within the slice, without waiting for it
    while (m_running) {
        if (!PQconsumeInput(m_conn))
            qCDebug(lcDb) << "reading rows failed:" << PQerrorMessage(m_conn); // the result says why
        if (PQisBusy(m_conn))
            break;
        while (m_running && !PQisBusy(m_conn)) {
            PGresult* r = PQgetResult(m_conn);
            if (!r) {
                leavePipeline();
                ended();
                break;
            }
            take(r);
        }
        if (slice.elapsed() >= kSliceMs) {
            more = m_running;
            break;
        }
    }
    const std::weak_ptr<char> alive = m_alive;
    publish(true);
    if (alive.expired())
        return;
    if (!m_running) {
        complete(Caller::EventLoop);
        return;
    }
    if (more && m_notifier)
        QTimer::singleShot(0, m_notifier, [this, alive] {
            if (!alive.expired())
                pump();
        });
}

void AsyncFetch::takeUntil(int rows)
{
    // waits on the connection: the rows up to the given count, or the end of the result
    while (m_running && received() < rows) {
        PGresult* r = PQgetResult(m_conn);
        if (!r) {
            leavePipeline();
            ended();
            break;
        }
        take(r);
    }
}

void AsyncFetch::receiveAll()
{
    takeUntil(std::numeric_limits<int>::max());
    const std::weak_ptr<char> alive = m_alive;
    publish();
    if (!alive.expired())
        complete(Caller::Wait);
}

void AsyncFetch::receiveUntil(int rows)
{
    takeUntil(rows);
    const std::weak_ptr<char> alive = m_alive;
    publish();
    if (!alive.expired() && !m_running)
        complete(Caller::Wait);
}

void AsyncFetch::drain()
{
    // called by the connection, which has already forgotten this fetch
    takeUntil(std::numeric_limits<int>::max());
    const std::weak_ptr<char> alive = m_alive;
    publish();
    if (!alive.expired())
        complete(Caller::OtherStatement);
}

void AsyncFetch::cancel()
{
    if (!m_running)
        return;
    sendCancel(m_conn);
    // what the server sent before it stopped, then its "canceled" error
    while (PGresult* r = PQgetResult(m_conn))
        PQclear(r);
    leavePipeline();
    ended();
    m_completed = true;
    if (m_alive && observer()) { // not while the data set goes away
        observe(true);
        observer()(m_dataSet, m_dataSet.recordCount());
    }
}

void AsyncFetch::abandon()
{
    // the session ends: nothing more arrives, what arrived stays
    m_running = false;
    ended();
    const std::weak_ptr<char> alive = m_alive;
    publish();
    if (!alive.expired())
        m_completed = true;
}

void AsyncFetch::publish(bool paced)
{
    if (!m_installed)
        return;
    const int total = received();
    if (total <= m_published)
        return;
    const int from = std::exchange(m_published, total);
    const std::weak_ptr<char> alive = m_alive;
    DataSetAccess::of(m_dataSet).appendFetched(from, total);
    if (!alive.expired())
        observe(!paced || !m_running);
}

void AsyncFetch::observe(bool force)
{
    if (!observer() || (!force && m_sinceObserved.elapsed() < kObserveMs))
        return;
    const int count = m_dataSet.recordCount();
    if (count == m_observed)
        return;
    m_sinceObserved.restart();
    observer()(m_dataSet, std::exchange(m_observed, count));
}

void AsyncFetch::complete(Caller caller)
{
    if (m_completed || !m_installed)
        return;
    m_completed = true;
    const std::weak_ptr<char> alive = m_alive;
    if (m_dataSet.onFetchComplete)
        m_dataSet.onFetchComplete(m_dataSet);
    if (!alive.expired())
        observe(true);
    if (!alive.expired() && observer())
        observer()(m_dataSet, m_dataSet.recordCount());
    if (alive.expired() || !errorHandler())
        return;
    DataSet::Private& d = DataSetAccess::of(m_dataSet);
    if (!d.fetchError || caller == Caller::Wait)
        return; // a waiting caller gets it from fetchAll()
    if (caller == Caller::EventLoop) {
        report(std::exchange(d.fetchError, nullptr));
        return;
    }
    // another statement wanted the connection: reported once that statement's work is done
    const std::weak_ptr<void> life = d.life;
    const std::exception_ptr error = d.fetchError;
    DataSet::Private* owner = &d;
    QTimer::singleShot(0, QCoreApplication::instance(), [life, error, owner] {
        if (life.expired() || owner->fetchError != error)
            return;
        owner->fetchError = nullptr;
        report(error);
    });
}

} // namespace db
