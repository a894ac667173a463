#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

namespace servlink {

// A SQL text (the installation's scripts or a plain pg_dump file) read the way the server is
// to receive it: one statement at a time, and the data lines that follow a
// "COPY ... FROM stdin;" up to their closing "\.". Quotes, dollar quotes, comments and
// parentheses are followed as psql follows them, so a ";" inside them ends no statement.
//
// psql's own commands are not run: the only ones accepted are those pg_dump writes around a
// dump ("\restrict KEY", "\unrestrict KEY"), which are dropped; any other backslash command
// outside quoted text refuses the file, naming its line. A file that begins as a plain pg_dump
// must end with pg_dump's closing line ("-- PostgreSQL database dump complete"), or it is
// refused as cut off; so is a dump that ends inside the data of a COPY. An empty file, one
// holding nothing but comments, and one that is not text are refused.
//
// Errors are db::Error naming the file as shown and the line.
class SqlScript {
public:
    struct Statement {
        QByteArray text;
        int line = 0;          // where the statement begins
        bool copyFromStdin = false;
    };

    // next(): the next statement, false at the end of the file; copyLine(): for a statement with
    // copyFromStdin, its data lines one by one (with their line end), false after the last
    SqlScript(const QString& fileName, const QString& shownName);

    bool next(Statement& statement);
    bool copyLine(QByteArray& line);

    // whether '...' treats a backslash as an escape (the server's standard_conforming_strings
    // off); E'...' always does
    void setBackslashEscapes(bool on) { m_backslashEscapes = on; }

    qint64 position() const { return m_file.pos(); }
    qint64 size() const { return m_size; }
    bool isPlainDump() const { return m_plainDump; }

    // Reads the whole file as next() and copyLine() do, without running anything.
    static void check(const QString& fileName, const QString& shownName);

private:
    [[noreturn]] void fail(const QString& reason, int line) const;
    bool readLine();
    void finish();

    QFile m_file;
    QString m_shown;
    qint64 m_size = 0;
    QByteArray m_line;
    int m_lineNumber = 0;
    int m_offset = 0;       // next byte of m_line to scan
    bool m_atEnd = false;
    bool m_inCopy = false;
    int m_copyLine = 0;
    bool m_backslashEscapes = false;
    bool m_plainDump = false;
    bool m_dumpClosed = false;
    bool m_sawStatement = false;
    bool m_finished = false;
};

} // namespace servlink
