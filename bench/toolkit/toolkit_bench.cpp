/*
 * Measures what the toolkit's query and grid add to the plain work beneath them, on one list of
 * 200,000 rows. Opening the list with captions is compared with a plain query reading the same
 * statement, once for the full list and once for a single row, and the grid's title-click sort is
 * compared with std::stable_sort over keys prepared by hand. The benchmarks share one database and
 * connection through a global pointer that main sets before the run. Afterwards main looks the
 * results up by benchmark name and prints the ratios.
 */
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "benchsetup.h"

#include "tempdirs.h"
#include "testdatabase.h"

#include "connection.h"
#include "field.h"
#include "tcolumn.h"
#include "tdatasource.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Has to agree with the 200000 written out in the setup's SQL: the open benchmark fails its run
// when the counts differ.
constexpr int kRows = 200000;

// One database for the whole run: the 200,000-row list and SysFont captions for its columns.
struct Setup {
    support::TempDirs dirs;
    support::TestDatabase database;
    db::Connection connection;

    Setup()
    {
        // Row 1234 gets code C0001234, quantity 234, price 257 / 7 stored as 36.71, and an md5
        // text as its name, so the names are in no order related to the codes and the sort has
        // real work. The captions are filed under fbench and Q_brow, the names the queries below
        // set.
        database.exec(
            "create table bench_list (code varchar(20) primary key, name citext, qty integer, price numeric(12,2),"
            " made date, memo varchar(40));"
            "insert into bench_list select 'C' || lpad(i::text, 7, '0'), md5(i::text), i % 1000, (i % 977) / 7.0,"
            " date '2020-01-01' + (i % 1500), 'line ' || i from generate_series(1, 200000) i;"
            "analyze bench_list;"
            "insert into SysFont (formname,tablename,fieldname,fieldcaption,SimpCap,readonly,visible,VisibleWidth) values"
            " ('fbench','Q_brow','code','編號','编号','Y','N',12),('fbench','Q_brow','name','名稱','名称','N','N',20),"
            " ('fbench','Q_brow','qty','數量','数量','N','N',8),('fbench','Q_brow','price','單價','单价','Y','N',10),"
            " ('fbench','Q_brow','made','日期','日期','N','N',10),('fbench','Q_brow','memo','備註','备注','N','Y',0)");
        connection.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        connection.open();
    }
};

Setup* setup = nullptr;
// The column order matters: the sort done by hand reads the name as column 1.
const QString kStatement = QStringLiteral("select code,name,qty,price,made,memo from bench_list");

// Both opens read the whole result: the list's open returns after its first rows and fetches
// the rest while the event loop runs, so fetchAll() waits for the last row in both.
void BM_PlainDataSetOpen(benchmark::State& state)
{
    // The query object is made once, so the loop times opening, reading and closing but not
    // construction.
    db::Query query(&setup->connection);
    query.setSql(kStatement);
    for (auto _ : state) {
        query.open();
        query.fetchAll();
        benchmark::DoNotOptimize(query.recordCount());
        query.close();
    }
}
BENCHMARK(BM_PlainDataSetOpen)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

void BM_VqQueryOpenWithCaptions(benchmark::State& state)
{
    TVqADOQuery query(nullptr, &setup->connection);
    query.setObjectName(QStringLiteral("Q_brow"));
    query.SetCommandText(kStatement);
    query.SetBeWhere(kStatement);
    // Form and table name have to match the SysFont rows of the setup, or the caption check at the
    // end fails.
    query.SetFontName(QStringLiteral("fbench"));
    query.SetTableName(QStringLiteral("Q_brow"));
    query.SetUserName(QStringLiteral("admin"));
    query.SetSqlId(QStringLiteral("1"));
    for (auto _ : state) {
        query.open();
        query.fetchAll();
        benchmark::DoNotOptimize(query.recordCount());
        query.close();
    }
    // The loop leaves the query closed, so it is opened once more, outside the timing, to check
    // the row count and the captions.
    query.open();
    query.fetchAll();
    if (query.recordCount() != kRows)
        state.SkipWithError("the list did not read every row");
    // The expected text is the fieldcaption of the setup; SimpCap holds a different one for the
    // same column.
    if (query.fieldByName(QStringLiteral("code"))->displayLabel() != QStringLiteral("編號"))
        state.SkipWithError("captions were not applied");
}
BENCHMARK(BM_VqQueryOpenWithCaptions)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

// The fixed cost of the open steps, on a statement of one row.
void BM_PlainOpenOneRow(benchmark::State& state)
{
    // Looks up one row by primary key, so reading rows costs next to nothing and the opening
    // itself dominates.
    db::Query query(&setup->connection);
    query.setSql(QStringLiteral("select code,name from bench_list where code='C0000001'"));
    for (auto _ : state) {
        query.open();
        query.close();
    }
}
BENCHMARK(BM_PlainOpenOneRow)->Unit(benchmark::kMicrosecond);

// The same statement as the plain one-row open. Main subtracts that time from this one to get the
// fixed cost.
void BM_VqOpenOneRow(benchmark::State& state)
{
    TVqADOQuery query(nullptr, &setup->connection);
    const QString sql = QStringLiteral("select code,name from bench_list where code='C0000001'");
    query.SetCommandText(sql);
    query.SetBeWhere(sql);
    query.SetFontName(QStringLiteral("fbench"));
    query.SetTableName(QStringLiteral("Q_brow"));
    query.SetUserName(QStringLiteral("admin"));
    query.SetSqlId(QStringLiteral("1"));
    for (auto _ : state) {
        query.open();
        query.close();
    }
}
BENCHMARK(BM_VqOpenOneRow)->Unit(benchmark::kMicrosecond);

// The grid's own order done by hand: the column's lower-case UTF-8 keys read beforehand, each
// with its first eight bytes as a number, and std::stable_sort over them (the number first, the
// bytes after it on a tie), as the server's citext orders them.
void BM_StableSortOfTheColumn(benchmark::State& state)
{
    db::Query query(&setup->connection);
    query.setSql(kStatement);
    query.open();
    query.fetchAll();
    std::vector<QByteArray> column;
    column.reserve(size_t(query.rowCount()));
    for (int row = 0; row < query.rowCount(); ++row)
        column.push_back(query.value(row, 1).toString().toLower().toUtf8());
    // The row is kept as an index into column, so the sort moves small keys and not the texts.
    struct Key {
        quint64 prefix;
        int row;
    };
    std::vector<Key> keys(column.size());
    for (size_t i = 0; i < column.size(); ++i) {
        quint64 prefix = 0;
        // The first byte goes to the top, so numbers compare as the bytes do: "ab" becomes 0x6162
        // followed by six zero bytes. Shorter texts are filled with zeros, and quint8 keeps bytes
        // above 127 from turning negative.
        for (int b = 0; b < 8; ++b)
            prefix = prefix << 8 | (b < column[i].size() ? quint8(column[i][b]) : 0);
        keys[i] = {prefix, int(i)};
    }
    std::vector<Key> order;
    bool descending = false;
    for (auto _ : state) {
        // Each round starts again from row order; sorting the previous result would give
        // std::stable_sort data that is already arranged. The copy is part of the measured time.
        order = keys;
        descending = !descending;
        std::stable_sort(order.begin(), order.end(), [&](const Key& a, const Key& b) {
            int c = a.prefix == b.prefix ? 0 : (a.prefix < b.prefix ? -1 : 1);
            // Equal prefixes do not mean equal names, so the full bytes decide.
            if (c == 0)
                c = column[size_t(a.row)].compare(column[size_t(b.row)]);
            // Equal names give false in both directions, as a strict ordering requires, so they
            // stay in row order.
            return descending ? c > 0 : c < 0;
        });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_StableSortOfTheColumn)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GridTitleClickSort(benchmark::State& state)
{
    TVqADOQuery query(nullptr, &setup->connection);
    query.setObjectName(QStringLiteral("Q_brow"));
    query.SetCommandText(kStatement);
    query.open();
    query.fetchAll(); // the list fetches in chunks: only the sort is measured
    // Query, source and grid are declared in the order they depend on each other, so the grid goes
    // first when they are destroyed.
    TDataSource source;
    source.setDataSet(&query);
    TVqdbgrid grid;
    grid.setDataSource(&source);
    grid.resize(800, 600);
    TColumn* column = grid.columnByField(QStringLiteral("name"));
    for (auto _ : state) {
        grid.titleClick(column);
        // a list this large sorts on a worker thread: the sort ends when the new order is in
        while (query.isSorting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(query.currentRow());
    }
    // The sort text is the field name, a space and the direction; either direction passes, as it
    // depends on the number of clicks.
    if (!query.sort().startsWith(QStringLiteral("name ")))
        state.SkipWithError("the title click did not sort");
}
// The sort runs on a worker thread, whose work the main thread's CPU time would miss, so
// wall-clock time is used.
BENCHMARK(BM_GridTitleClickSort)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup shared;
    setup = &shared;
    bench::Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Measured time over its baseline, so 1.0 means no added cost and smaller is better.
    const double open = reporter.ratio("BM_VqQueryOpenWithCaptions", "BM_PlainDataSetOpen");
    const double sort = reporter.ratio("BM_GridTitleClickSort", "BM_StableSortOfTheColumn");
    std::printf("\nTVqADOQuery open / plain data set open to the last row (%d rows, medians of 5 runs): %.3f (target <= 1.1)%s\n", kRows, open,
                open <= 1.1 ? "" : "  MISSES");
    // A difference and not a ratio; both one-row benchmarks are registered in microseconds, the
    // unit printed.
    std::printf("fixed cost of the open steps: %.0f us (one-row open %.0f us against %.0f us)\n",
                reporter.time("BM_VqOpenOneRow") - reporter.time("BM_PlainOpenOneRow"), reporter.time("BM_VqOpenOneRow"),
                reporter.time("BM_PlainOpenOneRow"));
    std::printf("grid title-click sort / std::stable_sort of the same keys by hand: %.3f (target <= 2)%s\n", sort,
                sort <= 2 ? "" : "  MISSES");
    benchmark::Shutdown();
    setup = nullptr;
    return 0;
}
