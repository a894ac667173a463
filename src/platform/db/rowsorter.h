#pragma once

#include "datasetprivate.h"

#include <functional>

namespace db {

// The client-side sort of a data set's visible rows by its sort keys: stable over the server's
// order, nulls first ascending (last descending), strings by their lower-case form compared
// bytewise (the server's citext order), numbers, dates and times by their values.
//
// sort() orders the rows at once on the calling thread. start() does the same below the data
// set's background threshold; above it the order is computed on a worker thread over a
// snapshot of the sort keys, and the calling thread's event loop applies it (the current record
// kept, the controls told) while the rows stay as they were until then. Anything that rebuilds
// the rows meanwhile (sort(), another start(), a filter, close, a reopen) cancels it.
class RowSorter {
public:
    using Done = std::function<void(bool applied)>;

    static void sort(DataSet::Private& d);
    // done(true) once the new order is applied, done(false) when the sort was cancelled first
    static void start(DataSet::Private& d, Done done);
    static void cancel(DataSet::Private& d);
    static bool running(const DataSet::Private& d) { return d.backgroundSort != nullptr; }

    // "f1 ASC, f2 DESC" -> keys; throws FilterError on an unknown field or a bad direction
    static std::vector<DataSet::Private::SortKey> parse(const QString& text,
                                                        const std::vector<std::unique_ptr<Field>>& fields);
};

} // namespace db
