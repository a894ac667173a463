/*
 * Lets a user edit a ReportTemplate in a dialog made of a toolbar, a tree of pipeline fields, a
 * drawn page and a form of property editors. DesignSurface turns mouse, key and drop events into
 * calls on ReportDesigner and reads the template from there. An undoable edit calls change()
 * first, which stores the template as JSON, then alters m_template and ends with changed(), which
 * marks it modified and refreshes. refresh() prunes the selection, repaints the surface and
 * refills the form, while m_filling keeps that refill from being written back by
 * applyProperties(). Template positions and sizes are in millimetres; the surface converts them to
 * pixels.
 */
#include "reportdesigner.h"

#include "parameterdialog.h"
#include "prompts.h"
#include "reportrenderer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace report {

namespace {

// Names the drag format shared by the field tree that writes it and the surface that reads it;
// both ends must use the same string and the same payload layout.
constexpr const char* kFieldMime = "application/x-erp-report-field";
constexpr int kStrip = 18; // pixels: the band's name above its area

double snap(double mm)
{
    return std::round(mm / ReportDesigner::kGrid) * ReportDesigner::kGrid;
}

// The pipelines' fields; dragging one carries "pipeline\nfield".
class FieldTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Builds the payload from the first item alone. The pipeline name is the text of the parent
    // item and the field name comes from the item's UserRole data, because the item's own text may
    // be a caption. fillTree() must keep both in place.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        // A top-level item stands for a pipeline and has no field to carry. With a null result the
        // view starts no drag.
        if (items.isEmpty() || !items.first()->parent())
            return nullptr;
        auto* data = new QMimeData;
        const QTreeWidgetItem* item = items.first();
        data->setData(QLatin1String(kFieldMime),
                      (item->parent()->text(0) + QLatin1Char('\n') + item->data(0, Qt::UserRole).toString()).toUtf8());
        return data;
    }
    QStringList mimeTypes() const override { return {QLatin1String(kFieldMime)}; }
};

} // namespace

// The page as the designer draws it: every band one under another at its height, each headed by
// a strip with its kind; elements as their frames and texts.
class DesignSurface : public QWidget {
public:
    // Strong focus lets a click or the Tab key give the surface the keyboard, without which the
    // arrow and Delete keys would never reach keyPressEvent().
    explicit DesignSurface(ReportDesigner& designer) : QWidget(&designer), m_designer(designer)
    {
        setAcceptDrops(true);
        setFocusPolicy(Qt::StrongFocus);
        setAutoFillBackground(true);
    }

    // An inch is 25.4 mm, so a 96 dpi screen gives about 3.78 pixels per mm. The horizontal
    // resolution serves both axes, which keeps shapes in proportion.
    double dotsPerMm() const { return logicalDpiX() / 25.4; }

    // Gives the y pixel where a band's white area starts, just below its strip, by adding up the
    // strips and heights of the bands before it. At 96 dpi a first band of 15 mm takes 57 pixels
    // (56.7 rounded up), so band 0 starts at 18 and band 1 at 18 + 57 + 18 = 93.
    int bandTop(int band) const
    {
        int y = 0;
        for (int i = 0; i < band; ++i)
            y += kStrip + int(std::ceil(m_designer.m_template.bands[size_t(i)].height * dotsPerMm()));
        return y + kStrip;
    }

    // Finds the band under a y pixel, counting its strip as part of it, or -1 below the last band.
    // Heights are rounded up just as in bandTop(), so neighbouring bands meet without a gap or an
    // overlap.
    int bandAt(int y) const
    {
        const auto& bands = m_designer.m_template.bands;
        for (int i = 0; i < int(bands.size()); ++i) {
            const int top = bandTop(i);
            if (y >= top - kStrip && y < top + int(std::ceil(bands[size_t(i)].height * dotsPerMm())))
                return i;
        }
        return -1;
    }

    // Converts an element's rectangle from millimetres within its band to pixels on the surface.
    // Painting and hit testing both use it, so what is clicked is what was drawn. x counts from
    // the left margin, y from the band's top.
    QRectF elementRect(int band, int element) const
    {
        const Element& e = m_designer.m_template.bands[size_t(band)].elements[size_t(element)];
        const double d = dotsPerMm();
        // The 3 pixel minimum leaves something to see and click for a flat element, such as a new
        // line, which has height 0.
        return QRectF((m_designer.m_template.marginLeft + e.rect.x()) * d, bandTop(band) + e.rect.y() * d,
                      std::max(e.rect.width() * d, 3.0), std::max(e.rect.height() * d, 3.0));
    }

    // Passing the band count to bandTop() adds up every band plus one more strip, so some free
    // space stays under the last band. Must run after any change to the page width, the bands or
    // their heights, or the scroll area keeps the old size.
    void updateSize()
    {
        const auto& t = m_designer.m_template;
        const int count = int(t.bands.size());
        setMinimumSize(int(t.pageWidth * dotsPerMm()) + 1, bandTop(count) + 1);
        update();
    }

protected:
    // Draws from the template afresh each time, bands top to bottom and elements in list order, so
    // a later element covers an earlier one. mousePressEvent() depends on that order.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const auto& t = m_designer.m_template;
        const double d = dotsPerMm();
        p.fillRect(rect(), palette().dark());
        for (int b = 0; b < int(t.bands.size()); ++b) {
            const Band& band = t.bands[size_t(b)];
            const int top = bandTop(b);
            const QRect strip(0, top - kStrip, int(t.pageWidth * d), kStrip);
            p.fillRect(strip, QColor(200, 215, 235));
            QString name = m_designer.m_texts.bandName(band.kind);
            if (!band.pipeline.isEmpty())
                name += QStringLiteral(": ") + band.pipeline;
            if (!band.groupField.isEmpty())
                name += QStringLiteral(": ") + band.groupField;
            p.setPen(Qt::black);
            p.drawText(strip.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
            p.fillRect(QRectF(0, top, t.pageWidth * d, band.height * d), Qt::white);
            for (int e = 0; e < int(band.elements.size()); ++e) {
                const Element& el = band.elements[size_t(e)];
                QRectF r = elementRect(b, e);
                const bool selected = isSelected(b, e);
                // The template is not touched during a drag; the offset is added only to what is
                // drawn, and moveSelection() makes the move real on release.
                if (selected && m_dragging)
                    r.translate(m_offset.x() * d, m_offset.y() * d);
                // the element as it prints, with its designer's text: a field shows its name
                QString text;
                switch (el.kind) {
                case ElementKind::Text:
                case ElementKind::Expression:
                    text = el.text;
                    break;
                case ElementKind::Field:
                    text = el.pipeline + QLatin1Char('.') + el.field;
                    break;
                case ElementKind::Barcode:
                    text = el.field.isEmpty() ? el.text : el.field;
                    break;
                default:
                    break;
                }
                QImage image;
                // imageOf() is asked only for a fixed file. An image element that takes its
                // picture from a field has none here and shows the field's name further down.
                if (el.kind == ElementKind::Image && !el.file.isEmpty())
                    image = m_designer.imageOf(el.file);
                // Wrapping uses the element's own font and width, and the height that comes back
                // is in millimetres. The drawn frame grows to hold all the lines but never shrinks
                // below the element's height; the template keeps its stored height.
                if (el.wrap && !text.isEmpty()) {
                    double height = 0;
                    text = ReportRenderer::wrapText(text, ReportRenderer::elementFont(el, ReportRenderer::languageFace()),
                                                    el.rect.width(), height);
                    r.setHeight(std::max(r.height(), height * d));
                }
                // Saving and restoring the painter keeps any pen, font or clip set for one element
                // from carrying over to its frame and to the next element.
                p.save();
                ReportRenderer::paintElement(p, el, r, text, image, false, d);
                p.restore();
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(selected ? Qt::red : Qt::gray, 1, selected ? Qt::SolidLine : Qt::DotLine));
                // A line gets no frame, which would hide it, but a selected one still gets the red
                // corner below.
                if (el.kind != ElementKind::Line)
                    p.drawRect(r);
                if (el.kind == ElementKind::Image && image.isNull())
                    p.drawText(r, Qt::AlignCenter, el.file.isEmpty() ? el.field : el.file);
                // This corner marks where a press starts a resize; the area that reacts in
                // mousePressEvent() is slightly larger.
                if (selected)
                    p.fillRect(QRectF(r.bottomRight() - QPointF(5, 5), QSizeF(5, 5)), Qt::red);
            }
        }
    }

    // Picks what lies under the pointer and prepares a drag. A hit on an element selects it and
    // starts a move or a resize, a hit elsewhere in a band selects the band, and a press below the
    // bands selects the page.
    void mousePressEvent(QMouseEvent* event) override
    {
        // Taking the focus ends an edit still open in a property editor, so the typed value is
        // stored for the old selection before the new one is made.
        setFocus();
        const QPointF pos = event->position();
        const bool add = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        const int band = bandAt(int(pos.y()));
        if (band < 0) {
            // below the bands: nothing chosen, the page's settings show
            m_designer.select(-1, -1);
            return;
        }
        const auto& elements = m_designer.m_template.bands[size_t(band)].elements;
        // Goes from the last element to the first, because later ones are painted on top and the
        // topmost should win. The hit area reaches 2 pixels beyond the frame.
        for (int e = int(elements.size()) - 1; e >= 0; --e) {
            const QRectF r = elementRect(band, e);
            if (r.adjusted(-2, -2, 2, 2).contains(pos)) {
                // A plain press on an element that is already selected leaves the selection alone,
                // so several selected elements can be dragged together. Selecting it again would
                // drop the others.
                if (!isSelected(band, e) || add)
                    m_designer.select(band, e, add);
                // The grip runs from 7 pixels inside the bottom right corner to 2 pixels outside
                // it, on both axes.
                m_resizing = QRectF(r.bottomRight() - QPointF(7, 7), QSizeF(9, 9)).contains(pos);
                m_dragging = true;
                m_start = pos;
                m_offset = {};
                return;
            }
        }
        m_designer.select(band, -1);
    }

    // Measures from the press point each time instead of adding up small steps, so rounding to the
    // grid does not build up. Nothing is stored in the template until the release.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_dragging)
            return;
        const QPointF delta = (event->position() - m_start) / dotsPerMm();
        // One of the offset and the size change stays null, according to what the press began, and
        // the release uses that to choose between moving and resizing.
        m_offset = m_resizing ? QPointF() : QPointF(snap(delta.x()), snap(delta.y()));
        m_size = m_resizing ? QSizeF(snap(delta.x()), snap(delta.y())) : QSizeF();
        update();
    }

    // Turns the whole drag into one edit and so one undo step. A press that moved less than half a
    // grid step leaves both values null and stores nothing.
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (!m_dragging)
            return;
        // Cleared before the edit, so a repaint cannot add the drag offset to elements that have
        // already moved.
        m_dragging = false;
        if (m_resizing && !m_size.isNull())
            m_designer.resizeSelection(m_size);
        else if (!m_offset.isNull())
            m_designer.moveSelection(m_offset);
        m_offset = {};
        m_size = {};
        update();
    }

    // Each arrow press moves the selection one grid step and is an undo step of its own. Other
    // keys go to the base class, so that the dialog still gets those it handles.
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Left:
            m_designer.moveSelection({-ReportDesigner::kGrid, 0});
            break;
        case Qt::Key_Right:
            m_designer.moveSelection({ReportDesigner::kGrid, 0});
            break;
        case Qt::Key_Up:
            m_designer.moveSelection({0, -ReportDesigner::kGrid});
            break;
        case Qt::Key_Down:
            m_designer.moveSelection({0, ReportDesigner::kGrid});
            break;
        case Qt::Key_Delete:
            m_designer.removeSelection();
            break;
        default:
            QWidget::keyPressEvent(event);
        }
    }

    // Accepts only the field tree's own format, so files or text dragged in from elsewhere are
    // refused at the edge of the surface.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasFormat(QLatin1String(kFieldMime)))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (bandAt(int(event->position().y())) >= 0)
            event->acceptProposedAction();
        else
            event->ignore();
    }
    // Splits the payload back into pipeline and field and adds a field element at the drop point.
    // A drop outside the bands, or a payload that is not exactly two parts, is ignored.
    void dropEvent(QDropEvent* event) override
    {
        const int band = bandAt(int(event->position().y()));
        const QStringList parts = QString::fromUtf8(event->mimeData()->data(QLatin1String(kFieldMime))).split(QLatin1Char('\n'));
        if (band < 0 || parts.size() != 2)
            return;
        const double d = dotsPerMm();
        // Reverses elementRect() by going from pixels to millimetres and taking off the left
        // margin. A drop on a band's strip lies above its area, so y is raised to 0: in band 0, a
        // drop at pixel 10 is 8 pixels above the top at 18.
        const QPointF at((event->position().x()) / d - m_designer.m_template.marginLeft,
                         std::max(0.0, (event->position().y() - bandTop(band)) / d));
        m_designer.dropField(band, parts[0], parts[1], at);
        event->acceptProposedAction();
    }

private:
    bool isSelected(int band, int element) const
    {
        for (const auto& s : m_designer.m_selection)
            if (s.band == band && s.element == element)
                return true;
        return false;
    }

    ReportDesigner& m_designer;
    // True from a press on an element until the release; moves and releases outside that span do
    // nothing.
    bool m_dragging = false;
    // Holds for the current drag only and is decided anew at each press on an element.
    bool m_resizing = false;
    // The press point in pixels, the fixed origin that each move is measured from.
    QPointF m_start;
    // How far the selection has been dragged, in millimetres and on the grid; null when there is
    // no move.
    QPointF m_offset;
    // The change in width and height of a resize, in millimetres and on the grid, not the
    // resulting size. Parts of it can be negative.
    QSizeF m_size;
};

// Builds the toolbar, then the three panes, then the rows of the form, and fills them last. The
// editors share applyProperties() as their slot, apart from the paper and orientation lists, which
// go to applyPaper(), and the buttons, which open a prompt first.
ReportDesigner::ReportDesigner(ReportTemplate tpl, const PipelineSet& pipelines, const DesignerTexts& texts, QWidget* parent)
    : QDialog(parent), m_template(std::move(tpl)), m_pipelines(pipelines), m_texts(texts)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowTitle(m_template.title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    // Makes a toolbar button with an object name by which it can be found, and returns it so that
    // the caller can add a shortcut.
    auto action = [this, bar](const QString& text, const char* name, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_bandKind = new QComboBox(this);
    m_bandKind->setObjectName(QStringLiteral("bandKind"));
    for (BandKind k : {BandKind::Title, BandKind::PageHeader, BandKind::GroupHeader, BandKind::Master, BandKind::Detail,
                       BandKind::GroupFooter, BandKind::Summary, BandKind::PageFooter})
        m_bandKind->addItem(texts.bandName(k), int(k));
    bar->addWidget(m_bandKind);
    // Only master and detail bands start with a pipeline, the first one in the set if there is
    // any. Only group headers and footers start with text in the group field.
    action(texts.addBand, "addBand", [this] {
        const auto kind = BandKind(m_bandKind->currentData().toInt());
        const QString pipeline = m_pipelines.all().empty() ? QString() : m_pipelines.all().front()->name();
        addBand(kind, (kind == BandKind::Master || kind == BandKind::Detail) ? pipeline : QString(),
                (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter) ? QStringLiteral("?") : QString());
    });
    // Puts a new element at the top left of the first selected band, or of band 0 when nothing is
    // selected. In a template without bands the button does nothing.
    auto addAt = [this](ElementKind kind, const QString& text) {
        const int band = m_selection.empty() ? 0 : m_selection.front().band;
        if (band >= 0 && band < int(m_template.bands.size()))
            addElement(band, kind, {0, 0}, text);
    };
    action(texts.text, "addText", [addAt, this] { addAt(ElementKind::Text, m_texts.text); });
    action(texts.expression, "addExpression", [addAt] { addAt(ElementKind::Expression, QStringLiteral("page")); });
    action(texts.line, "addLine", [addAt] { addAt(ElementKind::Line, {}); });
    action(texts.box, "addBox", [addAt] { addAt(ElementKind::Box, {}); });
    action(texts.image, "addImage", [addAt] { addAt(ElementKind::Image, {}); });
    action(texts.barcode, "addBarcode", [this] { addBarcode(BarcodeKind::Code128); });
    action(texts.qrCode, "addQrCode", [this] { addBarcode(BarcodeKind::QR); });
    action(texts.remove, "remove", [this] { removeSelection(); });
    bar->addSeparator();
    action(texts.alignLeft, "alignLeft", [this] { alignSelection(Qt::AlignLeft); });
    action(texts.alignTop, "alignTop", [this] { alignSelection(Qt::AlignTop); });
    action(texts.sameWidth, "sameWidth", [this] { sameWidth(); });
    bar->addSeparator();
    action(texts.undo, "undo", [this] { undo(); })->setShortcut(QKeySequence::Undo);
    action(texts.redo, "redo", [this] { redo(); })->setShortcut(QKeySequence::Redo);
    bar->addSeparator();
    action(texts.newReport, "new", [this] { newTemplate(); })->setShortcut(QKeySequence::New);
    action(texts.open, "open", [this] { openTemplate(); })->setShortcut(QKeySequence::Open);
    action(texts.save, "save", [this] { save(); })->setShortcut(QKeySequence::Save);
    action(texts.saveAs, "saveAs", [this] { saveAs(); });
    action(texts.parameters, "parameters", [this] { editParameters(); });
    action(texts.preview, "preview", [this] { emit previewRequested(m_template); });
    // accept() ends in done(), so closing from here asks about unsaved changes like any other way
    // of closing the dialog.
    action(texts.close, "close", [this] { accept(); });

    auto* split = new QSplitter(this);
    layout->addWidget(split, 1);
    m_tree = new FieldTree(split);
    m_tree->setObjectName(QStringLiteral("fields"));
    m_tree->setHeaderHidden(true);
    m_tree->setDragEnabled(true);
    m_tree->setDragDropMode(QAbstractItemView::DragOnly);
    m_scroll = new QScrollArea(split);
    m_surface = new DesignSurface(*this);
    m_scroll->setWidget(m_surface);
    // the surface fills its view (scrolling when the page is larger), so a click below the bands
    // chooses the page
    m_scroll->setWidgetResizable(true);

    auto* propertyScroll = new QScrollArea(split);
    propertyScroll->setWidgetResizable(true);
    m_properties = new QWidget(propertyScroll);
    propertyScroll->setWidget(m_properties);
    auto* form = new QFormLayout(m_properties);
    // The minimum of 0 rules out negative positions, sizes and margins. editingFinished fires on
    // Enter or when the focus leaves, so typing a number makes one undo step and not one per
    // digit.
    auto spin = [this](double max) {
        auto* s = new QDoubleSpinBox(m_properties);
        s->setRange(0, max);
        s->setDecimals(1);
        s->setSingleStep(kGrid);
        connect(s, &QDoubleSpinBox::editingFinished, this, [this] { applyProperties(); });
        return s;
    };
    auto edit = [this] {
        auto* e = new QLineEdit(m_properties);
        connect(e, &QLineEdit::editingFinished, this, [this] { applyProperties(); });
        return e;
    };
    form->addRow(texts.propText, m_text = edit());
    m_text->setObjectName(QStringLiteral("text"));
    form->addRow(texts.propPipeline, m_pipeline = edit());
    form->addRow(texts.propField, m_field = edit());
    form->addRow(texts.propX, m_x = spin(2000));
    form->addRow(texts.propY, m_y = spin(2000));
    form->addRow(texts.propWidth, m_w = spin(2000));
    form->addRow(texts.propHeight, m_h = spin(2000));
    form->addRow(texts.propFontSize, m_fontSize = spin(400));
    m_bold = new QCheckBox(m_properties);
    // toggled also fires when code changes the box, as fillProperties() does, which is why
    // applyProperties() has to check m_filling.
    connect(m_bold, &QCheckBox::toggled, this, [this] { applyProperties(); });
    form->addRow(texts.propBold, m_bold);
    m_align = new QComboBox(m_properties);
    // The item order left, center, right is relied on by fillProperties(), which selects by index,
    // while applyProperties() reads the flags stored as item data.
    m_align->addItem(QStringLiteral("left"), int(Qt::AlignLeft | Qt::AlignVCenter));
    m_align->addItem(QStringLiteral("center"), int(Qt::AlignHCenter | Qt::AlignVCenter));
    m_align->addItem(QStringLiteral("right"), int(Qt::AlignRight | Qt::AlignVCenter));
    connect(m_align, &QComboBox::activated, this, [this] { applyProperties(); });
    form->addRow(texts.propAlign, m_align);
    form->addRow(texts.propBandHeight, m_bandHeight = spin(1000));
    form->addRow(texts.propBandPipeline, m_bandPipeline = edit());
    form->addRow(texts.propGroupField, m_groupField = edit());
    m_pageSet = new QCheckBox(m_properties);
    m_pageSet->setObjectName(QStringLiteral("pageSet"));
    connect(m_pageSet, &QCheckBox::toggled, this, [this] { applyProperties(); });
    form->addRow(texts.propPageSet, m_pageSet);
    m_format = new QComboBox(m_properties);
    m_format->setObjectName(QStringLiteral("format"));
    // The index serves as the DisplayFormat::Kind value in both directions, so formatNames must
    // list its texts in the order of that enum.
    for (int k = 0; k < texts.formatNames.size(); ++k)
        m_format->addItem(texts.formatNames[k], k);
    connect(m_format, &QComboBox::activated, this, [this] { applyProperties(); });
    form->addRow(texts.propFormat, m_format);
    m_decimals = new QSpinBox(m_properties);
    m_decimals->setObjectName(QStringLiteral("decimals"));
    m_decimals->setRange(0, 10);
    connect(m_decimals, &QSpinBox::editingFinished, this, [this] { applyProperties(); });
    form->addRow(texts.propDecimals, m_decimals);
    m_thousands = new QCheckBox(m_properties);
    m_thousands->setObjectName(QStringLiteral("thousands"));
    connect(m_thousands, &QCheckBox::toggled, this, [this] { applyProperties(); });
    form->addRow(texts.propThousands, m_thousands);
    form->addRow(texts.propFormatText, m_formatText = edit());
    m_formatText->setObjectName(QStringLiteral("formatText"));

    auto check = [this](const char* name) {
        auto* c = new QCheckBox(m_properties);
        c->setObjectName(QLatin1String(name));
        connect(c, &QCheckBox::toggled, this, [this] { applyProperties(); });
        return c;
    };
    // Returns the widget it names, so that one expression can create, name, store and add an
    // editor.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto button = [this](const char* name, auto clicked) {
        auto* b = new QPushButton(m_properties);
        b->setObjectName(QLatin1String(name));
        // Enter in an editor commits it; it must not press a button of the dialog
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, clicked);
        return b;
    };
    // the look of an element
    form->addRow(texts.propFont, m_font = button("font", [this] { chooseFont(); }));
    form->addRow(texts.propItalic, m_italic = check("italic"));
    // The slot hands over the member itself by reference. chooseColor() writes the new colour into
    // it and can tell by its address which one it was given.
    form->addRow(texts.propColor, m_color = button("color", [this] { chooseColor(m_elementColor); }));
    form->addRow(texts.propBackground, m_background = button("background", [this] { chooseColor(m_elementBackground); }));
    form->addRow(texts.propNoBackground, m_noBackground = check("noBackground"));
    form->addRow(texts.propFrame, m_frame = check("frame"));
    form->addRow(texts.propLineWidth, m_lineWidth = named(spin(50), "lineWidth"));
    // A spin box rounds what it is given to its decimals, and applyProperties() writes the shown
    // value back. With the single decimal set by spin(), a width of 0.14 would come back as 0.1.
    m_lineWidth->setDecimals(2);
    m_lineWidth->setSingleStep(0.1);
    form->addRow(texts.propWrap, m_wrap = check("wrap"));
    form->addRow(texts.propFile, m_file = named(edit(), "file"));
    form->addRow(QString(), m_chooseFile = button("chooseFile", [this] { chooseImageFile(); }));
    m_chooseFile->setText(texts.open);
    m_barcodeKind = named(new QComboBox(m_properties), "barcodeKind");
    m_barcodeKind->addItem(QStringLiteral("Code 128"), int(BarcodeKind::Code128));
    m_barcodeKind->addItem(QStringLiteral("QR"), int(BarcodeKind::QR));
    connect(m_barcodeKind, &QComboBox::activated, this, [this] { applyProperties(); });
    form->addRow(texts.propBarcode, m_barcodeKind);
    form->addRow(texts.propVisibleWhen, m_visibleWhen = named(edit(), "visibleWhen"));
    form->addRow(texts.propHighlightWhen, m_highlightWhen = named(edit(), "highlightWhen"));
    form->addRow(texts.propHighlightColor,
                 m_highlightColor = button("highlightColor", [this] { chooseColor(m_elementHighlight); }));
    form->addRow(texts.propHighlightBold, m_highlightBold = check("highlightBold"));
    // a group header's page break
    form->addRow(texts.propNewPage, m_newPage = check("newPage"));
    // the page
    m_paper = named(new QComboBox(m_properties), "paper");
    // List positions match kPaperSizes, and the entry for a custom size comes after them at the
    // index equal to the table's length. fillProperties() and applyPaper() both count on this.
    for (const PaperSize& paper : kPaperSizes)
        m_paper->addItem(QLatin1String(paper.name));
    m_paper->addItem(texts.customSize);
    connect(m_paper, &QComboBox::activated, this, [this] { applyPaper(); });
    form->addRow(texts.propPaper, m_paper);
    m_orientation = named(new QComboBox(m_properties), "orientation");
    m_orientation->addItem(texts.portrait);
    m_orientation->addItem(texts.landscape);
    connect(m_orientation, &QComboBox::activated, this, [this] { applyPaper(); });
    form->addRow(texts.propOrientation, m_orientation);
    form->addRow(texts.propPageWidth, m_pageWidth = named(spin(kMaxPageMm), "pageWidth"));
    form->addRow(texts.propPageHeight, m_pageHeight = named(spin(kMaxPageMm), "pageHeight"));
    form->addRow(texts.propMarginLeft, m_margins[0] = named(spin(500), "marginLeft"));
    form->addRow(texts.propMarginTop, m_margins[1] = named(spin(500), "marginTop"));
    form->addRow(texts.propMarginRight, m_margins[2] = named(spin(500), "marginRight"));
    form->addRow(texts.propMarginBottom, m_margins[3] = named(spin(500), "marginBottom"));
    for (QDoubleSpinBox* s : {m_pageWidth, m_pageHeight, m_margins[0], m_margins[1], m_margins[2], m_margins[3]})
        s->setDecimals(2);
    // Pane 1 is the design surface, so it takes the extra width when the dialog grows.
    split->setStretchFactor(1, 1);
    // Filling has to wait until here, as refresh() touches the surface and every editor of the
    // form, and all of them must exist by then.
    fillTree();
    refresh();
    resize(1100, 760);
}

ReportDesigner::~ReportDesigner() = default;

// Does not go through change() or changed(), so setting the title adds no undo step and does not
// mark the template as modified.
void ReportDesigner::setTitle(const QString& title)
{
    m_template.title = title;
    setWindowTitle(title);
}

// Rebuilds the tree from the pipelines and the template's parameters. refresh() does not do this,
// so code that may have changed the parameters, such as undo or opening a file, must call it as
// well.
void ReportDesigner::fillTree()
{
    m_tree->clear();
    for (Pipeline* p : m_pipelines.all()) {
        auto* top = new QTreeWidgetItem(m_tree, {p->name()});
        // Enabled only: the heading can be opened and closed but neither selected nor dragged.
        top->setFlags(Qt::ItemIsEnabled);
        const QStringList fields = p->fieldNames();
        for (int i = 0; i < fields.size(); ++i) {
            const QString caption = p->fieldCaption(i);
            // Shows the caption with the field name behind it, so a field amount with the caption
            // Total reads "Total (amount)". When the caption is empty or equals the name, the name
            // stands alone.
            auto* item = new QTreeWidgetItem(top, {caption.isEmpty() || caption == fields[i] ? fields[i]
                                                                                               : caption + QStringLiteral(" (") + fields[i] + QLatin1Char(')')});
            item->setData(0, Qt::UserRole, fields[i]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        top->setExpanded(true);
    }
    if (!m_template.parameters.empty()) {
        // Parameters are shown like the fields of a pipeline called Params. Dropping one makes a
        // field element with that pipeline name, since the drag takes the heading's text.
        auto* top = new QTreeWidgetItem(m_tree, {QStringLiteral("Params")});
        top->setFlags(Qt::ItemIsEnabled);
        for (const Parameter& p : m_template.parameters) {
            auto* item = new QTreeWidgetItem(top, {p.caption.isEmpty() ? p.name : p.caption + QStringLiteral(" (") + p.name + QLatin1Char(')')});
            item->setData(0, Qt::UserRole, p.name);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        top->setExpanded(true);
    }
}

// An element of -1 selects the band itself. A band out of range selects nothing, which, without
// add, leaves the selection empty and brings up the page's settings. The order of selection
// matters, as aligning and equal widths take the first one as their model.
void ReportDesigner::select(int band, int element, bool add)
{
    if (!add)
        m_selection.clear();
    if (band >= 0 && band < int(m_template.bands.size()))
        m_selection.push_back({band, element});
    refresh();
}

// Must be called before the template is altered, as it stores the state that undo returns to. A
// new edit empties the redo stack, because the undone states no longer follow from the present
// one. The snapshot is JSON, so undo brings back just what toJson() and fromJson() carry.
void ReportDesigner::change()
{
    m_undo.push_back(toJson(m_template));
    m_redo.clear();
}

// The closing half of an edit, called once the template is complete again, since the refresh reads
// all of it.
void ReportDesigner::changed()
{
    m_modified = true;
    refresh();
}

// Brings the surface and the form in line with the template. The selection is pruned first because
// fillProperties() indexes bands and elements with it unchecked. A band selection has element -1,
// which is below any element count and so survives.
void ReportDesigner::refresh()
{
    // a selection that no longer points at a band or element is dropped
    std::erase_if(m_selection, [this](const Selected& s) {
        return s.band < 0 || s.band >= int(m_template.bands.size()) ||
               s.element >= int(m_template.bands[size_t(s.band)].elements.size());
    });
    m_surface->updateSize();
    fillProperties();
}

// Inserts a band at its place in the page order, selects it and returns its index.
int ReportDesigner::addBand(BandKind kind, const QString& pipeline, const QString& groupField)
{
    change();
    Band b;
    b.kind = kind;
    b.height = kind == BandKind::Title ? 15 : 8;
    b.pipeline = pipeline;
    b.groupField = groupField;
    // bands keep the page's order: a new band goes after the last band of its kind or before it
    static constexpr BandKind order[] = {BandKind::PageHeader, BandKind::Title, BandKind::GroupHeader, BandKind::Master,
                                         BandKind::Detail, BandKind::GroupFooter, BandKind::Summary, BandKind::PageFooter};
    auto rank = [](BandKind k) { return int(std::find(std::begin(order), std::end(order), k) - std::begin(order)); };
    auto at = m_template.bands.begin();
    // Passes every band of the same or an earlier rank. With a page header, a title and a detail
    // band (ranks 0, 1 and 4), a new master of rank 3 stops at the detail band and gets index 2.
    while (at != m_template.bands.end() && rank(at->kind) <= rank(kind))
        ++at;
    // Taken before the insert, which invalidates the iterator.
    const int index = int(at - m_template.bands.begin());
    m_template.bands.insert(at, std::move(b));
    m_selection = {{index, -1}};
    changed();
    return index;
}

// Adds an element on the grid, selects it and returns its index, or -1 without an undo step when
// the band does not exist. textOrField is a field name or a text, depending on the kind and on
// whether a pipeline is given.
int ReportDesigner::addElement(int band, ElementKind kind, QPointF at, const QString& textOrField, const QString& pipeline)
{
    if (band < 0 || band >= int(m_template.bands.size()))
        return -1;
    change();
    Band& b = m_template.bands[size_t(band)];
    Element e;
    e.kind = kind;
    // A line is 40 mm long and flat; anything else is 30 mm wide and at most 5 mm high, less when
    // the band has less room below it, but at least 1 mm. In a band of 8 mm an element placed at y
    // = 6 becomes 2 mm high.
    e.rect = QRectF(snap(at.x()), snap(at.y()), kind == ElementKind::Line ? 40 : 30,
                    kind == ElementKind::Line ? 0 : std::min(5.0, std::max(1.0, b.height - snap(at.y()))));
    // A field element always reads a field. An image or a barcode does so only when a pipeline is
    // given; without one its content is kept as text.
    if (kind == ElementKind::Field || ((kind == ElementKind::Image || kind == ElementKind::Barcode) && !pipeline.isEmpty())) {
        e.pipeline = pipeline;
        e.field = textOrField;
    } else {
        e.text = textOrField;
    }
    b.elements.push_back(std::move(e));
    const int index = int(b.elements.size()) - 1;
    m_selection = {{band, index}};
    changed();
    return index;
}

int ReportDesigner::dropField(int band, const QString& pipeline, const QString& field, QPointF at)
{
    return addElement(band, ElementKind::Field, at, field, pipeline);
}

// Moves each selected element by the same distance in millimetres and puts it on the grid, so one
// that was typed in off the grid lands on it. Selected bands are passed over, having no position
// of their own.
void ReportDesigner::moveSelection(QPointF by)
{
    if (m_selection.empty() || by.isNull())
        return;
    change();
    for (const Selected& s : m_selection) {
        if (s.element < 0)
            continue;
        QRectF& r = m_template.bands[size_t(s.band)].elements[size_t(s.element)].rect;
        // Positions stop at 0, each element for itself: one at x = 2 moved by -5 ends at 0, not at
        // -3.
        r.moveTo(snap(std::max(0.0, r.x() + by.x())), snap(std::max(0.0, r.y() + by.y())));
    }
    changed();
}

// Adds the same change to the width and height of each selected element and does not set them to a
// common size. A side that would turn negative becomes 0.
void ReportDesigner::resizeSelection(QSizeF by)
{
    if (m_selection.empty())
        return;
    change();
    for (const Selected& s : m_selection) {
        if (s.element < 0)
            continue;
        QRectF& r = m_template.bands[size_t(s.band)].elements[size_t(s.element)].rect;
        r.setSize(QSizeF(std::max(0.0, snap(r.width() + by.width())), std::max(0.0, snap(r.height() + by.height()))));
    }
    changed();
}

// Replaces a whole element as one undo step. The indexes are not checked and an equal value is
// stored all the same, so the caller makes sure of both beforehand.
void ReportDesigner::setElement(int band, int element, const Element& value)
{
    change();
    m_template.bands[size_t(band)].elements[size_t(element)] = value;
    changed();
}

// Like setElement(), relies on the caller for a valid index and for having checked that something
// differs.
void ReportDesigner::setBand(int band, double height, const QString& pipeline, const QString& groupField)
{
    change();
    Band& b = m_template.bands[size_t(band)];
    b.height = height;
    b.pipeline = pipeline;
    b.groupField = groupField;
    changed();
}

// Deletes the selected elements and bands as one undo step. It works on a sorted copy of the
// selection, which is cleared before the refresh.
void ReportDesigner::removeSelection()
{
    if (m_selection.empty())
        return;
    change();
    // elements first, from the last, so the indexes of the others stay right
    auto sel = m_selection;
    // Sorts bands and then elements in descending order, and a band's own entry (-1) comes after
    // its elements. Band 1, element 2 of band 0 and element 3 of band 1 are thus removed as
    // element 3, band 1, element 2, and no removal shifts an index still to come.
    std::sort(sel.begin(), sel.end(), [](const Selected& a, const Selected& b) {
        return a.band != b.band ? a.band > b.band : a.element > b.element;
    });
    for (const Selected& s : sel) {
        if (s.element >= 0)
            m_template.bands[size_t(s.band)].elements.erase(m_template.bands[size_t(s.band)].elements.begin() + s.element);
        else
            m_template.bands.erase(m_template.bands.begin() + s.band);
    }
    m_selection.clear();
    changed();
}

// Moves the others to the left or top edge of the element selected first, which must be an element
// and not a band. Tops are measured within each band, so elements of different bands get the same
// distance from their own band's top.
void ReportDesigner::alignSelection(Qt::Alignment edge)
{
    if (m_selection.size() < 2 || m_selection.front().element < 0)
        return;
    change();
    // A copy, so the model edge stays fixed while the loop also passes over the element it came
    // from.
    const QRectF first = m_template.bands[size_t(m_selection.front().band)].elements[size_t(m_selection.front().element)].rect;
    for (const Selected& s : m_selection) {
        if (s.element < 0)
            continue;
        QRectF& r = m_template.bands[size_t(s.band)].elements[size_t(s.element)].rect;
        if (edge & Qt::AlignLeft)
            r.moveLeft(first.left());
        if (edge & Qt::AlignTop)
            r.moveTop(first.top());
    }
    changed();
}

// Gives all selected elements the width of the one selected first. Their left edges stay where
// they are, and the width is taken as it is, without snapping.
void ReportDesigner::sameWidth()
{
    if (m_selection.size() < 2 || m_selection.front().element < 0)
        return;
    change();
    const double width = m_template.bands[size_t(m_selection.front().band)].elements[size_t(m_selection.front().element)].rect.width();
    for (const Selected& s : m_selection)
        if (s.element >= 0)
            m_template.bands[size_t(s.band)].elements[size_t(s.element)].rect.setWidth(width);
    changed();
}

// Swaps the present state for the last stored one and keeps the present one for redo. It does not
// use change(), which would empty the redo stack. The tree is refilled because the step may have
// changed the parameters.
void ReportDesigner::undo()
{
    if (m_undo.empty())
        return;
    m_redo.push_back(toJson(m_template));
    m_template = fromJson(m_undo.back());
    m_undo.pop_back();
    changed();
    fillTree();
}

// The mirror of undo(): the present state goes back on the undo stack before the undone one
// returns.
void ReportDesigner::redo()
{
    if (m_redo.empty())
        return;
    m_undo.push_back(toJson(m_template));
    m_template = fromJson(m_redo.back());
    m_redo.pop_back();
    changed();
    fillTree();
}

// Changes the flag as one undo step without comparing first, so a caller that wants no empty step
// compares before the call. An index out of range is ignored.
void ReportDesigner::setBandPageSet(int band, bool pageSet)
{
    if (band < 0 || band >= int(m_template.bands.size()))
        return;
    change();
    m_template.bands[size_t(band)].pageSet = pageSet;
    changed();
}

// Asks about unsaved changes and tells whether the caller may drop the present template. Call it
// before touching m_template or m_fileName, as answering yes saves with both.
bool ReportDesigner::maySwitch()
{
    if (!m_modified)
        return true;
    switch (ui::Prompts::confirm(m_texts.askSave, ui::Prompts::Buttons::YesNoCancel, windowTitle())) {
    case ui::mrYes:
        // Counts as permission only if the save went through; cancelling the file dialog of a
        // first save also cancels whatever asked.
        return save();
    case ui::mrNo:
        return true;
    default:
        return false;
    }
}

// Starts an empty template without a file name, so the next save asks for one. Returns false when
// the user chose to keep the present one.
bool ReportDesigner::newTemplate()
{
    if (!maySwitch())
        return false;
    ReportTemplate fresh;
    // The title is carried over, so the window title stays right without being set again.
    fresh.title = m_template.title;
    m_template = std::move(fresh);
    m_fileName.clear();
    // With the old steps kept, an undo would bring the previous template back into the new one.
    m_undo.clear();
    m_redo.clear();
    m_selection.clear();
    m_modified = false;
    refresh();
    fillTree();
    return true;
}

// Loads into a local first and only then replaces the template, file name, history and selection
// together. refresh() is used and not changed(), since a freshly opened file is not modified.
bool ReportDesigner::openTemplate()
{
    if (!maySwitch())
        return false;
    const std::optional<QString> file = ui::Prompts::current().openFile(m_texts.open, m_fileName, m_texts.fileFilter);
    if (!file)
        return false;
    ReportTemplate loaded = loadTemplate(*file); // a file that cannot be read changes nothing
    m_template = std::move(loaded);
    setWindowTitle(m_template.title);
    m_fileName = *file;
    m_undo.clear();
    m_redo.clear();
    m_selection.clear();
    m_modified = false;
    refresh();
    fillTree();
    return true;
}

// QDialog's accept() and reject() both arrive here, so one check covers the close button, Escape
// and the window frame. Returning early leaves the dialog open.
void ReportDesigner::done(int result)
{
    if (!maySwitch())
        return;
    QDialog::done(result);
}

// Returns false only when a file name had to be asked for and the user cancelled. The undo history
// is kept, so steps from before the save can still be undone.
bool ReportDesigner::save()
{
    if (m_fileName.isEmpty())
        return saveAs();
    saveTemplate(m_template, m_fileName);
    m_modified = false;
    return true;
}

bool ReportDesigner::saveAs()
{
    const std::optional<QString> file = ui::Prompts::current().saveFile(m_texts.saveAs, m_fileName, m_texts.fileFilter);
    if (!file)
        return false;
    QString path = *file;
    if (!path.contains(QLatin1Char('.')))
        path += QLatin1String(".rtm");
    // The file is written before the name and the modified flag change, so if writing throws, the
    // designer still holds the old name and still counts the template as unsaved.
    saveTemplate(m_template, path);
    m_fileName = path;
    m_modified = false;
    return true;
}

namespace {

// Paints a button in the colour it stands for and writes the colour's name on it. An invalid
// colour means none: the button shows the given text and loses its style.
void showColour(QPushButton* button, const QColor& colour, const QString& none)
{
    button->setText(colour.isValid() ? colour.name() : none);
    // The text turns white on dark colours and black on light ones, with the limit halfway up the
    // 0 to 255 range: black has lightness 0 and gets white text, white has 255 and gets black
    // text.
    button->setStyleSheet(colour.isValid() ? QStringLiteral("background-color: %1; color: %2")
                                                 .arg(colour.name(), colour.lightness() < 128 ? QStringLiteral("white")
                                                                                               : QStringLiteral("black"))
                                           : QString());
}

} // namespace

// Copies the selected element, its band and the page into the editors and enables those that
// apply. Values with nothing behind them get defaults, so no editor keeps showing an earlier
// selection.
void ReportDesigner::fillProperties()
{
    m_filling = true;
    const bool one = m_selection.size() == 1;
    const Selected s = one ? m_selection.front() : Selected{};
    // Set only when exactly one element is selected. With several selected, both pointers are null
    // and the element and band editors are disabled.
    const Element* e = one && s.element >= 0 ? &m_template.bands[size_t(s.band)].elements[size_t(s.element)] : nullptr;
    // Also set when an element is selected, then pointing to the band around it. That is why the
    // editors that belong to a band alone test for a missing element too.
    const Band* b = one ? &m_template.bands[size_t(s.band)] : nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{m_text, m_pipeline, m_field, m_x, m_y, m_w, m_h, m_fontSize, m_bold,
                                                      m_align, m_font, m_italic, m_color, m_background, m_noBackground,
                                                      m_frame, m_lineWidth, m_highlightWhen, m_highlightColor,
                                                      m_highlightBold})
        w->setEnabled(e != nullptr);
    const bool formats = e && (e->kind == ElementKind::Field || e->kind == ElementKind::Expression);
    for (QWidget* w : std::initializer_list<QWidget*>{m_format, m_decimals, m_thousands, m_formatText})
        w->setEnabled(formats);
    m_wrap->setEnabled(e && (formats || e->kind == ElementKind::Text));
    m_file->setEnabled(e && e->kind == ElementKind::Image);
    m_chooseFile->setEnabled(e && e->kind == ElementKind::Image);
    m_barcodeKind->setEnabled(e && e->kind == ElementKind::Barcode);
    for (QWidget* w : std::initializer_list<QWidget*>{m_bandHeight, m_bandPipeline, m_groupField})
        w->setEnabled(b != nullptr && !e);
    m_visibleWhen->setEnabled(b != nullptr);
    m_pageSet->setEnabled(b != nullptr && !e && b->kind == BandKind::Master);
    m_pageSet->setChecked(b && b->pageSet);
    m_newPage->setEnabled(b != nullptr && !e && b->kind == BandKind::GroupHeader);
    m_newPage->setChecked(b && b->newPage);
    const DisplayFormat format = e ? e->format : DisplayFormat{};
    m_format->setCurrentIndex(int(format.kind));
    m_decimals->setValue(format.decimals);
    m_thousands->setChecked(format.thousands);
    // One editor serves two values: the symbol of a currency format and the pattern of the others.
    // applyProperties() separates them again by the format kind.
    m_formatText->setText(format.kind == DisplayFormat::Kind::Currency ? format.symbol : format.pattern);
    m_text->setText(e ? e->text : QString());
    m_pipeline->setText(e ? e->pipeline : QString());
    m_field->setText(e ? e->field : QString());
    m_x->setValue(e ? e->rect.x() : 0);
    m_y->setValue(e ? e->rect.y() : 0);
    m_w->setValue(e ? e->rect.width() : 0);
    m_h->setValue(e ? e->rect.height() : 0);
    m_fontSize->setValue(e ? e->fontSize : 10);
    m_bold->setChecked(e && e->bold);
    m_align->setCurrentIndex(!e ? 0 : e->alignment & Qt::AlignHCenter ? 1 : e->alignment & Qt::AlignRight ? 2 : 0);
    // The family and the colours are kept in members because their buttons may show "..." in place
    // of a value. applyProperties() reads the members, never the button texts.
    m_elementFamily = e ? e->fontFamily : QString();
    m_font->setText(m_elementFamily.isEmpty() ? QStringLiteral("...") : m_elementFamily);
    m_italic->setChecked(e && e->italic);
    m_elementColor = e ? e->color : QColor(Qt::black);
    m_elementBackground = e ? e->background : QColor();
    m_elementHighlight = e ? e->highlightColor : QColor(Qt::red);
    showColour(m_color, m_elementColor, QStringLiteral("..."));
    showColour(m_background, m_elementBackground, QStringLiteral("..."));
    showColour(m_highlightColor, m_elementHighlight, QStringLiteral("..."));
    m_noBackground->setChecked(!m_elementBackground.isValid());
    m_frame->setChecked(e && e->frame);
    m_lineWidth->setValue(e ? e->lineWidth : 0.2);
    m_wrap->setChecked(e && e->wrap);
    m_file->setText(e ? e->file : QString());
    m_barcodeKind->setCurrentIndex(e && e->barcode == BarcodeKind::QR ? 1 : 0);
    // Elements and bands each have their own condition but share this editor; the element's comes
    // first when one is selected.
    m_visibleWhen->setText(e ? e->visibleWhen : b ? b->visibleWhen : QString());
    m_highlightWhen->setText(e ? e->highlightWhen : QString());
    m_highlightBold->setChecked(e && e->highlightBold);
    m_bandHeight->setValue(b ? b->height : 0);
    m_bandPipeline->setText(b ? b->pipeline : QString());
    m_groupField->setText(b ? b->groupField : QString());
    // the page's settings, when nothing is chosen
    const bool page = m_selection.empty();
    // The page can be edited only with an empty selection, the same test by which
    // applyProperties() decides to call setPage().
    for (QWidget* w : std::initializer_list<QWidget*>{m_paper, m_orientation, m_pageWidth, m_pageHeight, m_margins[0],
                                                      m_margins[1], m_margins[2], m_margins[3]})
        w->setEnabled(page);
    // Compares the shorter and the longer side, so the paper is recognised in either orientation:
    // a page of 297 by 210 mm is looked up as 210 by 297. Half a millimetre of difference is
    // allowed.
    const double shortSide = std::min(m_template.pageWidth, m_template.pageHeight);
    const double longSide = std::max(m_template.pageWidth, m_template.pageHeight);
    // Starts at the index of the custom entry, which stays selected when no known paper fits.
    int paper = int(std::size(kPaperSizes));
    for (int i = 0; i < int(std::size(kPaperSizes)); ++i)
        if (std::abs(kPaperSizes[i].width - shortSide) < 0.5 && std::abs(kPaperSizes[i].height - longSide) < 0.5)
            paper = i;
    m_paper->setCurrentIndex(paper);
    m_orientation->setCurrentIndex(m_template.pageWidth > m_template.pageHeight ? 1 : 0);
    m_pageWidth->setValue(m_template.pageWidth);
    m_pageHeight->setValue(m_template.pageHeight);
    // The order left, top, right, bottom must match m_margins, which the constructor fills in and
    // applyProperties() reads by index.
    const double margins[] = {m_template.marginLeft, m_template.marginTop, m_template.marginRight, m_template.marginBottom};
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setValue(margins[i]);
    m_filling = false;
}

// Writes the editors back to whatever is selected: the page, a band or one element. It runs
// whenever an editor is left, often with nothing changed, so each branch compares before it stores
// and no empty undo steps arise.
void ReportDesigner::applyProperties()
{
    if (m_filling)
        return;
    if (m_selection.empty()) {
        setPage(m_pageWidth->value(), m_pageHeight->value(), m_margins[0]->value(), m_margins[1]->value(),
                m_margins[2]->value(), m_margins[3]->value());
        return;
    }
    // With several elements selected the editors show no single one's values, so nothing may be
    // written back.
    if (m_selection.size() != 1)
        return;
    const Selected s = m_selection.front();
    if (s.element < 0) {
        // The setters change the band in place, so this reference stays valid between them. Each
        // setter also refills the form, so the tests that follow compare against editors already
        // brought up to date.
        const Band& b = m_template.bands[size_t(s.band)];
        if (b.height != m_bandHeight->value() || b.pipeline != m_bandPipeline->text() || b.groupField != m_groupField->text())
            setBand(s.band, m_bandHeight->value(), m_bandPipeline->text(), m_groupField->text());
        if (b.kind == BandKind::Master && b.pageSet != m_pageSet->isChecked())
            setBandPageSet(s.band, m_pageSet->isChecked());
        // The page break counts for group headers alone; for any other kind of band it is stored
        // as false.
        const bool newPage = b.kind == BandKind::GroupHeader && m_newPage->isChecked();
        if (b.newPage != newPage || b.visibleWhen != m_visibleWhen->text())
            setBandOptions(s.band, newPage, m_visibleWhen->text());
        return;
    }
    // All editors are read into a copy, which is then stored as a whole. However many values
    // differ, that makes one undo step and one refresh.
    Element e = m_template.bands[size_t(s.band)].elements[size_t(s.element)];
    const Element before = e;
    e.text = m_text->text();
    e.pipeline = m_pipeline->text();
    e.field = m_field->text();
    e.rect = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
    e.fontSize = m_fontSize->value();
    e.bold = m_bold->isChecked();
    e.alignment = Qt::Alignment(m_align->currentData().toInt());
    // Other kinds keep the format they have, since their format editors are disabled and say
    // nothing about them.
    if (e.kind == ElementKind::Field || e.kind == ElementKind::Expression) {
        e.format.kind = DisplayFormat::Kind(m_format->currentData().toInt());
        e.format.decimals = m_decimals->value();
        e.format.thousands = m_thousands->isChecked();
        // The shared text becomes the symbol for a currency and the pattern for a date or a time.
        // For the other kinds both are emptied, so a leftover text cannot make two equal formats
        // differ.
        e.format.symbol = e.format.kind == DisplayFormat::Kind::Currency ? m_formatText->text() : QString();
        e.format.pattern = e.format.kind == DisplayFormat::Kind::Date || e.format.kind == DisplayFormat::Kind::Time
                               ? m_formatText->text()
                               : QString();
    }
    e.fontFamily = m_elementFamily;
    e.italic = m_italic->isChecked();
    e.color = m_elementColor;
    e.background = m_noBackground->isChecked() ? QColor() : m_elementBackground;
    e.frame = m_frame->isChecked();
    e.lineWidth = m_lineWidth->value();
    // The box is enabled only for texts, fields and expressions, so wrapping is switched off for
    // the rest.
    e.wrap = m_wrap->isEnabled() && m_wrap->isChecked();
    if (e.kind == ElementKind::Image)
        e.file = m_file->text();
    if (e.kind == ElementKind::Barcode)
        e.barcode = BarcodeKind(m_barcodeKind->currentData().toInt());
    e.visibleWhen = m_visibleWhen->text();
    e.highlightWhen = m_highlightWhen->text();
    e.highlightColor = m_elementHighlight;
    e.highlightBold = m_highlightBold->isChecked();
    // When nothing changed, the editors are still refilled, because one of them may disagree with
    // the element. Unticking "no background" before a colour was picked leaves the background
    // invalid and the element equal, and the refill ticks the box again.
    if (!(e == before))
        setElement(s.band, s.element, e);
    else
        fillProperties();
}

// Works out the page size from the paper and the orientation and leaves the margins alone. The
// custom entry lies past the end of the table, so it keeps the present size and only the
// orientation can change it.
void ReportDesigner::applyPaper()
{
    if (m_filling)
        return;
    const int paper = m_paper->currentIndex();
    double w = m_template.pageWidth, h = m_template.pageHeight;
    if (paper >= 0 && paper < int(std::size(kPaperSizes))) {
        w = kPaperSizes[paper].width;
        h = kPaperSizes[paper].height;
    }
    const bool landscape = m_orientation->currentIndex() == 1;
    // Swaps the sides only when the size does not lie the way that was asked for. A paper of 210
    // by 297 mm with landscape chosen becomes 297 by 210; choosing landscape again changes
    // nothing.
    if (landscape != (w > h))
        std::swap(w, h);
    setPage(w, h, m_template.marginLeft, m_template.marginTop, m_template.marginRight, m_template.marginBottom);
}

// Sets size and margins together as one undo step, in millimetres. Returns false when they are
// refused and true when they are stored or were already in force.
bool ReportDesigner::setPage(double width, double height, double left, double top, double right, double bottom)
{
    // Both sides must be at least 10 mm and the margins must leave some room between them: at a
    // width of 210, margins of 100 and 110 are refused. Refilling the form puts the stored values
    // back in the editors.
    if (width < 10 || height < 10 || left < 0 || top < 0 || right < 0 || bottom < 0 || left + right >= width ||
        top + bottom >= height) {
        fillProperties();
        return false;
    }
    const ReportTemplate& t = m_template;
    if (t.pageWidth == width && t.pageHeight == height && t.marginLeft == left && t.marginTop == top &&
        t.marginRight == right && t.marginBottom == bottom)
        return true;
    change();
    m_template.pageWidth = width;
    m_template.pageHeight = height;
    m_template.marginLeft = left;
    m_template.marginTop = top;
    m_template.marginRight = right;
    m_template.marginBottom = bottom;
    changed();
    return true;
}

// Stores the page break and the condition in one undo step. It does not compare them with the old
// values; applyProperties() does that before calling.
void ReportDesigner::setBandOptions(int band, bool newPage, const QString& visibleWhen)
{
    if (band < 0 || band >= int(m_template.bands.size()))
        return;
    change();
    m_template.bands[size_t(band)].newPage = newPage;
    m_template.bands[size_t(band)].visibleWhen = visibleWhen;
    changed();
}

// Adds a barcode to the first selected band, or to band 0, bound to the first field of that band's
// pipeline. Without a pipeline or a field it gets a fixed text, so there is still something to
// draw. Returns the element's index, or -1 without such a band.
int ReportDesigner::addBarcode(BarcodeKind kind)
{
    const int band = m_selection.empty() ? 0 : m_selection.front().band;
    if (band < 0 || band >= int(m_template.bands.size()))
        return -1;
    const Band& b = m_template.bands[size_t(band)];
    QString pipeline = b.pipeline, field;
    if (Pipeline* p = pipeline.isEmpty() ? nullptr : m_pipelines.find(pipeline); p && !p->fieldNames().isEmpty())
        field = p->fieldNames().front();
    // The pipeline is passed only together with a field, since addElement() takes the content for
    // a field name as soon as a pipeline is given.
    const int index = addElement(band, ElementKind::Barcode, {0, 0}, field, field.isEmpty() ? QString() : pipeline);
    if (index < 0)
        return -1;
    // Finishes the new element directly and not through setElement(). The undo step taken by
    // addElement() already covers it, so a single undo removes the barcode; a plain refresh() is
    // then enough.
    Element& e = m_template.bands[size_t(band)].elements[size_t(index)];
    e.barcode = kind;
    e.rect.setSize(kind == BarcodeKind::QR ? QSizeF(20, 20) : QSizeF(50, 12));
    if (field.isEmpty())
        e.text = QStringLiteral("'0123456789'");
    refresh();
    return index;
}

// An unchanged list returns early and adds no undo step. Otherwise the tree is refilled too,
// because it lists the parameters under Params.
void ReportDesigner::setParameters(std::vector<Parameter> parameters)
{
    if (parameters == m_template.parameters)
        return;
    change();
    m_template.parameters = std::move(parameters);
    changed();
    fillTree();
}

// Edits the parameters in a table and hands over the whole list only on OK. There is no button to
// remove one: clearing its name does that, as rows without a usable name are skipped when the
// table is read.
void ReportDesigner::editParameters()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ParameterEditor"));
    dialog.setWindowTitle(m_texts.parameters);
    auto* layout = new QVBoxLayout(&dialog);
    auto* table = new QTableWidget(0, 4, &dialog);
    table->setObjectName(QStringLiteral("parameterTable"));
    table->setHorizontalHeaderLabels({m_texts.paramName, m_texts.paramCaption, m_texts.paramKind, m_texts.paramDefault});
    table->horizontalHeader()->setStretchLastSection(true);
    auto addRow = [&](const Parameter& p) {
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, new QTableWidgetItem(p.name));
        table->setItem(row, 1, new QTableWidgetItem(p.caption));
        auto* kind = new QComboBox(table);
        // The position in the list is cast to Parameter::Kind when the table is read, so
        // parameterKinds must follow the order of that enum.
        kind->addItems(m_texts.parameterKinds);
        kind->setCurrentIndex(int(p.kind));
        table->setCellWidget(row, 2, kind);
        table->setItem(row, 3, new QTableWidgetItem(p.defaultValue));
    };
    for (const Parameter& p : m_template.parameters)
        addRow(p);
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* add = buttons->addButton(m_texts.addParameter, QDialogButtonBox::ActionRole);
    add->setObjectName(QStringLiteral("addParameter"));
    // Suggests a name from the row count: with two rows present the new one is p3. Capturing by
    // reference works because exec() keeps this function, and with it the locals, alive while the
    // button can be clicked.
    connect(add, &QPushButton::clicked, &dialog, [&] { addRow(Parameter{QStringLiteral("p%1").arg(table->rowCount() + 1)}); });
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(560, 300);
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::vector<Parameter> parameters;
    // Allows letters, digits and underscores, with no digit in front. Names are compared without
    // regard to case, so with "Day" and "day" the upper row is kept.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (int row = 0; row < table->rowCount(); ++row) {
        Parameter p;
        p.name = table->item(row, 0) ? table->item(row, 0)->text().trimmed() : QString();
        // a row without a usable name, or a name given twice, is left out
        if (!identifier.match(p.name).hasMatch() ||
            std::any_of(parameters.begin(), parameters.end(),
                        [&](const Parameter& o) { return o.name.compare(p.name, Qt::CaseInsensitive) == 0; }))
            continue;
        p.caption = table->item(row, 1) ? table->item(row, 1)->text().trimmed() : QString();
        // addRow() gives each row its combo box, so this widget is present, while the text cells
        // are checked for null.
        p.kind = Parameter::Kind(static_cast<QComboBox*>(table->cellWidget(row, 2))->currentIndex());
        p.defaultValue = table->item(row, 3) ? table->item(row, 3)->text().trimmed() : QString();
        parameters.push_back(std::move(p));
    }
    setParameters(std::move(parameters));
}

// Opens the font prompt with the font the surface draws the element in. Once accepted, family,
// size, bold and italic are stored as one undo step, or not at all if nothing differs.
void ReportDesigner::chooseFont()
{
    if (m_selection.size() != 1 || m_selection.front().element < 0)
        return;
    const Element& e = m_template.bands[size_t(m_selection.front().band)].elements[size_t(m_selection.front().element)];
    const std::optional<QFont> chosen = ui::Prompts::current().font(ReportRenderer::elementFont(e, ReportRenderer::languageFace()));
    if (!chosen)
        return;
    Element changedElement = e;
    changedElement.fontFamily = chosen->family();
    // A font measured in pixels reports a point size of -1; the element then keeps the size it
    // had.
    if (chosen->pointSizeF() > 0)
        changedElement.fontSize = chosen->pointSizeF();
    changedElement.bold = chosen->bold();
    changedElement.italic = chosen->italic();
    if (!(changedElement == e))
        setElement(m_selection.front().band, m_selection.front().element, changedElement);
}

// Lets the user pick a colour for the member passed in and then stores it with the other
// properties. An invalid colour starts the prompt at white, and cancelling changes nothing.
void ReportDesigner::chooseColor(QColor& colour)
{
    const std::optional<QColor> chosen = ui::Prompts::current().color(colour.isValid() ? colour : QColor(Qt::white));
    if (!chosen)
        return;
    colour = *chosen;
    // The box must be cleared before the commit, since applyProperties() drops the background
    // while it is ticked. m_filling holds back the box's own toggled signal, so the commit comes
    // from the call below.
    if (&colour == &m_elementBackground) {
        m_filling = true;
        m_noBackground->setChecked(false);
        m_filling = false;
    }
    applyProperties();
}

// Picks a picture for the selected image element. While the template has no file there is no
// folder to compare with, and the full path is kept.
void ReportDesigner::chooseImageFile()
{
    const QString folder = m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).absolutePath();
    const std::optional<QString> file =
        ui::Prompts::current().openFile(m_texts.image, folder, QStringLiteral("*.png *.jpg *.jpeg *.bmp *.svg"));
    if (!file)
        return;
    // a picture beside the template is kept by its name, so the two move together
    QString path = *file;
    if (!folder.isEmpty() && QFileInfo(path).absolutePath() == folder)
        path = QFileInfo(path).fileName();
    // Setting the text from code does not fire editingFinished, so the new path has to be
    // committed by hand.
    m_file->setText(path);
    applyProperties();
}

// Finds a relative name beside the template's file, the counterpart of what chooseImageFile()
// stores. Without a file name the path is used as it stands.
QImage ReportDesigner::imageOf(const QString& file)
{
    const QString path = QFileInfo(file).isRelative() && !m_fileName.isEmpty()
                             ? QDir(QFileInfo(m_fileName).absolutePath()).filePath(file)
                             : file;
    // Keeps each picture under its resolved path, since the surface asks for it at every repaint.
    // One that cannot be loaded is kept as a null image, so it is not tried again each time, and
    // the surface shows its name instead.
    auto found = m_images.find(path);
    if (found == m_images.end())
        found = m_images.emplace(path, QImage(path)).first;
    return found->second;
}

} // namespace report
