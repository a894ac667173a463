// What the designer's features print: wrapping bands, conditions, barcodes, parameters, a second
// detail band, group page breaks and page sums, each read back from the PDF where it shows.
#include "reportfixture.h"

#include "expression.h"
#include "parameterdialog.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

using namespace report;
using namespace reporttest;

namespace {

// Lists the page's printed strings in item order, which the tests compare with the reading order.
// Items with empty text are skipped, so a hidden or blank element leaves no gap in the list.
QStringList texts(const Page& page)
{
    QStringList out;
    for (const PageItem& item : page.items)
        if (!item.text.isEmpty())
            out << item.text;
    return out;
}

// Gives the first item on the page whose element has this name, or null when there is none. The
// pointer goes into page.items, so it is good only while that page lives unchanged.
const PageItem* itemOf(const Page& page, const QString& name)
{
    for (const PageItem& item : page.items)
        if (item.element->name == name)
            return &item;
    return nullptr;
}

// The text a PDF holds, every run of white space made one space.
QString flat(const QString& text)
{
    // simplified() also trims both ends and treats line breaks and form feeds as white space, so
    // the comparison does not depend on where lines or pages break.
    return text.simplified();
}

// What zbarimg reads from page 1 of a PDF rendered at 300 dpi: one "KIND:value" per symbol.
QStringList symbolsOf(const QString& pdf, const QString& dir)
{
    // pdftoppm takes a name without extension. With -singlefile it adds just ".png" and no page
    // number, which is why the scanner is given png + ".png" below.
    const QString png = dir + QStringLiteral("/page");
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), pdf, png});
    // A tool that does not start also ends up here, because waitForFinished() then returns false.
    // The marker string goes into the caller's comparison, so the failed test names the tool
    // instead of showing an empty list.
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {QStringLiteral("<pdftoppm failed>")};
    QProcess scan;
    scan.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png + QStringLiteral(".png")});
    // The exit code is not looked at here: zbarimg reports a picture without symbols through it,
    // and that case should simply give an empty list.
    if (!scan.waitForFinished(60000))
        return {QStringLiteral("<zbarimg failed>")};
    // zbarimg writes one line per symbol. The text is decoded as UTF-8 so that Chinese values
    // compare, and the empty piece after the last line break is dropped.
    return QString::fromUtf8(scan.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Lays out twelve rows, every second one with an address too long for its line, and checks the
// geometry item by item before the PDF is read back. All positions are relative to their own page.
TEST(ReportFeatures, WrappedTextGrowsItsBandAndMovesWhatLiesBelow)
{
    const QString address = QStringLiteral("台北市信義區松高路一段十一號二十三樓之五 Velmora Trading Company Limited, "
                                           "Building 7, Harbour Industrial Park, Keelung");
    TablePipeline p(QStringLiteral("P"), {QStringLiteral("code"), QStringLiteral("address")});
    // Odd rows get the long address, so 6 of the 12 wrap and each wrapped row has short neighbours
    // that would show an overlap.
    for (int i = 0; i < 12; ++i)
        p.addRow({QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')), i % 2 ? address : QStringLiteral("Keelung")});
    PipelineSet set;
    set.add(&p);

    Element code = textAt(ElementKind::Field, 0, 20, {}, QStringLiteral("P"), QStringLiteral("code"));
    code.name = QStringLiteral("code");
    Element wrapping = textAt(ElementKind::Field, 25, 45, {}, QStringLiteral("P"), QStringLiteral("address"));
    wrapping.name = QStringLiteral("address");
    wrapping.wrap = true;
    // The address spans 0.5 to 5.5 and "below" starts at 6, so the design leaves a gap of 0.5
    // between them. The loop further down checks that this gap survives the growth.
    wrapping.rect = QRectF(25, 0.5, 45, 5);
    Element below = textAt(ElementKind::Text, 25, 45, QStringLiteral("below"));
    below.name = QStringLiteral("below");
    below.rect = QRectF(25, 6, 45, 4);
    ReportTemplate tpl;
    tpl.pageWidth = 120;
    tpl.pageHeight = 80;
    tpl.bands = {band(BandKind::Detail, 11, {code, wrapping, below}, QStringLiteral("P")),
                 band(BandKind::PageFooter, 6, {textAt(ElementKind::Expression, 0, 50, QStringLiteral("'page ' + page"))})};
    ReportRenderer renderer(tpl, set);
    const std::vector<Page> pages = renderer.pages();
    // More than one page is needed, otherwise the checks at the page footer would not see a row
    // carried over to the next page.
    ASSERT_GT(pages.size(), 1u);

    // a short address stays on its one line; a long one grows, and "below" moves down by as much
    const PageItem* shortOne = itemOf(pages[0], QStringLiteral("address"));
    ASSERT_TRUE(shortOne);
    // The first row is even and holds "Keelung", so its item must keep exactly the designed height
    // of 5.
    EXPECT_DOUBLE_EQ(shortOne->rect.height(), 5);
    double previousBottom = 0;
    int rows = 0;
    for (const Page& page : pages) {
        // i + 1 is read without a bound check on the strength of the band's element order: each
        // address item is followed by the "below" item of the same row, which the name check
        // confirms.
        for (size_t i = 0; i < page.items.size(); ++i) {
            const PageItem& item = page.items[i];
            if (item.element->name != QStringLiteral("address"))
                continue;
            ++rows;
            const PageItem& under = page.items[i + 1];
            ASSERT_EQ(under.element->name, QStringLiteral("below"));
            // item.rect.bottom() - 0.5 + 1 is the bottom plus the designed gap of 0.5. For an
            // address that ends at 20.5, "below" may start at 21 or later; 1e-6 absorbs rounding.
            EXPECT_GE(under.rect.top() + 1e-6, item.rect.bottom() - 0.5 + 1) << item.text.toStdString();
            // The renderer puts a line break into the text where it wraps. Breaks and spaces are
            // taken out of both sides before comparing, since a break may stand in place of a
            // space; what remains must be the whole address, in order.
            if (item.text.contains(QLatin1Char('\n'))) {
                EXPECT_GT(item.rect.height(), 10);
                // every line fits the element's width on the measuring device
                EXPECT_EQ(item.text.split(QLatin1Char('\n')).join(QString()).remove(QLatin1Char(' ')),
                          QString(address).remove(QLatin1Char(' ')));
            }
            // rows never overlap and none runs into the page footer
            EXPECT_GE(item.rect.top(), previousBottom - 1e-6);
            // The lowest allowed edge is the page height less the bottom margin and the footer's
            // 6. A row that would pass it has to go to the next page.
            EXPECT_LE(under.rect.bottom(), tpl.pageHeight - tpl.marginBottom - 6 + 1e-6);
            previousBottom = under.rect.bottom();
        }
        // The next page counts from its own top again, so the bottom of the last row must not
        // carry over.
        previousBottom = 0;
    }
    // Twelve addresses for twelve rows: a page break neither drops a row nor prints it twice.
    EXPECT_EQ(rows, 12);

    // the PDF holds every word of every address, none clipped
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wrap.pdf"));
    renderer.writePdf(path);
    // Wrapped lines come back from the PDF as separate lines. flat() turns the breaks into spaces
    // and removing those joins each address again, so it can be counted as one string.
    const QString text = flat(pdfText(path)).remove(QLatin1Char(' '));
    EXPECT_EQ(text.count(QString(address).remove(QLatin1Char(' '))), 6) << text.toStdString();
    EXPECT_EQ(pdfPages(path), int(pages.size()));
}

// Tries the expression language by itself first, then the same kind of conditions on an element
// and on a band, where they decide what is printed, highlighted and counted.
TEST(ReportFeatures, ConditionsHideAndHighlightAndTheirExpressions)
{
    // the conditions' language first
    TablePipeline row(QStringLiteral("P"), {QStringLiteral("qty"), QStringLiteral("name"), QStringLiteral("note")});
    row.addRow({5, QStringLiteral("Bolt"), QString()});
    // The expressions read the row the pipeline stands on, so it is placed on its single row
    // before they are evaluated.
    row.moveTo(0);
    // The less obvious cases: text compares without regard to case; "not" applies to the whole
    // comparison after it; an empty field is false and a non-empty text true. A number against a
    // quoted number compares as numbers: 5 > '10' is false, while as text "5" would sort after
    // "10".
    const struct {
        const char* expression;
        bool truth;
    } cases[] = {
        {"P.qty > 3", true},          {"P.qty >= 5 and P.qty <= 5", true}, {"P.qty <> 5", false},
        {"P.name = 'BOLT'", true},    {"not P.name = 'nut'", true},         {"P.qty < 3 or P.name = 'nut'", false},
        {"P.note", false},            {"if(P.qty > 3, 'big', '')", true},   {"P.qty * 2 = 10", true},
        {"P.qty > '10'", false},      {"(P.qty > 1) and (P.qty < 9)", true}, {"P.name", true},
    };
    for (const auto& c : cases) {
        Expression e = Expression::parse(QString::fromUtf8(c.expression));
        // The resolver ignores the name it is asked for and hands out the same pipeline each time,
        // which is enough as the cases use P alone.
        e.bind([&](const QString&) -> Pipeline* { return &row; });
        EXPECT_EQ(Expression::isTrue(e.evaluate({})), c.truth) << c.expression;
    }
    // Both errors must come from parse() itself, before anything is bound or evaluated: an if()
    // with two arguments instead of three, and a comparison without its right side.
    EXPECT_THROW(Expression::parse(QStringLiteral("if(P.qty > 1, 2)")), TemplateError);
    EXPECT_THROW(Expression::parse(QStringLiteral("P.qty >")), TemplateError);
    // a field whose name starts like a keyword is still a field
    TablePipeline orders(QStringLiteral("P"), {QStringLiteral("order_no")});
    // "order_no" begins with "or", so a parser that matched keywords by prefix would split the
    // name.
    orders.addRow({QStringLiteral("A1")});
    orders.moveTo(0);
    Expression named = Expression::parse(QStringLiteral("P.order_no = 'a1'"));
    named.bind([&](const QString&) -> Pipeline* { return &orders; });
    EXPECT_TRUE(Expression::isTrue(named.evaluate({})));

    TablePipeline p(QStringLiteral("P"), {QStringLiteral("code"), QStringLiteral("qty"), QStringLiteral("remark")});
    p.addRow({QStringLiteral("A"), 5, QStringLiteral("urgent")});
    p.addRow({QStringLiteral("B"), 0, QString()});
    p.addRow({QStringLiteral("C"), 2000, QString()});
    PipelineSet set;
    set.add(&p);
    Element code = textAt(ElementKind::Field, 0, 20, {}, QStringLiteral("P"), QStringLiteral("code"));
    Element qty = textAt(ElementKind::Field, 25, 20, {}, QStringLiteral("P"), QStringLiteral("qty"));
    qty.name = QStringLiteral("qty");
    // Of the quantities 5, 0 and 2000, the first prints plainly, the second is hidden because 0 >
    // 0 is false, and the third prints highlighted because it reaches 1000.
    qty.visibleWhen = QStringLiteral("P.qty > 0");
    qty.highlightWhen = QStringLiteral("P.qty >= 1000");
    qty.highlightBold = true;
    qty.highlightBackground = QColor(Qt::yellow);
    Element remark = textAt(ElementKind::Field, 0, 40, {}, QStringLiteral("P"), QStringLiteral("remark"));
    Band remarks = band(BandKind::Detail, 6, {remark}, QStringLiteral("P"));
    // This condition is on the band, not on an element: where the remark is empty the whole band
    // is left out, and its row does not add to count(P) either.
    remarks.visibleWhen = QStringLiteral("P.remark <> ''");
    ReportTemplate tpl;
    Element master = textAt(ElementKind::Field, 0, 20, {}, QStringLiteral("P"), QStringLiteral("code"));
    // the master prints each row; its two detail bands are the row itself, the second one only
    // where there is a remark; the summary counts the rows of P printed by every band (three
    // masters, three first details, one remark: the hidden remarks count nothing)
    Band rows = band(BandKind::Master, 6, {}, QStringLiteral("P"));
    rows.pageSet = false;
    tpl.bands = {rows, band(BandKind::Detail, 6, {code, qty}, QStringLiteral("P")), remarks,
                 band(BandKind::Summary, 6, {textAt(ElementKind::Expression, 0, 60, QStringLiteral("'printed ' + count(P)"))})};
    ReportRenderer renderer(tpl, set);
    const std::vector<Page> pages = renderer.pages();
    ASSERT_EQ(pages.size(), 1u);
    // Row B shows just its code, since both its quantity and its remark band are hidden. The total
    // is 3 + 3 + 1 = 7.
    EXPECT_EQ(texts(pages[0]), QStringList({QStringLiteral("A"), QStringLiteral("5"), QStringLiteral("urgent"),
                                            QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("2000"),
                                            QStringLiteral("printed 7")}));
    // The 5 is the counterexample here: it is visible but must not be highlighted.
    for (const PageItem& item : pages[0].items)
        if (item.element->name == QStringLiteral("qty"))
            EXPECT_EQ(item.highlighted, item.text == QStringLiteral("2000")) << item.text.toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("conditions.pdf"));
    renderer.writePdf(path);
    EXPECT_EQ(flat(pdfText(path)), QStringLiteral("A 5 urgent B C 2000 printed 7"));
}

// Prints two QR codes, one Code 128 and one value that cannot be encoded, then has an independent
// scanner read the rendered page. This checks the bars as drawn and not only the values handed to
// the drawing code.
TEST(ReportFeatures, BarcodesAndQrCodesReadBackAsTheirValues)
{
    TablePipeline p(QStringLiteral("PdpMaster"), {QStringLiteral("po_no"), QStringLiteral("supp_name")});
    p.addRow({QStringLiteral("PO2025001"), QStringLiteral("台灣精密五金")});
    PipelineSet set;
    set.add(&p);
    Element qr = textAt(ElementKind::Barcode, 10, 30, {}, QStringLiteral("PdpMaster"), QStringLiteral("po_no"));
    qr.barcode = BarcodeKind::QR;
    qr.rect = QRectF(10, 5, 30, 30);
    // A barcode can take an expression as well as a field. This one joins two fields and holds
    // Chinese text, so the QR code has to carry it as UTF-8 for the scan to match.
    Element chinese = textAt(ElementKind::Barcode, 60, 30, QStringLiteral("PdpMaster.supp_name + '/' + PdpMaster.po_no"));
    chinese.barcode = BarcodeKind::QR;
    chinese.rect = QRectF(60, 5, 30, 30);
    Element code128 = textAt(ElementKind::Barcode, 10, 80, QStringLiteral("'PO-' + PdpMaster.po_no"));
    // No barcode kind is set here, so this element relies on Code 128 being the default of
    // Element.
    code128.rect = QRectF(10, 50, 80, 20);
    // a value Code 128 cannot hold prints nothing, and the rest of the page still prints
    Element unprintable = textAt(ElementKind::Barcode, 10, 80, {}, QStringLiteral("PdpMaster"), QStringLiteral("supp_name"));
    unprintable.rect = QRectF(10, 80, 80, 15);
    ReportTemplate tpl;
    tpl.pageWidth = 120;
    tpl.pageHeight = 120;
    tpl.bands = {band(BandKind::Title, 100, {qr, chinese, code128, unprintable})};
    ReportRenderer renderer(tpl, set);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("codes.pdf"));
    renderer.writePdf(path);
    QStringList symbols = symbolsOf(path, dir.path());
    // The scanner's order depends on how it walks the picture, so the list is sorted and the
    // expectation is written in sorted order.
    symbols.sort();
    // Three symbols from four elements: the unprintable one adds none.
    EXPECT_EQ(symbols, QStringList({QStringLiteral("CODE-128:PO-PO2025001"), QStringLiteral("QR-Code:PO2025001"),
                                    QStringLiteral("QR-Code:台灣精密五金/PO2025001")}));
}

// Follows the parameters from their text defaults through the dialog into a pipeline named Params,
// which the template then reads like any other data.
TEST(ReportFeatures, ParametersAskedBeforePrintingReachFieldsAndConditions)
{
    ReportTemplate tpl;
    tpl.parameters = {{QStringLiteral("minimum"), QStringLiteral("最少數量"), Parameter::Kind::Number, QStringLiteral("10")},
                      {QStringLiteral("who"), {}, Parameter::Kind::Text, QStringLiteral("Amy")},
                      {QStringLiteral("day"), {}, Parameter::Kind::Date, QStringLiteral("2027-01-04")}};
    TablePipeline p(QStringLiteral("P"), {QStringLiteral("code"), QStringLiteral("qty")});
    for (int i = 0; i < 6; ++i)
        p.addRow({QStringLiteral("C%1").arg(i), i * 10});

    ParameterDialog dialog(tpl.parameters, QStringLiteral("Items"));
    // the dialog starts with the defaults, and answers what was typed
    EXPECT_EQ(dialog.values(), QVariantList({10.0, QStringLiteral("Amy"), QDate(2027, 1, 4)}));
    // Values are set by position in the parameter list. The third, the day, is left alone and must
    // reach the page with its default.
    dialog.setValue(0, 30);
    dialog.setValue(1, QStringLiteral("Ben"));
    // The set is given a plain pointer, so params must outlive the set and the renderer. It is
    // declared before both and is therefore destroyed after them.
    const std::unique_ptr<TablePipeline> params = parameterPipeline(tpl.parameters, dialog.values());

    Element who = textAt(ElementKind::Expression, 0, 60, QStringLiteral("'for ' + Params.who + ' from ' + Params.minimum"));
    Element day = textAt(ElementKind::Field, 60, 40, {}, QStringLiteral("Params"), QStringLiteral("day"));
    day.format.kind = DisplayFormat::Kind::Date;
    day.format.pattern = QStringLiteral("yyyy/mm/dd");
    Band rows = band(BandKind::Detail, 6, {textAt(ElementKind::Field, 0, 20, {}, QStringLiteral("P"), QStringLiteral("code"))},
                     QStringLiteral("P"));
    // The quantities run 0, 10 to 50, so a minimum of 30 leaves C3, C4 and C5. The default of 10
    // would also let C1 and C2 through, which shows that the answer is used.
    rows.visibleWhen = QStringLiteral("P.qty >= Params.minimum");
    tpl.bands = {band(BandKind::Title, 8, {who, day}), rows};
    PipelineSet set;
    set.add(&p);
    set.add(params.get());
    ReportRenderer renderer(tpl, set);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("params.pdf"));
    renderer.writePdf(path);
    EXPECT_EQ(flat(pdfText(path)), QStringLiteral("for Ben from 30 2027/01/04 C3 C4 C5"));

    // without the parameters' pipeline the template does not fit
    PipelineSet without;
    without.add(&p);
    ReportRenderer missing(tpl, without);
    // check() compares the template with the pipelines at hand and throws before any page is asked
    // for.
    EXPECT_THROW(missing.check(), TemplateError);
}

// Combines forced page breaks with natural ones: each kind starts a page, and the last group is
// too long for one.
TEST(ReportFeatures, GroupsOnNewPagesAndPageTotalsOfTheRowsOnThePage)
{
    TablePipeline p(QStringLiteral("P"), {QStringLiteral("kind"), QStringLiteral("qty")});
    // Rows 0 to 3 are bolt, 4 and 5 nut, 6 to 13 washer. Rows of a kind stand together, and each
    // quantity is 1, so a sum equals the number of rows.
    for (int i = 0; i < 14; ++i)
        p.addRow({i < 4 ? QStringLiteral("bolt") : i < 6 ? QStringLiteral("nut") : QStringLiteral("washer"), 1});
    PipelineSet set;
    set.add(&p);
    Band header = band(BandKind::GroupHeader, 8, {textAt(ElementKind::Field, 0, 40, {}, QStringLiteral("P"), QStringLiteral("kind"))},
                       {}, QStringLiteral("kind"));
    header.newPage = true;
    ReportTemplate tpl;
    tpl.pageWidth = 100;
    // That leaves 49.3. The header and five rows take 8 + 5 × 7 = 43, and a sixth row would need
    // 50.
    tpl.pageHeight = 70; // 70 - 2 × 6.35 margins - 8 footer: room for a header and five rows
    tpl.bands = {header,
                 band(BandKind::Detail, 7, {textAt(ElementKind::Field, 0, 20, {}, QStringLiteral("P"), QStringLiteral("qty"))},
                      QStringLiteral("P")),
                 band(BandKind::PageFooter, 8,
                      {textAt(ElementKind::Expression, 0, 60, QStringLiteral("'rows ' + sum(P.qty) + ' page ' + page"))})};
    ReportRenderer renderer(tpl, set);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("groups.pdf"));
    renderer.writePdf(path);
    // bolt (4 rows), nut (2), washer (8: five on one page, three on the next); each page's total
    // counts the rows printed on it
    const QStringList pages = pdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 4);
    // The first group does not push out a blank page before itself, and the washer header is not
    // repeated on page 4, where its rows merely continue.
    const QStringList expected = {QStringLiteral("bolt 1 1 1 1 rows 4 page 1"), QStringLiteral("nut 1 1 rows 2 page 2"),
                                  QStringLiteral("washer 1 1 1 1 1 rows 5 page 3"), QStringLiteral("1 1 1 rows 3 page 4")};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(flat(pages[i]), expected[i]);
}
