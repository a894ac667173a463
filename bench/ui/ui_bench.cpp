// The data grid on a 200,000-row data set of a database of its own, measured in one run against
// the data set's own open: the time a shown grid adds to the open, what the model's data() costs
// and allocates per call, and scrolling from the first to the last page against the same on a
// 2,000-row data set. Prints each figure with its target.

#include "benchsetup.h"
#include "tdatasource.h"
#include "tdbgrid.h"

#include <QApplication>
#include <QScrollBar>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};

} // namespace

void* operator new(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using bench::kRows;
constexpr int kSmallRows = 2000;
const char* const kSelect = "select id, code, name, qty, price, flag, note from bench order by id";
const char* const kSelectSmall = "select id, code, name, qty, price, flag, note from bench where id <= 2000 order by id";

db::Connection* g_connection = nullptr;

void BM_DataSetOpen(benchmark::State& state)
{
    bench::openAndClose(state, *g_connection, kSelect);
}

// a 1000 x 700 grid on the source, shown and laid out
void showGrid(TDBGrid& grid, TDataSource& source)
{
    grid.resize(1000, 700);
    grid.setDataSource(&source);
    grid.show();
    QCoreApplication::processEvents();
}

// the same open with a grid shown on the data set: it rebuilds its columns and model and paints
void BM_DataSetOpenWithGrid(benchmark::State& state)
{
    db::Query q(g_connection);
    q.setSql(QString::fromLatin1(kSelect));
    TDataSource source(nullptr, &q);
    TDBGrid grid;
    showGrid(grid, source);
    for (auto _ : state) {
        q.open();
        grid.viewport()->repaint();
        benchmark::DoNotOptimize(grid.model()->rowCount());
        q.close();
    }
}

// a new grid shown on the open data set: columns, model, first paint
void BM_ShowGrid(benchmark::State& state)
{
    db::Query q(g_connection);
    q.setSql(QString::fromLatin1(kSelect));
    q.open();
    TDataSource source(nullptr, &q);
    for (auto _ : state) {
        TDBGrid grid;
        grid.resize(1000, 700);
        grid.setDataSource(&source);
        grid.show();
        grid.viewport()->repaint();
        benchmark::DoNotOptimize(grid.model()->rowCount());
    }
}

// a grid's model over the open data set, and the cells of its first 1,000 rows
struct ModelCells {
    db::Query query{g_connection};
    TDataSource source{nullptr, &query};
    TDBGrid grid;
    QAbstractItemModel* model = nullptr;
    std::vector<QModelIndex> cells;

    ModelCells()
    {
        query.setSql(QString::fromLatin1(kSelect));
        query.open();
        grid.setDataSource(&source);
        model = grid.model();
        for (int r = 0; r < 1000; ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                cells.push_back(model->index(r, c));
    }
};

void BM_ModelData(benchmark::State& state)
{
    const ModelCells m;
    for (auto _ : state) {
        for (const QModelIndex& i : m.cells)
            benchmark::DoNotOptimize(m.model->data(i, Qt::DisplayRole));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(m.cells.size()));
}

void scrollFirstToLast(benchmark::State& state, const char* sql)
{
    db::Query q(g_connection);
    q.setSql(QString::fromLatin1(sql));
    q.open();
    TDataSource source(nullptr, &q);
    TDBGrid grid;
    showGrid(grid, source);
    QScrollBar* bar = grid.verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->minimum());
        grid.viewport()->repaint();
        bar->setValue(bar->maximum());
        grid.viewport()->repaint();
    }
}

void BM_ScrollLarge(benchmark::State& state)
{
    scrollFirstToLast(state, kSelect);
}

void BM_ScrollSmall(benchmark::State& state)
{
    scrollFirstToLast(state, kSelectSmall);
}

// allocations of data() per call, over every cell of the first rows
double allocationsPerDataCall()
{
    const ModelCells m;
    // the counter itself must see an allocation
    g_allocations = 0;
    g_counting = true;
    delete new QString(QStringLiteral("x").repeated(64));
    g_counting = false;
    if (g_allocations.load() == 0) {
        std::fprintf(stderr, "the allocation counter does not count\n");
        std::exit(1);
    }
    g_allocations = 0;
    g_counting = true;
    for (const QModelIndex& i : m.cells) {
        QVariant v = m.model->data(i, Qt::DisplayRole);
        benchmark::DoNotOptimize(v);
    }
    g_counting = false;
    return double(g_allocations.load()) / double(m.cells.size());
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    support::TestDatabase database(support::TestDatabase::Empty);
    bench::createBenchTable(database);
    db::Connection connection(QString::fromStdString(database.adoConnectionString()));
    connection.open();
    g_connection = &connection;
    bench::warmUp(connection, kSelect);

    benchmark::RegisterBenchmark("DataSetOpen", BM_DataSetOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
    benchmark::RegisterBenchmark("DataSetOpenWithGrid", BM_DataSetOpenWithGrid)->Unit(benchmark::kMillisecond)->MinTime(2.0);
    benchmark::RegisterBenchmark("ShowGrid", BM_ShowGrid)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("ModelData", BM_ModelData)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("ScrollLarge", BM_ScrollLarge)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("ScrollSmall", BM_ScrollSmall)->Unit(benchmark::kMillisecond)->MinTime(1.0);

    benchmark::Initialize(&argc, argv);
    bench::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const double perCall = allocationsPerDataCall();

    auto t = [&](const char* name) { return collector.time(name); };
    using bench::verdict;
    const double open = t("DataSetOpen");
    const double withGrid = t("DataSetOpenWithGrid");
    const double added = withGrid - open; // both in ms
    const double dataNs = t("ModelData") * 1000.0 / (1000.0 * 7);
    const double scroll = t("ScrollSmall") > 0 ? t("ScrollLarge") / t("ScrollSmall") : 0;
    std::printf("\ndata grid, %d rows x 7 columns (figures of this run)\n", kRows);
    std::printf("  open with a shown grid / open alone: %.3f; the grid adds %.1f ms (target <= 100 ms, %s)\n",
                open > 0 ? withGrid / open : 0.0, added, verdict(added <= 100.0));
    std::printf("  a grid shown on the open data set: %.1f ms, %.3f of the open alone (%.1f ms)\n", t("ShowGrid"),
                open > 0 ? t("ShowGrid") / open : 0.0, open);
    std::printf("  model data(): %.1f ns per call, %.3f allocations per call (target 0, %s)\n", dataNs, perCall,
                verdict(perCall == 0.0));
    std::printf("  first-to-last page on %d rows / on %d rows: %.2f (target ~1: proportional to the rows painted, %s)\n",
                kRows, kSmallRows, scroll, verdict(scroll > 0 && scroll <= 1.5));
    return 0;
}
