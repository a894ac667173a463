/*
 * Turns a form definition's row, or the caller's default, into the list's live setting, and hands
 * the grid the refresh to run.
 */
#include "livelist.h"

#include "repository.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

bool LiveListWanted(const db::DataSet* definition, bool byDefault)
{
    const QString control = QStringLiteral("livelist");
    if (!definition || !definition->isActive() || !HasControlRow(*definition, control))
        return byDefault;
    // Spaces and letter case are ignored: " y " is on, an empty conid off.
    return GetControlConid(*definition, control).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

void ApplyLiveList(TVqADOQuery& list, TVqdbgrid& grid, const db::DataSet* definition, bool byDefault,
                   std::function<void()> refresh)
{
    list.setLive(LiveListWanted(definition, byDefault));
    grid.SetOnLiveRefresh(std::move(refresh));
}
