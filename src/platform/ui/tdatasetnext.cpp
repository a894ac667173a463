/*
 * Steps the target one record forward, holding a BrowsingScope until the move has returned;
 * disabled at eof or when empty.
 */
#include "tdatasetnext.h"

#include "dataset.h"
#include "query.h"

TDataSetNext::TDataSetNext(QObject* owner)
    : TDataSetAction(owner)
{
}

void TDataSetNext::updateTarget(QObject* target)
{
    db::DataSet* ds = dataSet(target);
    setEnabled(ds && (ds->isActive() && !ds->eof() && !ds->isEmpty()));
}

void TDataSetNext::executeTarget(QObject* target)
{
    if (db::DataSet* ds = dataSet(target)) {
        const db::Query::BrowsingScope browsing;
        ds->next();
    }
}
