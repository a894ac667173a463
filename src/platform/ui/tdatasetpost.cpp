/*
 * Posts the target's pending record, and is enabled only in the Edit and Insert states; without a
 * data set it is disabled.
 */
#include "tdatasetpost.h"

#include "dataset.h"

TDataSetPost::TDataSetPost(QObject* owner)
    : TDataSetAction(owner)
{
}

void TDataSetPost::updateTarget(QObject* target)
{
    db::DataSet* ds = dataSet(target);
    setEnabled(ds && (ds->state() == db::DataSetState::Edit || ds->state() == db::DataSetState::Insert));
}

void TDataSetPost::executeTarget(QObject* target)
{
    if (db::DataSet* ds = dataSet(target))
        ds->post();
}
