/*
 * Drives a window that displays one laid-out page at a time and sends the report to PDF or a
 * printer. Navigation, zoom and search change the page, zoom or found item held by the dialog,
 * then go through updateControls(), which hands the view its page, scale and mark. The window
 * opens with the first page alone; the view's first paint, or an earlier request for the page
 * count, starts completeLayout(), which replaces the page list with the full one. The view holds
 * only a pointer into that list, so each replacement must be followed by updateControls() before
 * the next paint.
 */
#include "reportpreview.h"

#include <QTimer>

#include "prompts.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace report {

namespace {

ReportPreview::PrinterChooser& chooser()
{
    // One chooser serves all previews in the process; returning a reference lets
    // setPrinterChooser() replace it in place.
    static ReportPreview::PrinterChooser c = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return c;
}

} // namespace

// Paints one page at the preview's zoom, white on the window's background, with the found text
// marked.
class PageView : public QWidget {
public:
    PageView(const ReportRenderer& renderer, QWidget* parent) : QWidget(parent), m_renderer(renderer) {}

    std::function<void()> painted; // once, after the first paint

    // The page is not owned and must outlive its display here; the mark is in millimetres. The
    // size is rounded up: 210 mm at 96 dpi and 100 % is 793.7 pixels, so the widget is 794 wide.
    void setPage(const Page* page, double dotsPerMm, const QRectF& mark)
    {
        m_pageData = page;
        m_dotsPerMm = dotsPerMm;
        m_mark = mark;
        const QSizeF size = m_renderer.pageSize() * dotsPerMm;
        setFixedSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.fillRect(rect(), Qt::white);
        // Filled before the page is painted, so the text stands on top of the yellow.
        if (!m_mark.isEmpty())
            painter.fillRect(QRectF(m_mark.topLeft() * m_dotsPerMm, m_mark.size() * m_dotsPerMm), QColor(255, 255, 0, 160));
        if (m_pageData)
            m_renderer.paintPage(painter, *m_pageData, m_dotsPerMm);
        // The exchange empties the callback, so later paints do not run it again. The zero timer
        // delays it until this paint event has returned, because the callback gives the view
        // another page and size.
        if (painted)
            QTimer::singleShot(0, this, std::exchange(painted, {}));
    }

private:
    const ReportRenderer& m_renderer;
    const Page* m_pageData = nullptr;
    double m_dotsPerMm = 1;
    QRectF m_mark;
};

ReportPreview::ReportPreview(ReportRenderer& renderer, const PreviewTexts& texts, QWidget* parent)
    : QDialog(parent), m_renderer(renderer), m_texts(texts)
{
    // the first page shows as soon as it is laid out; the others follow once it was painted
    m_pages.push_back(renderer.firstPage());
    setWindowTitle(texts.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setObjectName(QStringLiteral("ReportPreview"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new QToolBar(this);
    layout->addWidget(m_bar);
    auto action = [this](const QString& text, const char* name, auto slot) {
        QAction* a = m_bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action(texts.first, "first", [this] { showPage(1); });
    action(texts.prior, "prior", [this] { showPage(m_page - 1); });
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("page"));
    m_pageBox->setRange(1, 1);
    m_bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(texts.pageOf.arg(QStringLiteral("…")), this);
    m_bar->addWidget(m_pageCount);
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) { showPage(page); });
    action(texts.next, "next", [this] { showPage(m_page + 1); });
    action(texts.last, "last", [this] { showPage(pageCount()); });
    m_bar->addSeparator();
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoom"));
    // Each entry carries its zoom factor as data; 0.0 stands for page width, which has no fixed
    // factor. Index 2 below is 100 %, matching the initial m_zoom.
    for (int percent : {50, 75, 100, 125, 150, 200, 300})
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(percent), percent / 100.0);
    m_zoomBox->addItem(texts.pageWidth, 0.0);
    m_zoomBox->setCurrentIndex(2);
    // activated comes from the user's choice only, and also when the same entry is chosen again,
    // so page width can be fitted anew after the window was resized.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        const double z = m_zoomBox->itemData(index).toDouble();
        if (z > 0)
            setZoom(z);
        else
            fitPageWidth();
    });
    m_bar->addWidget(m_zoomBox);
    m_bar->addSeparator();
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setMaximumWidth(200);
    m_bar->addWidget(m_search);
    auto findAction = [this] {
        if (!m_search->text().isEmpty() && !find(m_search->text()))
            ui::Prompts::information(m_texts.notFound.arg(m_search->text()));
    };
    connect(m_search, &QLineEdit::returnPressed, this, findAction);
    action(texts.find, "find", findAction);
    m_bar->addSeparator();
    action(texts.pdf, "pdf", [this] { exportPdf(); });
    action(texts.print, "print", [this] { printPages(); });
    action(texts.close, "close", [this] { reject(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_renderer, m_scroll);
    m_view->painted = [this] { completeLayout(); };
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);
    resize(900, 700);
    m_page = 1;
    updateControls();
}

int ReportPreview::pageCount() const
{
    const_cast<ReportPreview*>(this)->completeLayout();
    return int(m_pages.size());
}

void ReportPreview::completeLayout()
{
    if (m_complete)
        return;
    // Set before the layout runs, so a nested call returns at once instead of starting another.
    m_complete = true;
    m_pages = m_renderer.pages();
    {
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setRange(1, std::max(1, int(m_pages.size())));
    }
    m_pageCount->setText(m_texts.pageOf.arg(m_pages.size()));
    m_page = std::clamp(m_page, 1, std::max(1, int(m_pages.size())));
    updateControls();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setPrinterChooser(PrinterChooser c)
{
    chooser() = std::move(c);
}

bool ReportPreview::choosePrinter(QPrinter& printer, QWidget* parent)
{
    return chooser()(printer, parent);
}

void ReportPreview::showPage(int page)
{
    page = std::clamp(page, 1, std::max(1, pageCount()));
    // Leaving the page of the last find forgets the item, so a later search there begins at its
    // first item. With a find on page 3 (index 2), showPage(4) compares 2 with 3 and clears it.
    if (page != m_page && m_foundPage != page - 1)
        m_foundItem = -1;
    m_page = page;
    updateControls();
}

void ReportPreview::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    updateControls();
}

void ReportPreview::fitPageWidth()
{
    // Keeps 20 pixels free. At 96 dpi a 210 mm page is 793.7 pixels wide, so a viewport of 820
    // gives 800 / 793.7, a zoom of about 1.01.
    const double available = m_scroll->viewport()->width() - 20;
    const double pageWidth = m_renderer.pageSize().width() * logicalDpiX() / 25.4;
    if (pageWidth > 0 && available > 0)
        setZoom(available / pageWidth);
}

bool ReportPreview::find(const QString& text)
{
    // Completes the layout first, so the search covers the whole report and not just the first
    // page.
    const int pages = pageCount();
    if (text.isEmpty() || m_pages.empty())
        return false;
    int startPage = m_page - 1;
    int startItem = m_foundPage == startPage ? m_foundItem + 1 : 0;
    // Runs one step more than there are pages, so the starting page is searched again from its
    // top. From page 2 of 3 the indexes are 1, 2, 0, 1, and a sole match is found again on every
    // search.
    for (int step = 0; step <= pages; ++step) {
        const int p = (startPage + step) % pages;
        const auto& items = m_pages[size_t(p)].items;
        for (int i = step == 0 ? startItem : 0; i < int(items.size()); ++i) {
            if (items[size_t(i)].text.contains(text, Qt::CaseInsensitive)) {
                m_foundPage = p;
                m_foundItem = i;
                m_page = p + 1;
                updateControls();
                return true;
            }
        }
    }
    // A miss removes the mark but leaves the current page as it was.
    m_foundPage = m_foundItem = -1;
    updateControls();
    return false;
}

QString ReportPreview::foundText() const
{
    if (m_foundPage < 0 || m_foundPage >= pageCount())
        return {};
    return m_pages[size_t(m_foundPage)].items[size_t(m_foundItem)].text;
}

void ReportPreview::updateControls()
{
    // Without the block, setValue() would signal showPage(), which calls back into this method.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(m_page);
    // Reads m_pages directly: pageCount() would force the full layout, and the constructor calls
    // this before the first paint.
    const Page* page = m_page < 1 || m_page > int(m_pages.size()) ? nullptr : &m_pages[size_t(m_page - 1)];
    QRectF mark;
    if (page && m_foundPage == m_page - 1 && m_foundItem >= 0)
        mark = page->items[size_t(m_foundItem)].rect;
    m_view->setPage(page, logicalDpiX() / 25.4 * m_zoom, mark);
    if (!mark.isEmpty())
        m_scroll->ensureVisible(int(mark.center().x() * logicalDpiX() / 25.4 * m_zoom),
                                int(mark.center().y() * logicalDpiX() / 25.4 * m_zoom));
}

void ReportPreview::exportPdf()
{
    const std::optional<QString> file = ui::Prompts::current().saveFile(m_texts.pdf, QString(), m_texts.pdfFilter);
    if (!file)
        return;
    QString path = *file;
    // "list" becomes "list.pdf", while "list.PDF" stays as it is.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    m_renderer.writePdf(path);
}

void ReportPreview::printPages()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter(printer, this))
        return;
    // The renderer lays the pages out anew and sets the page size and zero margins itself, after
    // the chooser has run; the preview's zoom and mark have no effect on the print.
    m_renderer.print(printer);
}

} // namespace report
