/*
 * Moves the target to its last record, holding a BrowsingScope until the move has returned;
 * disabled at eof or when empty.
 */
#include "tdatasetlast.h"

#include "dataset.h"
#include "query.h"

TDataSetLast::TDataSetLast(QObject* owner)
    : TDataSetAction(owner)
{
}

void TDataSetLast::updateTarget(QObject* target)
{
    db::DataSet* ds = dataSet(target);
    setEnabled(ds && (ds->isActive() && !ds->eof() && !ds->isEmpty()));
}

void TDataSetLast::executeTarget(QObject* target)
{
    if (db::DataSet* ds = dataSet(target)) {
        const db::Query::BrowsingScope browsing;
        ds->last();
    }
}
