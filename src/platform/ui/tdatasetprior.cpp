/*
 * Steps the target one record back, holding a BrowsingScope until the move has returned; disabled
 * at bof or when empty.
 */
#include "tdatasetprior.h"

#include "dataset.h"
#include "query.h"

TDataSetPrior::TDataSetPrior(QObject* owner)
    : TDataSetAction(owner)
{
}

void TDataSetPrior::updateTarget(QObject* target)
{
    db::DataSet* ds = dataSet(target);
    setEnabled(ds && (ds->isActive() && !ds->bof() && !ds->isEmpty()));
}

void TDataSetPrior::executeTarget(QObject* target)
{
    if (db::DataSet* ds = dataSet(target)) {
        const db::Query::BrowsingScope browsing;
        ds->prior();
    }
}
