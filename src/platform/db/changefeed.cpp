/*
 * Turns PostgreSQL notifications into batched calls to subscribers, over a session separate from
 * the caller's connection. Subscribing opens that session on demand and listens once per channel;
 * the socket notifier then drives read, which gathers payloads per channel until a timer lets
 * flush hand them out. When the session ends, pending keys are dropped, the lost handlers run and
 * a timer retries, listening again to the channels still counted. The counts in listening and the
 * entries in subscribers must change together, because reconnecting relies on the first and
 * delivery on the second. Notifications and timers need a running Qt event loop.
 */
#include "changefeed.h"

#include "connection.h"
#include "connectionaccess.h"
#include "error.h"
#include "tableinfo.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <libpq-fe.h>

#include <map>

namespace db {

namespace {

Q_LOGGING_CATEGORY(lcFeed, "erp.db.live")

int g_batchDelay = 20;
constexpr int kReconnectMs = 3000;

struct Subscriber {
    QString channel;
    ChangeFeed::ChangedHandler changed;
    ChangeFeed::LostHandler lost;
};

} // namespace

// Table names differing only in case share a channel: "Orders" and "orders" both give
// erp_live_orders. The sender must notify under exactly this name.
QString changeChannel(const QString& table)
{
    return QStringLiteral("erp_live_") + table.toLower();
}

struct ChangeFeed::Private {
    QString connectionString;
    Connection session;
    // the session the channels are listened on: a statement that found it ended by the server
    // goes to a new session (Connection), which listens to nothing yet
    std::uint64_t listeningSession = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> flushTimer;
    std::unique_ptr<QTimer> reconnectTimer;
    // Ordered by id, so handlers run in the order of subscription.
    std::map<int, Subscriber> subscribers;
    int nextId = 1;
    // Kept when the session is lost, since openSession reads the channels to listen to from here.
    QHash<QString, int> listening; // channel -> subscribers
    // Once all is set, the keys no longer tell everything that changed; keys gathered before or
    // after it are still passed along.
    struct Pending {
        std::vector<QStringList> keys;
        bool all = false;
    };
    QHash<QString, Pending> pending; // channel -> what arrived since the last batch
    bool delivering = false;

    // Safe to call repeatedly: the timers are made on first use and kept. Both are single-shot, so
    // each batch and each retry has to be started explicitly.
    void ensureTimers()
    {
        if (flushTimer)
            return;
        flushTimer = std::make_unique<QTimer>();
        flushTimer->setSingleShot(true);
        QObject::connect(flushTimer.get(), &QTimer::timeout, flushTimer.get(), [this] { flush(); });
        reconnectTimer = std::make_unique<QTimer>();
        reconnectTimer->setSingleShot(true);
        QObject::connect(reconnectTimer.get(), &QTimer::timeout, reconnectTimer.get(), [this] { reconnect(); });
    }

    void openSession()
    {
        session.setConnectionString(connectionString);
        // Opening blocks the calling thread, also when the reconnect timer triggers it, so a
        // longer timeout is cut: 30 becomes 5, while 3 stays.
        session.setConnectTimeout(qMin(session.connectTimeout(), 5));
        session.open();
        PGconn* conn = session.rawHandle();
        PQsetnonblocking(conn, 0);
        notifier = std::make_unique<QSocketNotifier>(PQsocket(conn), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { read(); });
        for (auto it = listening.cbegin(); it != listening.cend(); ++it)
            session.execute(QStringLiteral("listen ") + quoteIdentifier(it.key()));
        // Taken after the listen statements, so that it names the session they ran on; read
        // compares against it.
        listeningSession = session.cacheSerial();
    }

    // The session open for a caller that needs it now: opened at once unless it was lost and
    // waits for its reconnect, which is reported as a lost connection.
    void ensureSession()
    {
        ensureTimers();
        if (session.rawHandle())
            return;
        if (reconnectTimer->isActive())
            throw LostConnectionError(QStringLiteral("The notification session is lost"), QStringLiteral("08006"));
        try {
            openSession();
        } catch (...) {
            // Drops a half-opened session, which a later call would otherwise take for a working
            // one. No retry is scheduled here; the caller gets the error.
            closeSession();
            throw;
        }
    }

    void closeSession()
    {
        if (notifier) {
            // Switched off before the session closes, so it does not watch a socket that is gone
            // while its deletion waits for the event loop.
            notifier->setEnabled(false);
            // it may be the one whose signal runs now
            notifier.release()->deleteLater();
        }
        session.close();
    }

    // Runs when the socket has input, which may be notifications or the server closing the
    // session.
    void read()
    {
        PGconn* conn = session.rawHandle();
        if (!conn)
            return;
        if (session.cacheSerial() != listeningSession) {
            qCWarning(lcFeed) << "the notification session was replaced";
            lost();
            return;
        }
        const bool ok = PQconsumeInput(conn) == 1 && PQstatus(conn) == CONNECTION_OK;
        // One read of the socket can bring several notifications, so the queue is emptied here;
        // libpq leaves freeing each one to the caller.
        while (PGnotify* n = PQnotifies(conn)) {
            take(QString::fromUtf8(n->relname), QByteArray(n->extra));
            PQfreemem(n);
        }
        if (!ok) {
            // The message belongs to the connection, so it is logged before lost closes it.
            qCWarning(lcFeed) << "the notification session was lost:" << PQerrorMessage(conn);
            lost();
            return;
        }
        // A running timer is not restarted, so a steady stream cannot postpone delivery: with a
        // delay of 20 ms, notifications at 0, 10 and 15 ms go out together at about 20 ms.
        if (!pending.isEmpty() && flushTimer && !flushTimer->isActive())
            flushTimer->start(g_batchDelay);
    }

    // A payload is either * for the whole table or a JSON array of keys, each an array of strings:
    // [["7","a"],["8",null]] adds two keys, the second ending in a null QString.
    void take(const QString& channel, const QByteArray& payload)
    {
        Pending& p = pending[channel];
        if (payload.trimmed() == "*") {
            p.all = true;
            return;
        }
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(payload, &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray()) {
            p.all = true; // not ours to read: the safe reading is that anything may have changed
            return;
        }
        const QJsonArray keys = doc.array();
        p.keys.reserve(p.keys.size() + size_t(keys.size()));
        for (const QJsonValue& key : keys) {
            QStringList values;
            const QJsonArray parts = key.toArray();
            for (const QJsonValue& part : parts)
                values << (part.isNull() ? QString() : part.toString());
            p.keys.push_back(std::move(values));
        }
    }

    void flush()
    {
        if (pending.isEmpty())
            return;
        // Taken out whole before any handler runs, so whatever arrives during delivery starts a
        // new batch.
        const QHash<QString, Pending> batch = std::exchange(pending, {});
        // Handlers may subscribe or unsubscribe, which would upset a loop over the map itself.
        // Each id is looked up again before its call, so one removed meanwhile is skipped and one
        // added waits for the next batch.
        std::vector<int> ids;
        for (const auto& [id, s] : subscribers)
            ids.push_back(id);
        delivering = true;
        for (int id : ids) {
            const auto it = subscribers.find(id);
            if (it == subscribers.end())
                continue;
            const auto b = batch.constFind(it->second.channel);
            if (b == batch.constEnd())
                continue;
            // A copy, because a handler that unsubscribes itself destroys the stored one while it
            // is still running.
            const ChangedHandler handler = it->second.changed;
            if (handler)
                handler(b->keys, b->all);
        }
        delivering = false;
    }

    // The session is closed before the handlers run, so they see isListening as false. Changes
    // made during the gap are not replayed, so this call is a subscriber's only sign that it may
    // have missed some.
    void lost()
    {
        closeSession();
        pending.clear();
        std::vector<int> ids;
        for (const auto& [id, s] : subscribers)
            ids.push_back(id);
        for (int id : ids) {
            const auto it = subscribers.find(id);
            if (it != subscribers.end() && it->second.lost) {
                const LostHandler handler = it->second.lost;
                handler();
            }
        }
        // Checked after the handlers, which may have unsubscribed the last subscriber.
        if (!subscribers.empty() && reconnectTimer)
            reconnectTimer->start(kReconnectMs);
    }

    // Does nothing if a session was opened in the meantime. A failure starts the timer again, so
    // attempts go on while there are subscribers; success is not announced to them.
    void reconnect()
    {
        if (subscribers.empty() || session.rawHandle())
            return;
        try {
            openSession();
        } catch (const Error& e) {
            qCInfo(lcFeed) << "the notification session cannot be opened again yet:" << e.what();
            closeSession();
            reconnectTimer->start(kReconnectMs);
        }
    }
};

ChangeFeed::ChangeFeed() : d(std::make_unique<Private>()) {}

ChangeFeed::~ChangeFeed()
{
    d->closeSession();
}

// Gives one feed per Connection object, found by its address and kept until the program ends. The
// connection string is taken over only while nobody is subscribed, so a feed in use stays on its
// server.
ChangeFeed& ChangeFeed::of(Connection& connection)
{
    static std::map<const Connection*, std::unique_ptr<ChangeFeed>> feeds;
    std::unique_ptr<ChangeFeed>& feed = feeds[&connection];
    if (!feed)
        feed.reset(new ChangeFeed());
    // another connection made where a gone one was, or the same one pointed elsewhere
    if (feed->d->connectionString != connection.connectionString() && feed->d->subscribers.empty()) {
        feed->d->closeSession();
        feed->d->listening.clear();
        feed->d->connectionString = connection.connectionString();
    }
    return *feed;
}

// The steps that can throw come before the counting, so a failed listen leaves neither a count nor
// a subscriber behind. Ids start at 1.
int ChangeFeed::subscribe(const QString& table, ChangedHandler changed, LostHandler lost)
{
    const QString channel = changeChannel(table);
    d->ensureSession();
    if (!d->listening.contains(channel))
        d->session.execute(QStringLiteral("listen ") + quoteIdentifier(channel));
    ++d->listening[channel];
    const int id = d->nextId++;
    d->subscribers.emplace(id, Subscriber{channel, std::move(changed), std::move(lost)});
    return id;
}

// Returns the tables in the order of the given oids, with key columns in index order. Oids that
// are not ordinary or partitioned tables are left out.
std::vector<ChangeFeed::TableKey> ChangeFeed::tableKeys(const std::vector<unsigned>& oids)
{
    d->ensureSession();
    QStringList numbers;
    for (unsigned oid : oids)
        numbers << QString::number(oid);
    // numbers only: nothing of a caller's text enters the statement
    const ResultPtr r = ConnectionAccess::execSimple(
        d->session,
        QStringLiteral("select c.oid, c.relname, k.attnum, pg_catalog.format_type(a.atttypid, a.atttypmod)"
                       " from pg_catalog.pg_class c"
                       " left join pg_catalog.pg_index i on i.indrelid = c.oid and i.indisprimary"
                       " left join lateral unnest(i.indkey) with ordinality as k(attnum, ord) on true"
                       " left join pg_catalog.pg_attribute a on a.attrelid = c.oid and a.attnum = k.attnum"
                       " where c.oid in (%1) and c.relkind in ('r', 'p')"
                       " order by array_position(array[%1]::oid[], c.oid), k.ord")
            .arg(numbers.join(QLatin1Char(','))));
    std::vector<TableKey> tables;
    for (int row = 0; row < PQntuples(r.get()); ++row) {
        const unsigned oid = QByteArray(PQgetvalue(r.get(), row, 0)).toUInt();
        // Rows of one table are adjacent, so a new oid starts a new entry: a key on attributes 3
        // and 1 comes as two rows and gives columns {3, 1}.
        if (tables.empty() || tables.back().oid != oid) {
            TableKey t;
            t.oid = oid;
            t.name = QString::fromUtf8(PQgetvalue(r.get(), row, 1));
            tables.push_back(std::move(t));
        }
        // A table without a primary key comes as a single row with nulls here and keeps empty
        // columns.
        if (!PQgetisnull(r.get(), row, 2)) {
            tables.back().columns.push_back(QByteArray(PQgetvalue(r.get(), row, 2)).toInt());
            tables.back().types << QString::fromUtf8(PQgetvalue(r.get(), row, 3));
        }
    }
    return tables;
}

// An unknown id is ignored, so unsubscribing twice does no harm.
void ChangeFeed::unsubscribe(int id)
{
    const auto it = d->subscribers.find(id);
    if (it == d->subscribers.end())
        return;
    const QString channel = it->second.channel;
    d->subscribers.erase(it);
    if (--d->listening[channel] <= 0) {
        d->listening.remove(channel);
        d->pending.remove(channel);
        // With no channel left the whole session is closed below, so an unlisten would be wasted.
        if (d->session.rawHandle() && !d->listening.isEmpty()) {
            try {
                d->session.execute(QStringLiteral("unlisten ") + quoteIdentifier(channel));
            } catch (const Error&) {
                // a session that broke is noticed by its socket
            }
        }
    }
    if (d->subscribers.empty()) {
        // nothing to listen for: the session goes (a test's database can then be dropped)
        d->closeSession();
        d->listening.clear();
        d->pending.clear();
        // Without this, a later subscribe would find the timer active and report a lost connection
        // instead of opening a session.
        if (d->reconnectTimer)
            d->reconnectTimer->stop();
    }
}

bool ChangeFeed::isListening() const
{
    return d->session.rawHandle() != nullptr;
}

int ChangeFeed::backendPid() const
{
    PGconn* conn = d->session.rawHandle();
    return conn ? PQbackendPID(conn) : 0;
}

int ChangeFeed::subscriberCount() const
{
    return int(d->subscribers.size());
}

int ChangeFeed::batchDelay()
{
    return g_batchDelay;
}

void ChangeFeed::setBatchDelay(int milliseconds)
{
    // Negative values become 0, which delivers on the next pass of the event loop. A batch already
    // being timed keeps its old delay.
    g_batchDelay = qMax(0, milliseconds);
}


} // namespace db
