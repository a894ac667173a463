#include "tf_desreport.h"

#include <QPointer>

namespace {

QPointer<TF_DesReport> g_holder;

} // namespace

TF_DesReport::TF_DesReport(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("F_DesReport"));
    g_holder = this;
}

TF_DesReport::~TF_DesReport() = default;

TF_DesReport* TF_DesReport::instance()
{
    return g_holder.data();
}
