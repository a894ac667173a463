#include "readpipeline.h"

#include "connection.h"
#include "connectionaccess.h"
#include "error.h"
#include "parameters.h"
#include "parsedstatement.h"

#include <libpq-fe.h>

#include <algorithm>

namespace db {

namespace {

const char kSavepoint[] = "savepoint erp_read";
const char kRollback[] = "rollback to savepoint erp_read";
const char kRelease[] = "release savepoint erp_read";

} // namespace

ReadPipeline::ReadPipeline(Connection& connection) : m_connection(connection) {}

ReadPipeline::~ReadPipeline() = default;

int ReadPipeline::add(const QString& sql)
{
    return add(sql, Parameters());
}

ReadPipeline::Statement ReadPipeline::statementOf(const QString& sql, const Parameters& parameters)
{
    const ParsedStatement parsed = ParsedStatement::parse(sql);
    Statement st;
    st.sql = sql;
    st.text = parsed.sql().toUtf8();
    if (st.text.contains('\0'))
        throw Error(QStringLiteral("The statement holds a NUL character"), QString(), sql);
    ConnectionAccess::Bound bound = ConnectionAccess::bind(parsed.names(), parameters);
    for (size_t i = 0; i < bound.values.size(); ++i)
        if (bound.formats[i] == 0 && bound.values[i].contains('\0'))
            throw ConversionError(QStringLiteral("A text value holds a NUL character, which the server cannot store"),
                                  QString(), sql);
    st.values = std::move(bound.values);
    st.types = std::move(bound.types);
    return st;
}

int ReadPipeline::add(const QString& sql, const Parameters& parameters)
{
    m_statements.push_back(statementOf(sql, parameters));
    return int(m_statements.size()) - 1;
}

void ReadPipeline::run()
{
    // what a scope read ahead is not sent again
    std::vector<Statement*> pending;
    for (Statement& st : m_statements) {
        if (!st.result && !st.error)
            st.result = ReadAhead::take(m_connection, st);
        if (!st.result)
            pending.push_back(&st);
    }
    if (pending.empty())
        return;
    const std::vector<Statement*> again = send(pending);
    if (!again.empty())
        send(again);
}

std::vector<ReadPipeline::Statement*> ReadPipeline::send(const std::vector<Statement*>& pending)
{
    std::vector<Statement*> again; // prepared statements whose tables' columns changed
    PGconn* conn = m_connection.handle();
    const bool inTransaction = m_connection.inTransaction();
    // outside a transaction the reads may share one segment (one sync): a failure then skips the
    // reads after it, which are left unread
    const bool syncEach = inTransaction || !m_oneSegment;
    const QString first = pending.front()->sql;
    const auto lost = [&] { ConnectionAccess::raise(m_connection, nullptr, first); };
    const auto sendPlain = [&](const char* sql) {
        return PQsendQueryParams(conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    };

    if (PQenterPipelineMode(conn) != 1) {
        // refused on a sound connection: it is busy with another result
        if (PQstatus(conn) == CONNECTION_BAD)
            lost();
        throw Error(QString::fromUtf8(PQerrorMessage(conn)).trimmed(), QString(), first);
    }
    // The same reads come at every open: each is prepared once per session and then only run
    // (the server neither parses nor plans it again). A statement is prepared in the segment that
    // first runs it.
    struct Prepared {
        QByteArray key;
        QByteArray name;
        bool now = false; // prepared in this pipeline
    };
    std::vector<Prepared> prepared(pending.size());
    for (size_t i = 0; i < pending.size(); ++i) {
        const Statement& st = *pending[i];
        Prepared& p = prepared[i];
        p.key = st.text;
        p.key.append('\0');
        p.key.append(reinterpret_cast<const char*>(st.types.data()), qsizetype(st.types.size() * sizeof(Oid)));
        p.name = ConnectionAccess::preparedName(m_connection, p.key);
        if (p.name.isEmpty()) {
            p.name = ConnectionAccess::nameToPrepare(m_connection);
            p.now = !p.name.isEmpty();
        }
    }
    // outside a transaction each statement is a segment of its own (ended by a sync), so a failure
    // aborts nothing else; inside one, the savepoint rolled back after each statement does the same
    bool sent = !inTransaction || sendPlain(kSavepoint);
    for (size_t i = 0; i < pending.size(); ++i) {
        Statement& st = *pending[i];
        const Prepared& p = prepared[i];
        if (!sent)
            break;
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const QByteArray& v : st.values) {
            values.push_back(v.isNull() ? nullptr : v.constData());
            lengths.push_back(int(v.size()));
        }
        const Oid* types = st.types.empty() ? nullptr : st.types.data();
        if (p.now)
            sent = PQsendPrepare(conn, p.name.constData(), st.text.constData(), int(values.size()), types) == 1;
        if (sent && !p.name.isEmpty())
            sent = PQsendQueryPrepared(conn, p.name.constData(), int(values.size()), values.data(), lengths.data(),
                                       nullptr, 0) == 1;
        else if (sent)
            sent = PQsendQueryParams(conn, st.text.constData(), int(values.size()), types, values.data(),
                                     lengths.data(), nullptr, 0) == 1;
        sent = sent && (!syncEach || PQpipelineSync(conn) == 1) && (!inTransaction || sendPlain(kRollback));
    }
    sent = sent && (!inTransaction || (sendPlain(kRelease) && PQpipelineSync(conn) == 1))
        && (syncEach || PQpipelineSync(conn) == 1);
    if (!sent) {
        PQexitPipelineMode(conn);
        lost();
    }

    // one result of a statement (or of a savepoint command), then the end of its results
    bool broken = false;
    std::exception_ptr lostError;
    const auto next = [&]() -> ResultPtr {
        if (broken)
            return nullptr;
        PGresult* r = PQgetResult(conn);
        if (!r) {
            broken = true;
            return nullptr;
        }
        if (PQresultStatus(r) != PGRES_PIPELINE_SYNC)
            while (PGresult* extra = PQgetResult(conn))
                PQclear(extra);
        return ResultPtr(r);
    };
    const auto expectSync = [&] {
        ResultPtr sync = next();
        if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC)
            broken = true;
    };

    if (inTransaction)
        next(); // the savepoint
    for (size_t i = 0; i < pending.size(); ++i) {
        Statement& st = *pending[i];
        const Prepared& p = prepared[i];
        ResultPtr prepare;
        if (p.now) {
            prepare = next();
            if (broken)
                break;
            if (PQresultStatus(prepare.get()) == PGRES_COMMAND_OK) {
                ConnectionAccess::notePrepared(m_connection, p.key, p.name);
                prepare.reset();
            }
        }
        ResultPtr r = next();
        if (broken)
            break;
        // a refused prepare leaves its run aborted: the refusal is the statement's
        if (prepare)
            r = std::move(prepare);
        const ExecStatusType status = PQresultStatus(r.get());
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            st.result = std::move(r);
        } else if (status != PGRES_PIPELINE_ABORTED || PQstatus(conn) != CONNECTION_BAD) {
            // the columns of a table read with "*" changed since the prepare: prepared again at
            // the next read
            const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
            if (!p.name.isEmpty() && !p.now && state && qstrcmp(state, "0A000") == 0) {
                ConnectionAccess::forgetPrepared(m_connection, p.key);
                again.push_back(&st);
            }
            try {
                // an aborted statement carries no message of its own: the server's refusal of an
                // earlier command (a transaction already failed) is in the connection's message
                ConnectionAccess::raise(m_connection, status == PGRES_PIPELINE_ABORTED ? nullptr : r.get(), st.sql);
            } catch (const LostConnectionError&) {
                lostError = std::current_exception();
                broken = true;
                break;
            } catch (...) {
                st.error = std::current_exception();
            }
        }
        if (syncEach)
            expectSync();
        if (inTransaction && !broken)
            next(); // the rollback to the savepoint
    }
    if (!syncEach && !broken)
        expectSync();
    if (inTransaction && !broken) {
        next(); // the release
        expectSync();
    }
    if (broken || PQstatus(conn) == CONNECTION_BAD) {
        if (lostError)
            std::rethrow_exception(lostError);
        // out of step with the server: the session cannot be trusted any more
        ConnectionAccess::raiseLost(m_connection, QString::fromUtf8(PQerrorMessage(conn)).trimmed(), QString(), first);
    }
    PQexitPipelineMode(conn);
    for (Statement* st : again)
        st->error = nullptr;
    return again;
}

bool ReadPipeline::failed(int index) const
{
    return !m_statements.at(size_t(index)).result;
}

void ReadPipeline::rethrow(int index) const
{
    const Statement& st = m_statements.at(size_t(index));
    if (st.error)
        std::rethrow_exception(st.error);
    throw Error(QStringLiteral("The statement was not run"), QString(), st.sql);
}

int ReadPipeline::rowCount(int index) const
{
    const PGresult* r = m_statements.at(size_t(index)).result.get();
    return r ? PQntuples(r) : 0;
}

int ReadPipeline::column(int index, const char* name) const
{
    const PGresult* r = m_statements.at(size_t(index)).result.get();
    return r ? PQfnumber(r, name) : -1;
}

bool ReadPipeline::isNull(int index, int row, int column) const
{
    const PGresult* r = m_statements.at(size_t(index)).result.get();
    return !r || column < 0 || PQgetisnull(r, row, column);
}

QString ReadPipeline::text(int index, int row, int column) const
{
    const PGresult* r = m_statements.at(size_t(index)).result.get();
    if (!r || column < 0 || PQgetisnull(r, row, column))
        return {};
    return QString::fromUtf8(PQgetvalue(r, row, column), PQgetlength(r, row, column));
}

// --- ReadAhead

namespace {

// the live scopes of this thread, innermost last
thread_local std::vector<ReadAhead*> t_scopes;

} // namespace

ReadAhead::ReadAhead(Connection& connection) : m_reads(connection)
{
    t_scopes.push_back(this);
}

ReadAhead::~ReadAhead()
{
    const auto it = std::find(t_scopes.begin(), t_scopes.end(), this);
    if (it != t_scopes.end())
        t_scopes.erase(it);
}

int ReadAhead::add(const QString& sql)
{
    return add(sql, Parameters());
}

int ReadAhead::add(const QString& sql, const Parameters& parameters)
{
    return m_reads.add(sql, parameters);
}

void ReadAhead::run()
{
    if (m_run)
        return;
    try {
        m_reads.m_oneSegment = true;
        m_reads.run();
    } catch (const Error&) {
        // nothing is served: each reader sends its own statement and meets the failure itself
        for (ReadPipeline::Statement& st : m_reads.m_statements)
            st.result.reset();
    }
    m_run = true;
}

int ReadAhead::servedCount() const
{
    return int(std::count_if(m_reads.m_statements.begin(), m_reads.m_statements.end(),
                             [](const ReadPipeline::Statement& st) { return st.served; }));
}

ReadPipeline::Statement* ReadAhead::find(Connection& connection, const ReadPipeline::Statement& read)
{
    for (auto scope = t_scopes.rbegin(); scope != t_scopes.rend(); ++scope) {
        if (!(*scope)->m_run || &(*scope)->connection() != &connection)
            continue;
        for (ReadPipeline::Statement& st : (*scope)->m_reads.m_statements)
            if (st.result && sameRead(st, read))
                return &st;
    }
    return nullptr;
}

ResultPtr ReadAhead::take(Connection& connection, const ReadPipeline::Statement& read)
{
    if (t_scopes.empty())
        return nullptr;
    ReadPipeline::Statement* st = find(connection, read);
    if (!st)
        return nullptr;
    st->served = true;
    return std::move(st->result);
}

bool ReadAhead::any()
{
    return !t_scopes.empty();
}

bool ReadAhead::holds(Connection& connection, const QString& sql, const Parameters& parameters)
{
    if (t_scopes.empty())
        return false;
    try {
        return find(connection, ReadPipeline::statementOf(sql, parameters)) != nullptr;
    } catch (const Error&) {
        return false; // a statement that cannot be sent was not read ahead either
    }
}

ResultPtr ReadAhead::take(Connection& connection, const QString& sql, const Parameters& parameters)
{
    if (t_scopes.empty())
        return nullptr;
    try {
        return take(connection, ReadPipeline::statementOf(sql, parameters));
    } catch (const Error&) {
        return nullptr;
    }
}

bool ReadAhead::sameRead(const ReadPipeline::Statement& a, const ReadPipeline::Statement& b)
{
    return a.text == b.text && a.types == b.types && a.values.size() == b.values.size()
        && std::equal(a.values.begin(), a.values.end(), b.values.begin(), [](const QByteArray& x, const QByteArray& y) {
               return x.isNull() == y.isNull() && x == y;
           });
}

} // namespace db
