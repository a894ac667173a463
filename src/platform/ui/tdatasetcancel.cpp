/*
 * Cancels the target's pending edit, and is enabled only in the Edit and Insert states; without a
 * data set it is disabled.
 */
#include "tdatasetcancel.h"

#include "dataset.h"

TDataSetCancel::TDataSetCancel(QObject* owner)
    : TDataSetAction(owner)
{
}

void TDataSetCancel::updateTarget(QObject* target)
{
    db::DataSet* ds = dataSet(target);
    setEnabled(ds && (ds->state() == db::DataSetState::Edit || ds->state() == db::DataSetState::Insert));
}

void TDataSetCancel::executeTarget(QObject* target)
{
    if (db::DataSet* ds = dataSet(target))
        ds->cancel();
}
