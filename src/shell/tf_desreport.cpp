/*
 * Keeps one process-wide pointer to the report holder and hands out its four pipelines; the firm
 * and user pipelines are bound again at each request.
 */
#include "tf_desreport.h"

#include "sysdatamodule.h"

#include <QPointer>

namespace {

QPointer<TF_DesReport> g_holder;

} // namespace

TF_DesReport::TF_DesReport(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("F_DesReport"));
    g_holder = this;
    m_pipelines.add(&PdpMaster);
    m_pipelines.add(&PdpDetail);
    m_pipelines.add(&PdpFactory);
    m_pipelines.add(&PdpUser);
}

TF_DesReport::~TF_DesReport() = default;

TF_DesReport* TF_DesReport::instance()
{
    return g_holder.data();
}

const report::PipelineSet& TF_DesReport::Pipelines()
{
    // Without a data module the set is still returned, and these two pipelines keep their earlier
    // data sets.
    if (TSysDataModule* module = TSysDataModule::instance()) {
        PdpFactory.setDataSet(&module->Q_SysFactory);
        PdpUser.setDataSet(&module->Q_UserLib);
    }
    return m_pipelines;
}
