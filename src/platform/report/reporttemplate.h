#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <stdexcept>
#include <vector>

namespace report {

// A template that cannot be read: not a report file of ours, a newer version, damaged JSON, or
// values out of range. Nothing of such a file is used.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ElementKind { Text, Field, Expression, Image, Line, Box, Barcode };

// The symbologies of Barcode elements.
enum class BarcodeKind { Code128, QR };

// How a Field or Expression element shows its value. None prints the value as the row shows it.
// Number, Currency and Percent print a number with the given decimals (and thousands separators
// when asked; Currency puts the symbol first, Percent prints value × 100 followed by "%"); Date
// and Time print in the pattern (Delphi notation, see db::FormatSettings), or in the client's
// regional short date / time format when the pattern is empty. A value that is not a number or
// not a date prints as it is.
struct DisplayFormat {
    enum class Kind { None, Number, Currency, Percent, Date, Time };
    Kind kind = Kind::None;
    int decimals = 2;
    bool thousands = true;
    QString symbol;  // Currency
    QString pattern; // Date, Time
    bool operator==(const DisplayFormat&) const = default;

    QString apply(const QVariant& value, const QString& asShown) const;
    // The value in the format; nothing where apply() would print it as shown (no format, an
    // empty value, one the format does not take), so the shown text is made only when needed.
    std::optional<QString> formatted(const QVariant& value) const;
};

// One printed element of a band. Geometry is in millimetres from the band's top-left corner.
struct Element {
    ElementKind kind = ElementKind::Text;
    QString name;
    QRectF rect;
    QString text;       // Text: the text; Expression: the expression (see expression.h)
    QString pipeline;   // Field and Image from a field: the pipeline's name
    QString field;      // Field and Image from a field: the field's name
    QString file;       // Image from a file: a path, relative paths to the template's folder
    QString fontFamily; // empty: the application's font
    double fontSize = 10; // points
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool frame = false;     // a box around Text, Field and Expression
    double lineWidth = 0.2; // millimetres, for Line, Box and frames
    QColor color = Qt::black;
    QColor background;    // filled behind the element; invalid: none
    DisplayFormat format; // Field and Expression
    // Text, Field and Expression: the text wraps at the element's width and the element grows
    // down to hold every line; its band grows with it, and what lies below it moves down.
    bool wrap = false;
    BarcodeKind barcode = BarcodeKind::Code128; // Barcode: the value is the field, else the
                                                // expression in text
    // Expressions (see expression.h) on the row printed; empty: always. An element whose
    // visibleWhen is false does not print; one whose highlightWhen is true prints in the
    // highlight's colour and background (and bold when asked).
    QString visibleWhen;
    QString highlightWhen;
    QColor highlightColor = Qt::red;
    QColor highlightBackground; // invalid: the element's own
    bool highlightBold = false;
    bool operator==(const Element&) const = default;
};

enum class BandKind { Title, PageHeader, GroupHeader, Master, Detail, GroupFooter, Summary, PageFooter };

struct Band {
    BandKind kind = BandKind::Detail;
    double height = 6; // millimetres
    QString pipeline;  // Master and Detail: the pipeline whose rows the band prints
    QString groupField; // GroupHeader/GroupFooter: the field of the driving pipeline that groups
    std::vector<Element> elements;
    // Master: every row is a document of its own, printed on its own pages (page numbers, page
    // count, title and summary per document); off, the rows follow each other.
    bool pageSet = true;
    // GroupHeader: every group after the first starts on a new page.
    bool newPage = false;
    // An expression; the band prints only where it is true (empty: always).
    QString visibleWhen;
};

// A value the report asks for before it prints; the template's expressions and fields read it as
// Params.<name> (a pipeline of one row).
struct Parameter {
    enum class Kind { Text, Number, Date };
    QString name;
    QString caption; // the question's label; empty: the name
    Kind kind = Kind::Text;
    QString defaultValue; // Date: yyyy-MM-dd, or "today"
    bool operator==(const Parameter&) const = default;
};

// A banded report template: page settings and bands. The page header and footer print on every
// page, the title once before the first row, the summary once after the last. The driving band
// is the master band when there is one (the detail band then prints the detail pipeline's rows
// under each master row), else the detail band; group bands break on a field of the driving
// band's pipeline.
struct ReportTemplate {
    QString title;
    double pageWidth = 215.9;  // Letter
    double pageHeight = 279.4;
    double marginLeft = 6.35, marginTop = 6.35, marginRight = 6.35, marginBottom = 6.35;
    std::vector<Band> bands;
    std::vector<Parameter> parameters;

    // The first band of a kind, nullptr when the template has none.
    const Band* band(BandKind kind) const;
    Band* band(BandKind kind);
    // Group header/footer bands in template order.
    std::vector<const Band*> bandsOf(BandKind kind) const;
    // The names of the pipelines the template reads, each once.
    QStringList pipelineNames() const;
};

// The file format, version 1: a UTF-8 JSON object
//   { "format": "erp-report", "version": 1, "title": "...",
//     "page": { "width": mm, "height": mm, "margins": [left, top, right, bottom] },
//     "bands": [ { "kind": "title|pageHeader|groupHeader|master|detail|groupFooter|summary|pageFooter",
//                  "height": mm, "pipeline": "...", "groupField": "...",
//                  "elements": [ { "kind": "text|field|expression|image|line|box", "name": "...",
//                                  "x": mm, "y": mm, "width": mm, "height": mm,
//                                  "text": "...", "pipeline": "...", "field": "...", "file": "...",
//                                  "font": { "family": "...", "size": pt, "bold": b, "italic": b },
//                                  "align": "left|center|right", "valign": "top|center|bottom",
//                                  "frame": b, "lineWidth": mm, "color": "#rrggbb",
//                                  "background": "#rrggbb", "wrap": b, "barcode": "code128|qr",
//                                  "visibleWhen": "...", "highlightWhen": "...",
//                                  "highlight": { "color": "#rrggbb", "background": "#rrggbb", "bold": b },
//                                  "format": { "kind": "number|currency|percent|date|time",
//                                              "decimals": n, "thousands": b, "symbol": "...",
//                                              "pattern": "..." } } ],
//                  "pageSet": b (master bands; true when left out), "newPage": b (group headers),
//                  "visibleWhen": "..." } ],
//     "parameters": [ { "name": "...", "caption": "...", "kind": "text|number|date", "default": "..." } ] }
// Keys left out take the values of a template saved before they existed.
// Unknown keys are ignored, so a later minor version still opens; a higher "version" is refused.
constexpr int kTemplateVersion = 1;
constexpr const char* kTemplateFormat = "erp-report";

QByteArray toJson(const ReportTemplate& tpl);
ReportTemplate fromJson(const QByteArray& data); // throws TemplateError

ReportTemplate loadTemplate(const QString& path); // throws TemplateError (also for a missing file)
void saveTemplate(const ReportTemplate& tpl, const QString& path); // throws TemplateError

QString bandKindName(BandKind kind);
QString elementKindName(ElementKind kind);

// The standard page sizes the designer offers, portrait, in millimetres.
struct PaperSize {
    const char* name;
    double width, height;
};
constexpr PaperSize kPaperSizes[] = {{"A4", 210, 297}, {"A5", 148, 210}, {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}};

} // namespace report
