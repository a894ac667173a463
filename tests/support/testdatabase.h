#pragma once

#include <future>
#include <string>

namespace support {

// A database of the test's own on the test server (the PG* environment, else the local socket
// with the operating-system identity), dropped in the destructor. By default a copy of a
// template built once from the SQL files of database/ and rebuilt when they change; Empty gives
// a database with the citext extension only.
class TestDatabase {
public:
    enum Kind { Installation, Empty };

    explicit TestDatabase(Kind kind = Installation);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return m_name; }
    // libpq keyword form: "dbname=... [host=... port=...]"
    std::string conninfo() const;
    // The client's connection-string form, with the operating-system identity.
    std::string adoConnectionString() const;

    // Runs one or several statements; throws std::runtime_error with the server's message.
    void exec(const std::string& sql) const;
    // First column of the first row, empty for NULL or no row.
    std::string scalar(const std::string& sql) const;
    // From a connection of its own, ends the session of this database that waits in pg_sleep
    // (a connection lost in the middle of a statement), looking for it for up to 20 s; the
    // future tells whether one was ended.
    std::future<bool> terminateSleepingSession() const;

private:
    std::string m_name;
};

// libpq keywords of the test server for a database name.
std::string serverConninfo(const std::string& dbname);

} // namespace support
