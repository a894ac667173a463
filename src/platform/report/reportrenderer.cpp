#include "reportrenderer.h"

#include "pdftextmap.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <zint.h>

namespace report {

namespace {

enum class Scope { Report, Page, Group };

struct Accumulator {
    double sum = 0;
    double count = 0;
    double min = std::numeric_limits<double>::quiet_NaN();
    double max = std::numeric_limits<double>::quiet_NaN();

    void add(double v)
    {
        sum += v;
        ++count;
        min = std::isnan(min) ? v : std::min(min, v);
        max = std::isnan(max) ? v : std::max(max, v);
    }
    double value(Expression::Aggregate kind) const
    {
        switch (kind) {
        case Expression::Aggregate::Sum:
            return sum;
        case Expression::Aggregate::Avg:
            return count == 0 ? 0 : sum / count;
        case Expression::Aggregate::Min:
            return std::isnan(min) ? 0 : min;
        case Expression::Aggregate::Max:
            return std::isnan(max) ? 0 : max;
        case Expression::Aggregate::Count:
            return count;
        case Expression::Aggregate::None:
            break;
        }
        return 0;
    }
};

// An expression of the template with the running totals of its aggregates.
struct CompiledExpression {
    std::unique_ptr<Expression> expression;
    std::vector<Accumulator> accumulators; // one per aggregate of the expression

    explicit operator bool() const { return bool(expression); }
    void reset() { std::fill(accumulators.begin(), accumulators.end(), Accumulator{}); }
    QVariant evaluate(int page, int pages) const
    {
        std::vector<double> values;
        values.reserve(accumulators.size());
        const auto& uses = expression->aggregates();
        for (size_t i = 0; i < uses.size(); ++i)
            values.push_back(accumulators[i].value(uses[i].kind));
        return expression->evaluate(Expression::Values{page, pages, &values});
    }
};

struct CompiledElement {
    const Element* element = nullptr;
    Pipeline* source = nullptr; // Field, Image and Barcode from a field
    int column = -1;
    CompiledExpression value;   // Expression, Barcode from an expression
    CompiledExpression visible;
    CompiledExpression highlight;
    QImage fileImage;
    bool measures = false; // wraps: its height depends on its text
};

struct CompiledBand {
    const Band* band = nullptr;
    Scope scope = Scope::Report;
    Pipeline* source = nullptr; // data bands
    Pipeline* groupSource = nullptr;
    int groupColumn = -1;
    CompiledExpression visible;
    std::vector<CompiledElement> elements;
    bool stretches = false; // an element wraps: the band's height depends on its texts
    bool runs = false;      // an expression reads the page or a running total: laid out anew on its page
};

} // namespace

struct ReportRenderer::Compiled {
    std::vector<CompiledBand> bands;
    CompiledBand* title = nullptr;
    CompiledBand* pageHeader = nullptr;
    CompiledBand* pageFooter = nullptr;
    CompiledBand* summary = nullptr;
    CompiledBand* master = nullptr;
    CompiledBand* detail = nullptr;
    std::vector<CompiledBand*> details; // every detail band, printed one after the other per master row
    std::vector<CompiledBand*> groupHeaders;
    std::vector<CompiledBand*> groupFooters; // parallel to groupHeaders, null where none
    bool usesPages = false;
};

ReportRenderer::ReportRenderer(const ReportTemplate& tpl, const PipelineSet& pipelines, QString baseDir)
    : m_template(tpl), m_pipelines(pipelines), m_baseDir(std::move(baseDir))
{
}

ReportRenderer::~ReportRenderer() = default;

QSizeF ReportRenderer::pageSize() const
{
    return {m_template.pageWidth, m_template.pageHeight};
}

void ReportRenderer::compile()
{
    if (m_compiled)
        return;
    auto compiled = std::make_unique<Compiled>();
    auto pipeline = [this](const QString& name) -> Pipeline* {
        Pipeline* p = m_pipelines.find(name);
        if (!p)
            throw TemplateError(QStringLiteral("unknown pipeline \"%1\"").arg(name).toStdString());
        return p;
    };
    compiled->bands.reserve(m_template.bands.size());
    for (const Band& band : m_template.bands) {
        CompiledBand cb;
        cb.band = &band;
        switch (band.kind) {
        case BandKind::PageHeader:
        case BandKind::PageFooter:
            cb.scope = Scope::Page;
            break;
        case BandKind::GroupHeader:
        case BandKind::GroupFooter:
            cb.scope = Scope::Group;
            break;
        default:
            cb.scope = Scope::Report;
        }
        if (!band.pipeline.isEmpty())
            cb.source = pipeline(band.pipeline);
        auto expression = [&](const QString& text, CompiledExpression& into) {
            if (text.trimmed().isEmpty())
                return;
            into.expression = std::make_unique<Expression>(Expression::parse(text));
            into.expression->bind(pipeline);
            into.accumulators.resize(into.expression->aggregates().size());
            compiled->usesPages = compiled->usesPages || into.expression->usesPages();
        };
        expression(band.visibleWhen, cb.visible);
        cb.runs = cb.visible && cb.visible.expression->runs();
        for (const Element& e : band.elements) {
            CompiledElement ce;
            ce.element = &e;
            const bool fromField = e.kind == ElementKind::Field ||
                                   ((e.kind == ElementKind::Image || e.kind == ElementKind::Barcode) && !e.field.isEmpty());
            if (fromField) {
                ce.source = pipeline(e.pipeline);
                ce.column = ce.source->fieldIndex(e.field);
                if (ce.column < 0)
                    throw TemplateError(QStringLiteral("the pipeline \"%1\" has no field \"%2\"")
                                            .arg(e.pipeline, e.field)
                                            .toStdString());
            } else if (e.kind == ElementKind::Expression || e.kind == ElementKind::Barcode) {
                expression(e.text, ce.value);
            } else if (e.kind == ElementKind::Image && !e.file.isEmpty()) {
                const QString path = QFileInfo(e.file).isRelative() && !m_baseDir.isEmpty()
                                         ? QDir(m_baseDir).filePath(e.file)
                                         : e.file;
                ce.fileImage = QImage(path); // a missing picture prints as an empty frame
            }
            expression(e.visibleWhen, ce.visible);
            expression(e.highlightWhen, ce.highlight);
            for (const CompiledExpression* x : {&ce.value, &ce.visible, &ce.highlight})
                cb.runs = cb.runs || (*x && x->expression->runs());
            ce.measures = e.wrap && (e.kind == ElementKind::Text || e.kind == ElementKind::Field ||
                                     e.kind == ElementKind::Expression);
            cb.stretches = cb.stretches || ce.measures;
            cb.elements.push_back(std::move(ce));
        }
        compiled->bands.push_back(std::move(cb));
    }
    for (CompiledBand& cb : compiled->bands) {
        switch (cb.band->kind) {
        case BandKind::Title:
            compiled->title = compiled->title ? compiled->title : &cb;
            break;
        case BandKind::PageHeader:
            compiled->pageHeader = compiled->pageHeader ? compiled->pageHeader : &cb;
            break;
        case BandKind::PageFooter:
            compiled->pageFooter = compiled->pageFooter ? compiled->pageFooter : &cb;
            break;
        case BandKind::Summary:
            compiled->summary = compiled->summary ? compiled->summary : &cb;
            break;
        case BandKind::Master:
            compiled->master = compiled->master ? compiled->master : &cb;
            break;
        case BandKind::Detail:
            compiled->detail = compiled->detail ? compiled->detail : &cb;
            compiled->details.push_back(&cb);
            break;
        case BandKind::GroupHeader:
            compiled->groupHeaders.push_back(&cb);
            break;
        case BandKind::GroupFooter:
            break;
        }
    }
    // a group's footer is the footer band of the same field; the field belongs to the driving band
    CompiledBand* driving = compiled->master ? compiled->master : compiled->detail;
    auto groupColumn = [&](CompiledBand& cb) {
        QString field = cb.band->groupField;
        Pipeline* source = driving ? driving->source : nullptr;
        if (const int dot = field.indexOf(QLatin1Char('.')); dot > 0) {
            source = pipeline(field.left(dot));
            field = field.mid(dot + 1);
        }
        if (!source || (cb.groupColumn = source->fieldIndex(field)) < 0)
            throw TemplateError(QStringLiteral("the group field \"%1\" is not a field of the report's rows")
                                    .arg(cb.band->groupField)
                                    .toStdString());
        cb.groupSource = source;
    };
    for (CompiledBand* header : compiled->groupHeaders) {
        groupColumn(*header);
        CompiledBand* footer = nullptr;
        for (CompiledBand& cb : compiled->bands)
            if (cb.band->kind == BandKind::GroupFooter &&
                cb.band->groupField.compare(header->band->groupField, Qt::CaseInsensitive) == 0)
                footer = &cb;
        compiled->groupFooters.push_back(footer);
    }
    for (CompiledBand& cb : compiled->bands) {
        if (cb.band->kind != BandKind::GroupFooter)
            continue;
        const bool matched = std::find(compiled->groupFooters.begin(), compiled->groupFooters.end(), &cb) !=
                             compiled->groupFooters.end();
        if (!matched) {
            // a footer without a header still breaks on its field
            groupColumn(cb);
            compiled->groupHeaders.push_back(nullptr);
            compiled->groupFooters.push_back(&cb);
        }
    }
    m_compiled = std::move(compiled);
}

namespace {

// A band laid out: its items from the band's top and the height it takes.
struct BuiltBand {
    std::vector<PageItem> items;
    double height = 0;
};

// The device texts are measured on for wrapping: 300 dots per inch, as the PDF is written, so the
// lines break where they print.
const QPaintDevice& measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(qRound(300 / 0.0254));
        image.setDotsPerMeterY(qRound(300 / 0.0254));
        return image;
    }();
    return device;
}

// The lines a text breaks into at a width in millimetres (Chinese breaks between characters,
// Latin at spaces; a line break of the text always breaks), and the height they take.
} // namespace

QString ReportRenderer::wrapText(const QString& text, const QFont& font, double widthMm, double& heightMm)
{
    const QPaintDevice& device = measuringDevice();
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    // the metrics of the last font measured (a report measures a few fonts many times)
    static QFont lastFont;
    static std::optional<QFontMetricsF> lastMetrics;
    if (!lastMetrics || !(font == lastFont)) {
        lastFont = font;
        lastMetrics.emplace(font, &device);
    }
    const QFontMetricsF& metrics = *lastMetrics;
    // a little room, so a line measured to fit fits on every device
    const double width = std::max(1.0, widthMm * dotsPerMm * 0.97);
    if (!text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= width) {
        heightMm = metrics.lineSpacing() / dotsPerMm; // one line, as it is
        return text;
    }
    QString source = text;
    source.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(source, font, &device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString part = source.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines << QString();
    heightMm = lines.size() * metrics.lineSpacing() / dotsPerMm;
    return lines.join(QLatin1Char('\n'));
}

namespace {

// The fonts of a report's elements, each made once (and once more for its highlight); equal fonts
// share one entry, so that a painter changes its font only where the font changes.
class FontCache {
public:
    explicit FontCache(QString face) : m_face(std::move(face)) {}

    int index(const Element& e, bool highlighted)
    {
        const quintptr key = quintptr(&e) | quintptr(highlighted ? 1 : 0);
        if (const auto it = m_index.constFind(key); it != m_index.cend())
            return it.value();
        const QFont font = ReportRenderer::elementFont(e, m_face, highlighted);
        int at = int(std::find(m_distinct.begin(), m_distinct.end(), font) - m_distinct.begin());
        if (at == int(m_distinct.size()))
            m_distinct.push_back(font);
        m_index.insert(key, at);
        return at;
    }
    // valid until the next font is made
    const QFont& font(int index) const { return m_distinct[size_t(index)]; }
    const QFont& font(const Element& e, bool highlighted) { return font(index(e, highlighted)); }

private:
    QString m_face;
    QHash<quintptr, int> m_index; // element (with its highlight in the low bit) to its font
    std::vector<QFont> m_distinct;
};

class Layout {
public:
    // pages: the page count the page-count expressions print; the sink takes each page with its
    // number within the page set
    // counting: only the pages are counted, so a band whose height is its own is not laid out
    Layout(const ReportTemplate& tpl, std::vector<CompiledBand>& bands, int pages,
           std::function<void(Page&&, int)> sink, bool counting = false)
        : m_tpl(tpl), m_bands(bands), m_pages(pages), m_sink(std::move(sink)), m_fonts(ReportRenderer::languageFace()),
          m_counting(counting)
    {
    }

    void startPage(CompiledBand* header, CompiledBand* footer)
    {
        ++m_page;
        m_current = Page{};
        m_y = m_tpl.marginTop;
        m_limit = m_tpl.pageHeight - m_tpl.marginBottom - (footer ? footer->band->height : 0);
        for (CompiledBand& cb : m_bands)
            if (cb.scope == Scope::Page)
                reset(cb);
        m_rowsOnPage = 0;
        if (header)
            put(*header);
    }

    void finishPage(CompiledBand* footer)
    {
        if (footer) {
            m_y = m_tpl.pageHeight - m_tpl.marginBottom - footer->band->height;
            put(*footer);
        }
        m_sink(std::move(m_current), m_page);
    }

    // Ends the page when anything stands on it (a group that starts on a page of its own).
    void breakPage(CompiledBand* header, CompiledBand* footer)
    {
        if (m_rowsOnPage == 0)
            return;
        finishPage(footer);
        startPage(header, footer);
    }

    // Places a band, starting a new page first when it does not fit; printed runs once the band's
    // page is known, before the band is laid out (the rows it adds to the sums belong to the page
    // they print on). A band whose condition is false prints nothing and runs nothing.
    void place(CompiledBand& cb, CompiledBand* header, CompiledBand* footer, const std::function<void()>& printed = {})
    {
        if (cb.visible && !Expression::isTrue(cb.visible.evaluate(m_page, m_pages)))
            return;
        // a stretching band is measured by laying it out; that layout is kept unless it reads the
        // page or a running total, which the page break and the row's own sums may change
        std::optional<BuiltBand> built;
        if (cb.stretches)
            built = build(cb);
        const double height = built ? built->height : cb.band->height;
        if (m_y + height > m_limit + 1e-9 && m_rowsOnPage > 0) {
            finishPage(footer);
            startPage(header, footer);
        }
        if (printed)
            printed();
        if (!built || cb.runs)
            put(cb);
        else
            put(std::move(*built));
        ++m_rowsOnPage;
    }

    void reset(CompiledBand& cb)
    {
        cb.visible.reset();
        for (CompiledElement& ce : cb.elements) {
            ce.value.reset();
            ce.visible.reset();
            ce.highlight.reset();
        }
    }

    // A row of the pipeline was printed: every aggregate fed by that pipeline takes it.
    void accumulate(Pipeline* printed, Pipeline* driving)
    {
        auto feed = [&](CompiledExpression& ce) {
            if (!ce)
                return;
            const auto& uses = ce.expression->aggregates();
            for (size_t i = 0; i < uses.size(); ++i) {
                const Expression::AggregateUse& use = uses[i];
                const bool feeds = use.pipeline.isEmpty()
                                       ? printed == driving
                                       : printed && use.pipeline.compare(printed->name(), Qt::CaseInsensitive) == 0;
                if (feeds)
                    ce.accumulators[i].add(use.kind == Expression::Aggregate::Count ? 1 : ce.expression->argument(use));
            }
        };
        for (CompiledBand& cb : m_bands) {
            feed(cb.visible);
            for (CompiledElement& ce : cb.elements) {
                feed(ce.value);
                feed(ce.visible);
                feed(ce.highlight);
            }
        }
    }

private:
    void put(CompiledBand& cb)
    {
        if (m_counting && !cb.stretches) {
            m_y += cb.band->height;
            return;
        }
        put(build(cb));
    }

    void put(BuiltBand&& built)
    {
        if (m_counting) {
            m_y += built.height; // the page is only counted
            return;
        }
        const QPointF at(m_tpl.marginLeft, m_y);
        for (PageItem& item : built.items) {
            item.rect.translate(at);
            m_current.items.push_back(std::move(item));
        }
        m_y += built.height;
    }

    BuiltBand build(CompiledBand& cb) const
    {
        BuiltBand out;
        out.items.reserve(cb.elements.size());
        // the growth of stretching elements and the bottoms they grew from
        std::vector<std::pair<double, double>> grown; // (original bottom, growth + shift)
        double deepest = cb.band->height;
        for (const CompiledElement& ce : cb.elements) {
            const Element& e = *ce.element;
            if (ce.visible && !Expression::isTrue(ce.visible.evaluate(m_page, m_pages)))
                continue;
            PageItem item;
            item.element = &e;
            item.rect = e.rect;
            // a page that is only counted needs the texts that set a height, and nothing else
            const bool shown = !m_counting || ce.measures;
            switch (e.kind) {
            case ElementKind::Text:
                item.text = e.text;
                break;
            case ElementKind::Field:
                if (!shown)
                    break;
                if (e.format.kind == DisplayFormat::Kind::None) {
                    item.text = ce.source->text(ce.column);
                } else {
                    std::optional<QString> text = e.format.formatted(ce.source->value(ce.column));
                    item.text = text ? *std::move(text) : ce.source->text(ce.column);
                }
                break;
            case ElementKind::Expression: {
                if (!shown)
                    break;
                const QVariant value = ce.value.evaluate(m_page, m_pages);
                std::optional<QString> text = e.format.formatted(value);
                item.text = text ? *std::move(text) : Expression::toText(value);
                break;
            }
            case ElementKind::Barcode:
                if (!shown)
                    break;
                item.text = ce.source ? ce.source->text(ce.column).trimmed()
                                      : ce.value ? Expression::toText(ce.value.evaluate(m_page, m_pages)) : QString();
                break;
            case ElementKind::Image:
                if (!shown)
                    break;
                if (ce.source) {
                    const QVariant v = ce.source->value(ce.column);
                    if (v.typeId() == QMetaType::QByteArray)
                        item.image = QImage::fromData(v.toByteArray());
                } else {
                    item.image = ce.fileImage;
                }
                break;
            case ElementKind::Line:
            case ElementKind::Box:
                break;
            }
            item.highlighted = shown && ce.highlight && Expression::isTrue(ce.highlight.evaluate(m_page, m_pages));
            if (cb.stretches) {
                // what lies below a grown element moves down with it
                double shift = 0;
                for (const auto& [bottom, by] : grown)
                    if (e.rect.top() >= bottom - 1e-6)
                        shift = std::max(shift, by);
                item.rect.translate(0, shift);
                if (ce.measures) {
                    double needed = 0;
                    item.text = ReportRenderer::wrapText(item.text, m_fonts.font(e, item.highlighted), e.rect.width(), needed);
                    const double growth = std::max(0.0, needed - e.rect.height());
                    item.rect.setHeight(e.rect.height() + growth);
                    if (growth > 0)
                        grown.emplace_back(e.rect.bottom(), shift + growth);
                }
                deepest = std::max(deepest, cb.band->height + (item.rect.bottom() - e.rect.bottom()));
            }
            out.items.push_back(std::move(item));
        }
        out.height = deepest;
        return out;
    }

    const ReportTemplate& m_tpl;
    std::vector<CompiledBand>& m_bands;
    int m_pages;
    std::function<void(Page&&, int)> m_sink;
    mutable FontCache m_fonts;
    bool m_counting = false;
    Page m_current;
    int m_page = 0;
    double m_y = 0;
    double m_limit = 0;
    int m_rowsOnPage = 0;
};

QVariant groupKey(const CompiledBand* cb)
{
    return cb->groupSource->value(cb->groupColumn);
}

} // namespace

namespace {

// Puts every pipeline back on the row it stood on, the driving one first (the pipelines that
// follow it take their rows anew when it moves).
class PositionGuard {
public:
    PositionGuard(const PipelineSet& pipelines, Pipeline* driving)
    {
        if (driving)
            m_rows.emplace_back(driving, driving->currentRow());
        for (Pipeline* p : pipelines.all())
            if (p != driving)
                m_rows.emplace_back(p, p->currentRow());
    }
    ~PositionGuard()
    {
        for (const auto& [pipeline, row] : m_rows)
            if (row >= 0 && pipeline->currentRow() != row)
                pipeline->moveTo(row);
    }
    PositionGuard(const PositionGuard&) = delete;
    PositionGuard& operator=(const PositionGuard&) = delete;

private:
    std::vector<std::pair<Pipeline*, int>> m_rows;
};

} // namespace

int ReportRenderer::layout(const std::function<void(Page&&, int)>& sink)
{
    compile();
    Compiled& c = *m_compiled;
    CompiledBand* driving = c.master ? c.master : c.detail;
    const PositionGuard positions(m_pipelines, driving ? driving->source : nullptr);

    // single-row pipelines (the firm, the user) stand on their first row
    for (Pipeline* p : m_pipelines.all())
        if ((!driving || p != driving->source) && (!c.detail || p != c.detail->source) && p->hasRow(0))
            p->moveTo(0);

    // the rows the driving band prints: a master band prints the documents chosen, when any;
    // all rows are read as the layout reaches them, so rows still arriving do not hold it up
    std::vector<std::vector<int>> sets;
    bool allRows = false;
    if (driving) {
        std::vector<int> rows;
        if (c.master && !driving->source->chosenRows().empty()) {
            for (int r : driving->source->chosenRows())
                if (driving->source->hasRow(r))
                    rows.push_back(r);
        } else if (c.master && c.master->band->pageSet) {
            for (int r = 0; driving->source->hasRow(r); ++r)
                rows.push_back(r);
        } else {
            allRows = true;
        }
        // a master band with page sets prints every document on its own pages
        if (c.master && c.master->band->pageSet && rows.size() > 1) {
            for (int r : rows)
                sets.push_back({r});
        } else {
            sets.push_back(std::move(rows));
        }
    } else {
        sets.emplace_back();
    }

    int printed = 0;
    for (const std::vector<int>& set : sets) {
        const std::vector<int>* rows = allRows ? nullptr : &set;
        // the page count, when an expression prints it, comes from a first pass that keeps nothing;
        // the first page alone is laid out without it (pages prints empty there)
        int pages = m_firstPageOnly ? -1 : 0;
        if (c.usesPages && !m_firstPageOnly)
            pages = layoutRows(rows, 0, [](Page&&, int) {}, true);
        printed += layoutRows(rows, pages, [&](Page&& page, int number) { sink(std::move(page), printed + number); });
    }
    return printed;
}

namespace {

struct FirstPageLaidOut {};

} // namespace

Page ReportRenderer::firstPage()
{
    Page first;
    m_firstPageOnly = true;
    try {
        layout([&first](Page&& page, int) {
            first = std::move(page);
            throw FirstPageLaidOut{};
        });
    } catch (const FirstPageLaidOut&) {
    } catch (...) {
        m_firstPageOnly = false;
        throw;
    }
    m_firstPageOnly = false;
    return first;
}

int ReportRenderer::layoutRows(const std::vector<int>* rows, int pages, const std::function<void(Page&&, int)>& sink,
                               bool counting)
{
    Compiled& c = *m_compiled;
    CompiledBand* driving = c.master ? c.master : c.detail;

    int pageNumber = 0;
    auto numbered = [&](Page&& page, int number) {
        pageNumber = number;
        sink(std::move(page), number);
    };
    Layout out(m_template, c.bands, pages, numbered, counting);
    for (CompiledBand& cb : c.bands)
        out.reset(cb);
    out.startPage(c.pageHeader, c.pageFooter);
    if (c.title)
        out.place(*c.title, c.pageHeader, c.pageFooter);

    if (driving) {
        Pipeline* source = driving->source;
        const size_t groups = c.groupHeaders.size();
        std::vector<QVariant> keys(groups);
        auto groupBand = [&](size_t g) { return c.groupHeaders[g] ? c.groupHeaders[g] : c.groupFooters[g]; };
        // rows: the rows chosen; null: every row of the driving pipeline, as far as it has them
        auto has = [&](size_t i) { return rows ? i < rows->size() : source->hasRow(int(i)); };
        auto rowAt = [&](size_t i) { return rows ? (*rows)[i] : int(i); };
        int last = -1;
        for (size_t i = 0; has(i); ++i) {
            const int r = rowAt(i);
            last = r;
            source->moveTo(r);
            // the outermost group whose key changed breaks it and every group inside it
            size_t broken = groups;
            for (size_t g = 0; g < groups; ++g) {
                const QVariant key = groupKey(groupBand(g));
                if (i == 0 || key != keys[g]) {
                    broken = g;
                    break;
                }
            }
            if (broken < groups) {
                if (i > 0) {
                    // footers print with the rows of the group that ends: step back to its last row
                    source->moveTo(rowAt(i - 1));
                    for (size_t g = groups; g-- > broken;)
                        if (c.groupFooters[g])
                            out.place(*c.groupFooters[g], c.pageHeader, c.pageFooter);
                    source->moveTo(r);
                }
                for (size_t g = broken; g < groups; ++g) {
                    keys[g] = groupKey(groupBand(g));
                    if (c.groupFooters[g])
                        out.reset(*c.groupFooters[g]);
                    if (c.groupHeaders[g]) {
                        out.reset(*c.groupHeaders[g]);
                        if (i > 0 && c.groupHeaders[g]->band->newPage)
                            out.breakPage(c.pageHeader, c.pageFooter);
                        out.place(*c.groupHeaders[g], c.pageHeader, c.pageFooter);
                    }
                }
            }
            out.place(*driving, c.pageHeader, c.pageFooter, [&] { out.accumulate(source, source); });
            if (c.master) {
                for (CompiledBand* detail : c.details) {
                    Pipeline* lines = detail->source;
                    if (lines->rowsHolder() == source->rowsHolder()) {
                        // the lines are the header's own row
                        out.place(*detail, c.pageHeader, c.pageFooter, [&] { out.accumulate(lines, source); });
                        continue;
                    }
                    lines->follow();
                    const int count = lines->rowCount();
                    for (int l = 0; l < count; ++l) {
                        lines->moveTo(l);
                        out.place(*detail, c.pageHeader, c.pageFooter, [&] { out.accumulate(lines, source); });
                    }
                }
            }
        }
        if (last >= 0) {
            source->moveTo(last);
            for (size_t g = groups; g-- > 0;)
                if (c.groupFooters[g])
                    out.place(*c.groupFooters[g], c.pageHeader, c.pageFooter);
        }
    }
    if (c.summary)
        out.place(*c.summary, c.pageHeader, c.pageFooter);
    out.finishPage(c.pageFooter);
    return pageNumber;
}

int ReportRenderer::pageCount()
{
    return layout([](Page&&, int) {});
}

std::vector<Page> ReportRenderer::pages()
{
    std::vector<Page> out;
    layout([&out](Page&& page, int) { out.push_back(std::move(page)); });
    return out;
}

QFont ReportRenderer::elementFont(const Element& e, const QString& face, bool highlighted)
{
    QFont font = !e.fontFamily.isEmpty() ? QFont(e.fontFamily) : face.isEmpty() ? QFont() : QFont(face);
    font.setPointSizeF(e.fontSize);
    // shaping gives the CJK faces' digits glyphs the PDF's text map cannot name back
    // (PO2025001 would copy as "PO"); Chinese and Latin need no shaping
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setBold(e.bold || (highlighted && e.highlightBold));
    font.setItalic(e.italic);
    return font;
}

namespace {

// A barcode of the value filling the rectangle (a QR code square in its middle); a value the
// symbology cannot hold prints nothing.
void paintBarcode(QPainter& painter, const Element& e, const QRectF& r, const QString& value, const QColor& colour)
{
    if (value.isEmpty() || r.isEmpty())
        return;
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol)
        return;
    symbol->symbology = e.barcode == BarcodeKind::QR ? BARCODE_QRCODE : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    bool ascii = true;
    for (QChar c : value)
        ascii = ascii && c.unicode() < 128;
    if (e.barcode == BarcodeKind::QR && !ascii)
        symbol->eci = 26; // UTF-8, so Chinese reads back as written
    const QByteArray data = value.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer_Vector(symbol, reinterpret_cast<const unsigned char*>(data.constData()),
                                                         int(data.size()), 0);
    if (result < ZINT_ERROR && symbol->vector && symbol->vector->width > 0 && symbol->vector->height > 0) {
        const zint_vector& v = *symbol->vector;
        double sx = r.width() / v.width, sy = r.height() / v.height;
        QPointF origin = r.topLeft();
        if (e.barcode == BarcodeKind::QR) {
            sx = sy = std::min(sx, sy);
            origin += QPointF((r.width() - v.width * sx) / 2, (r.height() - v.height * sy) / 2);
        }
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        for (const zint_vector_rect* rect = v.rectangles; rect; rect = rect->next)
            if (rect->colour == -1 || rect->colour == 7)
                painter.drawRect(QRectF(origin.x() + rect->x * sx, origin.y() + rect->y * sy, rect->width * sx,
                                        rect->height * sy));
        painter.restore();
    }
    ZBarcode_Delete(symbol);
}

} // namespace

namespace {

// What a painter holds from the elements painted before, so that a page of cells in one font and
// colour sets them once rather than per cell.
struct PainterState {
    explicit PainterState(QString face) : fonts(std::move(face)) {}
    FontCache fonts;
    int font = -1;        // the font the painter holds, by its index in fonts; -1: another
    QColor pen;
    bool penIsColour = false; // the painter's pen is the plain pen of that colour
};

// state: what the painter holds, kept up to date; null: nothing is known and everything is set.
void paintOne(QPainter& painter, const Element& e, const QRectF& r, const QString& text, const QImage& image,
              bool highlighted, double dotsPerMm, PainterState* state)
{
    auto framePen = [&] {
        QPen pen(e.color);
        pen.setWidthF(std::max(e.lineWidth * dotsPerMm, 0.5));
        if (state)
            state->penIsColour = false;
        return pen;
    };
    auto frame = [&] {
        if (!e.frame)
            return;
        painter.setPen(framePen());
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
    };
    const QColor background = highlighted && e.highlightBackground.isValid() ? e.highlightBackground : e.background;
    if (background.isValid() && e.kind != ElementKind::Line)
        painter.fillRect(r, background);
    switch (e.kind) {
    case ElementKind::Text:
    case ElementKind::Field:
    case ElementKind::Expression: {
        const QColor& colour = highlighted ? e.highlightColor : e.color;
        if (state) {
            const int font = state->fonts.index(e, highlighted);
            if (font != state->font) {
                painter.setFont(state->fonts.font(font));
                state->font = font;
            }
            if (!state->penIsColour || state->pen != colour) {
                painter.setPen(colour);
                state->pen = colour;
                state->penIsColour = true;
            }
        } else {
            painter.setFont(ReportRenderer::elementFont(e, ReportRenderer::languageFace(), highlighted));
            painter.setPen(colour);
        }
        // wrapped texts come broken into lines that fit; nothing else prints past its frame
        painter.drawText(r, int(e.alignment) | (e.wrap ? int(Qt::TextDontClip) : 0), text);
        frame();
        break;
    }
    case ElementKind::Line:
        painter.setPen(framePen());
        painter.drawLine(r.topLeft(), r.bottomRight());
        break;
    case ElementKind::Box:
        painter.setPen(framePen());
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        break;
    case ElementKind::Barcode:
        paintBarcode(painter, e, r, text, highlighted ? e.highlightColor : e.color);
        frame();
        break;
    case ElementKind::Image:
        if (!image.isNull()) {
            QSizeF size = image.size();
            size.scale(r.size(), Qt::KeepAspectRatio);
            const QRectF target(r.x() + (r.width() - size.width()) / 2, r.y() + (r.height() - size.height()) / 2,
                                size.width(), size.height());
            painter.drawImage(target, image);
        }
        frame();
        break;
    }
}

} // namespace

void ReportRenderer::paintElement(QPainter& painter, const Element& e, const QRectF& r, const QString& text,
                                  const QImage& image, bool highlighted, double dotsPerMm)
{
    paintOne(painter, e, r, text, image, highlighted, dotsPerMm, nullptr);
}

void ReportRenderer::paintPage(QPainter& painter, const Page& page, double dotsPerMm) const
{
    PainterState state(languageFace());
    for (const PageItem& item : page.items) {
        const QRectF r(item.rect.x() * dotsPerMm, item.rect.y() * dotsPerMm, item.rect.width() * dotsPerMm,
                       item.rect.height() * dotsPerMm);
        paintOne(painter, *item.element, r, item.text, item.image, item.highlighted, dotsPerMm, &state);
    }
}

void ReportRenderer::paintAll(QPagedPaintDevice& device, QPainter& painter)
{
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    bool first = true;
    layout([&](Page&& page, int) {
        if (!first && !device.newPage())
            throw RenderError("a new page could not be started");
        first = false;
        paintPage(painter, page, dotsPerMm);
    });
}

namespace {

QString& languageFaceSetting()
{
    static QString face;
    return face;
}

} // namespace

void ReportRenderer::setLanguageFace(const QString& family)
{
    languageFaceSetting() = family;
}

QString ReportRenderer::languageFace()
{
    return languageFaceSetting();
}

QStringList ReportRenderer::faces() const
{
    QStringList out{languageFace().isEmpty() ? QFont().family() : languageFace()};
    for (const Band& band : m_template.bands)
        for (const Element& e : band.elements)
            if (!e.fontFamily.isEmpty() && !out.contains(e.fontFamily))
                out << e.fontFamily;
    return out;
}

void ReportRenderer::writePdf(const QString& path)
{
    // evaluate everything before a byte is written: a broken template leaves no file behind
    compile();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw RenderError(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    // the pages go to a scratch file beside the target, which is then copied with its text maps
    // repaired; neither the pages nor the file are held in memory
    QTemporaryFile scratch(QFileInfo(path).absolutePath() + QStringLiteral("/.report-XXXXXX.pdf"));
    if (!scratch.open())
        throw RenderError(QStringLiteral("%1: %2").arg(path, scratch.errorString()).toStdString());
    {
        QPdfWriter writer(&scratch);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(pageSize(), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(m_template.title);
        writer.setCreator(QStringLiteral("erp report"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw RenderError(QStringLiteral("%1: the PDF could not be started").arg(path).toStdString());
        try {
            paintAll(writer, painter);
        } catch (...) {
            painter.end();
            file.cancelWriting();
            throw;
        }
        if (!painter.end())
            throw RenderError(QStringLiteral("%1: the PDF could not be finished").arg(path).toStdString());
    }
    // the text maps name the characters printed, so the PDF copies and searches as it reads
    scratch.flush();
    const qint64 size = scratch.size();
    const uchar* mapped = size > 0 ? scratch.map(0, size) : nullptr;
    if (!mapped) {
        file.cancelWriting();
        throw RenderError(QStringLiteral("%1: %2").arg(path, scratch.errorString()).toStdString());
    }
    const QByteArray pdf = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(size));
    if (!writeRepairedTextMaps(pdf, radicalEquivalents(faces()), file)) {
        file.cancelWriting();
        throw RenderError(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    }
    if (!file.commit())
        throw RenderError(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
}

void ReportRenderer::print(QPrinter& printer)
{
    compile();
    // a first pass finds what cannot be printed before the printer gets a page
    pageCount();
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(pageSize(), QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (printer.docName().isEmpty())
        printer.setDocName(m_template.title);
    QPainter painter;
    if (!painter.begin(&printer))
        throw RenderError("the printer could not be started");
    try {
        paintAll(printer, painter);
    } catch (...) {
        printer.abort();
        painter.end();
        throw;
    }
    painter.end();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        QFile written(printer.outputFileName());
        if (written.open(QIODevice::ReadOnly)) {
            const QByteArray pdf = written.readAll();
            written.close();
            const QByteArray repaired = repairTextMaps(pdf, radicalEquivalents(faces()));
            QSaveFile again(printer.outputFileName());
            if (repaired != pdf && again.open(QIODevice::WriteOnly) && again.write(repaired) == repaired.size())
                again.commit();
        }
    }
}

} // namespace report
