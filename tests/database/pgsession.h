#pragma once

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// One libpq connection for the database tests. Parameters travel untyped ($1, $2 ... without
// declared types), so the server infers them from the columns, as the client's data layer does.
class PgSession {
public:
    using Value = std::optional<std::string>; // nullopt for NULL
    using Row = std::vector<Value>;
    using Rows = std::vector<Row>;

    struct Error : std::runtime_error {
        Error(const std::string& state, const std::string& message, const std::string& constraintName = {})
            : std::runtime_error(message), sqlstate(state), constraint(constraintName) {}
        std::string sqlstate;
        std::string constraint; // the constraint the server names, empty when none
    };

    explicit PgSession(const std::string& conninfo);

    // Throws Error on failure.
    Rows rows(const std::string& sql, const std::vector<Value>& params = {}) const;
    // First column of the first row; nullopt for NULL or no row.
    Value value(const std::string& sql, const std::vector<Value>& params = {}) const;
    // Names of the result's columns.
    std::vector<std::string> columns(const std::string& sql, const std::vector<Value>& params = {}) const;
    // Rows affected by a command.
    long command(const std::string& sql, const std::vector<Value>& params = {}) const;
    // Runs a statement that is expected to fail and returns its error; a statement that
    // succeeds gives an Error with an empty sqlstate and the message "statement succeeded".
    Error failure(const std::string& sql, const std::vector<Value>& params = {}) const;

    int backendPid() const { return PQbackendPID(m_conn.get()); }

private:
    using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;
    Result run(const std::string& sql, const std::vector<Value>& params) const;

    std::unique_ptr<PGconn, decltype(&PQfinish)> m_conn;
};
