/*
 * Runs the report manager from the choice of a template to its output. PrintThroughReportManager
 * stores the data sets, title and document rows before it shows the dialog, because OkClick copies
 * them into the shared TF_DesReport holder, whose pipelines feed the designer, the preview and the
 * printer. The design choice works on the template the holder already has; the other two resolve a
 * file name, load the file, ask its parameters and check it against the pipelines. A cancelled
 * parameter dialog or a template that does not fit leaves the dialog open for another try.
 */
#include "tf_report.h"

#include "dataset.h"
#include "installsettings.h"
#include "parameterdialog.h"
#include "paths.h"
#include "prompts.h"
#include "reportcaptions.h"
#include "reportdesigner.h"
#include "reportpreview.h"
#include "reportrenderer.h"
#include "repository.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tf_desreport.h"
#include "tlabel.h"
#include "tpagecontrol.h"
#include "tradiobutton.h"
#include "tspeedbutton.h"
#include "ttabsheet.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPrinter>
#include <QVBoxLayout>

#include <memory>

TF_Report::TF_Report(QWidget* owner)
    : Tf_ShowModalBasic(owner)
{
    setObjectName(QStringLiteral("F_Report"));
    setCaption(QStringLiteral("報表管理器"));
    setPosition(poScreenCenter);
    setBorderStyle(bsDialog);
    setBorderIcons(biSystemMenu);

    QWidget* area = client();
    auto* outer = new QVBoxLayout(area);
    PageControl1 = new TPageControl(area);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new TTabSheet(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("Options"));
    TabSheet1->setCaption(QStringLiteral("報表選項"));
    auto* grid = new QGridLayout(TabSheet1);
    // Switching the choice toggles two buttons and so runs ChoiceChanged twice; it only derives
    // the enabled states from rbDesign, so the last run settles them.
    auto radio = [this](const char* name, const char* caption) {
        auto* r = new TRadioButton(TabSheet1);
        r->setObjectName(QLatin1String(name));
        r->setCaption(QString::fromUtf8(caption));
        connect(r, &QRadioButton::toggled, this, [this] { ChoiceChanged(); });
        return r;
    };
    rbPrint = radio("Print", "報表列印");
    rbPreview = radio("Preview", "報表預覽");
    rbDesign = radio("Design", "報表設計");
    auto* choices = new QHBoxLayout;
    choices->addWidget(rbPrint);
    choices->addWidget(rbPreview);
    choices->addWidget(rbDesign);
    choices->addStretch();
    grid->addLayout(choices, 0, 0, 1, 3);
    Label1 = new TLabel(TabSheet1);
    Label1->setObjectName(QStringLiteral("ReportName"));
    Label1->setCaption(QStringLiteral("請選擇報表名稱："));
    grid->addWidget(Label1, 1, 0, 1, 3);
    edReport = new TEdit(TabSheet1);
    edReport->setObjectName(QStringLiteral("ReportFile"));
    edReport->setMinimumWidth(280);
    grid->addWidget(edReport, 2, 0, 1, 2);
    sbBrowse = new TSpeedButton(TabSheet1);
    sbBrowse->setObjectName(QStringLiteral("Browse"));
    sbBrowse->setCaption(QStringLiteral("..."));
    sbBrowse->setFocusPolicy(Qt::StrongFocus);
    grid->addWidget(sbBrowse, 2, 2);
    outer->addWidget(PageControl1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOk = new TBitBtn(area);
    BtnOk->setObjectName(QStringLiteral("OK"));
    BtnOk->setCaption(QStringLiteral("確定"));
    BtnExit = new TBitBtn(area);
    BtnExit->setObjectName(QStringLiteral("Exit"));
    BtnExit->setCaption(QStringLiteral("退出"));
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnExit);
    outer->addLayout(buttons);

    // Comes after edReport and sbBrowse exist: setChecked emits toggled at once, and ChoiceChanged
    // uses both.
    rbPrint->setChecked(true);
    // as large as its texts need in the user's font, no larger
    outer->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    connect(sbBrowse, &QAbstractButton::clicked, this, [this] { BrowseClick(); });
    connect(BtnOk, &QAbstractButton::clicked, this, [this] { OkClick(); });
    connect(BtnExit, &QAbstractButton::clicked, this, [this] { close(); });
}

void TF_Report::ChoiceChanged()
{
    // The designer opens the report already held, so a file is chosen only for printing and
    // preview.
    const bool file = !rbDesign->isChecked();
    edReport->setEnabled(file);
    sbBrowse->setEnabled(file);
}

void TF_Report::BrowseClick()
{
    const QString folder = core::exeDir() + QStringLiteral("/Reports");
    const std::optional<QString> file =
        ui::Prompts::current().openFile(caption(), folder, QStringLiteral("FarstReport(*.rtm)|*.rtm"));
    if (!file)
        return;
    // The full path is kept while the field shows just the file name; OkClick compares the two to
    // tell a browsed file from a name typed later.
    m_chosenFile = *file;
    edReport->setText(QFileInfo(*file).fileName());
}

QString TF_Report::TypedTemplate(const QString& typed)
{
    // The name is tried as typed and then with ".rtm" added: "sales" looks for Reports/sales and
    // then Reports/sales.rtm, while "sales.RTM" is tried once. An absolute path is taken as it
    // stands, and a folder of that name does not count as a template.
    const QDir folder(core::exeDir() + QStringLiteral("/Reports"));
    QStringList candidates{typed};
    if (!typed.endsWith(QStringLiteral(".rtm"), Qt::CaseInsensitive))
        candidates << typed + QStringLiteral(".rtm");
    for (const QString& name : candidates) {
        const QFileInfo file(QFileInfo(name).isAbsolute() ? name : folder.filePath(name));
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

bool TF_Report::AskParameters(const report::ReportTemplate& tpl, QWidget* parent,
                              std::unique_ptr<report::TablePipeline>& params, report::PipelineSet& pipelines)
{
    if (tpl.parameters.empty())
        return true;
    const report::DesignerTexts texts = DesignerTexts();
    report::ParameterDialog dialog(tpl.parameters, tpl.title.isEmpty() ? texts.parameters : tpl.title, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The set receives a bare pointer, so the caller has to keep params alive as long as it uses
    // pipelines. After a cancel, or without parameters, both are left untouched.
    params = report::parameterPipeline(tpl.parameters, dialog.values());
    pipelines.add(params.get());
    return true;
}

bool TF_Report::OkClick()
{
    TF_DesReport* holder = TF_DesReport::instance();
    if (!holder)
        throw std::runtime_error("the report holder is missing");
    holder->setCaption(m_title);
    holder->designerCaption = m_title;
    holder->SetMaster(m_master);
    holder->PdpMaster.choose(m_documents);
    // a document without lines prints its header from both pipelines
    holder->SetDetail(m_detail && m_detail->isActive() && m_detail->rowCount() > 0 ? m_detail : m_master);
    const report::PipelineSet& pipelines = holder->Pipelines();
    report::ReportRenderer::setLanguageFace(ReportFace());

    if (rbDesign->isChecked()) {
        report::ReportDesigner designer(holder->ppReport, pipelines, DesignerTexts(), this);
        designer.setTitle(m_title);
        designer.setFileName(holder->ppReportFile);
        designer.setWindowState(Qt::WindowMaximized);
        // The handler captures locals of OkClick by reference; that holds because exec() below
        // returns only when the designer is done, and designer is destroyed before they are.
        connect(&designer, &report::ReportDesigner::previewRequested, &designer, [&](const report::ReportTemplate& tpl) {
            std::unique_ptr<report::TablePipeline> params;
            // Each preview adds its parameters to a copy of its own, so asking again does not pile
            // up pipelines and no pointer to params outlives this call.
            report::PipelineSet withParams = pipelines;
            if (!AskParameters(tpl, &designer, params, withParams))
                return;
            report::ReportRenderer renderer(tpl, withParams, QFileInfo(designer.fileName()).absolutePath());
            report::ReportPreview preview(renderer, PreviewTexts(m_title), &designer);
            preview.setWindowState(Qt::WindowMaximized);
            preview.exec();
        });
        designer.exec();
        holder->ppReportFile = designer.fileName();
        if (!designer.isModified()) {
            holder->ppReport = designer.reportTemplate();
        } else if (!holder->ppReportFile.isEmpty()) {
            // changes the designer was told to drop: the report is its file again
            try {
                // The assignment happens only after a successful load, so a file that cannot be
                // read leaves ppReport as it is.
                holder->ppReport = report::loadTemplate(holder->ppReportFile);
            } catch (const report::TemplateError&) {
            }
        }
        close();
        return true;
    }
    // a name typed into the field chooses the template of that name in the installation's
    // folder (or the file of that path), when there is one
    const QString typed = edReport->text().trimmed();
    // An untouched browsed name keeps its full path, which may lie outside Reports; any other text
    // is resolved anew. After browsing to D:/forms/a.rtm, the text "a.rtm" still means that file,
    // while "b" looks in Reports for b and b.rtm. TypedTemplate returns an empty string when it
    // finds nothing, which leads to the message below.
    if (!typed.isEmpty() && (m_chosenFile.isEmpty() || typed != QFileInfo(m_chosenFile).fileName()))
        m_chosenFile = TypedTemplate(typed);
    if (m_chosenFile.isEmpty()) {
        ui::Prompts::showMessage(SystemText(QStringLiteral("F_Report"), QStringLiteral("Please choose a report first."),
                                            QStringLiteral("請先選擇報表......")));
        sbBrowse->setFocus();
        return false;
    }
    // the whole template is read before anything prints; a broken one goes to the error handler
    holder->ppReport = report::loadTemplate(m_chosenFile);
    holder->ppReportFile = m_chosenFile;
    // Declared before withParams and renderer and therefore destroyed after them: both may still
    // point to this pipeline.
    std::unique_ptr<report::TablePipeline> params;
    report::PipelineSet withParams = pipelines;
    if (!AskParameters(holder->ppReport, this, params, withParams))
        return false;
    report::ReportRenderer renderer(holder->ppReport, withParams, QFileInfo(m_chosenFile).absolutePath());
    try {
        // Checked before a preview opens or a printer is asked for, so a template that does not
        // fit never gets as far as output.
        renderer.check();
    } catch (const report::TemplateError& error) {
        // a template made for another window's data: the clerk chooses another one
        ui::Prompts::showMessage(SystemText(QStringLiteral("F_Report"), QStringLiteral("Report does not fit: %1"),
                                            QStringLiteral("此報表不適用於本視窗：%1"))
                                     .arg(QString::fromUtf8(error.what())));
        sbBrowse->setFocus();
        return false;
    }
    if (rbPreview->isChecked()) {
        report::ReportPreview preview(renderer, PreviewTexts(m_title), this);
        preview.setWindowState(Qt::WindowMaximized);
        preview.exec();
    } else {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(m_title);
        if (report::ReportPreview::choosePrinter(printer, this))
            renderer.print(printer);
    }
    // A cancelled printer choice also arrives here: nothing prints, but the dialog closes all the
    // same.
    close();
    return true;
}

void PrintThroughReportManager(db::DataSet* master, db::DataSet* detail, const QString& title,
                               const std::vector<int>& documents)
{
    std::unique_ptr<TF_Report> dialog(createForm<TF_Report>());
    dialog->SetReportMaster(master);
    dialog->SetReportDetail(detail);
    dialog->SetReportTitle(title);
    dialog->SetReportDocuments(documents);
    dialog->showModal();
}
