/*
 * Checks that a delaying proxy really adds its latency to PostgreSQL traffic. A baseline is timed
 * on a direct connection, then each delay gets its own proxy and connection, which run single
 * statements one after another and then five in a pipeline. Only the fastest single round trip
 * decides the exit code; the baseline and pipeline times are just printed.
 */
#include "delayproxy.h"

#include "testdatabase.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

PGconn* connectTo(const std::string& conninfo)
{
    // libpq hands back an object even when connecting fails, so the failure path must also finish
    // it, after its message is read. On success the caller owns the connection.
    PGconn* conn = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "connection failed: %s", PQerrorMessage(conn));
        PQfinish(conn);
        return nullptr;
    }
    return conn;
}

// the median and the least of n round trips of "select 1"
std::pair<double, double> selectOne(PGconn* conn, int n)
{
    std::vector<double> times;
    for (int i = 0; i < n; ++i) {
        const auto start = Clock::now();
        PGresult* result = PQexec(conn, "select 1");
        // The time is taken before the status check, so printing an error does not count; a failed
        // statement still leaves a sample.
        times.push_back(ms(Clock::now() - start));
        if (PQresultStatus(result) != PGRES_TUPLES_OK)
            std::fprintf(stderr, "select 1 failed: %s", PQerrorMessage(conn));
        PQclear(result);
    }
    std::sort(times.begin(), times.end());
    // n must be at least 1. For 50 samples this picks index 25, the upper of the two middle
    // values.
    return {times[times.size() / 2], times.front()};
}

// five statements in one pipeline: a latency-only link carries them in one round trip
double pipelineOfFive(PGconn* conn)
{
    const auto start = Clock::now();
    const char* const values[] = {"1"};
    PQenterPipelineMode(conn);
    for (int i = 0; i < 5; ++i)
        PQsendQueryParams(conn, "select $1::int", 1, nullptr, values, nullptr, nullptr, 0);
    PQpipelineSync(conn);
    int results = 0;
    // A null result ends one statement, not the pipeline, so reading goes on until the sync marker
    // arrives. On a lost connection null would keep coming, hence the status check.
    for (;;) {
        PGresult* r = PQgetResult(conn);
        if (!r) {
            if (PQstatus(conn) != CONNECTION_OK)
                break;
            continue; // the end of one statement's results
        }
        const ExecStatusType status = PQresultStatus(r);
        PQclear(r);
        if (status == PGRES_PIPELINE_SYNC)
            break;
        ++results;
    }
    // Pipeline mode can be left only once the results and the sync marker have been read.
    PQexitPipelineMode(conn);
    const double elapsed = ms(Clock::now() - start);
    if (results != 5)
        std::fprintf(stderr, "pipeline returned %d results\n", results);
    return elapsed;
}

} // namespace

int main()
{
    support::TestDatabase database(support::TestDatabase::Empty);
    PGconn* direct = connectTo(database.conninfo());
    if (!direct)
        return 1;
    const auto [localMedian, localLeast] = selectOne(direct, 50);
    std::printf("select 1 over the local socket: median %.3f ms\n", localMedian);
    PQfinish(direct);

    bool ok = true;
    for (const int delay : {1, 10}) {
        bench::DelayProxy proxy{std::chrono::milliseconds(delay)};
        // The numeric host forces TCP to the proxy's port, and disabling SSL and GSS encryption
        // keeps their negotiation off the link.
        PGconn* conn = connectTo("dbname=" + database.name() + " host=127.0.0.1 port=" + std::to_string(proxy.port())
                                 + " sslmode=disable gssencmode=disable");
        if (!conn)
            return 1;
        const auto [median, least] = selectOne(conn, delay == 1 ? 50 : 15);
        const double pipeline = pipelineOfFive(conn);
        PQfinish(conn);
        // The least time is tested because every round trip must bear the delay twice: at 10 ms
        // each way, none may take under 20 ms.
        const bool meets = least >= 2.0 * delay;
        ok = ok && meets;
        std::printf("select 1 through the proxy at %d ms each way: median %.3f ms, least %.3f ms"
                    " (at least %d ms: %s); five pipelined statements: %.3f ms (about one round trip)\n",
                    delay, median, least, 2 * delay, meets ? "meets" : "MISSES", pipeline);
    }
    return ok ? 0 : 1;
}
