/*
 * Drives the report manager dialog from a chosen file or the designer to the printed page, against
 * a test database, and checks the please-wait window. The ReportManager fixture opens the data
 * module for one user, the form holding the report objects, and a header query with a lines query
 * that follows it. A test connects both queries, opens a document, hands them to a dialog and
 * calls OkClick, then looks at the prompts, the number of times a printer was asked for, or the
 * text of the PDF. The printer chooser and the language face are shared by the whole process, so
 * they are set back after use.
 */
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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Needs pdftotext on the path; the final "-" sends the text to standard output, where it is read
// as UTF-8. If the program cannot be started the result is empty, and the expectations on the text
// fail with it.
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
        // The logged-in user is amy, whose username the title band prints and the test of the
        // empty document looks up in zquser.
        module->Q_UserLib.paramByName(QStringLiteral("usercode")).setValue(QStringLiteral("amy"));
        module->Q_UserLib.open();
        // Tests never pass the holder to the dialog, yet they see its caption and report used, so
        // it has to exist before OkClick is called.
        holder.reset(createForm<TF_DesReport>());
        // The two queries get their SQL here but no connection; each test that uses them sets the
        // module's connection before openDocument.
        header.setSql(QStringLiteral("select * from po where po_no = :po_no"));
        lines.setSql(QStringLiteral("select * from poline where po_no = :po_no order by line_no"));
        // The lines' :po_no is never set by hand: it is filled from the field of that name in the
        // header's current row.
        lines.setDataSource(&headerSource);
    }

    void TearDown() override
    {
        // The choosers set by the tests capture local counters by reference, which are gone by
        // now; this one captures nothing and declines to print.
        report::ReportPreview::setPrinterChooser([](QPrinter&, QWidget*) { return false; });
        support::flushEvents();
    }

    void openDocument(const QString& number)
    {
        header.close();
        header.paramByName(QStringLiteral("po_no")).setValue(number);
        // The header is opened before the lines, since they take their :po_no from its current
        // row.
        header.open();
        lines.open();
    }

    // A template file with a master band from PdpMaster, the lines from PdpDetail and the firm
    // and the clerk in the title.
    QString writeTemplate()
    {
        report::ReportTemplate tpl;
        // Builds a field element 60 wide and 5 high with its left edge at x. The two in the title
        // start at 0 and 80, so they cover 0 to 60 and 80 to 140 and do not overlap.
        auto field = [](const char* pipeline, const char* name, double x) {
            report::Element e;
            e.kind = report::ElementKind::Field;
            e.pipeline = QLatin1String(pipeline);
            e.field = QLatin1String(name);
            e.rect = QRectF(x, 0, 60, 5);
            return e;
        };
        // Three bands in all, a number the designer tests count on. The document number stands in
        // both the master and the detail band, so a document that prints one of each shows it
        // twice.
        report::Band title{report::BandKind::Title, 10, {}, {}, {field("PdpFactory", "fac_name", 0), field("PdpUser", "username", 80)}};
        report::Band master{report::BandKind::Master, 8, QStringLiteral("PdpMaster"), {}, {field("PdpMaster", "po_no", 0)}};
        report::Band detail{report::BandKind::Detail, 6, QStringLiteral("PdpDetail"), {}, {field("PdpDetail", "po_no", 10)}};
        tpl.bands = {title, master, detail};
        // The tests type this name as "po" or "po.rtm" and expect it to be found in the Reports
        // folder of the installation.
        const QString path = dirs.exe() + QStringLiteral("/Reports/po.rtm");
        report::saveTemplate(tpl, path);
        return path;
    }

    // The order of the members matters, as they are destroyed from the last to the first: the
    // queries and the holder go before the module whose connection they use, and the module before
    // the database. The header must also precede the data source that points to it.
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
    // An empty name, a name with no file behind it and a name with another extension take the same
    // refusal: the prompt, the focus on the browse button and no chosen file.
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
    // The comma counts the call and then returns false, so nothing is printed. OkClick is still
    // expected to return true: declining the printer is not a refusal of the file.
    report::ReportPreview::setPrinterChooser([&](QPrinter&, QWidget*) { return ++printers, false; });
    dialog->rbPrint->setChecked(true);
    for (const QString& typed : {QStringLiteral("po"), QStringLiteral("po.rtm"), path}) {
        // A new dialog for each spelling, so that no file chosen in an earlier round can answer
        // for this one.
        std::unique_ptr<TF_Report> again(createForm<TF_Report>());
        again->SetReportMaster(&header);
        again->SetReportDetail(&lines);
        again->edReport->setText(typed);
        EXPECT_TRUE(again->OkClick()) << typed.toStdString();
        // Canonical paths are compared, because the same file may be reached under different
        // spellings of its folder.
        EXPECT_EQ(QFileInfo(again->ChosenFile()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    }
    // One request for a printer from each of the three dialogs; the refused names above were tried
    // before this chooser was set.
    EXPECT_EQ(printers, 3);
}

TEST_F(ReportManager, ADocumentWithoutLinesPrintsItsHeaderFromBothPipelines)
{
    header.setConnection(&module->SysConnect);
    lines.setConnection(&module->SysConnect);
    // Takes an existing supplier's code, so the new order refers to a real supplier. No lines are
    // inserted for it.
    db.exec("insert into po (po_no, supp_code) select 'PO-EMPTY', min(supp_code) from supplier");
    openDocument(QStringLiteral("PO-EMPTY"));
    ASSERT_EQ(lines.rowCount(), 0);
    const QString pdf = dirs.exe() + QStringLiteral("/printed.pdf");
    int printers = 0;
    // Stands in for the clerk's choice of a printer: the output is turned into a PDF file and true
    // lets the printing go on.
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
    // The answer has to be waiting before BrowseClick asks for a file. The edit then shows the
    // file's name without its folder.
    prompts.openFileAnswer(writeTemplate());
    dialog->BrowseClick();
    EXPECT_EQ(dialog->edReport->text(), QStringLiteral("po.rtm"));
    ASSERT_TRUE(dialog->OkClick());
    EXPECT_EQ(printers, 1);
    const QString text = pdfText(pdf);
    // One occurrence comes from the master band and one from the detail band. The lines have no
    // rows, so the number in the detail band can come from nothing but the header.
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
    // This report has a title and no bands, while the chosen file has three, so the number of
    // bands tells which of them the designer received.
    holder->ppReport.title = QStringLiteral("loaded before");
    std::unique_ptr<TF_Report> dialog(createForm<TF_Report>());
    dialog->SetReportMaster(&header);
    dialog->SetReportDetail(&lines);
    dialog->SetReportTitle(QStringLiteral("採購訂單"));
    prompts.openFileAnswer(writeTemplate());
    dialog->BrowseClick();
    dialog->rbDesign->setChecked(true);

    QString caption;
    // A start value that neither report could give: if the callback below never runs, the
    // comparison with 0 fails.
    size_t bands = 99;
    // Scheduled before OkClick because the designer is modal: the callback fires inside its event
    // loop, and accept ends that loop so that OkClick can return. A failed assertion in here
    // leaves the callback, not the test.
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
    // This chooser would let the printing go ahead, so a count of 0 shows that the file was
    // refused before a printer was asked for.
    report::ReportPreview::setPrinterChooser([&](QPrinter&, QWidget*) { return ++printers > 0; });
    std::unique_ptr<TF_Report> dialog(createForm<TF_Report>());
    dialog->SetReportMaster(&header);
    prompts.openFileAnswer(path);
    dialog->BrowseClick();
    // A file that cannot be read as a template leaves OkClick as an exception, unlike a readable
    // template with unknown fields, which is refused with a prompt and a false result.
    EXPECT_THROW(dialog->OkClick(), report::TemplateError);
    EXPECT_EQ(printers, 0);
}

TEST(PrepareWindow, OneWindowShownAndHiddenWithItsAnimation)
{
    Tf_repare::ShowPrepareWindow();
    Tf_repare* first = Tf_repare::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible() && first->animating());
    // Hiding stops the animation but keeps the object, and so the next show is expected to bring
    // back the same instance.
    Tf_repare::HidePrepareWindow();
    EXPECT_FALSE(first->isVisible() || first->animating());
    Tf_repare::ShowPrepareWindow();
    EXPECT_EQ(Tf_repare::instance(), first);
    // Frees the shared instance, after which the pointer held in first may no longer be followed.
    // The next test starts without a window left over.
    Tf_repare::FreePrepareWindow();
    EXPECT_EQ(Tf_repare::instance(), nullptr);
}

// The window a clerk works in keeps the keyboard while the please-wait window comes and goes: the
// please-wait window asks the window manager for no focus (under a window manager it took the
// activation and kept it once hidden, and every key was lost); the offscreen platform activates
// every window shown, so the request itself is what is checked there.
TEST(PrepareWindow, TheWindowInFrontKeepsTheKeyboard)
{
    std::unique_ptr<TForm> form(createForm<TForm>());
    // The form's client area is the parent and owns the edit, which is deleted along with the
    // form.
    auto* edit = new TEdit(form->client());
    form->show();
    form->activateWindow();
    edit->setFocus();
    // Activation and focus are delivered as events; without this the check that the form is in
    // front could run too early.
    support::flushEvents();
    ASSERT_EQ(QApplication::activeWindow(), form.get());
    Tf_repare::ShowPrepareWindow();
    support::flushEvents();
    Tf_repare* wait = Tf_repare::instance();
    ASSERT_TRUE(wait && wait->isVisible());
    EXPECT_TRUE(wait->testAttribute(Qt::WA_ShowWithoutActivating));
    // A widget has no window handle until its native window is created, so this is asserted before
    // the flags are read through it.
    ASSERT_NE(wait->windowHandle(), nullptr);
    EXPECT_TRUE(wait->windowHandle()->flags() & Qt::WindowDoesNotAcceptFocus);
    Tf_repare::HidePrepareWindow();
    support::flushEvents();
    // Checked after the wait window is hidden, so it also holds on a platform that had activated
    // that window while it was shown.
    EXPECT_EQ(QApplication::activeWindow(), form.get());
    EXPECT_EQ(QApplication::focusWidget(), edit);
    Tf_repare::FreePrepareWindow();
}

// Every template of the installation prints its window's demo data: every field it names is
// found (a missing one refuses the whole report) and the PDF shows the rows, in each language's face.
TEST_F(ReportManager, TheInstallationsTemplatesPrintTheirWindowsData)
{
    const struct {
        // The file name is also collected in tested, and the list is compared with the folder at
        // the end, so a new template needs a row here.
        const char* file;
        // It has to share the connection of the report's queries: the rows of bomexplode are
        // selected by pg_backend_pid(), the server process of that very connection, and another
        // connection would not find them.
        const char* prepare; // run first on the window's connection; may be empty
        const char* master;  // empty: none
        // With a master, the parameter is filled from its current row: the purchase order's :po_no
        // comes from the po_no that the master query selected.
        const char* detail;  // may follow the master's current row
        // This is a query and not the value itself: db.scalar runs it, and its trimmed result is
        // searched for in the PDF text.
        const char* expected; // a value the PDF shows
    } cases[] = {
        {"purchaseorder.rtm", "", "select p.*, s.supp_name from po p left join supplier s using (supp_code) where po_no = (select min(po_no) from po)",
         "select l.*, i.item_name from poline l left join item i using (item_code) where po_no = :po_no order by line_no",
         "select min(i.item_name) from poline l join item i using (item_code) where po_no = (select min(po_no) from po)"},
        {"salesorder.rtm", "", "select o.*, c.cust_name from so o left join customer c using (cust_code) where so_no = (select min(so_no) from so)",
         "select l.*, i.item_name from soline l left join item i using (item_code) where so_no = :so_no order by line_no",
         "select c.cust_name from so o join customer c using (cust_code) where so_no = (select min(so_no) from so)"},
        {"goodsreceipt.rtm", "", "select g.*, s.supp_name from grn g left join supplier s using (supp_code) where grn_no = (select min(grn_no) from grn)",
         "select l.*, i.item_name from grnline l left join item i using (item_code) where grn_no = :grn_no order by line_no",
         "select s.supp_name from grn g join supplier s using (supp_code) where grn_no = (select min(grn_no) from grn)"},
        {"deliverynote.rtm", "", "select d.*, c.cust_name from dn d left join customer c using (cust_code) where dn_no = (select min(dn_no) from dn)",
         "select l.*, i.item_name from dnline l left join item i using (item_code) where dn_no = :dn_no order by line_no",
         "select min(i.item_name) from dnline l join item i using (item_code) where dn_no = (select min(dn_no) from dn)"},
        {"productioncompletion.rtm", "", "select c.*, i.item_name from pc c left join item i using (item_code) where pc_no = (select min(pc_no) from pc)",
         "select l.*, i.item_name from pcline l left join item i using (item_code) where pc_no = :pc_no order by line_no",
         "select min(i.item_name) from pcline l join item i using (item_code) where pc_no = (select min(pc_no) from pc)"},
        {"stockcorrection.rtm", "", "select * from adj where adj_no = (select min(adj_no) from adj)",
         "select l.*, i.item_name from adjline l left join item i using (item_code) where adj_no = :adj_no order by line_no",
         "select min(i.item_name) from adjline l join item i using (item_code) where adj_no = (select min(adj_no) from adj)"},
        {"productionorder.rtm", "", "select m.*, i.item_name from mo m left join item i using (item_code) where mo_no = (select min(mo_no) from mo)",
         "select l.*, i.item_name from moline l left join item i using (item_code) where mo_no = :mo_no order by line_no",
         "select min(trim(item_code)) from moline where mo_no = (select min(mo_no) from mo)"},
        {"itemlist.rtm", "", "select item_code,item_name,specs,unit_code,item_type,price,cost,safe_qty,imageno from item order by item_code",
         "", "select max(item_code) from item"},
        {"stocklist.rtm", "", "",
         "select s.item_code,i.item_name,i.specs,i.unit_code,s.loca_code,l.loca_name,s.qty,i.safe_qty from stock s "
         "join item i on i.item_code=s.item_code join loca l on l.loca_code=s.loca_code order by s.item_code,s.loca_code",
         "select min(item_code) from stock"},
        {"bomreport.rtm", "select PrGetChItem((select min(cprn_code) from bom))", "",
         "select lvl,parent_code,item_code,item_name,specs,unit_code,qty,total_qty from bomexplode where spid=pg_backend_pid() order by seq",
         "select min(trim(item_code)) from bomline where cprn_code = (select min(cprn_code) from bom)"},
        {"salesbycustomer.rtm", "", "", "select * from sales_by_customer('', '2000-01-01', '2100-01-01')",
         "select max(so_no) from soline"},
        {"stockmovements.rtm", "", "", "select * from stock_movements((select min(item_code) from stock), '2000-01-01', '2100-01-01')",
         "select max(doc_no) from stock_movements((select min(item_code) from stock), '2000-01-01', '2100-01-01')"},
        {"openpurchaseorders.rtm", "", "", "select * from open_purchase_orders('')",
         "select min(po_no) from open_purchase_orders('')"},
    };
    // The templates are read from the source tree, so ERP_SOURCE_DIR must be set to its root when
    // the tests run.
    const QString folder = qEnvironmentVariable("ERP_SOURCE_DIR") + QStringLiteral("/src/documents/reports/");
    QStringList tested;
    const QString firm = QString::fromStdString(db.scalar("select trim(fac_name) from sysfactory"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        tested << QString::fromLatin1(c.file);
        // Looks at the first character: an empty string starts with the terminating zero, which
        // counts as false. The same test decides on the master and the detail below.
        if (*c.prepare) {
            db::Query prepare(&module->SysConnect);
            prepare.setSql(QString::fromUtf8(c.prepare));
            // Opened like any other query, as the statement is a select; it is run for what the
            // function does, and its result is not read.
            prepare.open();
        }
        db::Query master(&module->SysConnect);
        db::DataSource masterSource(&master);
        db::Query detail(&module->SysConnect);
        if (*c.master) {
            master.setSql(QString::fromUtf8(c.master));
            master.open();
            // Linked before the detail is opened, because opening it needs the master's value for
            // the parameter.
            detail.setDataSource(&masterSource);
        }
        if (*c.detail) {
            detail.setSql(QString::fromUtf8(c.detail));
            detail.open();
            // A detail without rows would leave the check of the printed data with little to
            // prove.
            EXPECT_GT(detail.rowCount(), 0);
        }
        holder->SetMaster(*c.master ? &master : nullptr);
        // A case without a detail query, such as itemlist.rtm, passes its master as the detail
        // too; a case without a master passes null for it and its own detail here.
        holder->SetDetail(*c.detail ? &detail : &master);
        const report::ReportTemplate tpl = report::loadTemplate(folder + QLatin1String(c.file));
        const QString expected = QString::fromStdString(db.scalar(c.expected)).trimmed();
        // Every text contains the empty string, so an empty expected value would let the check
        // below pass whatever was printed.
        ASSERT_FALSE(expected.isEmpty());
        for (const char* face : {"Noto Sans CJK TC", "Noto Sans CJK SC"}) {
            // The face is a setting of the class and not of one renderer, so it is set before the
            // renderer is made and cleared once both faces are done.
            report::ReportRenderer::setLanguageFace(QString::fromLatin1(face));
            report::ReportRenderer renderer(tpl, holder->Pipelines());
            const QString pdf = dirs.exe() + QStringLiteral("/template.pdf");
            renderer.writePdf(pdf);
            const QString text = pdfText(pdf);
            EXPECT_TRUE(text.contains(expected)) << face << "\n" << text.toStdString();
            EXPECT_TRUE(text.contains(firm)) << face;
            // The title is asked for where the first band is a page header; for other templates
            // the search is for an empty string, which is found in any text.
            EXPECT_TRUE(text.contains(tpl.bands.front().kind == report::BandKind::PageHeader ? tpl.title : QString()));
            // The spaces are optional because the text extraction may or may not put them between
            // the characters: "第 1 / 12 頁" and "第1/12頁" both match.
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("第 ?1 ?/ ?\\d+ ?頁")))) << face << "\n" << text.toStdString();
        }
        report::ReportRenderer::setLanguageFace({});
    }
    // a template shipped without a case here would go untried
    tested.sort();
    // Both lists are sorted by name, so they are equal when they hold the same files. A template
    // without a case fails here, and so does a case whose file is gone.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.rtm")}, QDir::Files, QDir::Name), tested);
}

TEST_F(ReportManager, TheDataWindowsPrintThroughTheManager)
{
    // Done before RunReportHook, which is expected to bring up the report manager.
    RegisterDocumentWindows();
    TVqADOQuery list(nullptr, &module->SysConnect);
    list.SetCommandText(QStringLiteral("select item_code,item_name from item order by item_code"));
    list.open();
    support::ModalScript script;
    // The start values are the opposite of what is expected, null for the master and the list for
    // the detail, so the test fails if the script never sees the manager.
    db::DataSet* master = nullptr;
    db::DataSet* detail = &list;
    QString title;
    script.then([&](TForm& form) {
        // A cast to a reference throws if the modal form is of another type, so a wrong window
        // cannot be read as the manager.
        auto& manager = dynamic_cast<TF_Report&>(form);
        master = manager.ReportMaster();
        detail = manager.ReportDetail();
        title = manager.ReportTitle();
        // Closes the dialog; it is modal, and RunReportHook would otherwise not return.
        manager.BtnExit->click();
    });
    // The window's query goes in as the master, with no detail beside it, and the manager has to
    // report the two just so.
    RunReportHook(&list, nullptr, QStringLiteral("物料資料"));
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("報表管理器")});
    EXPECT_EQ(master, &list);
    EXPECT_EQ(detail, nullptr);
    EXPECT_EQ(title, QStringLiteral("物料資料"));
}

// A template of another window's data is refused with a word to the clerk, before anything
// prints; the dialog stays open for another choice.
TEST_F(ReportManager, ATemplateOfAnotherWindowIsRefusedInTheClerksWords)
{
    header.setConnection(&module->SysConnect);
    lines.setConnection(&module->SysConnect);
    openDocument(QString::fromStdString(db.scalar("select min(po_no) from po")));
    // A sales order template against the data of a purchase order: it names so_no, which the
    // queries on po and poline do not supply.
    const QString shipped = qEnvironmentVariable("ERP_SOURCE_DIR") + QStringLiteral("/src/documents/reports/salesorder.rtm");
    int printers = 0;
    report::ReportPreview::setPrinterChooser([&](QPrinter&, QWidget*) { return ++printers, false; });
    std::unique_ptr<TF_Report> dialog(createForm<TF_Report>());
    dialog->SetReportMaster(&header);
    dialog->SetReportDetail(&lines);
    // Typed as a full path, because the template lies in the source tree and not in the Reports
    // folder of the test installation.
    dialog->edReport->setText(shipped);
    EXPECT_FALSE(dialog->OkClick());
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("此報表不適用於本視窗："))) << prompts.lastText().toStdString();
    // The message has to name the field that was not found, so the clerk can tell why the report
    // does not fit.
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("so_no")));
    EXPECT_EQ(printers, 0);
}

// Changes the designer was told to drop are not what the report manager prints next: the report
// is its file again.
TEST_F(ReportManager, ChangesDroppedInTheDesignerLeaveTheReportAsItsFile)
{
    header.setConnection(&module->SysConnect);
    lines.setConnection(&module->SysConnect);
    openDocument(QString::fromStdString(db.scalar("select min(po_no) from po")));
    const QString path = writeTemplate();
    // Sets up the holder as though the report had been loaded from the file: the report and its
    // path go together, the path telling where to read it again when the changes are dropped.
    holder->ppReport = report::loadTemplate(path);
    holder->ppReportFile = path;
    std::unique_ptr<TF_Report> dialog(createForm<TF_Report>());
    dialog->SetReportMaster(&header);
    dialog->SetReportDetail(&lines);
    dialog->rbDesign->setChecked(true);
    QTimer::singleShot(0, [&] {
        auto* designer = qobject_cast<report::ReportDesigner*>(QApplication::activeModalWidget());
        ASSERT_NE(designer, nullptr);
        // Makes four bands of the three in the file, a change that would show in the counts below
        // if it were kept.
        designer->addBand(report::BandKind::Summary);
        // Has to be waiting before reject, which asks whether to save the changes; the answer is
        // no.
        prompts.answer(ui::mrNo, QStringLiteral("保存"));
        designer->reject();
    });
    ASSERT_TRUE(dialog->OkClick());
    // Three bands both in the holder and in the file: the added summary was neither kept for the
    // next print nor written to disk.
    EXPECT_EQ(holder->ppReport.bands.size(), 3u);
    EXPECT_EQ(report::loadTemplate(path).bands.size(), 3u);
    // The queued answer was used up, which shows that the question about saving was really asked.
    EXPECT_EQ(prompts.pendingAnswers(), 0);
}
