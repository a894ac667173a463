/*
 * Deletes the current record of the target, and is enabled only if the data set is active,
 * modifiable and not empty.
 */
#include "tdatasetdelete.h"

#include "dataset.h"

TDataSetDelete::TDataSetDelete(QObject* owner)
    : TDataSetAction(owner)
{
}

void TDataSetDelete::updateTarget(QObject* target)
{
    db::DataSet* ds = dataSet(target);
    setEnabled(ds && (ds->isActive() && ds->canModify() && !ds->isEmpty()));
}

void TDataSetDelete::executeTarget(QObject* target)
{
    if (db::DataSet* ds = dataSet(target))
        ds->deleteRecord();
}
