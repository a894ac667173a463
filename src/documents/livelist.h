#pragma once

#include <functional>

class TVqADOQuery;
class TVqdbgrid;
namespace db {
class DataSet;
}

// Whether a list window follows the server's changes (db::Query::setLive): the form-definition
// row "livelist" of the form says so by its conid ("Y" on, anything else off); a form without
// the row takes byDefault (on for approval lists, off for the other lists). Applied before the
// list opens; the grid's behind mark runs refresh, the window's own refresh command.
void ApplyLiveList(TVqADOQuery& list, TVqdbgrid& grid, const db::DataSet* definition, bool byDefault,
                   std::function<void()> refresh);

// the setting alone
bool LiveListWanted(const db::DataSet* definition, bool byDefault);
