#pragma once

#include "result.h"

#include <QString>

#include <exception>
#include <vector>

namespace db {

class Connection;
class Parameters;
class ReadAhead;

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

    // Statements that a live ReadAhead scope of the connection holds are taken from it and not
    // sent; when it holds every one, run() costs no round trip.
    void run();

    bool failed(int index) const;
    [[noreturn]] void rethrow(int index) const;
    int rowCount(int index) const;
    // the column of that name (as libpq folds it: unquoted names without regard to case), -1 when none
    int column(int index, const char* name) const;
    bool isNull(int index, int row, int column) const;
    QString text(int index, int row, int column) const;

private:
    friend class ReadAhead;
    struct Statement {
        QString sql;
        QByteArray text;
        std::vector<QByteArray> values; // a null QByteArray is SQL NULL
        std::vector<Oid> types;
        ResultPtr result;
        std::exception_ptr error;
        bool served = false; // a read ahead's result, handed out
    };
    // the statement as sent: its text parsed, its parameters bound
    static Statement statementOf(const QString& sql, const Parameters& parameters);
    // sends the reads in one pipeline and takes their results; returns those to send again
    std::vector<Statement*> send(const std::vector<Statement*>& pending);

    Connection& m_connection;
    std::vector<Statement> m_statements;
    bool m_oneSegment = false; // a ReadAhead's: one sync for all, outside a transaction
};

// Reads sent ahead. A piece of work such as opening a window makes many small reads one after
// another, each its own round trip. A ReadAhead scope names them first and sends them together in
// one pipeline (run()); while the scope lives each is then served from there once: a Query whose
// statement and parameter values are exactly those of one of them opens on its rows without
// sending it, and a ReadPipeline leaves it out. So the work costs one round trip for all of them.
//
// A read is served at most once; one that failed is not served (the reader runs it and meets its
// own error); nothing is kept past the scope, so the rows are as fresh as the scope's run. Only
// reads whose rows nothing inside the scope changes belong here. Scopes nest; they belong to the
// thread that made them.
//
//     db::ReadAhead ahead(connection);
//     ahead.add("select ... where formname=:formname", parameters);   // what the work will read
//     ahead.run();
//     work();   // its query of that statement and those values opens without a round trip
class ReadAhead {
public:
    explicit ReadAhead(Connection& connection);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    Connection& connection() const { return m_reads.m_connection; }
    int add(const QString& sql);
    int add(const QString& sql, const Parameters& parameters);
    // Sends the reads. A failure of the whole pipeline (the connection lost) is not raised: nothing
    // is served then, and each reader meets the failure itself.
    void run();
    bool hasRun() const { return m_run; }
    // how many of the reads were served so far
    int servedCount() const;

    // Whether any scope lives on this thread (a cheap test before building a read to look up).
    static bool any();
    // Whether a live scope of the connection holds this read, still to be served.
    static bool holds(Connection& connection, const QString& sql, const Parameters& parameters);
    // Its result, handed over and no longer held; nullptr when no scope holds it.
    static ResultPtr take(Connection& connection, const QString& sql, const Parameters& parameters);

private:
    friend class ReadPipeline;
    static ReadPipeline::Statement* find(Connection& connection, const ReadPipeline::Statement& read);
    static ResultPtr take(Connection& connection, const ReadPipeline::Statement& read);
    static bool sameRead(const ReadPipeline::Statement& a, const ReadPipeline::Statement& b);

    ReadPipeline m_reads;
    bool m_run = false;
};

} // namespace db
