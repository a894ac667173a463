#pragma once

#include <libpq-fe.h>

#include <cstdio>
#include <string>

namespace support {

// Counts the server round trips that a piece of work costs on one libpq connection, from the
// protocol trace: a round trip is a run of messages the client sends followed by the server's
// answer, however many statements and syncs the run holds (a pipeline is one round trip).
// Counting starts at construction and ends at count() (or destruction).
class RoundTrips {
public:
    explicit RoundTrips(PGconn* connection);
    ~RoundTrips();
    RoundTrips(const RoundTrips&) = delete;
    RoundTrips& operator=(const RoundTrips&) = delete;

    // stops counting; the round trips seen, and the statements sent (one line each)
    int count();
    const std::string& statements() const { return m_statements; }

private:
    void stop();

    PGconn* m_connection;
    FILE* m_trace = nullptr;
    char* m_buffer = nullptr;
    size_t m_size = 0;
    bool m_counted = false;
    int m_count = 0;
    std::string m_statements;
};

} // namespace support
