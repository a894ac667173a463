#include "reportfixture.h"

#include "reportdesigner.h"
#include "scriptedprompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace report;
using namespace reporttest;

TEST(ReportDesigner, BuildsAListReportWithUndoAndSavesWhatItShows)
{
    TablePipeline items(QStringLiteral("PdpMaster"), {QStringLiteral("item_code"), QStringLiteral("item_name")},
                        {{QStringLiteral("A1"), QStringLiteral("Bolt")}, {QStringLiteral("A2"), QStringLiteral("Nut")}});
    PipelineSet set;
    set.add(&items);
    ReportTemplate start;
    start.title = QStringLiteral("物料資料");
    ReportDesigner designer(start, set);
    EXPECT_EQ(designer.windowTitle(), QStringLiteral("物料資料"));

    EXPECT_EQ(designer.addBand(BandKind::Detail, QStringLiteral("PdpMaster")), 0);
    const int header = designer.addBand(BandKind::PageHeader);
    EXPECT_EQ(header, 0); // page headers go first
    const int detailNow = 1;
    ASSERT_EQ(designer.reportTemplate().bands[size_t(detailNow)].kind, BandKind::Detail);
    designer.dropField(detailNow, QStringLiteral("PdpMaster"), QStringLiteral("item_code"), {3.4, 0.6});
    designer.dropField(detailNow, QStringLiteral("PdpMaster"), QStringLiteral("item_name"), {40.2, 1.4});
    designer.addElement(header, ElementKind::Text, {0, 0}, QStringLiteral("Items"));
    const auto& els = designer.reportTemplate().bands[size_t(detailNow)].elements;
    ASSERT_EQ(els.size(), 2u);
    EXPECT_EQ(els[0].rect.topLeft(), QPointF(3, 1)); // on the grid
    EXPECT_EQ(els[1].field, QStringLiteral("item_name"));

    // align the second to the first, move both, then take the move back
    designer.select(detailNow, 0);
    designer.select(detailNow, 1, true);
    designer.alignSelection(Qt::AlignTop);
    EXPECT_EQ(designer.reportTemplate().bands[1].elements[1].rect.y(), 1.0);
    designer.moveSelection({2.2, 0});
    EXPECT_EQ(designer.reportTemplate().bands[1].elements[0].rect.x(), 5.0);
    designer.undo();
    EXPECT_EQ(designer.reportTemplate().bands[1].elements[0].rect.x(), 3.0);
    designer.redo();
    EXPECT_EQ(designer.reportTemplate().bands[1].elements[0].rect.x(), 5.0);
    designer.undo();
    designer.undo();
    EXPECT_EQ(designer.reportTemplate().bands[1].elements[1].rect.y(), 1.0); // 1.4 dropped onto the grid
    EXPECT_TRUE(designer.canRedo());

    // delete takes the element away, undo brings it back
    designer.select(detailNow, 1);
    designer.removeSelection();
    EXPECT_EQ(designer.reportTemplate().bands[1].elements.size(), 1u);
    EXPECT_FALSE(designer.canRedo());
    designer.undo();
    EXPECT_EQ(designer.reportTemplate().bands[1].elements.size(), 2u);

    QTemporaryDir dir;
    support::ScriptedPrompts prompts;
    prompts.saveFileAnswer(dir.filePath(QStringLiteral("items")));
    ASSERT_TRUE(designer.save()); // no file yet: asks for one, adds the extension
    EXPECT_EQ(designer.fileName(), dir.filePath(QStringLiteral("items.rtm")));
    EXPECT_FALSE(designer.isModified());
    const ReportTemplate back = loadTemplate(designer.fileName());
    EXPECT_EQ(toJson(back), toJson(designer.reportTemplate()));

    // what was designed prints
    ReportRenderer renderer(back, set);
    const std::vector<Page> pages = renderer.pages();
    ASSERT_EQ(pages.size(), 1u);
    QStringList texts;
    for (const PageItem& item : pages[0].items)
        texts << item.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Items"), QStringLiteral("A1"), QStringLiteral("Bolt"),
                                  QStringLiteral("A2"), QStringLiteral("Nut")}));
}

// Closing, New and Open ask about unsaved changes; yes saves, no drops, cancel stays.
TEST(ReportDesigner, AsksToSaveBeforeClosingNewAndOpenAndSetsDisplayFormats)
{
    TablePipeline items(QStringLiteral("PdpDetail"), {QStringLiteral("qty")}, {{1234.5}});
    PipelineSet set;
    set.add(&items);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lines.rtm"));
    ReportTemplate start;
    start.title = QStringLiteral("Lines");
    start.bands = {band(BandKind::Detail, 6, {textAt(ElementKind::Field, 0, 30, {}, QStringLiteral("PdpDetail"), QStringLiteral("qty"))},
                        QStringLiteral("PdpDetail"))};
    saveTemplate(start, file);

    support::ScriptedPrompts prompts;
    ReportDesigner designer(start, set);
    designer.setFileName(file);
    designer.show();
    // the display format through the property editor
    designer.select(0, 0);
    auto* format = designer.findChild<QComboBox*>(QStringLiteral("format"));
    auto* decimals = designer.findChild<QSpinBox*>(QStringLiteral("decimals"));
    ASSERT_TRUE(format && decimals);
    EXPECT_TRUE(format->isEnabled());
    decimals->setValue(3);
    format->setCurrentIndex(int(DisplayFormat::Kind::Number));
    emit format->activated(format->currentIndex());
    const DisplayFormat set3 = designer.reportTemplate().bands[0].elements[0].format;
    EXPECT_EQ(set3.kind, DisplayFormat::Kind::Number);
    EXPECT_EQ(set3.decimals, 3);
    EXPECT_TRUE(designer.isModified());

    // close, cancelled: stays open with its changes
    prompts.answer(ui::mrCancel, QStringLiteral("Save"));
    designer.reject();
    EXPECT_TRUE(designer.isVisible());
    EXPECT_TRUE(designer.isModified());
    // New, answered no: the changes are dropped, the file keeps what it had
    prompts.answer(ui::mrNo);
    ASSERT_TRUE(designer.newTemplate());
    EXPECT_TRUE(designer.reportTemplate().bands.empty());
    EXPECT_TRUE(designer.fileName().isEmpty());
    EXPECT_EQ(designer.windowTitle(), QStringLiteral("Lines"));
    EXPECT_EQ(loadTemplate(file).bands[0].elements[0].format.kind, DisplayFormat::Kind::None);
    // Open reads the file; a change then closed with yes is saved into it
    prompts.openFileAnswer(file);
    ASSERT_TRUE(designer.openTemplate());
    EXPECT_EQ(designer.fileName(), file);
    ASSERT_EQ(designer.reportTemplate().bands.size(), 1u);
    EXPECT_FALSE(designer.canUndo());
    designer.select(0, 0);
    Element e = designer.reportTemplate().bands[0].elements[0];
    e.format = {DisplayFormat::Kind::Percent, 1};
    designer.setElement(0, 0, e);
    prompts.answer(ui::mrYes);
    designer.accept();
    EXPECT_FALSE(designer.isVisible());
    EXPECT_EQ(loadTemplate(file).bands[0].elements[0].format, e.format);
    EXPECT_EQ(prompts.pendingAnswers(), 0);
    EXPECT_EQ(prompts.shown().size(), 3);
    // nothing changed: closes without a question
    designer.show();
    designer.accept();
    EXPECT_EQ(prompts.shown().size(), 3);
}

// The page set-up, an element's look, wrapping, a QR code, conditions, a group's page break and
// parameters, set through the designer's own editors; each saved into the file and undone.
TEST(ReportDesigner, SetsThePageTheLookConditionsBarcodesAndParametersThroughItsEditors)
{
    TablePipeline po(QStringLiteral("PdpMaster"), {QStringLiteral("po_no"), QStringLiteral("address")},
                     {{QStringLiteral("PO2025001"), QStringLiteral("台北市信義區松高路一段十一號二十三樓")}});
    PipelineSet set;
    set.add(&po);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("po.rtm"));
    support::ScriptedPrompts prompts;
    ReportDesigner designer(ReportTemplate{}, set);
    designer.setFileName(file);
    designer.show();

    // nothing chosen: the page's settings; A4 landscape with a wider left margin
    designer.select(-1, -1);
    auto* paper = designer.findChild<QComboBox*>(QStringLiteral("paper"));
    auto* orientation = designer.findChild<QComboBox*>(QStringLiteral("orientation"));
    auto* left = designer.findChild<QDoubleSpinBox*>(QStringLiteral("marginLeft"));
    ASSERT_TRUE(paper && orientation && left);
    EXPECT_TRUE(paper->isEnabled());
    EXPECT_EQ(paper->currentText(), QStringLiteral("Letter"));
    paper->setCurrentIndex(0);
    emit paper->activated(0);
    orientation->setCurrentIndex(1);
    emit orientation->activated(1);
    left->setValue(20);
    emit left->editingFinished();
    EXPECT_DOUBLE_EQ(designer.reportTemplate().pageWidth, 297);
    EXPECT_DOUBLE_EQ(designer.reportTemplate().pageHeight, 210);
    EXPECT_DOUBLE_EQ(designer.reportTemplate().marginLeft, 20);
    // margins that leave no room are refused and the editor shows the page as it is
    EXPECT_FALSE(designer.setPage(100, 100, 60, 0, 60, 0));
    EXPECT_DOUBLE_EQ(left->value(), 20);

    // a wrapping address in a chosen font, colour and background, framed
    const int title = designer.addBand(BandKind::Title);
    designer.dropField(title, QStringLiteral("PdpMaster"), QStringLiteral("address"), {0, 0});
    auto* wrap = designer.findChild<QCheckBox*>(QStringLiteral("wrap"));
    auto* frame = designer.findChild<QCheckBox*>(QStringLiteral("frame"));
    auto* font = designer.findChild<QPushButton*>(QStringLiteral("font"));
    auto* colour = designer.findChild<QPushButton*>(QStringLiteral("color"));
    auto* background = designer.findChild<QPushButton*>(QStringLiteral("background"));
    auto* visibleWhen = designer.findChild<QLineEdit*>(QStringLiteral("visibleWhen"));
    auto* highlightWhen = designer.findChild<QLineEdit*>(QStringLiteral("highlightWhen"));
    ASSERT_TRUE(wrap && frame && font && colour && background && visibleWhen && highlightWhen);
    EXPECT_FALSE(paper->isEnabled());
    wrap->setChecked(true);
    frame->setChecked(true);
    QFont chosen(QStringLiteral("Noto Serif CJK TC"));
    chosen.setPointSizeF(14);
    chosen.setItalic(true);
    prompts.fontAnswer(chosen).colorAnswer(QColor(QStringLiteral("#000080"))).colorAnswer(QColor(QStringLiteral("#f0f0f0")));
    font->click();
    colour->click();
    background->click();
    highlightWhen->setText(QStringLiteral("PdpMaster.po_no = 'PO2025001'"));
    // Enter commits the editor and presses no button of the dialog (no font chooser is asked for)
    highlightWhen->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(highlightWhen, &enter);
    EXPECT_TRUE(designer.isVisible());
    const Element& address = designer.reportTemplate().bands[size_t(title)].elements[0];
    EXPECT_TRUE(address.wrap && address.frame && address.italic);
    EXPECT_EQ(address.fontFamily, QStringLiteral("Noto Serif CJK TC"));
    EXPECT_DOUBLE_EQ(address.fontSize, 14);
    EXPECT_EQ(address.color, QColor(QStringLiteral("#000080")));
    EXPECT_EQ(address.background, QColor(QStringLiteral("#f0f0f0")));
    EXPECT_EQ(address.highlightWhen, QStringLiteral("PdpMaster.po_no = 'PO2025001'"));

    // a QR code of the band's first field, made a Code 128 and back
    designer.setBand(title, 30, QStringLiteral("PdpMaster"), {});
    const int qr = designer.addBarcode(BarcodeKind::QR);
    ASSERT_EQ(qr, 1);
    EXPECT_EQ(designer.reportTemplate().bands[size_t(title)].elements[1].field, QStringLiteral("po_no"));
    EXPECT_EQ(designer.reportTemplate().bands[size_t(title)].elements[1].barcode, BarcodeKind::QR);
    auto* barcodeKind = designer.findChild<QComboBox*>(QStringLiteral("barcodeKind"));
    ASSERT_TRUE(barcodeKind && barcodeKind->isEnabled());
    EXPECT_FALSE(wrap->isEnabled());
    barcodeKind->setCurrentIndex(0);
    emit barcodeKind->activated(0);
    EXPECT_EQ(designer.reportTemplate().bands[size_t(title)].elements[1].barcode, BarcodeKind::Code128);
    designer.undo();
    EXPECT_EQ(designer.reportTemplate().bands[size_t(title)].elements[1].barcode, BarcodeKind::QR);

    // a group header that starts each group on a new page, printed only when asked
    const int group = designer.addBand(BandKind::GroupHeader, {}, QStringLiteral("po_no"));
    auto* newPage = designer.findChild<QCheckBox*>(QStringLiteral("newPage"));
    ASSERT_TRUE(newPage && newPage->isEnabled());
    newPage->setChecked(true);
    visibleWhen->setText(QStringLiteral("Params.withGroups = 'y'"));
    emit visibleWhen->editingFinished();
    EXPECT_TRUE(designer.reportTemplate().bands[size_t(group)].newPage);
    EXPECT_EQ(designer.reportTemplate().bands[size_t(group)].visibleWhen, QStringLiteral("Params.withGroups = 'y'"));

    // the parameter editor: a row added and named, OK
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(editor);
        auto* table = editor->findChild<QTableWidget*>(QStringLiteral("parameterTable"));
        editor->findChild<QPushButton*>(QStringLiteral("addParameter"))->click();
        editor->findChild<QPushButton*>(QStringLiteral("addParameter"))->click();
        table->item(0, 0)->setText(QStringLiteral("withGroups"));
        table->item(0, 1)->setText(QStringLiteral("分組列印?"));
        table->item(0, 3)->setText(QStringLiteral("y"));
        table->item(1, 0)->setText(QStringLiteral("not a name")); // left out
        editor->accept();
    });
    designer.editParameters();
    ASSERT_EQ(designer.reportTemplate().parameters.size(), 1u);
    EXPECT_EQ(designer.reportTemplate().parameters[0],
              (Parameter{QStringLiteral("withGroups"), QStringLiteral("分組列印?"), Parameter::Kind::Text, QStringLiteral("y")}));
    // the field tree offers the parameter to drag
    auto* tree = designer.findChild<QTreeWidget*>(QStringLiteral("fields"));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->topLevelItem(tree->topLevelItemCount() - 1)->text(0), QStringLiteral("Params"));

    // saved, the file holds all of it; the surface draws it (wrapped text, a barcode) without fault
    ASSERT_TRUE(designer.save());
    const ReportTemplate saved = loadTemplate(file);
    EXPECT_EQ(toJson(saved), toJson(designer.reportTemplate()));
    designer.grab();
}
