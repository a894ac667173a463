#pragma once

#include "expression.h"
#include "pipeline.h"
#include "reporttemplate.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace report {

// A printer or file that could not take the report; nothing of it was printed or written.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One laid-out element of a page, in millimetres from the page's top-left corner.
struct PageItem {
    const Element* element = nullptr; // its look; owned by the template
    QRectF rect;
    QString text;  // Text, Field and Expression elements
    QImage image;  // Image elements (shared, not copied)
    bool highlighted = false; // the element's highlight condition held
};

struct Page {
    std::vector<PageItem> items;
};

// Lays a template out over its pipelines and paints the pages, through one path to the preview,
// the printer and PDF. Layout evaluates every field and expression first; a field or pipeline the
// template names and the pipelines do not have raises TemplateError before anything is painted.
// Pages are handed out one at a time, so writing or printing holds one page at a time; only the
// preview keeps them all.
class ReportRenderer {
public:
    // baseDir: the folder relative image files are read from (the template's folder).
    ReportRenderer(const ReportTemplate& tpl, const PipelineSet& pipelines, QString baseDir = {});
    ~ReportRenderer();
    ReportRenderer(const ReportRenderer&) = delete;
    ReportRenderer& operator=(const ReportRenderer&) = delete;

    // Lays out every page and hands each to the sink; answers the number of pages. A master band
    // prints the rows its pipeline chose (all when none), each on a page set of its own when the
    // band asks for page sets; page and pages count within the page set.
    int layout(const std::function<void(Page&&, int pageNumber)>& sink);
    int pageCount();
    // Binds every field, pipeline and expression the template names without laying anything
    // out; raises TemplateError for the first one the pipelines do not have.
    void check() { compile(); }
    std::vector<Page> pages();
    // The first page alone, laid out as soon as its rows are there (rows still arriving do not
    // hold it up); a page count it prints is empty, since it is not known yet.
    Page firstPage();

    QSizeF pageSize() const; // millimetres
    // Paints a page on a painter whose device has dotsPerMm device pixels per millimetre.
    void paintPage(QPainter& painter, const Page& page, double dotsPerMm) const;
    // Paints one element in a rectangle of device pixels, as every page shows it (the designer
    // draws its elements through it too).
    static void paintElement(QPainter& painter, const Element& e, const QRectF& rect, const QString& text,
                             const QImage& image, bool highlighted, double dotsPerMm);
    // The font an element's text prints in; face: the language's face for texts that name none.
    static QFont elementFont(const Element& e, const QString& face, bool highlighted = false);
    // The text broken into the lines that fit a width in millimetres (Chinese breaks between
    // characters, Latin at spaces, a line break always), and the height the lines take.
    static QString wrapText(const QString& text, const QFont& font, double widthMm, double& heightMm);

    // Writes the whole report as a PDF file; the file appears only when every page was written.
    void writePdf(const QString& path);
    // Prints every page; the printer is set up (page size, full page) by the renderer. A printer
    // writing a PDF file gets the same text maps as writePdf.
    void print(QPrinter& printer);

    // The face of the texts that name none: the one of the clerk's language (traditional or
    // simplified Chinese draw differently); empty: the application's font. Process-wide.
    static void setLanguageFace(const QString& family);
    static QString languageFace();

private:
    struct Compiled;
    void compile();
    int layoutRows(const std::vector<int>* rows, int pages, const std::function<void(Page&&, int)>& sink,
                   bool counting = false);
    void paintAll(QPagedPaintDevice& device, QPainter& painter);
    QStringList faces() const; // the families the template's texts are drawn in

    const ReportTemplate& m_template;
    const PipelineSet& m_pipelines;
    QString m_baseDir;
    std::unique_ptr<Compiled> m_compiled;
    bool m_firstPageOnly = false;
};

} // namespace report
