#include "tcolpop.h"

#include "dataset.h"
#include "field.h"
#include "tcheckbox.h"

TcolPop::TcolPop(QWidget* parent)
    : TScrollBox(parent)
{
    setObjectName(QStringLiteral("colPop"));
}

void TcolPop::SetDataSet(db::DataSet* dataSet)
{
    qDeleteAll(m_boxes);
    m_boxes.clear();
    m_dataSet = dataSet;
    const int n = dataSet && dataSet->isActive() ? dataSet->fieldCount() : 0;
    for (int i = 0; i < n; ++i) {
        db::Field* field = dataSet->field(i);
        auto* box = new TCheckBox(client());
        box->setObjectName(field->fieldName());
        box->setCaption(field->displayLabel());
        box->setHint(field->displayLabel());
        box->setShowHint(true);
        box->setChecked(field->isVisible());
        box->setEnabled(field->isVisible());
        box->setBounds((i / 13) * 100 + 5, (i % 13) * 17 + 2, 97, 17);
        box->show();
        m_boxes << box;
    }
    if (n >= 14)
        resize(((n - 1) / 13) * 100 + 120, 241);
    else
        resize(120, 17 * n + 3);
    updateExtent();
}
