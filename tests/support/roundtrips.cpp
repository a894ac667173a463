/*
 * Has libpq write its protocol trace into a memory stream and counts the changes of direction in
 * that text; stop() has to close the stream before count() reads it, because fclose brings
 * m_buffer and m_size up to date.
 */
#include "roundtrips.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace support {

RoundTrips::RoundTrips(PGconn* connection) : m_connection(connection)
{
    m_trace = open_memstream(&m_buffer, &m_size);
    if (m_connection && m_trace) {
        PQtrace(m_connection, m_trace); // clears the flags
        PQsetTraceFlags(m_connection, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
}

RoundTrips::~RoundTrips()
{
    stop();
    std::free(m_buffer);
}

void RoundTrips::stop()
{
    if (!m_trace)
        return;
    if (m_connection)
        PQuntrace(m_connection);
    std::fclose(m_trace);
    m_trace = nullptr;
}

int RoundTrips::count()
{
    if (m_counted)
        return m_count;
    stop();
    m_counted = true;
    // lines: direction, length, message type, contents (tab-separated)
    std::istringstream lines(std::string(m_buffer ? m_buffer : "", m_size));
    std::string line;
    // Two F lines followed by three B lines count once: the first B clears the flag.
    bool sending = false;
    while (std::getline(lines, line)) {
        if (line.rfind("F\t", 0) == 0) {
            sending = true;
            const size_t query = line.find("\tQuery\t");
            const size_t parse = line.find("\tParse\t");
            // Both markers are 7 characters long with their tabs. npos is the largest size_t, so
            // std::min picks the one that was found.
            if (query != std::string::npos || parse != std::string::npos)
                m_statements += line.substr(std::min(query, parse) + 7) + "\n";
        } else if (line.rfind("B\t", 0) == 0 && sending) {
            sending = false;
            ++m_count;
        }
    }
    return m_count;
}

} // namespace support
