#pragma once

#include "tf_showmodalbasic.h"

#include "pipeline.h"
#include "reporttemplate.h"

#include <memory>
#include <vector>

class TBitBtn;
class TEdit;
class TLabel;
class TPageControl;
class TRadioButton;
class TSpeedButton;
class TTabSheet;

namespace db {
class DataSet;
}

// The report manager "報表管理器": the printing window hands it the data sets it shows and its
// caption; the clerk prints or previews a template file or opens the designer on the report
// loaded. The templates read the pipelines of TF_DesReport.
class TF_Report : public Tf_ShowModalBasic {
    Q_OBJECT
public:
    explicit TF_Report(QWidget* owner = nullptr);

    void SetReportMaster(db::DataSet* dataSet) { m_master = dataSet; }
    void SetReportDetail(db::DataSet* dataSet) { m_detail = dataSet; }
    void SetReportTitle(const QString& title) { m_title = title; }
    // The rows of the master printed as documents, each on its own pages; empty: every row.
    void SetReportDocuments(std::vector<int> rows) { m_documents = std::move(rows); }
    const std::vector<int>& ReportDocuments() const { return m_documents; }
    db::DataSet* ReportMaster() const { return m_master; }
    db::DataSet* ReportDetail() const { return m_detail; }
    QString ReportTitle() const { return m_title; }

    // The file chosen through the browse button, or typed into the field as the name of a
    // template of the installation's folder (".rtm" may be left out) or a path.
    QString ChosenFile() const { return m_chosenFile; }
    void BrowseClick();
    // "確定": true when the dialog closed.
    bool OkClick();

    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TRadioButton* rbPrint;
    TRadioButton* rbPreview;
    TRadioButton* rbDesign;
    TLabel* Label1;
    TEdit* edReport;
    TSpeedButton* sbBrowse;
    TBitBtn* BtnOk;
    TBitBtn* BtnExit;

private:
    void ChoiceChanged();
    static QString TypedTemplate(const QString& typed); // empty when there is no such file
    // Asks a template's parameters (when it has any) and adds their pipeline "Params" to the
    // pipelines; false when the user cancels.
    static bool AskParameters(const report::ReportTemplate& tpl, QWidget* parent,
                              std::unique_ptr<report::TablePipeline>& params, report::PipelineSet& pipelines);

    db::DataSet* m_master = nullptr; // not owned
    db::DataSet* m_detail = nullptr; // not owned
    QString m_title;
    QString m_chosenFile;
    std::vector<int> m_documents;
};

// Prints through the report manager: shows it modally with the window's data sets and caption,
// and frees it afterwards.
void PrintThroughReportManager(db::DataSet* master, db::DataSet* detail, const QString& title,
                               const std::vector<int>& documents = {});
