#pragma once

#include "reportrenderer.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace report {

class PageView;

// The texts of the preview's buttons; the program gives them in its user's language.
struct PreviewTexts {
    QString caption = QStringLiteral("Preview");
    QString first = QStringLiteral("First"), prior = QStringLiteral("Prior"), next = QStringLiteral("Next"),
            last = QStringLiteral("Last");
    QString pageOf = QStringLiteral("of %1");
    QString find = QStringLiteral("Find"), pdf = QStringLiteral("PDF"), print = QStringLiteral("Print"),
            close = QStringLiteral("Close");
    QString notFound = QStringLiteral("\"%1\" was not found.");
    QString pdfFilter = QStringLiteral("PDF (*.pdf)");
    QString pageWidth = QStringLiteral("Page width");
};

// The preview window: the laid-out pages one at a time, zoom (percent or page width), page
// navigation, search in the pages' texts, and the same pages to PDF or to a printer. It lays the
// first page out when it is created (a template that cannot be laid out raises TemplateError
// there), shows it while the rows behind the others may still arrive, and lays out the rest once
// it was painted (or when a page count is asked for first); until then the page count shows "…".
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(ReportRenderer& renderer, const PreviewTexts& texts = {}, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // The pages are laid out in full (when they were not yet) before they are counted.
    int pageCount() const;
    int currentPage() const { return m_page; } // 1-based
    void showPage(int page);
    double zoom() const { return m_zoom; } // 1.0 = 100 %
    void setZoom(double zoom);
    void fitPageWidth();
    // Finds the text on the current page after the last find, then on the following pages and
    // from the start; answers whether it was found (the page shows, the text is marked).
    bool find(const QString& text);
    QString foundText() const;

    void exportPdf();   // asks for a file through the prompts
    void printPages();  // through the printer chooser
    // How a printer is chosen; the default runs Qt's print dialog. Answers false on cancel.
    using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static void setPrinterChooser(PrinterChooser chooser);
    static bool choosePrinter(QPrinter& printer, QWidget* parent);

private:
    void updateControls();
    void completeLayout(); // every page, after the first one showed

    ReportRenderer& m_renderer; // not owned
    PreviewTexts m_texts;
    std::vector<Page> m_pages; // the first alone until the layout is complete
    bool m_complete = false;
    int m_page = 1;
    double m_zoom = 1.0;
    int m_foundPage = -1;
    int m_foundItem = -1;
    QToolBar* m_bar = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLineEdit* m_search = nullptr;
    QScrollArea* m_scroll = nullptr;
    PageView* m_view = nullptr;
};

} // namespace report
