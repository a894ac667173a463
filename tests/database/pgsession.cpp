/*
 * Runs SQL over one libpq connection and hands results back as plain C++ values. Each query goes
 * through run(), which binds the parameters, executes and turns a failed status into an Error.
 * rows(), columns() and command() read its result in different ways, value() narrows rows() to one
 * cell, and failure() turns the thrown Error into a return value.
 */
#include "pgsession.h"

PgSession::PgSession(const std::string& conninfo)
    : m_conn(PQconnectdb(conninfo.c_str()), &PQfinish)
{
    // m_conn is already constructed here, so a throw still releases the connection through
    // PQfinish.
    if (PQstatus(m_conn.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(m_conn.get()));
    PQsetNoticeProcessor(m_conn.get(), [](void*, const char*) {}, nullptr);
}

PgSession::Result PgSession::run(const std::string& sql, const std::vector<Value>& params) const
{
    // These pointers borrow from params, which must stay unchanged until PQexecParams returns; a
    // null pointer sends SQL NULL.
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const Value& v : params)
        values.push_back(v ? v->c_str() : nullptr);
    Result result(PQexecParams(m_conn.get(), sql.c_str(), int(values.size()), nullptr, values.data(),
                               nullptr, nullptr, 0),
                  &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // The fields point into result, so Error copies them before PQclear runs.
        const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
        const char* message = PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY);
        const char* constraint = PQresultErrorField(result.get(), PG_DIAG_CONSTRAINT_NAME);
        throw Error(state ? state : "", message ? message : PQerrorMessage(m_conn.get()), constraint ? constraint : "");
    }
    return result;
}

PgSession::Rows PgSession::rows(const std::string& sql, const std::vector<Value>& params) const
{
    Result result = run(sql, params);
    Rows rows;
    const int n = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    rows.reserve(n);
    for (int r = 0; r < n; ++r) {
        Row row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            // PQgetvalue gives an empty string for NULL too, so only this check keeps the two
            // apart.
            if (PQgetisnull(result.get(), r, c))
                row.emplace_back(std::nullopt);
            else
                row.emplace_back(PQgetvalue(result.get(), r, c));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

PgSession::Value PgSession::value(const std::string& sql, const std::vector<Value>& params) const
{
    const Rows all = rows(sql, params);
    if (all.empty() || all.front().empty())
        return std::nullopt;
    return all.front().front();
}

std::vector<std::string> PgSession::columns(const std::string& sql, const std::vector<Value>& params) const
{
    Result result = run(sql, params);
    std::vector<std::string> names;
    for (int c = 0; c < PQnfields(result.get()); ++c)
        names.emplace_back(PQfname(result.get(), c));
    return names;
}

long PgSession::command(const std::string& sql, const std::vector<Value>& params) const
{
    Result result = run(sql, params);
    const char* tuples = PQcmdTuples(result.get());
    // "UPDATE 2" yields "2"; a command without a count, such as begin, yields an empty string and
    // so 0.
    return tuples && *tuples ? std::stol(tuples) : 0;
}

PgSession::Error PgSession::failure(const std::string& sql, const std::vector<Value>& params) const
{
    try {
        run(sql, params);
    } catch (const Error& e) {
        return e;
    }
    return Error("", "statement succeeded");
}
