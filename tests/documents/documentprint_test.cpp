#include "documentfixture.h"

#include "reportpreview.h"
#include "tedit.h"
#include "tf_desreport.h"
#include "tf_opna.h"
#include "tf_report.h"
#include "tradiobutton.h"
#include "uievents.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

namespace {

using documents_test::DocumentFixture;

QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The windows that print sales orders, with the installation's templates beside the program and
// a printer that writes PDF.
class DocumentPrint : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        module.OpenSysQueries();
        holder.reset(createForm<TF_DesReport>());
        const QString shipped = qEnvironmentVariable("ERP_SOURCE_DIR") + QStringLiteral("/src/documents/reports/");
        QDir().mkpath(dirs.exe() + QStringLiteral("/Reports"));
        for (const QString& name : QDir(shipped).entryList({QStringLiteral("*.rtm")}))
            QFile::copy(shipped + name, dirs.exe() + QStringLiteral("/Reports/") + name);
        pdf = dirs.exe() + QStringLiteral("/printed.pdf");
        report::ReportPreview::setPrinterChooser([this](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
    }
    void TearDown() override
    {
        report::ReportPreview::setPrinterChooser([](QPrinter&, QWidget*) { return false; });
        for (const QPointer<TF_OpNa>& window : approvals)
            delete window.data();
        DocumentFixture::TearDown();
        holder.reset();
        support::flushEvents();
    }

    // Prints through the report manager with the template typed by name; answers the PDF's text.
    template <class Step>
    QString print(const char* templateName, Step step)
    {
        QFile::remove(pdf);
        support::ModalScript script;
        script.then([&](TForm& form) {
            auto& manager = dynamic_cast<TF_Report&>(form);
            manager.rbPrint->setChecked(true);
            manager.edReport->setText(QString::fromLatin1(templateName));
            if (!manager.OkClick())
                manager.close();
        });
        step();
        return pdfText(pdf);
    }

    // the order numbers printed, in order
    static QString orders(const QString& text)
    {
        QStringList out;
        QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("SO20\\d{5}")).globalMatch(text);
        while (it.hasNext())
            out << it.next().captured();
        return out.join(QLatin1Char(' '));
    }

    std::unique_ptr<TF_DesReport> holder;
    QString pdf;
    QList<QPointer<TF_OpNa>> approvals;
};

// One document printed prints that document only, with its own total; several chosen print one
// page set each; the approval list prints the shipped document template too.
TEST_F(DocumentPrint, EachWindowPrintsTheDocumentsItShowsOrChose)
{
    // the entry window: the order it shows
    Tf_moduleinsert* window = openDocument("fSalesOrders", "SO2025002", "browse");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->q_m->fieldByName(QStringLiteral("so_no"))->asString().trimmed(), QStringLiteral("SO2025002"));
    QString text = print("salesorder", [&] { window->tbprintClick(); });
    EXPECT_EQ(prompts.lastText(), QString());
    EXPECT_EQ(orders(text), QStringLiteral("SO2025002")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("66,600.00"))) << text.toStdString(); // 2 × 11800 + 10 × 4300
    EXPECT_TRUE(text.contains(QStringLiteral("11,800.0000")));                      // prices with 4 decimals
    EXPECT_TRUE(text.contains(QStringLiteral("10.000")));                           // quantities with 3
    EXPECT_EQ(text.count(QLatin1Char('\f')), 1);

    // the list: the order it stands on
    TF_insert* list = lists.back();
    ASSERT_TRUE(list->q_brow->locate(QStringLiteral("so_no"), QStringLiteral("SO2025004")));
    text = print("salesorder.rtm", [&] { list->tbprintClick(); });
    EXPECT_EQ(orders(text), QStringLiteral("SO2025004")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("154,800.00"))) << text.toStdString(); // 20 × 8600 less 10 %

    // the approval list: the rows chosen, each on its own page with its own lines and total
    auto* approval =
        qobject_cast<TF_OpNa*>(OpenFormWindow(QStringLiteral("fSalesApproval"), QStringLiteral("opna"), QStringLiteral("approval"), QString()));
    approvals << approval;
    ASSERT_NE(approval, nullptr);
    approval->db->clearRowSelection();
    for (int row = 0; row < approval->q_brow->rowCount(); ++row) {
        approval->q_brow->setCurrentRow(row);
        const QString number = approval->q_brow->fieldByName(QStringLiteral("so_no"))->asString().trimmed();
        if (number == QStringLiteral("SO2025002") || number == QStringLiteral("SO2025004"))
            approval->db->selectRow(row, true);
    }
    ASSERT_EQ(approval->db->selectedRowCount(), 2);
    text = print("salesorder", [&] { approval->tbprintClick(); });
    EXPECT_EQ(prompts.lastText(), QString());
    EXPECT_EQ(orders(text), QStringLiteral("SO2025002 SO2025004")) << text.toStdString();
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("66,600.00")) && pages[0].contains(QStringLiteral("FG-GR150")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("154,800.00")) && pages[1].contains(QStringLiteral("FG-DR100")))
        << pages[1].toStdString();
    EXPECT_FALSE(pages[1].contains(QStringLiteral("66,600.00")));
    // with nothing chosen, the order it stands on
    approval->db->clearRowSelection();
    ASSERT_TRUE(approval->q_brow->locate(QStringLiteral("so_no"), QStringLiteral("SO2025003")));
    text = print("salesorder", [&] { approval->tbprintClick(); });
    EXPECT_EQ(orders(text), QStringLiteral("SO2025003")) << text.toStdString();
}

} // namespace
