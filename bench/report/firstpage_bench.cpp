// The first preview page of a 100,000-row list report against its statement's first rows, in one
// run on a database of its own: from opening the statement (rows fetched in chunks, as the
// windows fetch them) to the first page painted in the preview, against the open of the same
// statement until its first rows are there, and until they are painted in a list window's grid.
// Prints the ratios with their target, and what the first page waited for before.

#include "benchsetup.h"
#include "pipeline.h"
#include "reportpreview.h"
#include "reportrenderer.h"
#include "tdatasource.h"
#include "tdbgrid.h"

#include <QApplication>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace report;

constexpr int kRows = 100000;
const char* const kSelect = "select id, code, name, qty, price, made from bench order by id";
db::Connection* g_connection = nullptr;

Element cell(ElementKind kind, double x, double width, const QString& text, const QString& field = {})
{
    Element e;
    e.kind = kind;
    e.rect = QRectF(x, 0.5, width, 5);
    e.text = text;
    e.pipeline = field.isEmpty() ? QString() : QStringLiteral("PdpDetail");
    e.field = field;
    return e;
}

// a list with formatted numbers, a wrapping name and page n of N, as a firm's stock list prints
ReportTemplate listTemplate()
{
    ReportTemplate tpl;
    Band header{BandKind::PageHeader, 10, {}, {}, {cell(ElementKind::Text, 0, 100, QStringLiteral("物料清單"))}};
    Band detail{BandKind::Detail, 6, QStringLiteral("PdpDetail"), {},
                {cell(ElementKind::Field, 0, 30, {}, QStringLiteral("code")), cell(ElementKind::Field, 32, 60, {}, QStringLiteral("name")),
                 cell(ElementKind::Field, 104, 30, {}, QStringLiteral("qty")), cell(ElementKind::Field, 136, 30, {}, QStringLiteral("price")),
                 cell(ElementKind::Expression, 168, 35, QStringLiteral("PdpDetail.qty * PdpDetail.price"))}};
    detail.elements[1].wrap = true;
    detail.elements[2].format = {DisplayFormat::Kind::Number, 3};
    detail.elements[3].format = {DisplayFormat::Kind::Number, 4};
    detail.elements[4].format = {DisplayFormat::Kind::Number, 2};
    Band footer{BandKind::PageFooter, 8, {}, {}, {cell(ElementKind::Expression, 0, 100, QStringLiteral("'第 ' + page + ' / ' + pages + ' 頁'"))}};
    tpl.bands = {header, detail, footer};
    return tpl;
}

// the statement opened, fetched in chunks, until open() returns with its first rows
void BM_StatementFirstRows(benchmark::State& state)
{
    for (auto _ : state) {
        db::Query q(g_connection);
        q.setSql(QString::fromLatin1(kSelect));
        q.setAsyncFetch(true);
        q.open();
        benchmark::DoNotOptimize(q.fetchedRowCount());
        state.PauseTiming();
        q.close(); // cancels the rest
        g_connection->execute(QStringLiteral("select 1")); // what was still on its way
        state.ResumeTiming();
    }
}

// the same open shown in a 1000 x 700 grid of the list window, until its first rows are painted
void BM_StatementFirstRowsInGrid(benchmark::State& state)
{
    db::Query q(g_connection);
    q.setSql(QString::fromLatin1(kSelect));
    q.setAsyncFetch(true);
    TDataSource source(nullptr, &q);
    TDBGrid grid;
    grid.resize(1000, 700);
    grid.setDataSource(&source);
    grid.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        q.open();
        grid.viewport()->repaint();
        state.PauseTiming();
        if (grid.model()->rowCount() == 0)
            state.SkipWithError("nothing painted");
        q.close();
        g_connection->execute(QStringLiteral("select 1"));
        state.ResumeTiming();
    }
}

// the same open, the report bound to it, the preview made and its first page painted
void BM_FirstPreviewPage(benchmark::State& state)
{
    const ReportTemplate tpl = listTemplate();
    for (auto _ : state) {
        db::Query q(g_connection);
        q.setSql(QString::fromLatin1(kSelect));
        q.setAsyncFetch(true);
        q.open();
        DataSetPipeline detail(QStringLiteral("PdpDetail"), &q);
        PipelineSet set;
        set.add(&detail);
        ReportRenderer renderer(tpl, set);
        auto preview = std::make_unique<ReportPreview>(renderer);
        const QPixmap page = preview->findChild<QScrollArea*>()->widget()->grab();
        benchmark::DoNotOptimize(page.cacheKey());
        state.PauseTiming();
        preview.reset(); // the rest of the layout, queued after the paint, goes with it
        q.close();
        g_connection->execute(QStringLiteral("select 1"));
        state.ResumeTiming();
    }
}

// the open and the first page's layout alone, without the preview window
void BM_FirstPageLayout(benchmark::State& state)
{
    const ReportTemplate tpl = listTemplate();
    for (auto _ : state) {
        db::Query q(g_connection);
        q.setSql(QString::fromLatin1(kSelect));
        q.setAsyncFetch(true);
        q.open();
        DataSetPipeline detail(QStringLiteral("PdpDetail"), &q);
        PipelineSet set;
        set.add(&detail);
        ReportRenderer renderer(tpl, set);
        benchmark::DoNotOptimize(renderer.firstPage().items.size());
        state.PauseTiming();
        q.close(); // cancels the rest
        g_connection->execute(QStringLiteral("select 1")); // what was still on its way
        state.ResumeTiming();
    }
}

// what a first page waited for when every page was laid out first: all rows, then both passes
void BM_EveryPageFirst(benchmark::State& state)
{
    const ReportTemplate tpl = listTemplate();
    for (auto _ : state) {
        db::Query q(g_connection);
        q.setSql(QString::fromLatin1(kSelect));
        q.open();
        DataSetPipeline detail(QStringLiteral("PdpDetail"), &q);
        PipelineSet set;
        set.add(&detail);
        ReportRenderer renderer(tpl, set);
        benchmark::DoNotOptimize(renderer.pages().size());
        state.PauseTiming();
        q.close(); // cancels the rest
        g_connection->execute(QStringLiteral("select 1")); // what was still on its way
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    support::TestDatabase database(support::TestDatabase::Empty);
    bench::createBenchTable(database, kRows);
    db::Connection connection(QString::fromStdString(database.adoConnectionString()));
    connection.open();
    bench::warmUp(connection, kSelect);
    g_connection = &connection;
    ReportRenderer::setLanguageFace(QStringLiteral("Noto Sans CJK TC"));

    benchmark::RegisterBenchmark("StatementFirstRows", BM_StatementFirstRows)->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::RegisterBenchmark("StatementFirstRowsInGrid", BM_StatementFirstRowsInGrid)->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::RegisterBenchmark("FirstPageLayout", BM_FirstPageLayout)->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::RegisterBenchmark("FirstPreviewPage", BM_FirstPreviewPage)->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::RegisterBenchmark("EveryPageFirst", BM_EveryPageFirst)->Unit(benchmark::kMillisecond)->Iterations(2);
    bench::Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ratio = reporter.ratio("FirstPreviewPage", "StatementFirstRows");
    std::printf("\nfirst preview page of a %d-row report / its statement's first rows: %.2f (target <= 1.3, %s)\n", kRows,
                ratio, bench::verdict(ratio <= 1.3));
    const double grid = reporter.ratio("FirstPreviewPage", "StatementFirstRowsInGrid");
    std::printf("first preview page / the statement's first rows painted in the list window's grid: %.2f (target <= 1.3, %s)\n",
                grid, bench::verdict(grid <= 1.3));
    std::printf("every page laid out before the first shows / its statement's first rows: %.0f\n",
                reporter.ratio("EveryPageFirst", "StatementFirstRows"));
    benchmark::Shutdown();
    g_connection = nullptr;
    return 0;
}
