// A list of 1,000,000 rows fetched in chunks against the same list fetched whole, measured in one
// run on a database of its own, over the local socket and through a TCP proxy that delays each
// direction by 1 ms and by 10 ms: when the first rows are there (and painted in a shown grid)
// after the first row arrived, the whole open, the memory the rows take, and what libpq's
// single-row mode costs per row. Prints each figure with its target.

#include "benchsetup.h"
#include "delayproxy.h"
#include "tdatasource.h"
#include "tdbgrid.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QApplication>
#include <QElapsedTimer>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 1000000;
const char* const kSelect = "select id, code, name, qty, price, made, flag, note from bench order by id";

struct Link {
    std::string name;
    db::Connection* connection = nullptr;
    PGconn* raw = nullptr;
};
std::vector<Link> g_links;

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

double seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// --- raw libpq: the whole result, and the same rows one by one

void BM_RawWhole(benchmark::State& state, const Link* link)
{
    for (auto _ : state) {
        PGresult* r = PQexec(link->raw, kSelect);
        benchmark::DoNotOptimize(PQntuples(r));
        PQclear(r);
    }
}

void BM_RawSingleRow(benchmark::State& state, const Link* link)
{
    for (auto _ : state) {
        PQsendQuery(link->raw, kSelect);
        PQsetSingleRowMode(link->raw);
        long rows = 0;
        while (PGresult* r = PQgetResult(link->raw)) {
            rows += PQntuples(r);
            PQclear(r);
        }
        benchmark::DoNotOptimize(rows);
    }
}

// from sending the statement to the first row in the client
void BM_FirstRowArrives(benchmark::State& state, const Link* link)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        PQsendQuery(link->raw, kSelect);
        PQsetSingleRowMode(link->raw);
        PGresult* r = PQgetResult(link->raw);
        state.SetIterationTime(seconds(t));
        PQclear(r);
        // the rest is not part of the figure
        PGcancel* cancel = PQgetCancel(link->raw);
        char message[256];
        PQcancel(cancel, message, sizeof message);
        PQfreeCancel(cancel);
        while (PGresult* rest = PQgetResult(link->raw))
            PQclear(rest);
    }
}

// --- the data set

// today's open: every row before open() returns
void BM_WholeOpen(benchmark::State& state, const Link* link)
{
    db::Query q(link->connection);
    q.setSql(QString::fromLatin1(kSelect));
    for (auto _ : state) {
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
        q.close();
    }
}

// open in chunks, the rest arriving while the event loop runs, until the last row is there
void BM_ChunkedOpen(benchmark::State& state, const Link* link)
{
    db::Query q(link->connection);
    q.setSql(QString::fromLatin1(kSelect));
    q.setAsyncFetch(true);
    for (auto _ : state) {
        q.open();
        while (q.isFetching())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (q.recordCount() != kRows)
            state.SkipWithError("rows missing");
        q.close();
    }
}

// open in chunks, then waiting for the rest at once (what a sort or an export does)
void BM_ChunkedOpenWait(benchmark::State& state, const Link* link)
{
    db::Query q(link->connection);
    q.setSql(QString::fromLatin1(kSelect));
    q.setAsyncFetch(true);
    for (auto _ : state) {
        q.open();
        q.fetchAll();
        if (q.recordCount() != kRows)
            state.SkipWithError("rows missing");
        q.close();
    }
}

// open in chunks until open() returns (the first rows are there)
void BM_FirstRows(benchmark::State& state, const Link* link)
{
    db::Query q(link->connection);
    q.setSql(QString::fromLatin1(kSelect));
    q.setAsyncFetch(true);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        q.open();
        state.SetIterationTime(seconds(t));
        benchmark::DoNotOptimize(q.fetchedRowCount());
        q.close(); // cancels the rest
        link->connection->execute(QStringLiteral("select 1")); // what was still on its way, untimed
    }
}

// the same with a shown 1000 x 700 grid on the data set, until its first rows are painted
void BM_FirstPaint(benchmark::State& state, const Link* link)
{
    db::Query q(link->connection);
    q.setSql(QString::fromLatin1(kSelect));
    q.setAsyncFetch(true);
    TDataSource source(nullptr, &q);
    TDBGrid grid;
    grid.resize(1000, 700);
    grid.setDataSource(&source);
    grid.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        q.open();
        grid.viewport()->repaint();
        state.SetIterationTime(seconds(t));
        if (grid.model()->rowCount() == 0)
            state.SkipWithError("nothing painted");
        q.close();
        link->connection->execute(QStringLiteral("select 1")); // what was still on its way, untimed
    }
}

// the whole open and the open in chunks to the last row, in interleaved pairs: the median of
// their ratios (a proxy's and the server's pace drift between runs)
double pairedChunkedRatio(const Link& link, int pairs)
{
    std::vector<double> ratios;
    db::Query whole(link.connection);
    whole.setSql(QString::fromLatin1(kSelect));
    db::Query chunked(link.connection);
    chunked.setSql(QString::fromLatin1(kSelect));
    chunked.setAsyncFetch(true);
    for (int i = 0; i < pairs; ++i) {
        QElapsedTimer t;
        t.start();
        whole.open();
        const double w = seconds(t);
        whole.close();
        t.restart();
        chunked.open();
        while (chunked.isFetching())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double c = seconds(t);
        chunked.close();
        ratios.push_back(c / w);
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

// The first row in libpq and the first painted rows of the grid, in interleaved pairs on the
// same link: the median of each pair's difference, so that the figure is one run's and never
// two separate runs subtracted. Answers {first row, painted after it}.
std::pair<double, double> pairedFirstPaint(const Link& link, int pairs)
{
    db::Query q(link.connection);
    q.setSql(QString::fromLatin1(kSelect));
    q.setAsyncFetch(true);
    TDataSource source(nullptr, &q);
    TDBGrid grid;
    grid.resize(1000, 700);
    grid.setDataSource(&source);
    grid.show();
    QCoreApplication::processEvents();
    std::vector<double> firstRows, after;
    for (int i = 0; i < pairs; ++i) {
        QElapsedTimer t;
        t.start();
        PQsendQuery(link.raw, kSelect);
        PQsetSingleRowMode(link.raw);
        PGresult* r = PQgetResult(link.raw);
        const double firstRow = seconds(t);
        PQclear(r);
        PGcancel* cancel = PQgetCancel(link.raw);
        char message[256];
        PQcancel(cancel, message, sizeof message);
        PQfreeCancel(cancel);
        while (PGresult* rest = PQgetResult(link.raw))
            PQclear(rest);
        t.restart();
        q.open();
        grid.viewport()->repaint();
        const double painted = seconds(t);
        q.close();
        link.connection->execute(QStringLiteral("select 1"));
        firstRows.push_back(firstRow);
        after.push_back(painted - firstRow);
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2] * 1e3;
    };
    return {median(firstRows), median(after)};
}

std::string name(const char* what, const Link& link)
{
    return std::string(what) + "/" + link.name;
}

struct Memory {
    double whole = 0;
    double chunked = 0;
    size_t result = 0;
};

Memory measureMemory(db::Connection& connection)
{
    Memory m;
    {
        malloc_trim(0);
        const size_t before = heapInUse();
        db::Query q(&connection);
        q.setSql(QString::fromLatin1(kSelect));
        q.open();
        m.result = PQresultMemorySize(q.result());
        m.whole = double(heapInUse() - before) / double(m.result);
    }
    {
        malloc_trim(0);
        const size_t before = heapInUse();
        db::Query q(&connection);
        q.setSql(QString::fromLatin1(kSelect));
        q.setAsyncFetch(true);
        q.open();
        while (q.isFetching())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        m.chunked = double(heapInUse() - before) / double(m.result);
    }
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    support::TestDatabase database(support::TestDatabase::Empty);
    bench::createBenchTable(database, kRows);

    bench::DelayProxy oneMs(std::chrono::milliseconds(1));
    bench::DelayProxy tenMs(std::chrono::milliseconds(10));

    std::vector<std::unique_ptr<db::Connection>> connections;
    auto addLink = [&](const std::string& linkName, const std::string& source, const std::string& conninfo) {
        std::string ado = database.adoConnectionString();
        if (!source.empty())
            ado = ado.substr(0, ado.find(";Data Source=")) + ";Data Source=" + source;
        connections.push_back(std::make_unique<db::Connection>(QString::fromStdString(ado)));
        connections.back()->open();
        bench::warmUp(*connections.back(), kSelect);
        Link link{linkName, connections.back().get(), PQconnectdb(conninfo.c_str())};
        if (PQstatus(link.raw) != CONNECTION_OK) {
            std::fprintf(stderr, "%s\n", PQerrorMessage(link.raw));
            std::exit(1);
        }
        g_links.push_back(link);
    };
    addLink("local", std::string(), database.conninfo());
    for (const bench::DelayProxy* proxy : {&oneMs, &tenMs}) {
        const std::string port = std::to_string(proxy->port());
        addLink(proxy == &oneMs ? "1ms" : "10ms", "127.0.0.1," + port,
                "host=127.0.0.1 port=" + port + " sslmode=disable dbname=" + database.name());
    }

    const Memory memory = measureMemory(*g_links.front().connection);

    for (const Link& link : g_links) {
        const int runs = link.name == "local" ? 5 : 3;
        if (link.name == "local") {
            benchmark::RegisterBenchmark(name("RawWhole", link).c_str(), BM_RawWhole, &link)
                ->Unit(benchmark::kMillisecond)->Iterations(runs);
            benchmark::RegisterBenchmark(name("RawSingleRow", link).c_str(), BM_RawSingleRow, &link)
                ->Unit(benchmark::kMillisecond)->Iterations(runs);
        }
        benchmark::RegisterBenchmark(name("WholeOpen", link).c_str(), BM_WholeOpen, &link)
            ->Unit(benchmark::kMillisecond)->Iterations(runs);
        benchmark::RegisterBenchmark(name("ChunkedOpen", link).c_str(), BM_ChunkedOpen, &link)
            ->Unit(benchmark::kMillisecond)->Iterations(runs);
        benchmark::RegisterBenchmark(name("ChunkedOpenWait", link).c_str(), BM_ChunkedOpenWait, &link)
            ->Unit(benchmark::kMillisecond)->Iterations(runs);
        benchmark::RegisterBenchmark(name("FirstRowArrives", link).c_str(), BM_FirstRowArrives, &link)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(runs * 2);
        benchmark::RegisterBenchmark(name("FirstRows", link).c_str(), BM_FirstRows, &link)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(runs * 2);
        benchmark::RegisterBenchmark(name("FirstPaint", link).c_str(), BM_FirstPaint, &link)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(runs * 2);
    }

    benchmark::Initialize(&argc, argv);
    bench::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    // the lists closed while their rows arrived leave the rest to be read away from the event loop
    // (through the proxies, all that the proxy had queued): read here, so that the pairs below
    // measure their own opens only
    for (const Link& link : g_links)
        link.connection->execute(QStringLiteral("select 1"));

    using bench::verdict;
    std::printf("\nlist of %d rows x 8 columns fetched in chunks (figures of this run)\n", kRows);
    const double perRow = (collector.time("RawSingleRow/local") - collector.time("RawWhole/local")) * 1e6 / kRows;
    std::printf("  libpq single-row mode / whole result: %.3f (%+.0f ns per row)\n",
                collector.ratio("RawSingleRow/local", "RawWhole/local"), perRow);
    for (const Link& link : g_links) {
        const double whole = collector.time(name("WholeOpen", link));
        const double chunked = collector.time(name("ChunkedOpen", link));
        const double firstPaint = collector.time(name("FirstPaint", link));
        const auto [firstRow, paintedAfter] = pairedFirstPaint(link, 15);
        std::printf("  %s: the first row arrives after %.1f ms in libpq; the grid's first rows are painted %.1f ms "
                    "after it (medians of 15 interleaved pairs; target <= 5 ms, %s)\n",
                    link.name.c_str(), firstRow, paintedAfter, verdict(paintedAfter <= 5.0));
        std::printf("  %s: first paint / whole open (%.0f ms): %.3f (target <= 0.2, %s)\n", link.name.c_str(), whole,
                    firstPaint / whole, verdict(firstPaint / whole <= 0.2));
        const double paired = pairedChunkedRatio(link, link.name == "local" ? 9 : 7);
        std::printf("  %s: open in chunks to the last row / whole open: %.3f; median of interleaved pairs %.3f "
                    "(target <= 1.05, %s)\n",
                    link.name.c_str(), chunked / whole, paired, verdict(paired <= 1.05));
        std::printf("  %s: open in chunks, the rest waited for at once (a sort, an export) / whole open: %.3f\n",
                    link.name.c_str(), collector.time(name("ChunkedOpenWait", link)) / whole);
    }
    std::printf("  memory of the rows / PQresultMemorySize of the whole result (%.1f MB): whole %.3f, in chunks "
                "%.3f (target <= 1.15, %s)\n",
                double(memory.result) / 1e6, memory.whole, memory.chunked, verdict(memory.chunked <= 1.15));
    for (Link& link : g_links)
        PQfinish(link.raw);
    connections.clear();
    return 0;
}
