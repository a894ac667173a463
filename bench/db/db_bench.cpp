// The data-access layer against hand-written baselines, measured in one run on a 200,000-row,
// 8-column table of a database of its own. Prints each ratio with its target.

#include "benchsetup.h"
#include "field.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QString>

#include <malloc.h>

#include <map>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::kRows;
// The updates pick every 199th id, from 199 to 199,000, which spreads the rows over the 200,000 of
// the table. At most 1,005 rows fit this step: 1,005 * 199 is 199,995, while 1,006 * 199 is past
// the last id, and the baseline would end the run on an update that hits no row.
constexpr int kBatchRows = 1000;
// Other code depends on the column order and on the sort: cells are read by number (name is 2, qty
// is 3), and with ids running from 1 without gaps, the row at position p has id p + 1.
const char* const kSelect = "select id, code, name, qty, price, made, flag, note from bench order by id";

db::Connection* g_connection = nullptr;
PGconn* g_raw = nullptr;

// Ends the whole process when a statement fails, so callers go on without checking anything.
void exec(PGconn* conn, const char* sql)
{
    PGresult* r = PQexec(conn, sql);
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, PQerrorMessage(conn));
        std::exit(1);
    }
    PQclear(r);
}

// Bytes now allocated through malloc. Large blocks may be mapped on their own and are counted only
// in hblkhd, so without that term a big result buffer could be missing from the difference of two
// readings.
size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// --- open

void BM_RawOpen(benchmark::State& state)
{
    for (auto _ : state) {
        PGresult* r = PQexec(g_raw, kSelect);
        const int rows = PQntuples(r);
        const int cols = PQnfields(r);
        // Every non-null cell has its length and first byte read, so the loop really visits the
        // data. An empty value is no special case, as libpq ends each value with a zero byte.
        // Handing the sum to DoNotOptimize keeps the compiler from dropping the loop.
        size_t sum = 0;
        for (int i = 0; i < rows; ++i)
            for (int c = 0; c < cols; ++c)
                if (!PQgetisnull(r, i, c))
                    sum += size_t(PQgetlength(r, i, c)) + size_t(PQgetvalue(r, i, c)[0]);
        benchmark::DoNotOptimize(sum);
        PQclear(r);
    }
}

// Each iteration includes the close, as the raw loop includes PQclear. The warm-up in main has
// already read the table's metadata over this connection.
void BM_DataSetOpen(benchmark::State& state)
{
    bench::openAndClose(state, *g_connection, kSelect);
}

// --- sort

struct SortFixture {
    // Stays open for the whole run and is shared by the sort and filter benchmarks, so each of
    // them takes its own sort or filter off again at the end.
    std::unique_ptr<db::Query> query;
    std::vector<std::string> values;
};

// Built on the first call and kept. Callers fetch it ahead of their timed loop, so opening the
// query and copying the 200,000 names is not measured.
SortFixture& sortFixture()
{
    static SortFixture f = [] {
        SortFixture s;
        s.query = std::make_unique<db::Query>(g_connection);
        s.query->setSql(QString::fromLatin1(kSelect));
        s.query->open();
        const PGresult* r = s.query->result();
        for (int i = 0; i < PQntuples(r); ++i)
            s.values.emplace_back(PQgetvalue(r, i, 2));
        return s;
    }();
    return f;
}

void BM_StableSortBaseline(benchmark::State& state)
{
    SortFixture& f = sortFixture();
    for (auto _ : state) {
        // The sort works in place, so each iteration needs a fresh copy; otherwise the second one
        // would sort data already in order. The copying is done with the clock stopped.
        state.PauseTiming();
        std::vector<std::string> values = f.values;
        state.ResumeTiming();
        std::stable_sort(values.begin(), values.end());
        benchmark::DoNotOptimize(values.data());
    }
}

void BM_ClientSort(benchmark::State& state)
{
    SortFixture& f = sortFixture();
    bool ascending = true;
    for (auto _ : state) {
        // The direction alternates, so no iteration asks for the order that the previous one left
        // behind.
        f.query->setSort(ascending ? QStringLiteral("name ASC") : QStringLiteral("name DESC"));
        ascending = !ascending;
    }
    f.query->setSort(QString());
}

// --- sort of each kind of name, at three sizes

// Table names_<rows> (id, ascii, chinese, prefixed): ASCII names differing in their first bytes,
// Chinese item names ("螺絲" and two more ideographs, then " M" and a size), and names with a
// long shared prefix ("HEX BOLT M0001234 ZN").
const char* const kNameKinds[] = {"ascii", "chinese", "prefixed"};
// The growth figures in main look up the 1,000,000 and 2,000,000 row results by literal numbers,
// so a change here has to be made there too, or the growth prints as 0.
constexpr int kNameSizes[] = {200000, 1000000, 2000000};

// Row 1 gets '螺母' (characters 3 and 4 of the list) as the start of its Chinese name and 'HEX BOLT
// M0007919 ZN' as its prefixed one. The number after M stays below 1,000,000 and is padded to 7
// digits, so these names agree in their first 11 characters. The series is bigint because i * 7919
// passes the 32-bit range well before row 1,000,000.
void createNameTable(support::TestDatabase& database, int rows)
{
    const std::string table = "names_" + std::to_string(rows);
    database.exec(
        "create table " + table + " (id int primary key, ascii text, chinese text, prefixed text);"
        "insert into " + table + " select i,"
        " initcap(substr(md5(i::text), 1, 6) || ' ' || substr(md5((i * 7)::text), 1, 8)),"
        " substr('螺絲螺母墊圈軸承彈簧齒輪鋼板電纜', (i % 8)::int * 2 + 1, 2)"
        "  || chr(19968 + (('x' || substr(md5(i::text), 1, 4))::bit(16)::int % 20902))"
        "  || chr(19968 + (('x' || substr(md5(i::text), 5, 4))::bit(16)::int % 20902))"
        "  || ' M' || (i % 30 + 3),"
        " 'HEX BOLT M' || lpad(((i * 7919) % 1000000)::text, 7, '0') || ' ZN'"
        " from generate_series(1::bigint, " + std::to_string(rows) + "::bigint) i;"
        "analyze " + table);
}

struct NameFixture {
    std::unique_ptr<db::Query> query;
    std::map<std::string, std::vector<std::string>> values; // by kind, in the server's order
};

// Loads one size on its first use, which an empty query pointer marks, and keeps it until the
// process ends. The returned reference stays good when another size is added, since a std::map
// does not move its elements.
NameFixture& nameFixture(int rows)
{
    static std::map<int, NameFixture> fixtures;
    NameFixture& f = fixtures[rows];
    if (!f.query) {
        f.query = std::make_unique<db::Query>(g_connection);
        f.query->setSql(QStringLiteral("select id, ascii, chinese, prefixed from names_%1 order by id").arg(rows));
        f.query->open();
        const PGresult* r = f.query->result();
        // Column 0 is the id, so kind k sits in column k + 1. The select list above must therefore
        // name the columns in the order of kNameKinds.
        for (int k = 0; k < 3; ++k) {
            std::vector<std::string>& v = f.values[kNameKinds[k]];
            v.reserve(size_t(PQntuples(r)));
            for (int i = 0; i < PQntuples(r); ++i)
                v.emplace_back(PQgetvalue(r, i, k + 1));
        }
    }
    return f;
}

void BM_NameStableSort(benchmark::State& state, int rows, std::string kind)
{
    NameFixture& f = nameFixture(rows);
    for (auto _ : state) {
        state.PauseTiming();
        // An unknown kind would not fail here: operator[] would add an empty list and the
        // benchmark would time a sort of nothing.
        std::vector<std::string> values = f.values[kind];
        state.ResumeTiming();
        std::stable_sort(values.begin(), values.end());
        benchmark::DoNotOptimize(values.data());
    }
}

void BM_NameClientSort(benchmark::State& state, int rows, std::string kind)
{
    NameFixture& f = nameFixture(rows);
    const QString column = QString::fromStdString(kind);
    bool ascending = true;
    for (auto _ : state) {
        // The kind doubles as the column name in the sort text, so the entries of kNameKinds must
        // match the columns of the names tables.
        f.query->setSort(column + (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
        ascending = !ascending;
    }
    f.query->setSort(QString());
}

// Gives for example "NameClientSort/ascii/200000". Registration and the lookup of results both go
// through here, because the collector answers 0 for a name it does not know.
std::string nameBenchmark(const char* what, int rows, const char* kind)
{
    return std::string(what) + "/" + kind + "/" + std::to_string(rows);
}

// --- filter

void BM_FilterBaseline(benchmark::State& state)
{
    SortFixture& f = sortFixture();
    const PGresult* r = f.query->result();
    for (auto _ : state) {
        std::vector<int> rows;
        rows.reserve(size_t(PQntuples(r)));
        for (int i = 0; i < PQntuples(r); ++i) {
            const char* qty = PQgetvalue(r, i, 3);
            const char* name = PQgetvalue(r, i, 2);
            // The same condition as the text in BM_ClientFilter. Both cases of the letter count:
            // initcap stored the names with a capital, while the filter pattern has a small a.
            if (std::atoi(qty) > 500 && (name[0] == 'a' || name[0] == 'A'))
                rows.push_back(i);
        }
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_ClientFilter(benchmark::State& state)
{
    SortFixture& f = sortFixture();
    f.query->setFiltered(true);
    bool flip = false;
    for (auto _ : state) {
        // two texts of the same condition, so each iteration filters again
        f.query->setFilter(flip ? QStringLiteral("qty > 500 AND name LIKE 'a*'")
                                : QStringLiteral("qty > 500 and name like 'a*'"));
        flip = !flip;
        benchmark::DoNotOptimize(f.query->recordCount());
    }
    f.query->setFiltered(false);
}

// --- batch update

void BM_OneStatementPerRoundTrip(benchmark::State& state)
{
    int round = 0;
    for (auto _ : state) {
        ++round;
        // One transaction around the 1,000 updates keeps the commit cost to a single commit. What
        // remains is mostly waiting: PQexecParams returns only after the server's answer, so an
        // iteration takes 1,002 round trips with begin and commit.
        exec(g_raw, "begin");
        for (int i = 1; i <= kBatchRows; ++i) {
            const std::string qty = std::to_string(round % 1000);
            const std::string id = std::to_string(i * 199);
            const char* values[] = {qty.c_str(), id.c_str()};
            PGresult* r = PQexecParams(g_raw, "update bench set qty = $1 where id = $2", 2, nullptr, values,
                                       nullptr, nullptr, 0);
            // An update that succeeds but changes no row would make the baseline too fast, so
            // anything other than exactly one row ends the run.
            if (PQresultStatus(r) != PGRES_COMMAND_OK || std::strcmp(PQcmdTuples(r), "1") != 0)
                std::exit(1);
            PQclear(r);
        }
        exec(g_raw, "commit");
    }
}

struct BatchFixture {
    std::unique_ptr<db::Query> query;
};

// A query of its own, apart from the sort fixture, so that sorting or filtering there cannot shift
// the row positions modifyRows counts on. The lock type is set before the open.
BatchFixture& batchFixture()
{
    static BatchFixture f = [] {
        BatchFixture b;
        b.query = std::make_unique<db::Query>(g_connection);
        b.query->setLockType(db::LockType::BatchOptimistic);
        b.query->setSql(QString::fromLatin1(kSelect));
        b.query->open();
        return b;
    }();
    return f;
}

void modifyRows(BatchFixture& f, int round)
{
    for (int i = 1; i <= kBatchRows; ++i) {
        // Positions count from 0 and ids from 1: for i = 1 this is position 198, the row with id
        // 199. The baseline updates the same ids.
        f.query->setCurrentRow(i * 199 - 1);
        f.query->fieldByName(QStringLiteral("qty"))->setValue(round % 1000);
        f.query->post();
    }
}

void BM_UpdateBatch(benchmark::State& state)
{
    BatchFixture& f = batchFixture();
    int round = 0;
    for (auto _ : state) {
        // The edits are made with the clock stopped, so the time is that of updateBatch alone.
        state.PauseTiming();
        modifyRows(f, ++round);
        state.ResumeTiming();
        f.query->updateBatch();
    }
}

// round trips of one updateBatch: ReadyForQuery messages in the protocol trace
int roundTripsOfBatch(int rows)
{
    BatchFixture& f = batchFixture();
    // Kept between calls, so the rows get running values: the first call with 10 rows writes 1 to
    // 10, the next one goes on at 11 and wraps to 0 after 999.
    static int round = 5000;
    for (int i = 1; i <= rows; ++i) {
        f.query->setCurrentRow(i * 199 - 1);
        f.query->fieldByName(QStringLiteral("qty"))->setValue(++round % 1000);
        f.query->post();
    }
    char* buffer = nullptr;
    size_t size = 0;
    FILE* trace = open_memstream(&buffer, &size);
    // Tracing starts after the edits and stops right after the batch, so only the messages of
    // updateBatch are counted.
    PQtrace(g_connection->handle(), trace);
    f.query->updateBatch();
    PQuntrace(g_connection->handle());
    // The stream's buffer is complete only once it is closed, so this comes before the search.
    // Tracing has ended by then, as libpq would otherwise hold a closed file. The buffer is then
    // ours to free.
    std::fclose(trace);
    int count = 0;
    for (const char* p = buffer; (p = std::strstr(p, "ReadyForQuery")); ++p)
        ++count;
    std::free(buffer);
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    support::TestDatabase database(support::TestDatabase::Empty);
    bench::createBenchTable(database);

    db::Connection connection(QString::fromStdString(database.adoConnectionString()));
    connection.open();
    g_connection = &connection;
    g_raw = PQconnectdb(database.conninfo().c_str());
    if (PQstatus(g_raw) != CONNECTION_OK) {
        std::fprintf(stderr, "%s\n", PQerrorMessage(g_raw));
        return 1;
    }

    // memory of an open data set against the libpq result's own size
    double memoryRatio = 0;
    size_t resultSize = 0;
    {
        // Done before the first heap reading, so that metadata kept by the connection is not
        // charged to the data set.
        bench::warmUp(connection, kSelect);
        malloc_trim(0);
        const size_t before = heapInUse();
        db::Query q(&connection);
        q.setSql(QString::fromLatin1(kSelect));
        q.open();
        const size_t after = heapInUse();
        resultSize = PQresultMemorySize(q.result());
        // The difference contains the libpq result itself, so a ratio of 1.3 means 30 percent on
        // top of it. The block ends here to close the data set before the benchmarks start.
        memoryRatio = double(after - before) / double(resultSize);
    }

    benchmark::RegisterBenchmark("RawOpen", BM_RawOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
    benchmark::RegisterBenchmark("DataSetOpen", BM_DataSetOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
    benchmark::RegisterBenchmark("StableSortBaseline", BM_StableSortBaseline)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("ClientSort", BM_ClientSort)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    for (int rows : kNameSizes)
        for (const char* kind : kNameKinds) {
            // The larger sizes run a fixed two iterations per repetition, which bounds the total
            // time. With three repetitions the collector keeps the median.
            const bool large = rows > kRows;
            auto* base = benchmark::RegisterBenchmark(nameBenchmark("NameStableSort", rows, kind).c_str(),
                                                      BM_NameStableSort, rows, std::string(kind));
            auto* client = benchmark::RegisterBenchmark(nameBenchmark("NameClientSort", rows, kind).c_str(),
                                                        BM_NameClientSort, rows, std::string(kind));
            for (auto* b : {base, client}) {
                b->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
                if (large)
                    b->Iterations(2);
                else
                    b->MinTime(0.5);
            }
        }
    benchmark::RegisterBenchmark("FilterBaseline", BM_FilterBaseline)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("ClientFilter", BM_ClientFilter)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("OneStatementPerRoundTrip", BM_OneStatementPerRoundTrip)->Unit(benchmark::kMillisecond)->MinTime(2.0);
    benchmark::RegisterBenchmark("UpdateBatch", BM_UpdateBatch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

    // The tables must exist before the run, because the fixtures open their queries on first use
    // inside the benchmarks.
    for (int rows : kNameSizes)
        createNameTable(database, rows);

    benchmark::Initialize(&argc, argv);
    bench::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    const int tripsSmall = roundTripsOfBatch(10);
    const int tripsLarge = roundTripsOfBatch(kBatchRows);

    const double open = collector.ratio("DataSetOpen", "RawOpen");
    const double sort = collector.ratio("ClientSort", "StableSortBaseline");
    const double filter = collector.ratio("ClientFilter", "FilterBaseline");
    // Turned round against the other ratios: baseline over batch, so larger is better. 30 ms
    // against 6 ms gives 5.00.
    const double batch = collector.ratio("OneStatementPerRoundTrip", "UpdateBatch");
    using bench::verdict;
    std::printf("\ndata-access layer, %d rows x 8 columns (ratios of this run)\n", kRows);
    std::printf("  open of a data set / raw libpq loop touching every cell: %.2f (target <= 1.2, %s)\n",
                open, verdict(open <= 1.2));
    std::printf("  memory of the open data set / PQresultMemorySize (%.1f MB): %.3f (target <= 1.3, %s)\n",
                double(resultSize) / 1e6, memoryRatio, verdict(memoryRatio <= 1.3));
    std::printf("  client sort by a text column / std::stable_sort of the same std::string values: %.2f "
                "(target <= 2, %s)\n",
                sort, verdict(sort <= 2.0));
    for (int rows : kNameSizes)
        for (const char* kind : kNameKinds) {
            // The ratio is 0 when the baseline has no time, as when a command-line filter left it
            // out; the r > 0 in the verdict keeps that from passing as a met target.
            const double r = collector.ratio(nameBenchmark("NameClientSort", rows, kind),
                                             nameBenchmark("NameStableSort", rows, kind));
            std::printf("  client sort of %s names, %d rows / std::stable_sort of the same std::string values: "
                        "%.2f (target <= 1.5, %s)\n",
                        kind, rows, r, verdict(r > 0 && r <= 1.5));
        }
    for (const char* kind : kNameKinds) {
        // For a sort of n log n steps, doubling from 1,000,000 rows should give about 2.1, being 2
        // * 20.9 / 19.9.
        const auto growth = [&](const char* what) {
            const double small = collector.time(nameBenchmark(what, 1000000, kind));
            return small > 0 ? collector.time(nameBenchmark(what, 2000000, kind)) / small : 0.0;
        };
        std::printf("  growth of the sort of %s names from 1000000 to 2000000 rows: client %.2f x, "
                    "std::stable_sort %.2f x\n",
                    kind, growth("NameClientSort"), growth("NameStableSort"));
    }
    std::printf("  two-condition filter / hand-written loop over the same cells: %.2f (target <= 1.5, %s)\n", filter,
                verdict(filter > 0 && filter <= 1.5));
    std::printf("  updateBatch of %d modified rows: %.2fx faster than one statement per round trip "
                "(target >= 3, %s)\n",
                kBatchRows, batch, verdict(batch >= 3.0));
    std::printf("  round trips of updateBatch: %d for 10 rows, %d for %d rows (constant: %s)\n", tripsSmall,
                tripsLarge, kBatchRows, verdict(tripsSmall == tripsLarge));
    PQfinish(g_raw);
    return 0;
}
