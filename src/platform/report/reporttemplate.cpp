/*
 * Turns report templates into JSON and back, and turns field values into the text a display format
 * asks for. Loading goes from the file through fromJson, which checks the header and then reads
 * page, bands, elements and parameters through small typed readers; the first bad value raises
 * TemplateError, so a caller gets a whole template or none. Saving walks the same structure the
 * other way and mostly leaves out what the reader would assume anyway. The two directions share
 * the name tables below, so a word or a default changed on one side has to fit the other. Number
 * and date formatting stands apart from this and depends on the current regional settings.
 */
#include "reporttemplate.h"

#include "formatsettings.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

struct KindName {
    BandKind kind;
    const char* name;
};
// These words are the file format: the writer emits them and the reader compares them exactly,
// case included. Renaming one makes templates already saved with it fail as an unknown band kind,
// and a kind without a row here would be written with an empty name that cannot be read back.
constexpr KindName kBandNames[] = {
    {BandKind::Title, "title"},          {BandKind::PageHeader, "pageHeader"},
    {BandKind::GroupHeader, "groupHeader"}, {BandKind::Master, "master"},
    {BandKind::Detail, "detail"},        {BandKind::GroupFooter, "groupFooter"},
    {BandKind::Summary, "summary"},      {BandKind::PageFooter, "pageFooter"},
};

struct ElementName {
    ElementKind kind;
    const char* name;
};
// Searched by name when reading and by kind when writing, so a new element kind needs its row here
// before it can be saved and loaded.
constexpr ElementName kElementNames[] = {
    {ElementKind::Text, "text"},   {ElementKind::Field, "field"}, {ElementKind::Expression, "expression"},
    {ElementKind::Image, "image"}, {ElementKind::Line, "line"},   {ElementKind::Box, "box"},
    {ElementKind::Barcode, "barcode"},
};

struct FormatName {
    DisplayFormat::Kind kind;
    const char* name;
};
// "none" is accepted on reading, but an element whose format is None is written without a format
// object.
constexpr FormatName kFormatNames[] = {
    {DisplayFormat::Kind::None, "none"},       {DisplayFormat::Kind::Number, "number"},
    {DisplayFormat::Kind::Currency, "currency"}, {DisplayFormat::Kind::Percent, "percent"},
    {DisplayFormat::Kind::Date, "date"},       {DisplayFormat::Kind::Time, "time"},
};

// Being noreturn, it lets the checks below end a branch without a return value. The message
// travels as UTF-8, so paths and names outside ASCII survive the trip through the exception and
// back in loadTemplate.
[[noreturn]] void fail(const QString& what)
{
    throw TemplateError(what.toStdString());
}

// A missing or null key gives the fallback, which is not held against the range; a value that is
// present must be a finite number from low to high, both ends included. A number written as a
// text, such as "12", is refused rather than converted.
double number(const QJsonObject& o, const char* key, double fallback, double low, double high, const QString& where)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isDouble())
        fail(QStringLiteral("%1: \"%2\" is not a number").arg(where, QLatin1String(key)));
    const double d = v.toDouble();
    if (!std::isfinite(d) || d < low || d > high)
        fail(QStringLiteral("%1: \"%2\" is out of range").arg(where, QLatin1String(key)));
    return d;
}

// Missing, null and "" all come back as an empty string, so callers test isEmpty and cannot tell
// the three apart.
QString text(const QJsonObject& o, const char* key, const QString& where)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString())
        fail(QStringLiteral("%1: \"%2\" is not a text").arg(where, QLatin1String(key)));
    return v.toString();
}

// A missing key reads as false. A setting whose default is true therefore has to test for the key
// first, as thousands and pageSet do.
bool flag(const QJsonObject& o, const char* key, const QString& where)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return false;
    if (!v.isBool())
        fail(QStringLiteral("%1: \"%2\" is not true or false").arg(where, QLatin1String(key)));
    return v.toBool();
}

// The fallback may be an invalid QColor, which is how a background says that none was set; a text
// that is present but names no colour is an error and does not fall back.
QColor colour(const QJsonObject& o, const char* key, const QColor& fallback, const QString& where)
{
    const QString value = text(o, key, where);
    if (value.isEmpty())
        return fallback;
    const QColor c = QColor::fromString(value);
    if (!c.isValid())
        fail(QStringLiteral("%1: \"%2\" is not a colour").arg(where, value));
    return c;
}

// Unlike kinds and barcodes, an unknown word is not refused here: anything but the listed words,
// the empty text included, means left and vertically centred.
Qt::Alignment alignmentOf(const QString& h, const QString& v)
{
    Qt::Alignment a;
    a |= h == QLatin1String("center") ? Qt::AlignHCenter : h == QLatin1String("right") ? Qt::AlignRight : Qt::AlignLeft;
    a |= v == QLatin1String("top") ? Qt::AlignTop : v == QLatin1String("bottom") ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}

// Limits the page size as well as element positions and sizes. Positions may be negative down to
// the same distance, sizes may not.
constexpr double kMaxPage = 5000; // millimetres

// The where text, such as "band 2, element 5", goes in front of every message so that the faulty
// entry can be found in the file. Each value is checked as it is read, and the rule that ties
// several values together comes last.
Element elementFrom(const QJsonObject& o, const QString& where)
{
    Element e;
    const QString kind = text(o, "kind", where);
    bool known = false;
    for (const ElementName& n : kElementNames) {
        if (kind == QLatin1String(n.name)) {
            e.kind = n.kind;
            known = true;
        }
    }
    if (!known)
        fail(QStringLiteral("%1: unknown element kind \"%2\"").arg(where, kind));
    e.name = text(o, "name", where);
    e.rect = QRectF(number(o, "x", 0, -kMaxPage, kMaxPage, where), number(o, "y", 0, -kMaxPage, kMaxPage, where),
                    number(o, "width", 0, 0, kMaxPage, where), number(o, "height", 0, 0, kMaxPage, where));
    e.text = text(o, "text", where);
    e.pipeline = text(o, "pipeline", where);
    e.field = text(o, "field", where);
    e.file = text(o, "file", where);
    // Three cases: an object is read, a missing or null font leaves the element's own initial font
    // values, and any other type is an error. highlight and format below follow the same pattern.
    const QJsonValue font = o.value(QLatin1String("font"));
    if (font.isObject()) {
        const QJsonObject f = font.toObject();
        e.fontFamily = text(f, "family", where);
        e.fontSize = number(f, "size", 10, 1, 400, where);
        e.bold = flag(f, "bold", where);
        e.italic = flag(f, "italic", where);
    } else if (!font.isUndefined() && !font.isNull()) {
        fail(QStringLiteral("%1: \"font\" is not an object").arg(where));
    }
    e.alignment = alignmentOf(text(o, "align", where), text(o, "valign", where));
    e.frame = flag(o, "frame", where);
    e.lineWidth = number(o, "lineWidth", 0.2, 0, 50, where);
    e.color = colour(o, "color", Qt::black, where);
    e.background = colour(o, "background", QColor(), where);
    e.wrap = flag(o, "wrap", where);
    const QString barcode = text(o, "barcode", where);
    // A missing barcode and "code128" both leave the member at its initial value; only "qr"
    // changes it. The word is checked for every element kind, so a bad one fails even on a text
    // element.
    if (barcode == QLatin1String("qr"))
        e.barcode = BarcodeKind::QR;
    else if (!barcode.isEmpty() && barcode != QLatin1String("code128"))
        fail(QStringLiteral("%1: unknown barcode \"%2\"").arg(where, barcode));
    e.visibleWhen = text(o, "visibleWhen", where);
    e.highlightWhen = text(o, "highlightWhen", where);
    const QJsonValue highlight = o.value(QLatin1String("highlight"));
    if (highlight.isObject()) {
        const QJsonObject h = highlight.toObject();
        // The fallback is the colour the element already starts with, so a highlight object that
        // gives only a background keeps the initial text colour.
        e.highlightColor = colour(h, "color", e.highlightColor, where);
        e.highlightBackground = colour(h, "background", QColor(), where);
        e.highlightBold = flag(h, "bold", where);
    } else if (!highlight.isUndefined() && !highlight.isNull()) {
        fail(QStringLiteral("%1: \"highlight\" is not an object").arg(where));
    }
    const QJsonValue format = o.value(QLatin1String("format"));
    if (format.isObject()) {
        const QJsonObject f = format.toObject();
        // A format object must name its kind: without one the text is empty, matches no row and
        // fails. This kind and known hide the outer pair, which has done its work by now.
        const QString kind = text(f, "kind", where);
        bool known = false;
        for (const FormatName& n : kFormatNames) {
            if (kind == QLatin1String(n.name)) {
                e.format.kind = n.kind;
                known = true;
            }
        }
        if (!known)
            fail(QStringLiteral("%1: unknown display format \"%2\"").arg(where, kind));
        e.format.decimals = int(number(f, "decimals", 2, 0, 10, where));
        // Grouping is on unless the template says otherwise, and flag alone would turn a missing
        // key into false.
        e.format.thousands = !f.contains(QStringLiteral("thousands")) || flag(f, "thousands", where);
        e.format.symbol = text(f, "symbol", where);
        e.format.pattern = text(f, "pattern", where);
    } else if (!format.isUndefined() && !format.isNull()) {
        fail(QStringLiteral("%1: \"format\" is not an object").arg(where));
    }
    // Only these two names are required here; whether the pipeline and the field exist cannot be
    // told from the template and is left to the renderer.
    if ((e.kind == ElementKind::Field) && (e.pipeline.isEmpty() || e.field.isEmpty()))
        fail(QStringLiteral("%1: a field element names a pipeline and a field").arg(where));
    return e;
}

// The counterpart of elementFrom. A value is left out only where the reader's fallback brings it
// back, so a default changed in one of the two must be changed in the other, or elements change
// their look after a save and a load.
QJsonObject elementJson(const Element& e)
{
    QJsonObject o;
    o.insert(QStringLiteral("kind"), elementKindName(e.kind));
    if (!e.name.isEmpty())
        o.insert(QStringLiteral("name"), e.name);
    o.insert(QStringLiteral("x"), e.rect.x());
    o.insert(QStringLiteral("y"), e.rect.y());
    o.insert(QStringLiteral("width"), e.rect.width());
    o.insert(QStringLiteral("height"), e.rect.height());
    // Empty texts are skipped, since the reader gives an empty string for a missing key.
    auto put = [&o](const char* key, const QString& value) {
        if (!value.isEmpty())
            o.insert(QLatin1String(key), value);
    };
    put("text", e.text);
    put("pipeline", e.pipeline);
    put("field", e.field);
    put("file", e.file);
    QJsonObject font;
    if (!e.fontFamily.isEmpty())
        font.insert(QStringLiteral("family"), e.fontFamily);
    font.insert(QStringLiteral("size"), e.fontSize);
    if (e.bold)
        font.insert(QStringLiteral("bold"), true);
    if (e.italic)
        font.insert(QStringLiteral("italic"), true);
    o.insert(QStringLiteral("font"), font);
    // Tests single bits of the combined flags, with the reader's own defaults, left and centre, as
    // the last branch. The words are written even for the defaults.
    o.insert(QStringLiteral("align"), e.alignment & Qt::AlignHCenter ? QStringLiteral("center")
                                      : e.alignment & Qt::AlignRight ? QStringLiteral("right")
                                                                     : QStringLiteral("left"));
    o.insert(QStringLiteral("valign"), e.alignment & Qt::AlignTop      ? QStringLiteral("top")
                                       : e.alignment & Qt::AlignBottom ? QStringLiteral("bottom")
                                                                       : QStringLiteral("center"));
    if (e.frame)
        o.insert(QStringLiteral("frame"), true);
    o.insert(QStringLiteral("lineWidth"), e.lineWidth);
    if (e.color != QColor(Qt::black))
        o.insert(QStringLiteral("color"), e.color.name());
    if (e.background.isValid())
        o.insert(QStringLiteral("background"), e.background.name());
    if (e.wrap)
        o.insert(QStringLiteral("wrap"), true);
    // Written for barcode elements only; on other kinds the setting is not kept.
    if (e.kind == ElementKind::Barcode)
        o.insert(QStringLiteral("barcode"), e.barcode == BarcodeKind::QR ? QStringLiteral("qr") : QStringLiteral("code128"));
    put("visibleWhen", e.visibleWhen);
    put("highlightWhen", e.highlightWhen);
    // The highlight look is saved only together with its condition. Colours set on an element
    // without a condition are gone after a save and a load.
    if (!e.highlightWhen.isEmpty()) {
        QJsonObject h;
        h.insert(QStringLiteral("color"), e.highlightColor.name());
        if (e.highlightBackground.isValid())
            h.insert(QStringLiteral("background"), e.highlightBackground.name());
        if (e.highlightBold)
            h.insert(QStringLiteral("bold"), true);
        o.insert(QStringLiteral("highlight"), h);
    }
    // With kind None the other format settings are dropped, as formatted would not use them.
    if (e.format.kind != DisplayFormat::Kind::None) {
        QJsonObject f;
        for (const FormatName& n : kFormatNames)
            if (n.kind == e.format.kind)
                f.insert(QStringLiteral("kind"), QLatin1String(n.name));
        f.insert(QStringLiteral("decimals"), e.format.decimals);
        f.insert(QStringLiteral("thousands"), e.format.thousands);
        if (!e.format.symbol.isEmpty())
            f.insert(QStringLiteral("symbol"), e.format.symbol);
        if (!e.format.pattern.isEmpty())
            f.insert(QStringLiteral("pattern"), e.format.pattern);
        o.insert(QStringLiteral("format"), f);
    }
    return o;
}

} // namespace

// An empty optional means that this format has nothing to say about the value (no format, null,
// not a number, not a date), and the caller keeps the text it has. An empty string, by contrast,
// would be a result.
std::optional<QString> DisplayFormat::formatted(const QVariant& value) const
{
    if (kind == Kind::None || !value.isValid() || value.isNull())
        return std::nullopt;
    const db::FormatSettings& regional = db::FormatSettings::current();
    switch (kind) {
    case Kind::Number:
    case Kind::Currency:
    case Kind::Percent: {
        bool ok = false;
        double d = value.toDouble(&ok);
        // Texts always take the C-locale route with blanks trimmed, so " 12.5 " gives 12.5
        // whatever the regional decimal separator is. What still is no finite number is left
        // unformatted.
        if (!ok || !std::isfinite(d) || value.typeId() == QMetaType::QString) {
            // a text that holds a number (a numeric column read as text) still formats
            d = QLocale::c().toDouble(value.toString().trimmed(), &ok);
            if (!ok || !std::isfinite(d))
                return std::nullopt;
        }
        // The value is a fraction: 0.125 with one decimal prints as 12.5%.
        if (kind == Kind::Percent)
            d *= 100;
        // Formats the magnitude in the C locale, which yields a plain dot and no grouping, so the
        // regional signs can be put in below at known places.
        QString digits = QLocale::c().toString(std::fabs(d), 'f', decimals);
        // The sign is added only if a nonzero digit is left after rounding: -0.004 with two
        // decimals prints 0.00, not -0.00, while -0.006 prints -0.01.
        if (d < 0 && std::any_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); }))
            digits.prepend(QLatin1Char('-'));
        const QChar decimal = regional.decimalSeparator;
        // The group sign is chosen from the decimal sign so that the two never coincide: a decimal
        // comma groups with dots, any other decimal sign with commas.
        const QChar group = decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
        // Looked up after the minus was added, so the index counts it. The dot is replaced before
        // grouping starts, because the group sign may itself be a dot; with no decimals the end of
        // the digits stands in for the point.
        qsizetype point = digits.indexOf(QLatin1Char('.'));
        if (point >= 0)
            digits[point] = decimal;
        else
            point = digits.size();
        if (thousands) {
            const qsizetype first = digits.startsWith(QLatin1Char('-')) ? 1 : 0;
            // Works from right to left so that an insertion does not shift the places still to
            // come. For -1234567.80 the point is at 8, signs go in at 5 and then 2, giving
            // -1,234,567.80. The strict comparison with first keeps -123 from becoming -,123.
            for (qsizetype at = point - 3; at > first; at -= 3)
                digits.insert(at, group);
        }
        // The symbol goes in front of the sign as well: -5 with the symbol $ gives $-5.00.
        if (kind == Kind::Currency)
            return symbol + digits;
        if (kind == Kind::Percent)
            return digits + QLatin1Char('%');
        return digits;
    }
    case Kind::Date:
    case Kind::Time: {
        // Only real date and time values are formatted; a date held as text returns nothing and
        // stays as it was. A date gets midnight and a time gets a filler day, 1 January 2000,
        // which shows if the pattern asks for date parts.
        QDateTime at;
        if (value.typeId() == QMetaType::QDate)
            at = QDateTime(value.toDate(), QTime(0, 0));
        else if (value.typeId() == QMetaType::QTime)
            at = QDateTime(QDate(2000, 1, 1), value.toTime());
        else if (value.typeId() == QMetaType::QDateTime)
            at = value.toDateTime();
        else
            return std::nullopt;
        // A pattern overrides the kind, so Date and Time differ only when the pattern is empty. A
        // date-and-time value under kind Date then prints its date part alone.
        if (!pattern.isEmpty())
            return regional.format(pattern, at);
        return kind == Kind::Date ? regional.formatDate(at.date()) : regional.formatTime(at.time());
    }
    case Kind::None:
        break;
    }
    return std::nullopt;
}

// asShown is the caller's ready text for the value, used whenever formatted declines it, so there
// is something to print for a null or an unsuitable value too.
QString DisplayFormat::apply(const QVariant& value, const QString& asShown) const
{
    std::optional<QString> text = formatted(value);
    return text ? *std::move(text) : asShown;
}

QString bandKindName(BandKind kind)
{
    for (const KindName& n : kBandNames)
        if (n.kind == kind)
            return QLatin1String(n.name);
    return {};
}

QString elementKindName(ElementKind kind)
{
    for (const ElementName& n : kElementNames)
        if (n.kind == kind)
            return QLatin1String(n.name);
    return {};
}

// Gives the first band of the kind in template order, or null if there is none. The pointer leads
// into the template's own list, so it must not be kept across adding or removing bands; use
// bandsOf where a kind may occur more than once.
const Band* ReportTemplate::band(BandKind kind) const
{
    for (const Band& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

Band* ReportTemplate::band(BandKind kind)
{
    for (Band& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

// Keeps template order and is empty when no band has the kind. The pointers are borrowed from the
// template under the same condition as in band.
std::vector<const Band*> ReportTemplate::bandsOf(BandKind kind) const
{
    std::vector<const Band*> out;
    for (const Band& b : this->bands)
        if (b.kind == kind)
            out.push_back(&b);
    return out;
}

// Lists names in the order they first appear. Names that differ only in case count as one, in the
// first spelling met: Orders and then orders gives Orders. Only the pipeline settings of bands and
// elements are looked at, not the texts of expressions or conditions.
QStringList ReportTemplate::pipelineNames() const
{
    QStringList names;
    auto add = [&names](const QString& name) {
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    };
    for (const Band& b : bands) {
        add(b.pipeline);
        for (const Element& e : b.elements)
            add(e.pipeline);
    }
    return names;
}

QByteArray toJson(const ReportTemplate& tpl)
{
    QJsonObject root;
    root.insert(QStringLiteral("format"), QLatin1String(kTemplateFormat));
    root.insert(QStringLiteral("version"), kTemplateVersion);
    root.insert(QStringLiteral("title"), tpl.title);
    QJsonObject page;
    page.insert(QStringLiteral("width"), tpl.pageWidth);
    page.insert(QStringLiteral("height"), tpl.pageHeight);
    // The order left, top, right, bottom is part of the format; fromJson fills its targets in the
    // same order.
    page.insert(QStringLiteral("margins"),
                QJsonArray{tpl.marginLeft, tpl.marginTop, tpl.marginRight, tpl.marginBottom});
    root.insert(QStringLiteral("page"), page);
    QJsonArray bands;
    for (const Band& b : tpl.bands) {
        QJsonObject o;
        o.insert(QStringLiteral("kind"), bandKindName(b.kind));
        o.insert(QStringLiteral("height"), b.height);
        if (!b.pipeline.isEmpty())
            o.insert(QStringLiteral("pipeline"), b.pipeline);
        if (!b.groupField.isEmpty())
            o.insert(QStringLiteral("groupField"), b.groupField);
        // Written only when a master band has it switched off; on reading, a missing key leaves
        // the band's initial value.
        if (b.kind == BandKind::Master && !b.pageSet)
            o.insert(QStringLiteral("pageSet"), false);
        if (b.newPage)
            o.insert(QStringLiteral("newPage"), true);
        if (!b.visibleWhen.isEmpty())
            o.insert(QStringLiteral("visibleWhen"), b.visibleWhen);
        QJsonArray elements;
        for (const Element& e : b.elements)
            elements.append(elementJson(e));
        o.insert(QStringLiteral("elements"), elements);
        bands.append(o);
    }
    root.insert(QStringLiteral("bands"), bands);
    if (!tpl.parameters.empty()) {
        QJsonArray parameters;
        for (const Parameter& p : tpl.parameters) {
            QJsonObject o;
            o.insert(QStringLiteral("name"), p.name);
            if (!p.caption.isEmpty())
                o.insert(QStringLiteral("caption"), p.caption);
            o.insert(QStringLiteral("kind"), p.kind == Parameter::Kind::Number ? QStringLiteral("number")
                                             : p.kind == Parameter::Kind::Date ? QStringLiteral("date")
                                                                               : QStringLiteral("text"));
            if (!p.defaultValue.isEmpty())
                o.insert(QStringLiteral("default"), p.defaultValue);
            parameters.append(o);
        }
        root.insert(QStringLiteral("parameters"), parameters);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ReportTemplate fromJson(const QByteArray& data)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    // Broken JSON, a root that is not an object and a wrong format mark below all give the same
    // message, since each means the file is no template.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        fail(QStringLiteral("not a report template of this system"));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(kTemplateFormat))
        fail(QStringLiteral("not a report template of this system"));
    const QJsonValue version = root.value(QStringLiteral("version"));
    // JSON has a single number type, so a whole number has to be checked for: 1.5, 0 and "1" are
    // all refused. Older versions pass and are read by the same code, which means a key added
    // later must have a usable default.
    if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()) || version.toDouble() < 1)
        fail(QStringLiteral("the template has no valid version"));
    if (version.toInt() > kTemplateVersion)
        fail(QStringLiteral("the template was written by a newer version (%1)").arg(version.toInt()));

    ReportTemplate tpl;
    tpl.title = text(root, "title", QStringLiteral("report"));
    // A missing page gives an empty object, so the size and margins the template starts with stay
    // in force.
    const QJsonObject page = root.value(QStringLiteral("page")).toObject();
    tpl.pageWidth = number(page, "width", tpl.pageWidth, 10, kMaxPage, QStringLiteral("page"));
    tpl.pageHeight = number(page, "height", tpl.pageHeight, 10, kMaxPage, QStringLiteral("page"));
    const QJsonValue margins = page.value(QStringLiteral("margins"));
    if (margins.isArray()) {
        const QJsonArray m = margins.toArray();
        if (m.size() != 4)
            fail(QStringLiteral("page: \"margins\" needs four numbers"));
        double* targets[] = {&tpl.marginLeft, &tpl.marginTop, &tpl.marginRight, &tpl.marginBottom};
        for (int i = 0; i < 4; ++i) {
            if (!m[i].isDouble() || !std::isfinite(m[i].toDouble()) || m[i].toDouble() < 0)
                fail(QStringLiteral("page: a margin is not a number"));
            *targets[i] = m[i].toDouble();
        }
    }
    // Checked even when no margins were given, because a small page may leave no room for the
    // initial ones. It also keeps the upper limit for band heights above zero.
    if (tpl.marginLeft + tpl.marginRight >= tpl.pageWidth || tpl.marginTop + tpl.marginBottom >= tpl.pageHeight)
        fail(QStringLiteral("page: the margins leave no room"));

    const QJsonValue bands = root.value(QStringLiteral("bands"));
    if (!bands.isArray())
        fail(QStringLiteral("the template has no bands"));
    int index = 0;
    for (const QJsonValue& v : bands.toArray()) {
        // Counted from 1 for the messages, and raised before the checks so that an error names the
        // band it is in.
        const QString where = QStringLiteral("band %1").arg(++index);
        if (!v.isObject())
            fail(QStringLiteral("%1 is not an object").arg(where));
        const QJsonObject o = v.toObject();
        Band b;
        const QString kind = text(o, "kind", where);
        bool known = false;
        for (const KindName& n : kBandNames) {
            if (kind == QLatin1String(n.name)) {
                b.kind = n.kind;
                known = true;
            }
        }
        if (!known)
            fail(QStringLiteral("%1: unknown band kind \"%2\"").arg(where, kind));
        // A band may be at most as high as the space between the margins: a page 297 high with
        // margins of 10 above and below allows 277. The margins must therefore be read first.
        b.height = number(o, "height", b.height, 0, tpl.pageHeight - tpl.marginTop - tpl.marginBottom, where);
        b.pipeline = text(o, "pipeline", where);
        b.groupField = text(o, "groupField", where);
        // The key is tested first because flag would give false for a missing one and override the
        // band's initial value.
        if (o.contains(QStringLiteral("pageSet")))
            b.pageSet = flag(o, "pageSet", where);
        b.newPage = flag(o, "newPage", where);
        b.visibleWhen = text(o, "visibleWhen", where);
        // Only master and detail bands must name a pipeline; the other kinds may leave it empty.
        if ((b.kind == BandKind::Master || b.kind == BandKind::Detail) && b.pipeline.isEmpty())
            fail(QStringLiteral("%1: a data band names its pipeline").arg(where));
        if ((b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter) && b.groupField.isEmpty())
            fail(QStringLiteral("%1: a group band names the field it groups by").arg(where));
        const QJsonValue elements = o.value(QStringLiteral("elements"));
        // A missing list counts as empty, as toArray on an undefined value gives no entries. The
        // same holds for parameters below, whereas bands must be present, though the list may be
        // empty.
        if (!elements.isUndefined() && !elements.isArray())
            fail(QStringLiteral("%1: \"elements\" is not a list").arg(where));
        int e = 0;
        for (const QJsonValue& ev : elements.toArray()) {
            const QString at = QStringLiteral("%1, element %2").arg(where).arg(++e);
            if (!ev.isObject())
                fail(QStringLiteral("%1 is not an object").arg(at));
            b.elements.push_back(elementFrom(ev.toObject(), at));
        }
        tpl.bands.push_back(std::move(b));
    }
    const QJsonValue parameters = root.value(QStringLiteral("parameters"));
    if (!parameters.isUndefined() && !parameters.isArray())
        fail(QStringLiteral("\"parameters\" is not a list"));
    index = 0;
    for (const QJsonValue& v : parameters.toArray()) {
        const QString where = QStringLiteral("parameter %1").arg(++index);
        if (!v.isObject())
            fail(QStringLiteral("%1 is not an object").arg(where));
        const QJsonObject o = v.toObject();
        Parameter p;
        p.name = text(o, "name", where);
        // Static, so the pattern is compiled once. It allows ASCII letters, digits and underscores
        // with no digit in front: qty_2 passes, while 2nd and an empty or missing name fail.
        static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!identifier.match(p.name).hasMatch())
            fail(QStringLiteral("%1: \"%2\" is not a name").arg(where, p.name));
        // Compared without regard to case, so From and from cannot stand side by side. Each new
        // name is held against those already taken, which is enough to find every pair.
        for (const Parameter& other : tpl.parameters)
            if (other.name.compare(p.name, Qt::CaseInsensitive) == 0)
                fail(QStringLiteral("%1: \"%2\" is named twice").arg(where, p.name));
        p.caption = text(o, "caption", where);
        const QString kind = text(o, "kind", where);
        if (kind == QLatin1String("number"))
            p.kind = Parameter::Kind::Number;
        else if (kind == QLatin1String("date"))
            p.kind = Parameter::Kind::Date;
        else if (!kind.isEmpty() && kind != QLatin1String("text"))
            fail(QStringLiteral("%1: unknown kind \"%2\"").arg(where, kind));
        // Kept as the text in the file for every kind; it is not checked here against number or
        // date.
        p.defaultValue = text(o, "default", where);
        tpl.parameters.push_back(std::move(p));
    }
    return tpl;
}

// Raises TemplateError both for a file that cannot be read and for one with bad content, each with
// the path in front, so callers have one error type to catch.
ReportTemplate loadTemplate(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    constexpr qint64 kMaxTemplate = 64 * 1024 * 1024;
    // Checked before reading, since readAll would take the whole file into memory. The limit is 64
    // MiB, and a file of exactly that size still passes.
    if (file.size() > kMaxTemplate)
        fail(QStringLiteral("%1: the file is too large for a report template").arg(path));
    try {
        return fromJson(file.readAll());
    } catch (const TemplateError& error) {
        // Raises the parser's message again with the path added. As fail does not return, the
        // function needs no return after the catch.
        fail(QStringLiteral("%1: %2").arg(path, QString::fromStdString(error.what())));
    }
}

// QSaveFile writes to a temporary file and puts it in place of the target only at commit, so a
// failed save leaves an existing template as it was. The conditions run in order and stop at the
// first failure: after a failed write commit is not called, and the temporary file is discarded
// with the object.
void saveTemplate(const ReportTemplate& tpl, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toJson(tpl)) < 0 || !file.commit())
        fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
}

} // namespace report
