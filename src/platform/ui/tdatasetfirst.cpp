/*
 * Moves the target to its first record, holding a BrowsingScope until the move has returned;
 * disabled at bof or when empty.
 */
#include "tdatasetfirst.h"

#include "dataset.h"
#include "query.h"

TDataSetFirst::TDataSetFirst(QObject* owner)
    : TDataSetAction(owner)
{
}

void TDataSetFirst::updateTarget(QObject* target)
{
    db::DataSet* ds = dataSet(target);
    setEnabled(ds && (ds->isActive() && !ds->bof() && !ds->isEmpty()));
}

void TDataSetFirst::executeTarget(QObject* target)
{
    if (db::DataSet* ds = dataSet(target)) {
        const db::Query::BrowsingScope browsing;
        ds->first();
    }
}
