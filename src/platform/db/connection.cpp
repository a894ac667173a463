/*
 * Keeps one libpq session per Connection and sends statements over it. A statement passes through
 * ConnectionAccess, which takes a usable session from handle(), runs it and gives the result to
 * check(); that settles the participants of a finished transaction or has raise() turn the failure
 * into an exception chosen by its SQLSTATE. Connection::Private holds what both classes share: the
 * session, its caches, the break flags and the participants. A break outside a transaction is
 * mended at the next handle(), while a break inside one refuses statements until the caller ends
 * the transaction.
 */
#include "connection.h"

#include "connectionaccess.h"
#include "error.h"
#include "parameters.h"
#include "parsedstatement.h"
#include "tableinfo.h"
#include "valuecodec.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <libpq-fe.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

Q_LOGGING_CATEGORY(lcDb, "erp.db")

namespace db {

namespace {

// Shared by all connections, so two cache generations never get the same serial, even on different
// connections or threads.
std::atomic<std::uint64_t> g_sessions{0};

// the width a domain's check constraints give a text, 0 when none
int widthOfChecks(const QString& checks)
{
    // Searches the constraint text as the server prints it, with or without casts around VALUE and
    // an opening bracket before the number.
    static const QRegularExpression widthCheck(
        QStringLiteral("length\\s*\\(.*VALUE.*\\)\\s*(<=|<)\\s*\\(?\\s*(\\d+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = widthCheck.match(checks);
    // An exclusive bound is turned into an inclusive width: "length(VALUE) < 41" gives 41 - 1 =
    // 40, and "length(VALUE) <= 40" gives 40 as it stands.
    return m.hasMatch() ? m.captured(2).toInt() - (m.captured(1) == QLatin1String("<") ? 1 : 0) : 0;
}

} // namespace

// The session and what hangs on it. After a break conn stays set with broken beside it until
// reconnect() or close() frees it, so a non-null conn alone does not mean a usable session.
struct Connection::Private {
    QString text;
    ConnectionString parsed;
    // Seconds; read when a session is opened, so a change does not touch one that is already open.
    int timeout = 15;
    PGconn* conn = nullptr;
    bool wanted = false; // opened by the caller and not closed since
    // Makes the next handle() or open() replace the session. It also stays set when a reconnection
    // fails, which leaves conn null.
    bool broken = false;
    // The connection broke while a transaction was open: every statement fails until the
    // caller ends the transaction (rollbackTrans, commitTrans or close); nothing reconnects.
    bool lostInTransaction = false;
    // the session's transaction state before the statement now running
    PGTransactionStatusType statusBefore = PQTRANS_IDLE;
    // Oldest first; noticeReceiver() drops the oldest once 1000 are held, so a talkative session
    // cannot grow the list without bound.
    QStringList notices;
    // By table oid, filled on demand by tableInfo(), which hands out references into this map:
    // clearTables() ends their life.
    std::map<unsigned, TableInfo> tables;
    // widths of the length checks of every column of a user type (citext domains), by table and
    // column number, read in one statement for the whole database (see columnWidth)
    std::map<std::pair<unsigned, int>, int> widths;
    // Set even when the load finds no column, so that an empty result is not asked for again.
    bool widthsLoaded = false;
    // statements the repository reads prepared in this session, by text and parameter types; the
    // names never repeat within the connection's life
    std::map<QByteArray, QByteArray> prepared;
    // Not reset when a new session clears the map above; that is what keeps the names from
    // repeating.
    std::uint64_t preparedCount = 0;
    std::uint64_t serial = 0;
    // Run at a new session, a break, close() and clearCaches(). The prepared names are left alone,
    // as they stay valid while the session lives.
    void clearTables()
    {
        tables.clear();
        widths.clear();
        widthsLoaded = false;
        // Taking a fresh number at each clearing lets a copy kept under an older serial be
        // recognised as stale; 0 stands for no session.
        serial = conn ? ++g_sessions : 0;
    }
    // data sets whose changes were written inside the open transaction: told at its end
    struct Participant {
        // Held weakly: a participant destroyed before the transaction ends is skipped rather than
        // kept alive or called.
        std::weak_ptr<void> alive;
        // Called when the transaction ended without a commit; after a commit it is dropped
        // uncalled.
        std::function<void()> undo;
    };
    std::vector<Participant> participants;
    // a statement whose rows are still arriving: finished before any other use
    PendingFetch* pending = nullptr;
    // the server of the session ("host,port"), kept after a break to tell where a reconnection went
    QString server;
    // Called by reconnect() with the old and then the new "host,port", and not called when the new
    // session is on the same server.
    std::function<void(const QString&, const QString&)> serverChanged;

    // Whether the server has ended the idle session (a shutdown, a failover, a terminated
    // backend): reads what it sent meanwhile without waiting. The first read takes the server's
    // farewell, the second meets the closed socket.
    bool endedByServer()
    {
        for (int i = 0; i < 2; ++i)
            if (!PQconsumeInput(conn) || PQstatus(conn) == CONNECTION_BAD)
                return true;
        return false;
    }

    // a new session after a break; nothing is sent again
    void reconnect()
    {
        // Copied because connect() overwrites it. disconnect() leaves it alone, so after a failed
        // attempt a later one still compares with the last server reached.
        const QString before = server;
        disconnect();
        connect();
        if (serverChanged && !before.isEmpty() && server != before)
            serverChanged(before, server);
    }

    // The pointer is cleared before drain(), so a use of the connection from within drain() does
    // not start a second one.
    void finishPending()
    {
        if (PendingFetch* fetch = pending) {
            pending = nullptr;
            fetch->drain();
        }
    }

    // the open transaction has ended: committed, or rolled back (the participants undo)
    void settle(bool committed)
    {
        // The list is taken out first: an undo that runs a statement comes back through check(),
        // which must not find the participants still being walked.
        std::vector<Participant> list;
        list.swap(participants);
        if (committed)
            return;
        // Last written, first undone. If two entries changed one value from A to B and then from B
        // to C, going backwards restores B and then A.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (!it->alive.lock())
                continue;
            // A failing undo is logged and the loop goes on, so the remaining participants still
            // get their turn.
            try {
                it->undo();
            } catch (const std::exception& e) {
                qCWarning(lcDb) << "restoring the changes of a rolled-back transaction failed:" << e.what();
            }
        }
    }

    [[noreturn]] static void raiseLostTransaction()
    {
        throw LostConnectionError(
            QStringLiteral("The connection to the server was lost while a transaction was open; "
                           "the transaction must be rolled back"),
            QStringLiteral("08006"));
    }

    // Static because libpq calls it through a plain function pointer; arg is the Private
    // registered in connect(). The result belongs to libpq and must not be cleared here.
    static void noticeReceiver(void* arg, const PGresult* result)
    {
        auto* self = static_cast<Private*>(arg);
        const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        QString text = QString::fromUtf8(primary ? primary : PQresultErrorMessage(result)).trimmed();
        if (self->notices.size() >= 1000)
            self->notices.removeFirst();
        self->notices << text;
    }

    // Expects conn to be null or already freed, as it is overwritten at the end. On failure it
    // throws before changing any member, so broken keeps its value.
    void connect()
    {
        // Must outlive the call to libpq: the key and value arrays below hold bare pointers into
        // these byte arrays.
        const QList<QPair<QByteArray, QByteArray>> params = parsed.libpqParameters();
        std::vector<const char*> keys, values;
        bool hasTimeout = false;
        for (const auto& p : params) {
            keys.push_back(p.first.constData());
            values.push_back(p.second.constData());
            hasTimeout = hasTimeout || p.first == "connect_timeout";
        }
        // A timeout of 1 is sent as 2. With 0 or less no timeout is sent, and one named in the
        // connection string itself takes precedence over this one.
        const QByteArray timeoutText = QByteArray::number(qMax(timeout, 2));
        if (!hasTimeout && timeout > 0) {
            keys.push_back("connect_timeout");
            values.push_back(timeoutText.constData());
        }
        // libpq finds the end of both arrays by the null key.
        keys.push_back(nullptr);
        values.push_back(nullptr);
        PGconn* c = PQconnectdbParams(keys.data(), values.data(), 0);
        if (PQstatus(c) != CONNECTION_OK) {
            // Copied before PQfinish() frees the text. A failed attempt still returns an object
            // that has to be finished, or it leaks.
            const QString message = QString::fromUtf8(PQerrorMessage(c)).trimmed();
            PQfinish(c);
            throw Error(QStringLiteral("Cannot connect to the server: %1").arg(message),
                        QStringLiteral("08001"));
        }
        // libpq keeps this pointer for the session's life; the Private stays at one address behind
        // its unique_ptr and finishes the session before it goes.
        PQsetNoticeReceiver(c, &Private::noticeReceiver, this);
        conn = c;
        broken = false;
        server = QString::fromUtf8(PQhost(c)) + QLatin1Char(',') + QString::fromUtf8(PQport(c));
        prepared.clear(); // a new session holds none
        clearTables();
    }

    // Ends the session but leaves broken, wanted and the participants to the caller, since
    // reconnect() and close() treat them differently.
    void disconnect()
    {
        // Abandoned rather than drained: the remaining rows are not wanted when the session is
        // about to end.
        if (PendingFetch* fetch = pending) {
            pending = nullptr;
            fetch->abandon();
        }
        if (conn)
            PQfinish(conn);
        conn = nullptr;
        serial = 0;
    }
};

Connection::Connection() : d(std::make_unique<Private>()) {}

Connection::Connection(const QString& connectionString) : Connection()
{
    setConnectionString(connectionString);
}

Connection::~Connection()
{
    // Unlike close() this settles nothing, so the undo handlers of a transaction still open are
    // not run.
    d->disconnect();
}

void Connection::setConnectionString(const QString& text)
{
    // The same text leaves an open session and its transaction alone; different text closes the
    // session, which undoes an open transaction.
    if (text == d->text)
        return;
    close();
    d->parsed = ConnectionString::parse(text);
    d->text = text;
    // "Connect Timeout" wins when both spellings are given.
    const QString timeout = d->parsed.value(QStringLiteral("Connect Timeout")).isEmpty()
        ? d->parsed.value(QStringLiteral("Connection Timeout"))
        : d->parsed.value(QStringLiteral("Connect Timeout"));
    bool ok = false;
    // "30" sets 30 seconds, while a missing value, "abc", "0" or "-5" keeps the timeout set
    // before.
    const int seconds = timeout.trimmed().toInt(&ok);
    if (ok && seconds > 0)
        d->timeout = seconds;
}

QString Connection::connectionString() const
{
    return d->text;
}

int Connection::connectTimeout() const
{
    return d->timeout;
}

void Connection::setConnectTimeout(int seconds)
{
    d->timeout = seconds;
}

void Connection::open()
{
    // A new session here would hide that the transaction's earlier statements are gone, so the
    // caller has to end it first.
    if (d->lostInTransaction)
        Private::raiseLostTransaction();
    if (d->conn && !d->broken)
        return;
    // Goes through reconnect() so that the old handle is freed and a change of server is reported.
    if (d->broken)
        d->reconnect();
    else
        d->connect();
    // Reached only when a session was opened: after a failed first open the next handle() tries
    // open() again.
    d->wanted = true;
}

// Also the way out of a lost transaction. The flags are reset before settle() runs the undo
// handlers, so a handler asking inTransaction() gets false.
void Connection::close()
{
    d->disconnect();
    d->wanted = false;
    d->broken = false;
    d->lostInTransaction = false;
    d->settle(false); // the server rolls back what was open
    d->clearTables();
}

bool Connection::isConnected() const
{
    // Looks at the last known state and asks the server nothing: a session the server ended while
    // idle counts as connected until the next use notices.
    return d->conn && !d->broken && PQstatus(d->conn) == CONNECTION_OK;
}

QString Connection::host() const
{
    return d->conn ? QString::fromUtf8(PQhost(d->conn)) : QString();
}

QString Connection::port() const
{
    return d->conn ? QString::fromUtf8(PQport(d->conn)) : QString();
}

QString Connection::databaseName() const
{
    return d->conn ? QString::fromUtf8(PQdb(d->conn)) : QString();
}

QString Connection::userName() const
{
    return d->conn ? QString::fromUtf8(PQuser(d->conn)) : QString();
}

QString Connection::server() const
{
    // d->server outlives the session for reconnect(), so its value is shown only while a handle
    // exists.
    return d->conn ? d->server : QString();
}

void Connection::setServerChangeHandler(std::function<void(const QString& from, const QString& to)> handler)
{
    d->serverChanged = std::move(handler);
}

int Connection::serverVersion() const
{
    return d->conn ? PQserverVersion(d->conn) : 0;
}

// Each statement gets its session here: finish a pending fetch, refuse while a lost transaction is
// open, then reuse, open or reconnect. It may therefore wait, throw, or replace the session and
// clear the caches.
PGconn* Connection::handle()
{
    // The session cannot take a new statement while rows of the previous one are outstanding.
    d->finishPending();
    if (d->lostInTransaction)
        Private::raiseLostTransaction();
    if (d->conn && !d->broken) {
        // Noted before sending because libpq no longer knows the transaction state once the
        // connection is gone; raiseLost() decides by this value.
        d->statusBefore = PQtransactionStatus(d->conn);
        // Only an idle session is probed. Within a transaction the handle is returned as it is,
        // and a break shows up when the statement fails, which marks the transaction as lost.
        if (d->statusBefore != PQTRANS_IDLE || !d->endedByServer())
            return d->conn;
        // the server ended the session while it was idle: nothing of the statement was sent,
        // so it goes to a new session (on whichever server takes it now)
        qCDebug(lcDb) << "the server ended the idle session";
        // Falls through to the reconnection below.
        d->broken = true;
        d->clearTables();
    }
    if (!d->wanted && !d->conn)
        open(); // ADO opens a closed connection on first use
    if (d->broken) {
        // one reconnection attempt per use; nothing is re-sent
        qCDebug(lcDb) << "reconnecting after a lost connection";
        try {
            d->reconnect();
        } catch (const Error& e) {
            // The failed attempt has left conn null; with broken set the next use tries again. The
            // caller sees a lost connection with 08006, not the 08001 of a failed first connect.
            d->broken = true;
            throw LostConnectionError(e.message(), QStringLiteral("08006"));
        }
    }
    // A session just opened has no transaction, whatever state the old one was in.
    d->statusBefore = PQTRANS_IDLE;
    return d->conn;
}

PGconn* Connection::rawHandle() const
{
    // Neither drains nor reconnects. raise() needs this after a failure, since handle() could
    // replace the session and with it the error text.
    return d->conn;
}

void Connection::beginTrans()
{
    // A pending fetch counts as no transaction here; execSimple() then drains it before "begin" is
    // sent.
    if (inTransaction())
        throw Error(QStringLiteral("The connection is already in a transaction"));
    ConnectionAccess::execSimple(*this, QStringLiteral("begin"));
}

void Connection::commitTrans()
{
    // The call ends the transaction although it throws: the changes are undone and the caller need
    // not roll back as well.
    if (d->lostInTransaction) {
        d->lostInTransaction = false;
        d->settle(false);
        throw LostConnectionError(
            QStringLiteral("The connection to the server was lost; the transaction was rolled back"),
            QStringLiteral("08006"));
    }
    if (!inTransaction())
        throw Error(QStringLiteral("No transaction is active"));
    // Read beforehand, because the server answers the commit of a failed transaction with a
    // successful ROLLBACK and is idle afterwards.
    const bool failed = PQtransactionStatus(d->conn) == PQTRANS_INERROR;
    try {
        // On success check() sees the session idle again and settles the participants by the
        // command tag, so this function does not.
        ConnectionAccess::execSimple(*this, QStringLiteral("commit"));
    } catch (const LostConnectionError& lost) {
        // whether the server committed is unknown: the changes count as not written
        d->lostInTransaction = false;
        d->settle(false);
        throw LostConnectionError(
            QStringLiteral("The connection to the server was lost while the changes were committed; "
                           "whether they were saved is unknown (%1)").arg(lost.message()),
            kResolutionUnknown);
    }
    // Thrown last, when the transaction is over and check() has already undone the changes.
    if (failed)
        throw Error(QStringLiteral("The transaction was rolled back after an error"),
                    QStringLiteral("25P02"));
}

// Does not throw for a lost connection: a transaction that went with its session is as good as
// rolled back, so the participants are undone and the call succeeds.
void Connection::rollbackTrans()
{
    if (d->lostInTransaction) {
        // the server dropped the transaction with the connection
        d->lostInTransaction = false;
        d->settle(false);
        return;
    }
    if (!inTransaction())
        throw Error(QStringLiteral("No transaction is active"));
    try {
        ConnectionAccess::execSimple(*this, QStringLiteral("rollback"));
    } catch (const LostConnectionError&) {
        // raiseLost() has just set this flag; left standing, it would keep refusing statements
        // although the rollback has been dealt with.
        d->lostInTransaction = false;
        d->settle(false);
    }
}

bool Connection::inTransaction() const
{
    // Lost counts as open until the caller ends it, so code that rolls back when inTransaction()
    // is true still does so.
    if (d->lostInTransaction)
        return true;
    // rows are fetched in chunks only outside a transaction
    if (!d->conn || d->broken || d->pending)
        return false;
    const PGTransactionStatusType s = PQtransactionStatus(d->conn);
    // A transaction that met an error is still open and takes nothing but its end or a return to a
    // savepoint, so it counts too.
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

// Runs work so that its failure does not spoil an open transaction: inside one it is wrapped in a
// savepoint, outside one it runs bare. The exception of work reaches the caller either way.
void Connection::attempt(const std::function<void()>& work)
{
    if (!inTransaction() || d->lostInTransaction) {
        work();
        return;
    }
    ConnectionAccess::execSimple(*this, QStringLiteral("savepoint erp_attempt"));
    // Participants enlisted before this position wrote ahead of the savepoint, and their changes
    // stand whatever work does.
    const size_t mark = d->participants.size();
    try {
        work();
    } catch (...) {
        // Work may have ended the transaction itself or lost the connection; then there is no
        // savepoint to return to.
        if (!d->lostInTransaction && inTransaction()) {
            try {
                // Returning to the savepoint also makes a transaction usable again that an error
                // had blocked.
                ConnectionAccess::execSimple(
                    *this, QStringLiteral("rollback to savepoint erp_attempt; release savepoint erp_attempt"));
                // what was saved inside the savepoint is gone again
                if (d->participants.size() > mark) {
                    // With mark 2 and five participants, the last three are copied here and the
                    // first two stay.
                    std::vector<Private::Participant> undone(d->participants.begin() + std::ptrdiff_t(mark),
                                                             d->participants.end());
                    d->participants.resize(mark);
                    // settle() works on d->participants, so the undone ones are swapped in for the
                    // call while the kept ones wait in the local vector; the second swap brings
                    // these back.
                    std::swap(d->participants, undone);
                    d->settle(false);
                    std::swap(d->participants, undone);
                }
            } catch (const Error& e) {
                // Only logged, so that the rethrow below still carries the error of work and not
                // this later one.
                qCWarning(lcDb) << "the savepoint of a failed attempt cannot be rolled back:" << e.what();
            }
        }
        throw;
    }
    // Skipped when work committed or rolled back, as the savepoint ended with the transaction.
    if (inTransaction() && !d->lostInTransaction)
        ConnectionAccess::execSimple(*this, QStringLiteral("release savepoint erp_attempt"));
}

QStringList Connection::tableNames()
{
    // Tables, views, partitioned tables, materialized views and foreign tables, limited to names
    // that the search path resolves without a schema. The backslash makes LIKE take the underscore
    // literally.
    ResultPtr r = ConnectionAccess::execSimple(
        *this,
        QStringLiteral("select c.relname from pg_catalog.pg_class c "
                       "join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
                       "where c.relkind in ('r', 'v', 'p', 'm', 'f') "
                       "and n.nspname not in ('pg_catalog', 'information_schema') "
                       "and n.nspname not like 'pg\\_toast%' "
                       "and pg_catalog.pg_table_is_visible(c.oid) order by 1"));
    QStringList names;
    const int rows = PQntuples(r.get());
    for (int i = 0; i < rows; ++i)
        names << QString::fromUtf8(PQgetvalue(r.get(), i, 0));
    return names;
}

int Connection::execute(const QString& sql)
{
    ResultPtr r = ConnectionAccess::execSimple(*this, sql);
    // A statement without a row count, such as "create table", reports empty text, which becomes
    // 0. Of several statements in one text the last one's count is returned.
    return QByteArray(PQcmdTuples(r.get())).toInt();
}

int Connection::execute(const QString& sql, const Parameters& parameters)
{
    // The text may name parameters as :name; without any it takes the same path as the overload
    // above.
    ResultPtr r = ConnectionAccess::execParsed(*this, sql, parameters);
    return QByteArray(PQcmdTuples(r.get())).toInt();
}

QStringList Connection::notices() const
{
    return d->notices;
}

void Connection::clearNotices()
{
    d->notices.clear();
}

void Connection::clearCaches()
{
    // Ends the life of references got from tableInfo() and changes cacheSerial().
    d->clearTables();
}

std::uint64_t Connection::cacheSerial() const
{
    return d->serial;
}

// The reference stays valid while other tables are added, as map nodes do not move, but not past
// clearTables(), which a break, close() or clearCaches() runs. Copy what must outlast further
// statements.
const TableInfo& Connection::tableInfo(unsigned tableOid)
{
    auto it = d->tables.find(tableOid);
    if (it != d->tables.end())
        return it->second;
    // The oid goes as text in $1 with its type stated, so the server need not infer it.
    ConnectionAccess::Bound bound;
    bound.values.push_back(QByteArray::number(tableOid));
    bound.types.push_back(26); // oid
    bound.formats.push_back(0);
    // One row per column that is not dropped. The left join keeps tables without a primary key,
    // whose pk column coalesce turns from null to false; the subquery joins the check constraints
    // of the column's type into one text.
    const QByteArray sql =
        "select n.nspname, c.relname, a.attnum, a.attname, a.attnotnull, "
        "(a.attidentity <> '' or a.atthasdef or a.attgenerated <> '') as generated, "
        "coalesce(a.attnum = any(i.indkey), false) as pk, "
        "(select string_agg(pg_catalog.pg_get_constraintdef(k.oid), ' ') "
        "   from pg_catalog.pg_constraint k where k.contypid = a.atttypid and k.contype = 'c'), "
        "pg_catalog.format_type(a.atttypid, a.atttypmod) "
        "from pg_catalog.pg_class c "
        "join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
        "join pg_catalog.pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped "
        "left join pg_catalog.pg_index i on i.indrelid = c.oid and i.indisprimary "
        "where c.oid = $1 order by a.attnum";
    // This may reconnect and clear the map, so the iterator from the lookup above is not used
    // again.
    ResultPtr r = ConnectionAccess::execRaw(*this, sql, bound, QString::fromLatin1(sql));
    TableInfo info;
    const int rows = PQntuples(r.get());
    // An oid that names no table yields no rows; the TableInfo without columns is cached like any
    // other.
    for (int i = 0; i < rows; ++i) {
        if (i == 0) {
            info.oid = tableOid;
            info.schema = QString::fromUtf8(PQgetvalue(r.get(), i, 0));
            info.name = QString::fromUtf8(PQgetvalue(r.get(), i, 1));
            info.qualifiedName = quoteIdentifier(info.schema) + QLatin1Char('.')
                + quoteIdentifier(info.name);
        }
        TableInfo::Column column;
        // The server's number, not the position in the list: after dropping the second of three
        // columns the numbers are 1 and 3.
        column.number = QByteArray(PQgetvalue(r.get(), i, 2)).toInt();
        column.name = QString::fromUtf8(PQgetvalue(r.get(), i, 3));
        column.notNull = PQgetvalue(r.get(), i, 4)[0] == 't';
        column.generated = PQgetvalue(r.get(), i, 5)[0] == 't';
        column.primaryKey = PQgetvalue(r.get(), i, 6)[0] == 't';
        // Null when the type has no check constraint; the width then keeps its default.
        if (!PQgetisnull(r.get(), i, 7))
            column.domainWidth = widthOfChecks(QString::fromUtf8(PQgetvalue(r.get(), i, 7)));
        column.typeName = QString::fromUtf8(PQgetvalue(r.get(), i, 8));
        info.columns.push_back(column);
    }
    return d->tables.emplace(tableOid, std::move(info)).first->second;
}

// --- ConnectionAccess

void ConnectionAccess::enlist(Connection& connection, std::weak_ptr<void> alive, std::function<void()> undo)
{
    // Enlist inside the open transaction. Otherwise the next successful statement finds the
    // session idle with a tag other than COMMIT, and check() runs the undo. The order counts:
    // settle() walks it backwards and attempt() cuts it by position.
    connection.d->participants.push_back({std::move(alive), std::move(undo)});
}

// Adds one entry to each of the three vectors per name, in the order of names, so that index 0
// serves $1, index 1 serves $2 and so on.
ConnectionAccess::Bound ConnectionAccess::bind(const QStringList& names, const Parameters& parameters)
{
    Bound bound;
    for (const QString& name : names) {
        const Parameter* p = parameters.find(name);
        // A name without a parameter is sent as null with type 0, which leaves the type to the
        // server.
        if (!p) {
            bound.values.emplace_back();
            bound.types.push_back(0);
            bound.formats.push_back(0);
            continue;
        }
        const FieldType type = p->dataType();
        const QVariant& v = p->value();
        // Bytes go in binary format, by declared type or by the value's own type, unless the
        // parameter is declared as text.
        if (!p->isNull() && (type == FieldType::Blob || v.metaType().id() == QMetaType::QByteArray)
            && type != FieldType::String && type != FieldType::Memo) {
            // A null QByteArray means SQL null further down, so an empty value is replaced by one
            // that is empty but not null.
            bound.values.push_back(v.toByteArray().isNull() ? QByteArray("") : v.toByteArray());
            bound.types.push_back(17); // bytea
            bound.formats.push_back(1);
            continue;
        }
        QByteArray text;
        // Caught and thrown again to tell the user which parameter holds the bad value.
        try {
            text = ValueCodec::encode(v, type);
        } catch (const ConversionError&) {
            throw ConversionError(
                QStringLiteral("The value for parameter %1 holds a NUL character, which the server cannot store")
                    .arg(name));
        }
        if (!p->isNull() && text.isNull())
            text = QByteArray("");
        bound.values.push_back(text);
        // A type oid set on the parameter wins over the one derived from the field type. Types
        // outside the switch, strings among them, stay 0 and the server infers them from the
        // context.
        Oid oid = p->typeOid();
        if (oid == 0) {
            switch (type) {
            case FieldType::SmallInt: oid = 21; break;
            case FieldType::Integer: oid = 23; break;
            case FieldType::LargeInt: oid = 20; break;
            case FieldType::Float: oid = 701; break;
            case FieldType::BCD: oid = 1700; break;
            case FieldType::Boolean: oid = 16; break;
            case FieldType::Date: oid = 1082; break;
            case FieldType::Time: oid = 1083; break;
            case FieldType::DateTime: oid = 1114; break;
            default: oid = 0; break;
            }
        }
        bound.types.push_back(oid);
        bound.formats.push_back(0);
    }
    return bound;
}

ResultPtr ConnectionAccess::execParsed(Connection& connection, const QString& sql,
                                       const Parameters& parameters)
{
    const ParsedStatement parsed = ParsedStatement::parse(sql);
    // Without parameters the original text goes by the simple protocol, which also accepts several
    // statements at once; the parameter protocol takes one.
    if (parsed.names().isEmpty())
        return execSimple(connection, sql);
    // The original text goes along for error messages, so they show :name and not $1.
    return execRaw(connection, parsed.sql().toUtf8(), bind(parsed.names(), parameters), sql);
}

void ConnectionAccess::loadColumnWidths(Connection& connection)
{
    Connection::Private& d = *connection.d;
    if (d.widthsLoaded)
        return;
    // Oids from 16384 upwards belong to objects created by users, so columns of built-in types are
    // left out.
    ResultPtr r = execSimple(
        connection,
        QStringLiteral("select a.attrelid, a.attnum, (select string_agg(pg_catalog.pg_get_constraintdef(k.oid), ' ') "
                       "from pg_catalog.pg_constraint k where k.contypid = a.atttypid and k.contype = 'c') "
                       "from pg_catalog.pg_attribute a join pg_catalog.pg_class c on c.oid = a.attrelid "
                       "join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
                       "where a.attnum > 0 and not a.attisdropped and a.atttypid >= 16384 "
                       "and c.relkind in ('r', 'v', 'm', 'p', 'f') "
                       "and n.nspname not in ('pg_catalog', 'information_schema')"));
    const int rows = PQntuples(r.get());
    // Stored only after the statement has run, because its handle() may reconnect and clear the
    // map. A type without a length check is stored as 0, which still counts as known.
    for (int i = 0; i < rows; ++i)
        d.widths[{unsigned(QByteArray(PQgetvalue(r.get(), i, 0)).toUInt()), QByteArray(PQgetvalue(r.get(), i, 1)).toInt()}] =
            PQgetisnull(r.get(), i, 2) ? 0 : widthOfChecks(QString::fromUtf8(PQgetvalue(r.get(), i, 2)));
    // Set last: if the query throws, the next call loads again.
    d.widthsLoaded = true;
}

// Looks in the full table descriptions first, then in the widths loaded in bulk, and runs the
// query of tableInfo() when neither knows the column. It does not start the bulk load itself.
int ConnectionAccess::columnWidth(Connection& connection, unsigned tableOid, int column)
{
    Connection::Private& d = *connection.d;
    const auto known = d.tables.find(tableOid);
    if (known == d.tables.end()) {
        const auto it = d.widths.find({tableOid, column});
        if (it != d.widths.end())
            return it->second;
    }
    // Columns of built-in types get here too, as the bulk load leaves them out. An unknown column
    // number gives 0.
    const TableInfo::Column* c = connection.tableInfo(tableOid).column(column);
    return c ? c->domainWidth : 0;
}

namespace {

// libpq sends text up to its first NUL: refused rather than cut short
void checkNoNul(const QByteArray& sql, const QString& statement)
{
    if (sql.contains('\0'))
        throw Error(QStringLiteral("The statement holds a NUL character"), QString(), statement);
}

} // namespace

ResultPtr ConnectionAccess::execRaw(Connection& connection, const QByteArray& sql,
                                    const Bound& bound, const QString& statement)
{
    // The checks come before handle(), so a refused statement neither drains a pending fetch nor
    // reconnects.
    checkNoNul(sql, statement);
    // Only text values are checked: binary ones are sent with their length and may contain NUL.
    for (size_t i = 0; i < bound.values.size(); ++i)
        if (bound.formats[i] == 0 && bound.values[i].contains('\0'))
            throw ConversionError(QStringLiteral("A text value holds a NUL character, which the server cannot store"),
                                  QString(), statement);
    PGconn* conn = connection.handle();
    std::vector<const char*> values;
    std::vector<int> lengths;
    values.reserve(bound.values.size());
    for (const QByteArray& v : bound.values) {
        // A null pointer is SQL null, a pointer to empty text an empty value. The pointers borrow
        // from bound, which must live until the call returns.
        values.push_back(v.isNull() ? nullptr : v.constData());
        lengths.push_back(int(v.size()));
    }
    PGresult* r = PQexecParams(conn, sql.constData(), int(values.size()),
                               bound.types.empty() ? nullptr : bound.types.data(), values.data(),
                               lengths.data(), bound.formats.empty() ? nullptr : bound.formats.data(),
                               0);
    // On failure check() frees the result and throws, so the ResultPtr below takes over only a
    // good one.
    check(connection, r, statement);
    return ResultPtr(r);
}

PGconn* ConnectionAccess::sendSingleRow(Connection& connection, const QByteArray& sql, const Bound& bound,
                                        const QString& statement)
{
    // Refused here for the same reason as in execRaw(), before the session is touched.
    checkNoNul(sql, statement);
    for (size_t i = 0; i < bound.values.size(); ++i)
        if (bound.formats[i] == 0 && bound.values[i].contains('\0'))
            throw ConversionError(QStringLiteral("A text value holds a NUL character, which the server cannot store"),
                                  QString(), statement);
    PGconn* conn = connection.handle();
    std::vector<const char*> values;
    std::vector<int> lengths;
    values.reserve(bound.values.size());
    for (const QByteArray& v : bound.values) {
        values.push_back(v.isNull() ? nullptr : v.constData());
        lengths.push_back(int(v.size()));
    }
    // In a pipeline of its own: libpq 15 keeps single-row mode on for the next pipelined
    // statement after a plain one, but not after a pipeline's sync.
    if (PQenterPipelineMode(conn) != 1)
        raise(connection, nullptr, statement);
    // The order is fixed: single-row mode must be chosen right after sending and before any result
    // is read, and the sync closes the pipeline and pushes it out.
    if (!PQsendQueryParams(conn, sql.constData(), int(values.size()),
                           bound.types.empty() ? nullptr : bound.types.data(), values.data(),
                           lengths.data(), bound.formats.empty() ? nullptr : bound.formats.data(), 0)
        || !PQsetSingleRowMode(conn) || !PQpipelineSync(conn)) {
        // Copied first, since reading results may change the session's error text.
        const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        // Pipeline mode cannot be left while results are still queued.
        while (PGresult* r = PQgetResult(conn))
            PQclear(r);
        PQexitPipelineMode(conn);
        // A failed send counts as a lost connection, so the next use starts on a new session.
        raiseLost(connection, message, QString(), statement);
    }
    // Returned with the results unread and pipeline mode still on.
    return conn;
}

void ConnectionAccess::setPendingFetch(Connection& connection, PendingFetch* fetch)
{
    // Not owned. While it is set, handle() drains it before another statement and disconnect()
    // abandons it; null unregisters it.
    connection.d->pending = fetch;
}

QByteArray ConnectionAccess::preparedName(const Connection& connection, const QByteArray& key)
{
    const auto it = connection.d->prepared.find(key);
    // Empty when the current session has nothing prepared under this key.
    return it == connection.d->prepared.end() ? QByteArray() : it->second;
}

QByteArray ConnectionAccess::nameToPrepare(Connection& connection)
{
    // a session keeps a bounded number: statements beyond it are sent unprepared
    if (connection.d->prepared.size() >= 256)
        return QByteArray();
    // The first name is "erp_read_1". Taking a name does not record it: the map gets its entry
    // from notePrepared().
    return "erp_read_" + QByteArray::number(qulonglong(++connection.d->preparedCount));
}

void ConnectionAccess::notePrepared(Connection& connection, const QByteArray& key, const QByteArray& name)
{
    connection.d->prepared[key] = name;
}

void ConnectionAccess::forgetPrepared(Connection& connection, const QByteArray& key)
{
    // Sends nothing to the server: a statement prepared there stays, and its name is not handed
    // out again.
    connection.d->prepared.erase(key);
}

PendingFetch* ConnectionAccess::pendingFetch(const Connection& connection)
{
    return connection.d->pending;
}

ResultPtr ConnectionAccess::execSimple(Connection& connection, const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    checkNoNul(text, sql);
    PGconn* conn = connection.handle();
    // Runs several statements separated by semicolons and returns the last result, as attempt()
    // needs for its rollback and release.
    PGresult* r = PQexec(conn, text.constData());
    check(connection, r, sql);
    return ResultPtr(r);
}

// Leaves a good result to the caller but takes over a failed one, which it frees as it throws.
void ConnectionAccess::check(Connection& connection, const PGresult* result, const QString& statement)
{
    if (result) {
        const ExecStatusType s = PQresultStatus(result);
        if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY
            || s == PGRES_PIPELINE_SYNC) {
            Connection::Private& d = *connection.d;
            // An idle session with participants still listed means that this statement ended the
            // transaction, however it was sent. The tag decides: the commit of a failed
            // transaction reports ROLLBACK, so its changes are undone.
            if (!d.participants.empty() && d.conn && PQtransactionStatus(d.conn) == PQTRANS_IDLE)
                d.settle(QByteArray(PQcmdStatus(const_cast<PGresult*>(result))) == "COMMIT");
            return;
        }
    }
    // the failed result is freed while the exception propagates
    ResultPtr holder(const_cast<PGresult*>(result));
    // A null result also ends here; the message then comes from the session.
    raise(connection, result, statement);
}

// Ends a transaction the layer began itself. A loss clears the flag and undoes the changes at
// once, for otherwise later statements would be refused with no caller to end the transaction.
void ConnectionAccess::endOwnTransaction(Connection& connection, bool commit, const QString& statement)
{
    try {
        execSimple(connection, commit ? QStringLiteral("commit") : QStringLiteral("rollback"));
    } catch (const LostConnectionError& lost) {
        // the transaction was the layer's own: nobody is left to roll it back
        connection.d->lostInTransaction = false;
        connection.d->settle(false);
        // After a rollback the outcome is certain, so the plain loss is passed on; only a commit
        // leaves it unknown.
        if (!commit)
            throw;
        throw LostConnectionError(
            QStringLiteral("The connection to the server was lost while the changes were committed; "
                           "whether they were saved is unknown (%1)").arg(lost.message()),
            kResolutionUnknown, statement);
    }
}

void ConnectionAccess::raiseLost(Connection& connection, const QString& message, const QString& sqlState,
                                 const QString& statement)
{
    // Only a statement sent within a transaction makes the loss sticky; otherwise the next use
    // simply reconnects.
    const PGTransactionStatusType before = connection.d->statusBefore;
    if (before == PQTRANS_INTRANS || before == PQTRANS_INERROR)
        connection.d->lostInTransaction = true;
    // The handle is not freed here but by the next disconnect(). The participants also wait, until
    // the caller ends the transaction.
    connection.d->broken = true;
    connection.d->clearTables();
    throw LostConnectionError(QStringLiteral("The connection to the server was lost: %1").arg(message),
                              sqlState.isEmpty() ? QStringLiteral("08006") : sqlState, statement);
}

// Turns a failure into the matching exception class: loss first, as it also changes the
// connection's state, then by SQLSTATE, with plain Error for the rest.
void ConnectionAccess::raise(Connection& connection, const PGresult* result, const QString& statement)
{
    QString sqlState;
    QString message;
    if (result) {
        // Errors raised by libpq itself carry no SQLSTATE; it stays empty and matches none of the
        // classes below.
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        sqlState = QString::fromLatin1(state ? state : "");
        const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        message = QString::fromUtf8(primary ? primary : PQresultErrorMessage(result)).trimmed();
        if (const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL))
            message += QStringLiteral(" (") + QString::fromUtf8(detail) + QLatin1Char(')');
    }
    // Taken raw, so that asking for the error text does not start a reconnection.
    PGconn* conn = connection.rawHandle();
    if (message.isEmpty() && conn)
        message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    if (message.isEmpty())
        message = QStringLiteral("The statement failed");
    // The codes count beside the status because a server that is shutting down announces it while
    // the session still looks open to libpq.
    const bool lost = !conn || PQstatus(conn) == CONNECTION_BAD || sqlState.startsWith(QLatin1String("08"))
        || sqlState == QLatin1String("57P01") || sqlState == QLatin1String("57P02")
        || sqlState == QLatin1String("57P03");
    if (lost)
        raiseLost(connection, message, sqlState, statement);
    // A serialization failure or a deadlock: the statement clashed with another transaction, and
    // the session itself is still good.
    if (sqlState == QLatin1String("40001") || sqlState == QLatin1String("40P01"))
        throw ConflictError(message, sqlState, statement);
    // The class of integrity violations, for example 23505 for a duplicate key.
    if (sqlState.startsWith(QLatin1String("23")))
        throw ConstraintError(message, sqlState, statement);
    // The class of data errors, for example 22001 for a text too long for its column.
    if (sqlState.startsWith(QLatin1String("22")))
        throw ConversionError(message, sqlState, statement);
    throw Error(message, sqlState, statement);
}

} // namespace db
