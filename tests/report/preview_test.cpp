/*
 * Drives the preview window without a user: paging, zoom, search, PDF export and printing over a
 * small table in memory, then the same list fetched in chunks from a database. Both tests share
 * one template, whose footer needs the total page count and so cannot be final until the layout
 * has reached the last row. File choosers are answered by scripted prompts and the printer by a
 * replaceable chooser function, and the files written are read back to count their pages.
 */
#include "reportfixture.h"

#include "connection.h"
#include "pipeline.h"
#include "query.h"
#include "reportpreview.h"
#include "testdatabase.h"
#include "scriptedprompts.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>

using namespace report;
using namespace reporttest;

namespace {

// A page of 60 less two margins of 6.35 and the footer's 6 leaves 41.3, room for six rows of 6.
// Forty rows therefore make seven pages.
ReportTemplate longList()
{
    ReportTemplate tpl;
    tpl.pageHeight = 60;
    tpl.bands = {band(BandKind::Detail, 6, {textAt(ElementKind::Field, 0, 40, {}, QStringLiteral("P"), QStringLiteral("code"))},
                      QStringLiteral("P")),
                 band(BandKind::PageFooter, 6, {textAt(ElementKind::Expression, 0, 40, QStringLiteral("page + '/' + pages"))})};
    return tpl;
}

} // namespace

TEST(ReportPreview, PagesZoomSearchPdfAndPrinter)
{
    TablePipeline p(QStringLiteral("P"), {QStringLiteral("code")});
    for (int i = 0; i < 40; ++i)
        p.addRow({QStringLiteral("row %1").arg(i)});
    PipelineSet set;
    set.add(&p);
    const ReportTemplate tpl = longList();
    ReportRenderer renderer(tpl, set);
    ReportPreview preview(renderer);
    const int pages = preview.pageCount();
    ASSERT_GT(pages, 3);
    EXPECT_EQ(preview.currentPage(), 1);
    // Page numbers count from 1, and requests outside the range are clamped to the last or first
    // page instead of being ignored.
    preview.showPage(pages + 5);
    EXPECT_EQ(preview.currentPage(), pages);
    preview.showPage(0);
    EXPECT_EQ(preview.currentPage(), 1);
    preview.setZoom(2.0);
    EXPECT_DOUBLE_EQ(preview.zoom(), 2.0);

    // search runs forward over the pages and wraps around
    ASSERT_TRUE(preview.find(QStringLiteral("ROW 39")));
    EXPECT_EQ(preview.currentPage(), pages);
    EXPECT_EQ(preview.foundText(), QStringLiteral("row 39"));
    // The search goes on after the last hit. "row 39" also contains "row 3", but it has just been
    // found, so the search wraps and stops at row 3 on page 1.
    ASSERT_TRUE(preview.find(QStringLiteral("row 3")));
    EXPECT_EQ(preview.foundText(), QStringLiteral("row 3"));
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_FALSE(preview.find(QStringLiteral("row 40")));

    QTemporaryDir dir;
    support::ScriptedPrompts prompts;
    // The name is given without an extension; the export must add ".pdf" itself.
    prompts.saveFileAnswer(dir.filePath(QStringLiteral("list")));
    preview.exportPdf();
    EXPECT_EQ(pdfPages(dir.filePath(QStringLiteral("list.pdf"))), pages);
    // cancelled: asked once, nothing written, nothing said
    const QFileInfo written(dir.filePath(QStringLiteral("list.pdf")));
    // Clears what the first export recorded, so that the counts below belong to the cancelled one
    // alone.
    prompts.clear();
    prompts.cancelChooser();
    preview.exportPdf();
    EXPECT_EQ(prompts.choosers().size(), 1);
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.pdf")});
    EXPECT_EQ(QFileInfo(written.filePath()).lastModified(), written.lastModified());
    // A cancelled chooser gives no name. Adding the extension regardless would leave a file called
    // just ".pdf" in the working directory.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral(".pdf")));

    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    // Stands in for the print dialog: it points the printer at a PDF file, and returning true lets
    // the printing go ahead.
    ReportPreview::setPrinterChooser([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    preview.printPages();
    EXPECT_EQ(pdfPages(printed), pages);
    // The last page's footer, such as "7/7", shows that the total was known when printing.
    EXPECT_TRUE(pdfText(printed).contains(QStringLiteral("%1/%1").arg(pages)));
    // The chooser is set for the whole class and outlives this test, while the one above refers to
    // the local path. It is replaced by one that declines.
    ReportPreview::setPrinterChooser([](QPrinter&, QWidget*) { return false; });
}

// A long list fetched in chunks: the preview shows its first page while the rows still arrive,
// and the page count, once asked for, covers every row as a full layout does.
TEST(ReportPreview, TheFirstPageShowsWhileTheRowsStillArrive)
{
    support::TestDatabase database(support::TestDatabase::Empty);
    database.exec("create table t (no int primary key, code text);"
                  "insert into t select i, 'row ' || i from generate_series(1, 5000) i");
    db::Connection connection;
    connection.setConnectionString(QString::fromStdString(database.adoConnectionString()));
    connection.open();
    db::Query q(&connection);
    q.setSql(QStringLiteral("select no, code from t order by no"));
    q.setAsyncFetch(true);
    // open() returns after the first 100 rows while the rest of the 5000 keep coming. The check on
    // isFetching() makes sure the test really starts in that state.
    q.setFirstFetchRows(100);
    q.open();
    ASSERT_TRUE(q.isFetching());
    DataSetPipeline p(QStringLiteral("P"), &q);
    PipelineSet set;
    set.add(&p);
    const ReportTemplate tpl = longList();
    ReportRenderer renderer(tpl, set);
    ReportPreview preview(renderer);
    EXPECT_TRUE(q.isFetching()); // the first page did not wait for the rest
    // Takes the first label found in the window, so this relies on the page count being that
    // label.
    auto* count = preview.findChild<QLabel*>();
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text(), QStringLiteral("of …"));

    // Asking for the count forces the remaining rows to be fetched and laid out, after which the
    // label shows the number.
    const int pages = preview.pageCount();
    EXPECT_FALSE(q.isFetching());
    EXPECT_EQ(count->text(), QStringLiteral("of %1").arg(pages));
    // The same rows held in memory under the same pipeline name, so the one template fits both and
    // the page counts can be compared.
    TablePipeline whole(QStringLiteral("P"), {QStringLiteral("no"), QStringLiteral("code")});
    for (int i = 1; i <= 5000; ++i)
        whole.addRow({i, QStringLiteral("row %1").arg(i)});
    PipelineSet all;
    all.add(&whole);
    ReportRenderer full(tpl, all);
    const std::vector<Page> expected = full.pages();
    ASSERT_EQ(pages, int(expected.size()));
    // the first page as it showed and as the full layout has it: the same rows, its count filled in
    preview.showPage(1);
    EXPECT_TRUE(preview.find(QStringLiteral("row 3")));
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_TRUE(preview.find(QStringLiteral("row 5000")));
    EXPECT_EQ(preview.currentPage(), pages);
    // The layout read through to row 5000, yet the query's own position must be back at the first
    // row.
    EXPECT_EQ(q.currentRow(), 0); // the data set stands where it stood
}
