#pragma once

#include "pipeline.h"
#include "reporttemplate.h"
#include "tform.h"

namespace db {
class DataSet;
}

// The holder of the report objects, created once at program entry after the data module and
// never shown: the report currently loaded (ppReport) and the four pipelines every template
// reads — PdpMaster and PdpDetail over the data sets the report manager gives before each use,
// PdpFactory over the firm's row and PdpUser over the logged-in user's row of the data module.
class TF_DesReport : public TForm {
    Q_OBJECT
public:
    explicit TF_DesReport(QWidget* owner = nullptr);
    ~TF_DesReport() override;

    // The holder of this run, nullptr before program entry created it or after it was freed.
    static TF_DesReport* instance();

    report::ReportTemplate ppReport;
    QString ppReportFile; // the template file ppReport was loaded from, empty when designed new
    QString designerCaption; // the designer's caption: the system's name + "報表設計器", then the title

    report::DataSetPipeline PdpMaster{QStringLiteral("PdpMaster"), nullptr};
    report::DataSetPipeline PdpDetail{QStringLiteral("PdpDetail"), nullptr};
    report::DataSetPipeline PdpFactory{QStringLiteral("PdpFactory"), nullptr};
    report::DataSetPipeline PdpUser{QStringLiteral("PdpUser"), nullptr};

    void SetMaster(db::DataSet* dataSet) { PdpMaster.setDataSet(dataSet); }
    void SetDetail(db::DataSet* dataSet) { PdpDetail.setDataSet(dataSet); }
    // The four pipelines, the firm's and the user's bound to the data module's queries.
    const report::PipelineSet& Pipelines();

private:
    report::PipelineSet m_pipelines;
};
