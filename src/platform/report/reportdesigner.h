#pragma once

#include "pipeline.h"
#include "reporttemplate.h"

#include <QDialog>
#include <QImage>

#include <map>

#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;
class QCheckBox;
class QPushButton;
class QTreeWidget;
class QScrollArea;
class QSpinBox;

namespace report {

class DesignSurface;

// The texts of the designer; the program gives them in its user's language.
struct DesignerTexts {
    QString addBand = QStringLiteral("Band"), text = QStringLiteral("Text"), expression = QStringLiteral("Expression"),
            line = QStringLiteral("Line"), box = QStringLiteral("Box"), image = QStringLiteral("Image"),
            remove = QStringLiteral("Delete"), alignLeft = QStringLiteral("Align left"),
            alignTop = QStringLiteral("Align top"), sameWidth = QStringLiteral("Same width"),
            undo = QStringLiteral("Undo"), redo = QStringLiteral("Redo"), save = QStringLiteral("Save"),
            saveAs = QStringLiteral("Save as"), preview = QStringLiteral("Preview"), close = QStringLiteral("Close"),
            newReport = QStringLiteral("New"), open = QStringLiteral("Open"), barcode = QStringLiteral("Barcode"),
            qrCode = QStringLiteral("QR code"), parameters = QStringLiteral("Parameters");
    QString askSave = QStringLiteral("Save changes to the report?");
    QString fileFilter = QStringLiteral("Report (*.rtm)");
    // the band kinds in BandKind order, and the property editor's labels
    QStringList bandNames = {QStringLiteral("Title"),        QStringLiteral("Page header"), QStringLiteral("Group header"),
                             QStringLiteral("Master"),       QStringLiteral("Detail"),      QStringLiteral("Group footer"),
                             QStringLiteral("Summary"),      QStringLiteral("Page footer")};
    QString propText = QStringLiteral("Text or expression"), propPipeline = QStringLiteral("Pipeline"),
            propField = QStringLiteral("Field"), propX = QStringLiteral("Left (mm)"), propY = QStringLiteral("Top (mm)"),
            propWidth = QStringLiteral("Width (mm)"), propHeight = QStringLiteral("Height (mm)"),
            propFontSize = QStringLiteral("Font size"), propBold = QStringLiteral("Bold"), propAlign = QStringLiteral("Alignment"),
            propBandHeight = QStringLiteral("Band height (mm)"), propBandPipeline = QStringLiteral("Band pipeline"),
            propGroupField = QStringLiteral("Group field"), propPageSet = QStringLiteral("Each row on its own pages"),
            propFormat = QStringLiteral("Display format"), propDecimals = QStringLiteral("Decimals"),
            propThousands = QStringLiteral("Thousands separator"),
            propFormatText = QStringLiteral("Currency or date/time pattern");
    QString propFont = QStringLiteral("Font"), propItalic = QStringLiteral("Italic"), propColor = QStringLiteral("Colour"),
            propBackground = QStringLiteral("Background"), propNoBackground = QStringLiteral("No background"),
            propFrame = QStringLiteral("Frame"), propLineWidth = QStringLiteral("Line width (mm)"),
            propWrap = QStringLiteral("Wrap and grow"), propFile = QStringLiteral("Picture file"),
            propBarcode = QStringLiteral("Barcode kind"), propVisibleWhen = QStringLiteral("Print when"),
            propHighlightWhen = QStringLiteral("Highlight when"), propHighlightColor = QStringLiteral("Highlight colour"),
            propHighlightBold = QStringLiteral("Highlight in bold"), propNewPage = QStringLiteral("Each group on a new page"),
            propPaper = QStringLiteral("Paper"), customSize = QStringLiteral("Custom"),
            propOrientation = QStringLiteral("Orientation"), portrait = QStringLiteral("Portrait"),
            landscape = QStringLiteral("Landscape"), propPageWidth = QStringLiteral("Page width (mm)"),
            propPageHeight = QStringLiteral("Page height (mm)"), propMarginLeft = QStringLiteral("Left margin (mm)"),
            propMarginTop = QStringLiteral("Top margin (mm)"), propMarginRight = QStringLiteral("Right margin (mm)"),
            propMarginBottom = QStringLiteral("Bottom margin (mm)");
    // the parameter editor and the question before printing
    // (names that are no column's name: captions of a query read the rows without a table)
    QString paramName = QStringLiteral("Parameter name"), paramCaption = QStringLiteral("Question asked"),
            paramKind = QStringLiteral("Parameter kind"), paramDefault = QStringLiteral("Default value"),
            addParameter = QStringLiteral("Add a parameter");
    // the parameter kinds in Parameter::Kind order
    QStringList parameterKinds = {QStringLiteral("Text"), QStringLiteral("Number"), QStringLiteral("Date")};
    // the display formats in DisplayFormat::Kind order
    QStringList formatNames = {QStringLiteral("As shown"), QStringLiteral("Number"), QStringLiteral("Currency"),
                               QStringLiteral("Percent"), QStringLiteral("Date"), QStringLiteral("Time")};
    QString bandName(BandKind kind) const { return bandNames.value(int(kind)); }
};

// The end-user designer of a template: the bands down the page, the pipelines' fields in a tree
// to drag onto a band (the report's parameters under "Params"), elements to move and resize on a
// 1 mm grid (Shift or Ctrl adds to the selection, the arrows move by a millimetre), alignment of
// the selection to its first element, a property editor (an element's text, display format,
// font, colours, frame, wrapping, picture file, barcode kind and conditions; a band's height,
// pipeline, group field, page sets and page break; with nothing chosen, the paper, orientation
// and margins), the parameter editor, undo and redo of every change, new, open, save and save as.
// Elements draw as they print. Closing with unsaved changes asks
// whether to save them (yes saves, no drops them, cancel keeps the designer open). The caption
// is the title.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    ReportDesigner(ReportTemplate tpl, const PipelineSet& pipelines, const DesignerTexts& texts = {},
                   QWidget* parent = nullptr);
    ~ReportDesigner() override;

    const ReportTemplate& reportTemplate() const { return m_template; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    void setTitle(const QString& title); // the caption too

    struct Selected {
        int band = -1;
        int element = -1;
        bool operator==(const Selected&) const = default;
    };
    const std::vector<Selected>& selection() const { return m_selection; }
    void select(int band, int element, bool add = false);

    // Editing commands; each one can be undone.
    int addBand(BandKind kind, const QString& pipeline = {}, const QString& groupField = {});
    int addElement(int band, ElementKind kind, QPointF at, const QString& textOrField = {}, const QString& pipeline = {});
    int dropField(int band, const QString& pipeline, const QString& field, QPointF at);
    void moveSelection(QPointF by);          // millimetres, snapped to the grid
    void resizeSelection(QSizeF by);
    void setElement(int band, int element, const Element& value);
    void setBand(int band, double height, const QString& pipeline, const QString& groupField);
    void setBandPageSet(int band, bool pageSet);
    void setBandOptions(int band, bool newPage, const QString& visibleWhen);
    int addBarcode(BarcodeKind kind); // in the chosen band, its value the first field of the band's pipeline
    // Page size and margins (millimetres); margins that leave no room are refused (false).
    bool setPage(double width, double height, double left, double top, double right, double bottom);
    void setParameters(std::vector<Parameter> parameters);
    // The parameter editor: a table of name, question, kind and default; OK sets them.
    void editParameters();
    void removeSelection();
    void alignSelection(Qt::Alignment edge); // AlignLeft, AlignTop
    void sameWidth();
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    void undo();
    void redo();
    bool isModified() const { return m_modified; }

    // Saves to the file name (asks for one through the prompts when there is none); a file
    // that cannot be written raises TemplateError and leaves the template modified.
    bool save();
    bool saveAs();
    // A new empty template (the title kept) or one read from a file chosen through the prompts;
    // both ask about unsaved changes first and answer false when the user cancels. A file that
    // cannot be read raises TemplateError and leaves the designer as it was.
    bool newTemplate();
    bool openTemplate();
    // Asks about unsaved changes: true when the designer may drop its template.
    bool maySwitch();

    void done(int result) override; // asks about unsaved changes first

    static constexpr double kGrid = 1.0; // millimetres

signals:
    void previewRequested(const ReportTemplate& tpl);

private:
    friend class DesignSurface;
    void change(); // before every change: keeps the state for undo
    void changed();
    void refresh();
    void fillTree();
    void fillProperties();
    void applyProperties();
    void applyPaper();
    void chooseFont();
    void chooseColor(QColor& colour);
    void chooseImageFile();
    QImage imageOf(const QString& file); // a picture file of the template, read once
    static constexpr double kMaxPageMm = 5000;

    ReportTemplate m_template;
    const PipelineSet& m_pipelines;
    DesignerTexts m_texts;
    QString m_fileName;
    std::vector<QByteArray> m_undo, m_redo;
    std::vector<Selected> m_selection;
    bool m_modified = false;
    bool m_filling = false;

    QTreeWidget* m_tree = nullptr;
    QScrollArea* m_scroll = nullptr;
    DesignSurface* m_surface = nullptr;
    QComboBox* m_bandKind = nullptr;
    QWidget* m_properties = nullptr;
    QLineEdit* m_text = nullptr;
    QLineEdit* m_pipeline = nullptr;
    QLineEdit* m_field = nullptr;
    QDoubleSpinBox* m_x = nullptr;
    QDoubleSpinBox* m_y = nullptr;
    QDoubleSpinBox* m_w = nullptr;
    QDoubleSpinBox* m_h = nullptr;
    QDoubleSpinBox* m_fontSize = nullptr;
    QCheckBox* m_bold = nullptr;
    QComboBox* m_align = nullptr;
    QDoubleSpinBox* m_bandHeight = nullptr;
    QLineEdit* m_bandPipeline = nullptr;
    QLineEdit* m_groupField = nullptr;
    QCheckBox* m_pageSet = nullptr;
    QComboBox* m_format = nullptr;
    QSpinBox* m_decimals = nullptr;
    QCheckBox* m_thousands = nullptr;
    QLineEdit* m_formatText = nullptr;
    QPushButton* m_font = nullptr;
    QCheckBox* m_italic = nullptr;
    QPushButton* m_color = nullptr;
    QPushButton* m_background = nullptr;
    QCheckBox* m_noBackground = nullptr;
    QCheckBox* m_frame = nullptr;
    QDoubleSpinBox* m_lineWidth = nullptr;
    QCheckBox* m_wrap = nullptr;
    QLineEdit* m_file = nullptr;
    QPushButton* m_chooseFile = nullptr;
    QComboBox* m_barcodeKind = nullptr;
    QLineEdit* m_visibleWhen = nullptr;
    QLineEdit* m_highlightWhen = nullptr;
    QPushButton* m_highlightColor = nullptr;
    QCheckBox* m_highlightBold = nullptr;
    QCheckBox* m_newPage = nullptr;
    QComboBox* m_paper = nullptr;
    QComboBox* m_orientation = nullptr;
    QDoubleSpinBox* m_pageWidth = nullptr;
    QDoubleSpinBox* m_pageHeight = nullptr;
    QDoubleSpinBox* m_margins[4] = {};
    // the colours and font the buttons chose for the selected element
    QString m_elementFamily;
    QColor m_elementColor, m_elementBackground, m_elementHighlight;
    std::map<QString, QImage> m_images;
};

} // namespace report
