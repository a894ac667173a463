#pragma once

#include "result.h"

#include <QString>

#include <exception>
#include <vector>

namespace db {

class Connection;
class Parameters;

// Reading statements sent to the server together in one libpq pipeline, so that all of them
// cost one round trip. Each statement runs on its own: one that fails (a missing table, a value
// its column cannot take) keeps its error and leaves the others' results whole. Inside the
// caller's transaction every statement runs within a savepoint that is rolled back after it,
// still in the same round trip, so a failure does not abort that transaction; for the same
// reason only statements that change nothing belong here.
//
//     ReadPipeline reads(connection);
//     const int fonts = reads.add("select ... where formname=:formname", parameters);
//     reads.run();
//     if (!reads.failed(fonts)) for (int row = 0; row < reads.rowCount(fonts); ++row) ...
//
// Values come back as the server's text. run() raises LostConnectionError when the connection
// breaks; a statement's own error is raised only by rethrow().
class ReadPipeline {
public:
    explicit ReadPipeline(Connection& connection);
    ~ReadPipeline();
    ReadPipeline(const ReadPipeline&) = delete;
    ReadPipeline& operator=(const ReadPipeline&) = delete;

    // A single statement; its :name references take their values from parameters (by name).
    // Returns the statement's index.
    int add(const QString& sql);
    int add(const QString& sql, const Parameters& parameters);
    int size() const { return int(m_statements.size()); }

    void run();

    bool failed(int index) const;
    [[noreturn]] void rethrow(int index) const;
    int rowCount(int index) const;
    // the column of that name (as libpq folds it: unquoted names without regard to case), -1 when none
    int column(int index, const char* name) const;
    bool isNull(int index, int row, int column) const;
    QString text(int index, int row, int column) const;

private:
    struct Statement {
        QString sql;
        QByteArray text;
        std::vector<QByteArray> values; // a null QByteArray is SQL NULL
        std::vector<Oid> types;
        ResultPtr result;
        std::exception_ptr error;
    };

    Connection& m_connection;
    std::vector<Statement> m_statements;
};

} // namespace db
