#pragma once

#include <vector>

namespace db {

class DataSet;

// Writes pending changes of a data set's records to their base tables: one statement per
// record and table, all in one libpq pipeline inside a transaction (a savepoint when the
// caller has one open), then one commit (or release) — two round trips whatever the number of
// records. Updates set only the changed columns and find the row by its primary key and the
// original values of those columns; deletes by the key; without a key by all original values
// (one row, through its ctid). Every statement returns the row as the server now holds it,
// which replaces the record's values (identity, defaults, triggers). A statement that touches
// no row is a ConflictError; on any failure the transaction (or savepoint) is rolled back,
// nothing in the data set changes and the error is raised.
class BatchWriter {
public:
    static void write(DataSet& dataSet, const std::vector<int>& records);
};

} // namespace db
