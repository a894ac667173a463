/*
 * Fills a scrolling panel with one check box per field of an open data set, in columns of 13, and
 * sizes the panel to fit. A null or closed data set leaves it empty. The object name of a box is
 * the link back to its field, which the column dialog uses to find the field or grid column again.
 */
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
    // The boxes are deleted at once, so pointers taken from Boxes() before this call are dead
    // after it.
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
        m_boxes << box;
    }
    // 13 boxes a column, 97 by 17 pixels each where the captions fit, larger where they need more
    int boxWidth = 97;
    int boxHeight = 17;
    for (TCheckBox* box : m_boxes) {
        boxWidth = qMax(boxWidth, box->sizeHint().width());
        boxHeight = qMax(boxHeight, box->sizeHint().height());
    }
    const int columnStep = boxWidth + 3;
    for (int i = 0; i < n; ++i) {
        TCheckBox* box = m_boxes.at(i);
        // Filled downwards first: with 100 by 17 steps, box 12 stands at (5, 206) and box 13
        // starts the second column at (105, 2).
        box->setBounds((i / 13) * columnStep + 5, (i % 13) * boxHeight + 2, boxWidth, boxHeight);
        box->show();
    }
    if (n >= 14)
        resize(((n - 1) / 13) * columnStep + boxWidth + 23, 13 * boxHeight + 20);
    else
        resize(boxWidth + 23, boxHeight * n + 3);
    updateExtent();
}
