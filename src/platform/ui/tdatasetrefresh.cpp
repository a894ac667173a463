/*
 * Runs the target's query again; an active data set is enough to enable it, even an empty one.
 */
#include "tdatasetrefresh.h"

#include "dataset.h"

TDataSetRefresh::TDataSetRefresh(QObject* owner)
    : TDataSetAction(owner)
{
}

void TDataSetRefresh::updateTarget(QObject* target)
{
    db::DataSet* ds = dataSet(target);
    setEnabled(ds && (ds->isActive()));
}

void TDataSetRefresh::executeTarget(QObject* target)
{
    if (db::DataSet* ds = dataSet(target))
        ds->requery();
}
