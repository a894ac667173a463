/*
 * Starts a new record in the target, and stays enabled on an empty data set, since only active and
 * modifiable are required.
 */
#include "tdatasetinsert.h"

#include "dataset.h"

TDataSetInsert::TDataSetInsert(QObject* owner)
    : TDataSetAction(owner)
{
}

void TDataSetInsert::updateTarget(QObject* target)
{
    db::DataSet* ds = dataSet(target);
    setEnabled(ds && (ds->isActive() && ds->canModify()));
}

void TDataSetInsert::executeTarget(QObject* target)
{
    if (db::DataSet* ds = dataSet(target))
        ds->insert();
}
