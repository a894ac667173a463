/*
 * Starts editing the target's current record; requiring the Browse state disables it once an edit
 * or insert is under way.
 */
#include "tdatasetedit.h"

#include "dataset.h"

TDataSetEdit::TDataSetEdit(QObject* owner)
    : TDataSetAction(owner)
{
}

void TDataSetEdit::updateTarget(QObject* target)
{
    db::DataSet* ds = dataSet(target);
    setEnabled(ds && (ds->isActive() && ds->canModify() && ds->state() == db::DataSetState::Browse));
}

void TDataSetEdit::executeTarget(QObject* target)
{
    if (db::DataSet* ds = dataSet(target))
        ds->edit();
}
