#pragma once

#include "datasetprivate.h"

namespace db {

// The client-side sort of a data set's visible rows by its sort keys: stable, nulls first
// ascending (last descending), strings by their lower-case form (the server's citext order).
class RowSorter {
public:
    static void sort(DataSet::Private& d);
    // "f1 ASC, f2 DESC" -> keys; throws FilterError on an unknown field or a bad direction
    static std::vector<DataSet::Private::SortKey> parse(const QString& text,
                                                        const std::vector<std::unique_ptr<Field>>& fields);
};

} // namespace db
