#pragma once

#include "pipeline.h"
#include "reporttemplate.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;
class QCheckBox;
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
            newReport = QStringLiteral("New"), open = QStringLiteral("Open");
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
    // the display formats in DisplayFormat::Kind order
    QStringList formatNames = {QStringLiteral("As shown"), QStringLiteral("Number"), QStringLiteral("Currency"),
                               QStringLiteral("Percent"), QStringLiteral("Date"), QStringLiteral("Time")};
    QString bandName(BandKind kind) const { return bandNames.value(int(kind)); }
};

// The end-user designer of a template: the bands down the page, the pipelines' fields in a tree
// to drag onto a band, elements to move and resize on a 1 mm grid (Shift or Ctrl adds to the
// selection, the arrows move by a millimetre), alignment of the selection to its first element,
// a property editor (with the display format of texts and the page sets of a master band), undo
// and redo of every change, new, open, save and save as. Closing with unsaved changes asks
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
};

} // namespace report
