#include "reportfixture.h"

#include "reportdesigner.h"
#include "scriptedprompts.h"

#include <QComboBox>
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
