/*
 * Times a report engine writing a 10,000-row list to PDF against QPdfWriter drawing the same texts
 * by hand, and prints the ratio of the two. One shared fixture holds the template, the rows and
 * the pages the engine laid out; the engine benchmark renders from the template, while the
 * baseline draws the items of those finished pages. Lists of three sizes are then written to show
 * how peak memory moves with the page count. The benchmarks reach the fixture through a global
 * pointer, so main sets it before running them.
 */
#include "reportrenderer.h"

#include "collector.h"
#include "peakmemory.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace report;

constexpr int kRows = 10000;
// Used for the engine's language face and for the baseline's font alike, so both draw with the
// same glyphs.
const QString kFace = QStringLiteral("Noto Sans CJK TC");

// A cell with a field reads it from pipeline P; an expression cell leaves the pipeline empty and
// names it inside its own text, as in P.qty.
Element cell(ElementKind kind, double x, double width, const QString& text, const QString& field = {})
{
    Element e;
    e.kind = kind;
    e.rect = QRectF(x, 0.5, width, 5);
    e.text = text;
    e.pipeline = field.isEmpty() ? QString() : QStringLiteral("P");
    e.field = field;
    return e;
}

ReportTemplate listTemplate()
{
    ReportTemplate tpl;
    Band header{BandKind::PageHeader, 10, {}, {}, {cell(ElementKind::Text, 0, 100, QStringLiteral("Item list"))}};
    Band detail{BandKind::Detail, 6, QStringLiteral("P"), {},
                {cell(ElementKind::Field, 0, 30, {}, QStringLiteral("code")), cell(ElementKind::Field, 32, 70, {}, QStringLiteral("name")),
                 cell(ElementKind::Field, 104, 30, {}, QStringLiteral("qty")), cell(ElementKind::Field, 136, 30, {}, QStringLiteral("price")),
                 cell(ElementKind::Expression, 168, 35, QStringLiteral("P.qty * P.price"))}};
    Band footer{BandKind::PageFooter, 8, {}, {}, {cell(ElementKind::Expression, 0, 100, QStringLiteral("page + ' / ' + pages"))}};
    // prices with 4 decimals, amounts with 2, as the shipped templates print them; names wrap
    detail.elements[1].wrap = true;
    // The indexes follow the order of the cells above: 3 is the price, 4 the product. Inserting a
    // column before them shifts both.
    detail.elements[3].format = {DisplayFormat::Kind::Number, 4};
    detail.elements[4].format = {DisplayFormat::Kind::Number, 2};
    // The braces copy the bands, so changes to detail have to come before this.
    tpl.bands = {header, detail, footer};
    return tpl;
}

// Values follow from the row number, so runs are repeatable: i = 1234 gives C0001234, HEX BOLT M4
// x 70, quantity 234 and price 257 / 7, which has more decimals than the template prints.
std::unique_ptr<TablePipeline> rows(int count)
{
    auto p = std::make_unique<TablePipeline>(QStringLiteral("P"), QStringList{QStringLiteral("code"), QStringLiteral("name"),
                                                                          QStringLiteral("qty"), QStringLiteral("price")});
    for (int i = 0; i < count; ++i)
        p->addRow({QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("HEX BOLT M%1 x %2").arg(i % 30).arg(i % 97),
                   i % 1000, (i % 977) / 7.0});
    return p;
}

// The set is handed a bare pointer to the pipeline, which stays owned here; declared before the
// set, it is also destroyed after it.
struct Shared {
    QTemporaryDir dir;
    ReportTemplate tpl = listTemplate();
    std::unique_ptr<TablePipeline> pipeline = rows(kRows);
    PipelineSet set;
    std::vector<Page> pages; // what the engine lays out, for the baseline to draw
    Shared()
    {
        // the clerk's language's face, as the report manager sets it
        ReportRenderer::setLanguageFace(kFace);
        set.add(pipeline.get());
        ReportRenderer renderer(tpl, set);
        pages = renderer.pages();
    }
};
Shared* shared = nullptr;

// The renderer is built once outside the loop, so its construction is not timed. The page counter
// comes from the fixture's layout.
void BM_EngineListToPdf(benchmark::State& state)
{
    ReportRenderer renderer(shared->tpl, shared->set);
    const QString path = shared->dir.filePath(QStringLiteral("engine.pdf"));
    for (auto _ : state)
        renderer.writePdf(path);
    state.counters["pages"] = double(shared->pages.size());
}
BENCHMARK(BM_EngineListToPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// QPdfWriter alone: the same texts at the same places in the same font, no engine.
void BM_QPdfWriterSameTexts(benchmark::State& state)
{
    const QString path = shared->dir.filePath(QStringLiteral("plain.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(path);
        // Resolution, page size and margins are set before the painter starts, since they fix the
        // first page and the scale it draws at.
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QSizeF(shared->tpl.pageWidth, shared->tpl.pageHeight), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        QFont font(kFace);
        font.setPointSizeF(10);
        font.setStyleStrategy(QFont::PreferNoShaping);
        painter.setFont(font);
        // Page items are in millimetres, the painter works in dots: 300 / 25.4 is about 11.81, so
        // x = 32 lands near 378.
        const double d = writer.logicalDpiX() / 25.4;
        bool first = true;
        for (const Page& page : shared->pages) {
            // The writer opens with a page already there; a new one before the first would leave a
            // blank sheet.
            if (!first)
                writer.newPage();
            first = false;
            for (const PageItem& item : page.items)
                painter.drawText(QRectF(item.rect.x() * d, item.rect.y() * d, item.rect.width() * d, item.rect.height() * d),
                                 int(Qt::AlignLeft | Qt::AlignVCenter), item.text);
        }
        painter.end();
    }
}
BENCHMARK(BM_QPdfWriterSameTexts)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The peak memory above the data while the report is written, at several page counts.
void memoryAboveTheData()
{
    std::printf("\nmemory while writing the PDF, above the data already held:\n");
    for (int count : {2500, 10000, 40000}) {
        auto p = rows(count);
        PipelineSet set;
        set.add(p.get());
        const ReportTemplate tpl = listTemplate();
        ReportRenderer renderer(tpl, set);
        // Started after the rows and the renderer exist, so what they hold counts as the starting
        // level and not as the cost of writing.
        const bench::PeakMemory peak;
        renderer.writePdf(shared->dir.filePath(QStringLiteral("memory.pdf")));
        const long above = peak.aboveStart();
        std::printf("  %6d rows, %4d pages: %+6ld kB\n", count, renderer.pageCount(), above);
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Shared data;
    shared = &data;
    bench::Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ratio = reporter.ratio("BM_EngineListToPdf", "BM_QPdfWriterSameTexts");
    std::printf("\n%d-row list report to PDF / QPdfWriter drawing the same texts: %.2f (target <= 1.2)\n", kRows, ratio);
    // Still needs the fixture's temporary directory, so the pointer is cleared only afterwards.
    memoryAboveTheData();
    benchmark::Shutdown();
    shared = nullptr;
    return 0;
}
