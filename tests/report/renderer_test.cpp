/*
 * Builds small templates and data in memory or in a scratch database, runs them through
 * ReportRenderer and compares the printed text. Data goes into pipelines, the pipelines into a
 * PipelineSet by address, and the renderer joins that set with a template whose elements name
 * pipelines and fields. pages() returns the laid-out items for direct comparison, while writePdf()
 * and print() produce files that pdftotext and pdfinfo read back. The regional format settings and
 * the language face are shared beyond one renderer, so the tests that change them put them back
 * afterwards.
 */
#include "reportfixture.h"

#include "connection.h"
#include "datasource.h"
#include "formatsettings.h"
#include "query.h"
#include "testdatabase.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

using namespace report;
using namespace reporttest;

namespace {

// The order of the bands matters to callers: the test of faulty templates adds its element to
// bands[2], the Detail band. The group header and footer name no pipeline, only the field "kind"
// whose change of value starts a new group.
ReportTemplate listTemplate()
{
    ReportTemplate tpl;
    tpl.title = QStringLiteral("Items");
    tpl.pageWidth = 210;
    tpl.pageHeight = 100; // a short page, so a few rows fill it
    tpl.bands = {
        band(BandKind::PageHeader, 8, {textAt(ElementKind::Text, 0, 60, QStringLiteral("Item list"))}),
        band(BandKind::GroupHeader, 7, {textAt(ElementKind::Field, 0, 60, {}, QStringLiteral("P"), QStringLiteral("kind"))},
             {}, QStringLiteral("kind")),
        band(BandKind::Detail, 6,
             {textAt(ElementKind::Field, 5, 40, {}, QStringLiteral("P"), QStringLiteral("code")),
              textAt(ElementKind::Field, 50, 30, {}, QStringLiteral("P"), QStringLiteral("qty")),
              textAt(ElementKind::Expression, 90, 40, QStringLiteral("P.qty * 2"))},
             QStringLiteral("P")),
        band(BandKind::GroupFooter, 7,
             {textAt(ElementKind::Expression, 5, 80, QStringLiteral("'subtotal ' + sum(P.qty)"))}, {},
             QStringLiteral("kind")),
        band(BandKind::Summary, 7,
             {textAt(ElementKind::Expression, 5, 80, QStringLiteral("'total ' + sum(P.qty) + ' in ' + count()"))}),
        band(BandKind::PageFooter, 7, {textAt(ElementKind::Expression, 5, 80, QStringLiteral("'page ' + page + ' of ' + pages"))}),
    };
    return tpl;
}

// Rows of one kind stand together, so each kind makes a single group. The halves come from integer
// division: 20 rows give 10 bolts and 10 nuts, 3 rows give 1 bolt and 2 nuts. The quantity is the
// row's index, which makes the expected sums easy to work out.
TablePipeline items(int rows)
{
    TablePipeline p(QStringLiteral("P"), {QStringLiteral("kind"), QStringLiteral("code"), QStringLiteral("qty")});
    for (int i = 0; i < rows; ++i)
        p.addRow({i < rows / 2 ? QStringLiteral("bolt") : QStringLiteral("nut"), QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), i});
    return p;
}

// Keeps the order of page.items, which the tests compare by position. Items without text are
// dropped, so they do not shift the positions.
QStringList texts(const Page& page)
{
    QStringList out;
    for (const PageItem& item : page.items)
        if (!item.text.isEmpty())
            out << item.text;
    return out;
}

} // namespace

TEST(ReportRenderer, GroupsSumsAndPageNumbersAcrossPages)
{
    const ReportTemplate tpl = listTemplate();
    // Declared before the set and the renderer, the pipeline is destroyed after both, so the
    // address given to the set stays valid while they exist.
    TablePipeline p = items(20);
    PipelineSet set;
    set.add(&p);
    ReportRenderer renderer(tpl, set);
    const std::vector<Page> pages = renderer.pages();
    // Twenty rows of height 6 need 120 on a page of 100, before any header, footer or margin is
    // counted. It is an ASSERT because front() and back() below need pages to exist.
    ASSERT_GT(pages.size(), 2u);
    EXPECT_EQ(int(pages.size()), renderer.pageCount());

    QStringList all;
    for (const Page& page : pages)
        all << texts(page);
    // every row once, in order; groups break with their own subtotals
    int next = 0;
    for (const QString& t : all) {
        // Among the texts of this template only the item codes start with a capital C, so this
        // picks out the detail rows. The expected code is padded to three digits, as in C007, and
        // a row lost or printed twice puts the following comparisons out of step.
        if (t.startsWith(QLatin1Char('C'))) {
            EXPECT_EQ(t, QStringLiteral("C%1").arg(next++, 3, 10, QLatin1Char('0')));
        }
    }
    // Rows missing from the end would leave the loop without a mismatch; only the count shows
    // them.
    EXPECT_EQ(next, 20);
    EXPECT_TRUE(all.contains(QStringLiteral("subtotal 45")));  // 0..9
    // 10 to 19 add up to 145. A subtotal that was not reset at the group break would read 190
    // here.
    EXPECT_TRUE(all.contains(QStringLiteral("subtotal 145"))); // 10..19
    EXPECT_TRUE(all.contains(QStringLiteral("total 190 in 20")));
    // Quantities stop at 19, so 38 can only come from the expression P.qty * 2.
    EXPECT_TRUE(all.contains(QStringLiteral("38"))); // 19 * 2
    EXPECT_EQ(all.count(QStringLiteral("Item list")), int(pages.size()));
    // Both %1 markers take the same number, so with 4 pages this reads "page 4 of 4". The first
    // page must know the final count too, so the total has to be settled before its footer text
    // is.
    const QString last = QStringLiteral("page %1 of %1").arg(pages.size());
    EXPECT_TRUE(texts(pages.back()).contains(last));
    EXPECT_TRUE(texts(pages.front()).contains(QStringLiteral("page 1 of %1").arg(pages.size())));
    // nothing printed below the page footer's top
    for (const Page& page : pages) {
        for (const PageItem& item : page.items) {
            // Positions grow downwards, and the limit is the page height less the bottom margin,
            // which holds for the footer's own items as well. The small allowance keeps rounding
            // in the added heights from failing the test.
            EXPECT_LE(item.rect.bottom(), tpl.pageHeight - tpl.marginBottom + 1e-6);
        }
    }
}

TEST(ReportRenderer, WritesThePdfWithItsTextAndPages)
{
    const ReportTemplate tpl = listTemplate();
    TablePipeline p = items(20);
    PipelineSet set;
    set.add(&p);
    ReportRenderer renderer(tpl, set);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("items.pdf"));
    // Written without a call to pages() first; the page count is asked for only afterwards.
    renderer.writePdf(path);
    const int pages = renderer.pageCount();
    EXPECT_EQ(pdfPages(path), pages);
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("C000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("C019")));
    EXPECT_TRUE(text.contains(QStringLiteral("total 190 in 20")));
    EXPECT_TRUE(text.contains(QStringLiteral("page %1 of %1").arg(pages)));
    // pdftotext ends each page with a form feed, the last one included, so their number equals the
    // number of pages and not one less.
    EXPECT_EQ(text.count(QLatin1Char('\f')), pages);

    // the same through a printer writing PDF
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    // The same renderer produces a second output here, so a first run must leave nothing behind
    // that changes the page count or the subtotals.
    renderer.print(printer);
    EXPECT_EQ(pdfPages(printed), pages);
    EXPECT_TRUE(pdfText(printed).contains(QStringLiteral("subtotal 145")));
}

TEST(ReportRenderer, ATemplateNamingWhatThePipelinesLackWritesNothing)
{
    // Each element is wrong in one way: a field or a pipeline that is not there, an expression
    // without its closing bracket, and one that parses but uses an unknown name.
    const struct {
        const char* what;
        Element element;
    } cases[] = {
        {"unknown field", textAt(ElementKind::Field, 0, 10, {}, QStringLiteral("P"), QStringLiteral("price"))},
        {"unknown pipeline", textAt(ElementKind::Field, 0, 10, {}, QStringLiteral("PdpUser"), QStringLiteral("code"))},
        {"bad expression", textAt(ElementKind::Expression, 0, 10, QStringLiteral("sum(P.qty"))},
        {"unknown name", textAt(ElementKind::Expression, 0, 10, QStringLiteral("P.qty * rate"))},
    };
    TablePipeline p = items(3);
    PipelineSet set;
    set.add(&p);
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh template for each case, since the faulty element is added to it and would
        // otherwise still be there in the next one.
        ReportTemplate tpl = listTemplate();
        tpl.bands[2].elements.push_back(c.element);
        // The constructor stands outside EXPECT_THROW, so it has to accept the faulty template;
        // the error is expected from writePdf().
        ReportRenderer renderer(tpl, set);
        const QString path = dir.filePath(QStringLiteral("x.pdf"));
        EXPECT_THROW(renderer.writePdf(path), TemplateError);
        // The error must come before the output file is created. This also lets the cases share
        // one file name.
        EXPECT_FALSE(QFile::exists(path));
    }
}

// Acme has two lines, Brill one and Cole none, so the three headers cover several lines, a single
// line and an empty detail.
TEST(ReportRenderer, MasterRowsPrintTheirOwnLinesFromLinkedDataSets)
{
    support::TestDatabase database(support::TestDatabase::Empty);
    database.exec("create table h (no int primary key, who text);"
                  "create table l (no int, line int, item text, qty numeric(10,2));"
                  "insert into h values (1, 'Acme'), (2, 'Brill'), (3, 'Cole');"
                  "insert into l values (1, 1, 'bolt', 2.5), (1, 2, 'nut', 4), (2, 1, 'washer', 10);");
    db::Connection connection;
    connection.setConnectionString(QString::fromStdString(database.adoConnectionString()));
    connection.open();
    db::Query master(&connection);
    master.setSql(QStringLiteral("select * from h order by no"));
    // Opened before the detail query, whose :no parameter takes its value from this query's
    // current row.
    master.open();
    db::DataSource masterSource(&master);
    db::Query lines(&connection);
    lines.setSql(QStringLiteral("select * from l where no = :no order by line"));
    // This link makes the detail rows follow the master: moving the master to another header
    // changes what the lines query holds.
    lines.setDataSource(&masterSource);
    lines.open();

    DataSetPipeline pm(QStringLiteral("PdpMaster"), &master);
    DataSetPipeline pd(QStringLiteral("PdpDetail"), &lines);
    TablePipeline firm(QStringLiteral("PdpFactory"), {QStringLiteral("fac_name")}, {{QStringLiteral("Velmora")}});
    PipelineSet set;
    set.add(&pm);
    set.add(&pd);
    set.add(&firm);

    // The page size is left at its default, on which each of the expected documents fits on one
    // page.
    ReportTemplate tpl;
    tpl.bands = {
        band(BandKind::Title, 8, {textAt(ElementKind::Field, 0, 50, {}, QStringLiteral("PdpFactory"), QStringLiteral("fac_name"))}),
        band(BandKind::Master, 7, {textAt(ElementKind::Field, 0, 50, {}, QStringLiteral("PdpMaster"), QStringLiteral("who"))},
             QStringLiteral("PdpMaster")),
        band(BandKind::Detail, 6,
             {textAt(ElementKind::Field, 10, 50, {}, QStringLiteral("PdpDetail"), QStringLiteral("item")),
              textAt(ElementKind::Field, 70, 30, {}, QStringLiteral("PdpDetail"), QStringLiteral("qty"))},
             QStringLiteral("PdpDetail")),
        band(BandKind::Summary, 7, {textAt(ElementKind::Expression, 0, 80, QStringLiteral("sum(PdpDetail.qty) + ' / ' + count()"))}),
        band(BandKind::PageFooter, 7, {textAt(ElementKind::Expression, 0, 80, QStringLiteral("'p' + page + '/' + pages"))}),
    };
    const QString firm_ = QStringLiteral("Velmora");
    // The firm's name from the Title band comes first here. The quantities are stored with two
    // decimals but are expected as 2.5 and 4, without trailing zeros, because the field has no
    // display format.
    const QStringList acme{firm_, QStringLiteral("Acme"), QStringLiteral("bolt"), QStringLiteral("2.5"), QStringLiteral("nut"),
                           QStringLiteral("4")};
    // Has no firm name, since in one run the title prints only once, before Acme. The cases that
    // start a document with Brill put the name in front themselves.
    const QStringList brill{QStringLiteral("Brill"), QStringLiteral("washer"), QStringLiteral("10")};
    const struct {
        const char* what;
        bool pageSet;
        // Zero-based row numbers of the master query, in printing order: {2, 1} gives Cole and
        // then Brill. An empty list stands for all rows.
        std::vector<int> chosen;
        // The expected texts, one list per page. The summary shows how far totals reach: Acme
        // alone gives 2.5 + 4 = 6.5 over 1 header, one run gives 6.5 + 10 + 0 = 16.5 over 3. Cole
        // has no lines and still prints a sum of 0.
        std::vector<QStringList> pages;
    } cases[] = {
        // each header a document of its own: its own pages, numbers and totals
        {"page sets", true, {},
         {acme + QStringList{QStringLiteral("6.5 / 1"), QStringLiteral("p1/1")},
          QStringList{firm_} + brill + QStringList{QStringLiteral("10 / 1"), QStringLiteral("p1/1")},
          {firm_, QStringLiteral("Cole"), QStringLiteral("0 / 1"), QStringLiteral("p1/1")}}},
        // the documents a window chose, in its order
        {"chosen", true, {2, 1},
         {{firm_, QStringLiteral("Cole"), QStringLiteral("0 / 1"), QStringLiteral("p1/1")},
          QStringList{firm_} + brill + QStringList{QStringLiteral("10 / 1"), QStringLiteral("p1/1")}}},
        {"one chosen", true, {1}, {QStringList{firm_} + brill + QStringList{QStringLiteral("10 / 1"), QStringLiteral("p1/1")}}},
        // without page sets the headers follow each other
        {"one run", false, {},
         {acme + brill + QStringList{QStringLiteral("Cole"), QStringLiteral("16.5 / 3"), QStringLiteral("p1/1")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tpl.bands[1].pageSet = c.pageSet;
        // The template and the pipelines are shared by the cases, so both settings are made anew
        // each time; an empty choice undoes the one before.
        pm.choose(c.chosen);
        // Puts the master on Brill before rendering, which then has to walk through other headers
        // and come back.
        master.setCurrentRow(1);
        ReportRenderer renderer(tpl, set);
        const std::vector<Page> pages = renderer.pages();
        // the window's rows stand where they stood: the second header with its own lines
        EXPECT_EQ(master.currentRow(), 1);
        // Only Brill has exactly one line, so a count of 1 shows that the detail query came back
        // together with its master.
        EXPECT_EQ(lines.rowCount(), 1);
        // Stops here on a different number of pages, because the loop below uses the same index
        // for both lists.
        ASSERT_EQ(pages.size(), c.pages.size());
        EXPECT_EQ(renderer.pageCount(), int(c.pages.size()));
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(texts(pages[i]), c.pages[i]) << i;
    }
}

TEST(ReportRenderer, DisplayFormatsAndTheRegionalDateAndTime)
{
    // A reference to the shared settings, so the assignments below take effect everywhere; the
    // next line makes a copy to restore from.
    db::FormatSettings& regional = db::FormatSettings::current();
    const db::FormatSettings saved = regional;
    regional.shortDateFormat = QStringLiteral("dd.mm.yyyy");
    // Minutes are written nn in these masks, as mm stands for the month in the date mask above.
    regional.timeFormat = QStringLiteral("hh:nn");
    using K = DisplayFormat::Kind;
    // Rounding comes before grouping and the sign: 99999.999 with two decimals becomes 100,000.00,
    // and -0.001 becomes 0.00 without a minus. Percent multiplies by 100, so 0.125 with one
    // decimal is 12.5%. A mask in the format itself takes precedence over the regional one.
    const struct {
        DisplayFormat format;
        QVariant value;
        const char* expected;
    } cases[] = {
        {{K::None}, 2130.5, "as shown"},
        {{K::Number, 2}, 2130.0, "2,130.00"},
        {{K::Number, 4}, 0.2, "0.2000"},
        {{K::Number, 3}, QStringLiteral("1234567.5"), "1,234,567.500"}, // numeric column as text
        {{K::Number, 0, false}, 1234567.0, "1234567"},
        {{K::Number, 2}, -1234.567, "-1,234.57"},
        {{K::Number, 2}, -0.001, "0.00"},
        {{K::Currency, 2, true, QStringLiteral("NT$")}, 99999.999, "NT$100,000.00"},
        {{K::Percent, 1}, 0.125, "12.5%"},
        {{K::Number, 2}, QStringLiteral("n/a"), "as shown"},
        {{K::Date}, QDate(2027, 1, 4), "04.01.2027"},
        {{K::Date, 2, true, {}, QStringLiteral("yyyy/mm/dd")}, QDateTime(QDate(2027, 1, 4), QTime(10, 29)), "2027/01/04"},
        {{K::Time}, QDateTime(QDate(2027, 1, 4), QTime(22, 29)), "22:29"},
        {{K::Date}, QVariant(), "as shown"},
    };
    // The second argument is the fallback text. It comes back when there is no format, when the
    // value is null, and when a number format meets text that is no number.
    for (const auto& c : cases)
        EXPECT_EQ(c.format.apply(c.value, QStringLiteral("as shown")), QString::fromUtf8(c.expected)) << c.expected;

    // the elements print with their formats, today and now in the regional formats
    TablePipeline p(QStringLiteral("P"), {QStringLiteral("price"), QStringLiteral("qty")}, {{2130.0, 1.5}});
    PipelineSet set;
    set.add(&p);
    Element price = textAt(ElementKind::Field, 0, 30, {}, QStringLiteral("P"), QStringLiteral("price"));
    price.format = {K::Number, 4};
    // 2130 * 1.5 = 3195. The format applies to the result of an expression just as it does to a
    // field.
    Element amount = textAt(ElementKind::Expression, 40, 30, QStringLiteral("P.price * P.qty"));
    amount.format = {K::Number, 2};
    ReportTemplate tpl;
    tpl.bands = {band(BandKind::Detail, 6, {price, amount}, QStringLiteral("P")),
                 band(BandKind::Summary, 6,
                      {textAt(ElementKind::Expression, 0, 30, QStringLiteral("date")),
                       textAt(ElementKind::Expression, 40, 30, QStringLiteral("time"))})};
    // Taken on both sides of the rendering, since the minute may change in between: with 10:59
    // before and 11:00 after, either is a correct print.
    const QTime before = QTime::currentTime();
    ReportRenderer renderer(tpl, set);
    const QStringList printed = texts(renderer.pages().at(0));
    const QTime after = QTime::currentTime();
    // Restored ahead of the ASSERT, which leaves the function when it fails and would otherwise
    // pass the changed settings on to later tests.
    regional = saved;
    ASSERT_EQ(printed.size(), 4);
    EXPECT_EQ(printed[0], QStringLiteral("2,130.0000"));
    EXPECT_EQ(printed[1], QStringLiteral("3,195.00"));
    // Qt writes the month as MM, unlike the mm of the regional mask, but both give the same text.
    EXPECT_EQ(printed[2], QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_TRUE(printed[3] == before.toString(QStringLiteral("HH:mm")) || printed[3] == after.toString(QStringLiteral("HH:mm")))
        << printed[3].toStdString();
}

// The text of a PDF copies as it was printed, also where a CJK face draws an ideograph with a
// radical's glyph, in the language's face and in any other.
TEST(ReportRenderer, ChineseTextOfThePdfReadsAsPrinted)
{
    const QString traditional = QString::fromUtf8("日期 馬達 第 1 / 2 頁 採購訂單 PO2025001 S001 1,234.50");
    const QString simplified = QString::fromUtf8("见长 马达 页 采购订单");
    const QString radicals = QString::fromUtf8("日月木水火"); // consecutive radicals' glyphs
    ReportTemplate tpl;
    // Simplified text in the Japanese face, and below it the radicals in the simplified Chinese
    // one. The title names no family, so the three strings cover the language's face and two
    // others.
    Element jp = textAt(ElementKind::Text, 0, 150, simplified);
    jp.fontFamily = QStringLiteral("Noto Sans CJK JP");
    Element sc = textAt(ElementKind::Text, 0, 150, radicals);
    sc.fontFamily = QStringLiteral("Noto Sans CJK SC");
    tpl.bands = {band(BandKind::Title, 8, {textAt(ElementKind::Text, 0, 150, traditional)}), band(BandKind::Summary, 8, {jp}),
                 band(BandKind::PageFooter, 8, {sc})};
    // Stays empty, because the template has only fixed text and no element asks for a pipeline.
    PipelineSet set;
    QTemporaryDir dir;
    ReportRenderer::setLanguageFace(QStringLiteral("Noto Sans CJK TC"));
    ReportRenderer renderer(tpl, set);
    const QString path = dir.filePath(QStringLiteral("zh.pdf"));
    renderer.writePdf(path);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    renderer.print(printer);
    // The face is a static setting, so it is cleared once both files are written and before the
    // checks.
    ReportRenderer::setLanguageFace({});
    for (const QString& file : {path, printed}) {
        SCOPED_TRACE(file.toStdString());
        const QString text = pdfText(file);
        EXPECT_TRUE(text.contains(traditional)) << text.toStdString();
        EXPECT_TRUE(text.contains(simplified)) << text.toStdString();
        EXPECT_TRUE(text.contains(radicals)) << text.toStdString();
        EXPECT_EQ(pdfPages(file), 1); // a PDF still whole after its maps changed
    }
}
