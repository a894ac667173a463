/*
 * Checks how report templates are stored as JSON: what is saved must load back equal, older files
 * must take defaults, and faulty ones must be refused with TemplateError. Templates are built in
 * code, passed through toJson() and fromJson() or through saveTemplate() and loadTemplate() with a
 * real file, and compared again. Hand-written JSON stands in for files the current code would not
 * write. The tests share no state, and their files live in temporary directories.
 */
#include "reportfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace report;
using namespace reporttest;

TEST(ReportTemplate, SavedAndLoadedBackUnchanged)
{
    ReportTemplate tpl;
    tpl.title = QStringLiteral("採購訂單");
    tpl.pageWidth = 210;
    tpl.pageHeight = 297;
    tpl.marginLeft = 10;
    Element logo;
    logo.kind = ElementKind::Image;
    logo.rect = QRectF(150, 0, 40, 20);
    logo.file = QStringLiteral("logo.png");
    // Has nearly every text property set, so that one lost in saving would show up as a
    // difference.
    Element field = textAt(ElementKind::Field, 0, 30, {}, QStringLiteral("PdpMaster"), QStringLiteral("po_no"));
    field.bold = true;
    field.fontFamily = QStringLiteral("Noto Sans CJK TC");
    field.fontSize = 12.5;
    field.alignment = Qt::AlignRight | Qt::AlignBottom;
    field.color = QColor(QStringLiteral("#800000"));
    field.frame = true;
    Element sum = textAt(ElementKind::Expression, 120, 30, QStringLiteral("sum(PdpDetail.qty * PdpDetail.price)"));
    sum.format = {DisplayFormat::Kind::Currency, 2, true, QStringLiteral("NT$")};
    Element day = textAt(ElementKind::Field, 0, 30, {}, QStringLiteral("PdpMaster"), QStringLiteral("po_date"));
    day.format = {DisplayFormat::Kind::Date, 0, false, {}, QStringLiteral("yyyy/mm/dd")};
    Band master = band(BandKind::Master, 8, {day}, QStringLiteral("PdpMaster"));
    // The default is true, as the older file below shows, so only false proves that the value is
    // really stored.
    master.pageSet = false;
    tpl.bands = {band(BandKind::Title, 20, {logo, field}), master,
                 band(BandKind::GroupFooter, 6, {sum}, {}, QStringLiteral("supp_code"))};

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("po.rtm"));
    saveTemplate(tpl, path);
    const ReportTemplate back = loadTemplate(path);
    // Compares whole templates in one step, but a property that toJson() leaves out would be
    // missing on both sides. The checks that follow therefore look at single values of the loaded
    // template.
    EXPECT_EQ(toJson(back), toJson(tpl));
    // An ASSERT, because the lines below index into the bands.
    ASSERT_EQ(back.bands.size(), 3u);
    const Element& f = back.bands[0].elements[1];
    EXPECT_EQ(f.alignment, Qt::AlignRight | Qt::AlignBottom);
    EXPECT_TRUE(f.bold && f.frame);
    EXPECT_EQ(f.color, QColor(QStringLiteral("#800000")));
    EXPECT_EQ(back.bands[2].groupField, QStringLiteral("supp_code"));
    EXPECT_EQ(back.bands[2].elements[0].format, sum.format);
    EXPECT_EQ(back.bands[1].elements[0].format, day.format);
    EXPECT_FALSE(back.bands[1].pageSet);

    // a file written before display formats and page sets: no formats, each header a document
    const ReportTemplate old = fromJson(R"({"format":"erp-report","version":1,"bands":[{"kind":"master",
        "pipeline":"PdpMaster","elements":[{"kind":"field","pipeline":"PdpMaster","field":"po_no"}]}]})");
    // The JSON above has neither a pageSet nor a format key, so both values come from the
    // defaults.
    EXPECT_TRUE(old.bands[0].pageSet);
    EXPECT_EQ(old.bands[0].elements[0].format.kind, DisplayFormat::Kind::None);
    EXPECT_EQ(back.title, QStringLiteral("採購訂單"));
    // The band and its two fields name PdpMaster, which is listed once. PdpDetail appears only
    // inside the sum expression and is not listed, so the names come from the pipeline properties
    // and not from expressions.
    EXPECT_EQ(back.pipelineNames(), QStringList({QStringLiteral("PdpMaster")}));
}

TEST(ReportTemplate, DesignerFeaturesSaveAndLoadAndOldFilesTakeTheirDefaults)
{
    ReportTemplate tpl;
    tpl.pageWidth = 297; // A4 landscape
    tpl.pageHeight = 210;
    Element address = textAt(ElementKind::Field, 0, 60, {}, QStringLiteral("PdpMaster"), QStringLiteral("address"));
    address.wrap = true;
    address.background = QColor(QStringLiteral("#eeeeee"));
    address.italic = true;
    // One barcode takes its content from a field and sets its kind; the next one uses an
    // expression and keeps the default kind.
    Element qr = textAt(ElementKind::Barcode, 100, 20, {}, QStringLiteral("PdpMaster"), QStringLiteral("po_no"));
    qr.barcode = BarcodeKind::QR;
    Element code = textAt(ElementKind::Barcode, 130, 50, QStringLiteral("'PO' + PdpMaster.po_no"));
    Element amount = textAt(ElementKind::Field, 0, 30, {}, QStringLiteral("PdpDetail"), QStringLiteral("amount"));
    // Conditions are kept as expression text. Nothing is evaluated in this test, so no data is
    // needed.
    amount.visibleWhen = QStringLiteral("PdpDetail.qty > 0");
    amount.highlightWhen = QStringLiteral("PdpDetail.amount >= 1000");
    amount.highlightColor = QColor(QStringLiteral("#0000ff"));
    amount.highlightBackground = QColor(QStringLiteral("#ffff00"));
    amount.highlightBold = true;
    Band group = band(BandKind::GroupHeader, 8, {}, {}, QStringLiteral("supp_code"));
    group.newPage = true;
    group.visibleWhen = QStringLiteral("count() > 0");
    tpl.bands = {band(BandKind::Title, 30, {address, qr, code}), group,
                 band(BandKind::Detail, 6, {amount}, QStringLiteral("PdpDetail")),
                 band(BandKind::Detail, 6, {}, QStringLiteral("PdpFactory"))};
    // The second parameter has no label, so an empty one has to survive the round trip as well.
    tpl.parameters = {{QStringLiteral("from"), QStringLiteral("從日期"), Parameter::Kind::Date, QStringLiteral("today")},
                      {QStringLiteral("minimum"), {}, Parameter::Kind::Number, QStringLiteral("10")}};

    const ReportTemplate back = fromJson(toJson(tpl));
    EXPECT_EQ(toJson(back), toJson(tpl));
    // Compares the elements themselves, which also catches a property missing from the JSON on
    // both sides.
    EXPECT_EQ(back.bands[0].elements[0], address);
    EXPECT_EQ(back.bands[0].elements[1], qr);
    EXPECT_EQ(back.bands[0].elements[2], code);
    EXPECT_EQ(back.bands[2].elements[0], amount);
    EXPECT_TRUE(back.bands[1].newPage);
    EXPECT_EQ(back.bands[1].visibleWhen, group.visibleWhen);
    EXPECT_EQ(back.bands.size(), 4u);
    // Compares the whole list, so the order of the parameters must be kept too.
    EXPECT_EQ(back.parameters, tpl.parameters);
    EXPECT_DOUBLE_EQ(back.pageWidth, 297);

    // a template saved before these existed: nothing wraps, no background, no conditions
    const ReportTemplate old = fromJson(R"({"format":"erp-report","version":1,"bands":[{"kind":"groupHeader",
        "groupField":"kind","elements":[{"kind":"text","text":"x","frame":true}]}]})");
    const Element& e = old.bands[0].elements[0];
    EXPECT_FALSE(e.wrap);
    // A missing background loads as an invalid colour, which can be told apart from white or
    // black.
    EXPECT_FALSE(e.background.isValid());
    EXPECT_TRUE(e.visibleWhen.isEmpty() && e.highlightWhen.isEmpty());
    EXPECT_FALSE(old.bands[0].newPage);
    EXPECT_TRUE(old.parameters.empty());

    // what a hand-edited file gets wrong is refused, naming the place
    const char* bad[] = {
        R"({"format":"erp-report","version":1,"bands":[{"kind":"title","elements":[{"kind":"barcode","barcode":"pdf417"}]}]})",
        R"({"format":"erp-report","version":1,"bands":[],"parameters":[{"name":"two words"}]})",
        R"({"format":"erp-report","version":1,"bands":[],"parameters":[{"name":"a"},{"name":"A"}]})",
        R"({"format":"erp-report","version":1,"bands":[],"parameters":[{"name":"a","kind":"colour"}]})",
        R"({"format":"erp-report","version":1,"bands":[{"kind":"title","elements":[{"kind":"text","background":"nope"}]}]})",
    };
    // Refused are an unknown barcode kind, a parameter name with a space, two names that differ
    // only in case ("a" and "A"), an unknown parameter kind and an unreadable colour. Only the
    // exception's type is checked here.
    for (const char* data : bad)
        EXPECT_THROW(fromJson(data), TemplateError) << data;
}

TEST(ReportTemplate, AFileThatIsNotATemplateOfOursIsRefusedWhole)
{
    // The cases run from data that is no JSON at all to well-formed JSON with a single wrong
    // value. In the last one two margins of 60 take 120 from a page of 100, so nothing would be
    // left to print on.
    const struct {
        const char* what;
        // A byte array and not a plain C string, because the first case ends in zero bytes; its
        // length is passed so that they are written too.
        QByteArray data;
    } cases[] = {
        {"an old binary template", QByteArray("TPF0\x0bTppReport\x08ppReport1\x00\x00", 26)},
        {"empty", QByteArray()},
        {"another JSON file", R"({"name": "x", "bands": []})"},
        {"a newer version", R"({"format": "erp-report", "version": 7, "bands": []})"},
        {"cut off", R"({"format": "erp-report", "version": 1, "bands": [{"kind": "title", )"},
        {"an unknown band", R"({"format": "erp-report", "version": 1, "bands": [{"kind": "footnote"}]})"},
        {"a data band without pipeline", R"({"format": "erp-report", "version": 1, "bands": [{"kind": "detail"}]})"},
        {"a field without its field",
         R"({"format":"erp-report","version":1,"bands":[{"kind":"title","elements":[{"kind":"field","pipeline":"P"}]}]})"},
        {"a height that is text",
         R"({"format":"erp-report","version":1,"bands":[{"kind":"title","height":"tall"}]})"},
        {"an unknown display format",
         R"({"format":"erp-report","version":1,"bands":[{"kind":"title","elements":[{"kind":"text","format":{"kind":"roman"}}]}]})"},
        {"margins larger than the page",
         R"({"format":"erp-report","version":1,"page":{"width":100,"height":100,"margins":[60,0,60,0]},"bands":[]})"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("bad.rtm"));
        QFile f(path);
        // The cases reuse one file name, and truncating keeps the tail of a longer case out of a
        // shorter one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.data);
        // Closing writes out what is still buffered, so that loadTemplate() reads the full
        // content.
        f.close();
        // Caught by hand and not with EXPECT_THROW, because the message is examined too: it has to
        // start with the file's path.
        try {
            loadTemplate(path);
            ADD_FAILURE() << "loaded";
        } catch (const TemplateError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(path)) << error.what();
        }
    }
    // A file that does not exist is reported with the same exception type, so callers need only
    // one handler.
    EXPECT_THROW(loadTemplate(dir.filePath(QStringLiteral("missing.rtm"))), TemplateError);
}
