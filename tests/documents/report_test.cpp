#include "documentwindows.h"
#include "language.h"
#include "tf_insert.h"
#include "tvqadoquery.h"
#include "tbitbtn.h"
#include "modalscript.h"
#include "query.h"
#include "reportpreview.h"
#include "reportdesigner.h"
#include "reporttemplate.h"
#include "scriptedprompts.h"
#include "sysdatamodule.h"
#include "tempdirs.h"
#include "testdatabase.h"
#include "tf_desreport.h"
#include "tf_repare.h"
#include "tf_report.h"
#include "tedit.h"
#include "tradiobutton.h"
#include "tspeedbutton.h"
#include "uievents.h"

#include "datasource.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A purchase order's header and its lines, as a document window shows them, with the holder of
// the report objects and the data module of a logged-in user.
class ReportManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteLanguage(QStringLiteral("lgmudle"));
        module = std::make_unique<TSysDataModule>();
        module->SysConnect.setConnectionString(QString::fromStdString(db.adoConnectionString()));
        module->SysConnect.open();
        module->OpenSysQueries();
        module->Q_UserLib.paramByName(QStringLiteral("usercode")).setValue(QStringLiteral("amy"));
        module->Q_UserLib.open();
        holder.reset(createForm<TF_DesReport>());
        header.setSql(QStringLiteral("select * from po where po_no = :po_no"));
        lines.setSql(QStringLiteral("select * from poline where po_no = :po_no order by line_no"));
        lines.setDataSource(&headerSource);
    }

    void TearDown() override
    {
        report::ReportPreview::setPrinterChooser([](QPrinter&, QWidget*) { return false; });
        support::flushEvents();
    }

    void openDocument(const QString& number)
    {
        header.close();
        header.paramByName(QStringLiteral("po_no")).setValue(number);
        header.open();
        lines.open();
    }

    // A template file with a master band from PdpMaster, the lines from PdpDetail and the firm
    // and the clerk in the title.
    QString writeTemplate()
    {
        report::ReportTemplate tpl;
        auto field = [](const char* pipeline, const char* name, double x) {
            report::Element e;
            e.kind = report::ElementKind::Field;
            e.pipeline = QLatin1String(pipeline);
            e.field = QLatin1String(name);
            e.rect = QRectF(x, 0, 60, 5);
            return e;
        };
        report::Band title{report::BandKind::Title, 10, {}, {}, {field("PdpFactory", "fac_name", 0), field("PdpUser", "username", 80)}};
        report::Band master{report::BandKind::Master, 8, QStringLiteral("PdpMaster"), {}, {field("PdpMaster", "po_no", 0)}};
        report::Band detail{report::BandKind::Detail, 6, QStringLiteral("PdpDetail"), {}, {field("PdpDetail", "po_no", 10)}};
        tpl.bands = {title, master, detail};
        const QString path = dirs.exe() + QStringLiteral("/Reports/po.rtm");
        report::saveTemplate(tpl, path);
        return path;
    }

    support::TempDirs dirs;
    support::TestDatabase db;
    support::ScriptedPrompts prompts;
    std::unique_ptr<TSysDataModule> module;
    std::unique_ptr<TF_DesReport> holder;
    db::Query header{nullptr};
    db::DataSource headerSource{&header};
    db::Query lines{nullptr};
};

} // namespace

TEST_F(ReportManager, PrintsOnlyAFileChosenThroughTheBrowserAndAsksForOne)
{
    header.setConnection(&module->SysConnect);
    lines.setConnection(&module->SysConnect);
    openDocument(QString::fromStdString(db.scalar("select min(po_no) from po")));
    std::unique_ptr<TF_Report> dialog(createForm<TF_Report>());
    dialog->SetReportMaster(&header);
    dialog->SetReportDetail(&lines);
    dialog->SetReportTitle(QStringLiteral("採購訂單"));
    EXPECT_TRUE(dialog->rbPrint->isChecked());

    // nothing chosen, or a typed name of no template, is refused
    const QString path = writeTemplate();
    for (const QString& typed : {QString(), QStringLiteral("nosuch"), QStringLiteral("po.txt")}) {
        dialog->edReport->setText(typed);
        EXPECT_FALSE(dialog->OkClick());
        EXPECT_EQ(prompts.lastText(), QStringLiteral("請先選擇報表......"));
        EXPECT_EQ(dialog->focusWidget(), dialog->sbBrowse);
        EXPECT_TRUE(dialog->ChosenFile().isEmpty());
    }

    // design disables the file; print and preview enable it again
    dialog->rbDesign->setChecked(true);
    EXPECT_FALSE(dialog->edReport->isEnabled() || dialog->sbBrowse->isEnabled());
    dialog->rbPreview->setChecked(true);
    EXPECT_TRUE(dialog->edReport->isEnabled() && dialog->sbBrowse->isEnabled());

    // the typed name of a template of the installation (with or without ".rtm"), or its path
    int printers = 0;
    report::ReportPreview::setPrinterChooser([&](QPrinter&, QWidget*) { return ++printers, false; });
    dialog->rbPrint->setChecked(true);
    for (const QString& typed : {QStringLiteral("po"), QStringLiteral("po.rtm"), path}) {
        std::unique_ptr<TF_Report> again(createForm<TF_Report>());
        again->SetReportMaster(&header);
        again->SetReportDetail(&lines);
        again->edReport->setText(typed);
        EXPECT_TRUE(again->OkClick()) << typed.toStdString();
        EXPECT_EQ(QFileInfo(again->ChosenFile()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    }
    EXPECT_EQ(printers, 3);
}

TEST_F(ReportManager, ADocumentWithoutLinesPrintsItsHeaderFromBothPipelines)
{
    header.setConnection(&module->SysConnect);
    lines.setConnection(&module->SysConnect);
    db.exec("insert into po (po_no, supp_code) select 'PO-EMPTY', min(supp_code) from supplier");
    openDocument(QStringLiteral("PO-EMPTY"));
    ASSERT_EQ(lines.rowCount(), 0);
    const QString pdf = dirs.exe() + QStringLiteral("/printed.pdf");
    int printers = 0;
    report::ReportPreview::setPrinterChooser([&](QPrinter& printer, QWidget*) {
        ++printers;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    std::unique_ptr<TF_Report> dialog(createForm<TF_Report>());
    dialog->SetReportMaster(&header);
    dialog->SetReportDetail(&lines);
    dialog->SetReportTitle(QStringLiteral("採購訂單"));
    prompts.openFileAnswer(writeTemplate());
    dialog->BrowseClick();
    EXPECT_EQ(dialog->edReport->text(), QStringLiteral("po.rtm"));
    ASSERT_TRUE(dialog->OkClick());
    EXPECT_EQ(printers, 1);
    const QString text = pdfText(pdf);
    EXPECT_EQ(text.count(QStringLiteral("PO-EMPTY")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(db.scalar("select fac_name from sysfactory"))));
    EXPECT_TRUE(text.contains(QString::fromStdString(db.scalar("select username from zquser where usercode = 'amy'"))));
    EXPECT_EQ(holder->caption(), QStringLiteral("採購訂單"));
}

TEST_F(ReportManager, DesignIgnoresTheChosenFileAndTitlesTheDesigner)
{
    header.setConnection(&module->SysConnect);
    lines.setConnection(&module->SysConnect);
    openDocument(QString::fromStdString(db.scalar("select min(po_no) from po")));
    holder->ppReport.title = QStringLiteral("loaded before");
    std::unique_ptr<TF_Report> dialog(createForm<TF_Report>());
    dialog->SetReportMaster(&header);
    dialog->SetReportDetail(&lines);
    dialog->SetReportTitle(QStringLiteral("採購訂單"));
    prompts.openFileAnswer(writeTemplate());
    dialog->BrowseClick();
    dialog->rbDesign->setChecked(true);

    QString caption;
    size_t bands = 99;
    QTimer::singleShot(0, [&] {
        auto* designer = qobject_cast<report::ReportDesigner*>(QApplication::activeModalWidget());
        ASSERT_NE(designer, nullptr);
        caption = designer->windowTitle();
        bands = designer->reportTemplate().bands.size();
        designer->accept();
    });
    ASSERT_TRUE(dialog->OkClick());
    EXPECT_EQ(caption, QStringLiteral("採購訂單"));
    EXPECT_EQ(bands, 0u); // the report loaded before, not the chosen file
    EXPECT_EQ(holder->designerCaption, QStringLiteral("採購訂單"));
}

TEST_F(ReportManager, ADamagedTemplateIsRefusedBeforeAnythingPrints)
{
    header.setConnection(&module->SysConnect);
    lines.setConnection(&module->SysConnect);
    openDocument(QString::fromStdString(db.scalar("select min(po_no) from po")));
    const QString path = dirs.exe() + QStringLiteral("/Reports/old.rtm");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("TPF0\x0bTppReport");
    file.close();
    int printers = 0;
    report::ReportPreview::setPrinterChooser([&](QPrinter&, QWidget*) { return ++printers > 0; });
    std::unique_ptr<TF_Report> dialog(createForm<TF_Report>());
    dialog->SetReportMaster(&header);
    prompts.openFileAnswer(path);
    dialog->BrowseClick();
    EXPECT_THROW(dialog->OkClick(), report::TemplateError);
    EXPECT_EQ(printers, 0);
}

TEST(PrepareWindow, OneWindowShownAndHiddenWithItsAnimation)
{
    Tf_repare::ShowPrepareWindow();
    Tf_repare* first = Tf_repare::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible() && first->animating());
    Tf_repare::HidePrepareWindow();
    EXPECT_FALSE(first->isVisible() || first->animating());
    Tf_repare::ShowPrepareWindow();
    EXPECT_EQ(Tf_repare::instance(), first);
    Tf_repare::FreePrepareWindow();
    EXPECT_EQ(Tf_repare::instance(), nullptr);
}

TEST_F(ReportManager, TheInstallationsTemplatesPrintTheirWindowsData)
{
    const struct {
        const char* file;
        const char* master; // empty: none
        const char* detail; // may follow the master's current row
        const char* expected; // a value the pages show
    } cases[] = {
        {"purchaseorder.rtm", "select * from po where po_no = (select min(po_no) from po)",
         "select * from poline where po_no = :po_no order by line_no", "select min(po_no) from po"},
        {"salesorder.rtm", "select * from so where so_no = (select min(so_no) from so)",
         "select * from soline where so_no = :so_no order by line_no", "select min(so_no) from so"},
        {"itemlist.rtm", "select item_code,item_name,specs,unit_code,item_type,price,cost,safe_qty,imageno from item order by item_code",
         "", "select max(item_code) from item"},
        {"stocklist.rtm", "",
         "select s.item_code,i.item_name,i.specs,i.unit_code,s.loca_code,l.loca_name,s.qty,i.safe_qty from stock s "
         "join item i on i.item_code=s.item_code join loca l on l.loca_code=s.loca_code order by s.item_code,s.loca_code",
         "select min(item_code) from stock"},
    };
    const QString folder = qEnvironmentVariable("ERP_SOURCE_DIR") + QStringLiteral("/src/documents/reports/");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        db::Query master(&module->SysConnect);
        db::DataSource masterSource(&master);
        db::Query detail(&module->SysConnect);
        if (*c.master) {
            master.setSql(QString::fromUtf8(c.master));
            master.open();
            detail.setDataSource(&masterSource);
        }
        if (*c.detail) {
            detail.setSql(QString::fromUtf8(c.detail));
            detail.open();
        }
        holder->SetMaster(*c.master ? &master : nullptr);
        holder->SetDetail(*c.detail ? &detail : &master);
        const report::ReportTemplate tpl = report::loadTemplate(folder + QLatin1String(c.file));
        report::ReportRenderer renderer(tpl, holder->Pipelines());
        QStringList texts;
        for (const report::Page& page : renderer.pages())
            for (const report::PageItem& item : page.items)
                texts << item.text;
        EXPECT_TRUE(texts.contains(QString::fromStdString(db.scalar(c.expected)))) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texts.contains(QString::fromStdString(db.scalar("select fac_name from sysfactory"))));
    }
}

TEST_F(ReportManager, TheDataWindowsPrintThroughTheManager)
{
    RegisterDocumentWindows();
    TVqADOQuery list(nullptr, &module->SysConnect);
    list.SetCommandText(QStringLiteral("select item_code,item_name from item order by item_code"));
    list.open();
    support::ModalScript script;
    db::DataSet* master = nullptr;
    db::DataSet* detail = &list;
    QString title;
    script.then([&](TForm& form) {
        auto& manager = dynamic_cast<TF_Report&>(form);
        master = manager.ReportMaster();
        detail = manager.ReportDetail();
        title = manager.ReportTitle();
        manager.BtnExit->click();
    });
    RunReportHook(&list, nullptr, QStringLiteral("物料資料"));
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("報表管理器")});
    EXPECT_EQ(master, &list);
    EXPECT_EQ(detail, nullptr);
    EXPECT_EQ(title, QStringLiteral("物料資料"));
}
