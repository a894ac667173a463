#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace db {

class DataSet;

// Writes pending changes of a data set's records to their base tables, all statements in one
// libpq pipeline inside a transaction (a savepoint when the caller has one open), then one
// commit (or release): two round trips whatever the number of records.
//
// Updates set only the changed columns and find the row by its primary key and the original
// values of those columns (ADO's "update columns" criterion); deletes by the key and the original
// values of every column read that can be compared. Originals compare exactly, as the server's
// text (a letter-case change of a citext value is a change). The updates
// (and deletes) of one table with the same changed columns are one statement joined to arrays
// of the records' values; a table without its key in the result is written record by record,
// by all original values, one row at a time (through its ctid). The inserts of one table that
// give the same columns are one insert of rows joined to arrays of their values, in the
// records' order (the sets of columns in the order they first occur). Inserts return the whole
// row (identity, defaults, triggers), updates their changed columns as the server stored them.
//
// Each record must be touched exactly once, else ConflictError ("the row was changed or
// deleted by another user"). On any failure the transaction (or savepoint) is rolled back,
// nothing in the data set changes and the error is raised.
class BatchWriter {
public:
    static void write(DataSet& dataSet, const std::vector<int>& records);

    // Deletes from the table named `table` (as the server knows it, without regard to case) the
    // row the current record was read from: found by the original values of the fields named in
    // `keys`, and only while every column of that table read into the record, that can be
    // compared, still holds its original value. Returns the rows deleted (the record itself
    // stays as it is). When the key columns find no row, or the row differs from what was read,
    // raises ConflictError. The statement runs as it comes (inside the caller's transaction when
    // one is open).
    static int deleteRead(DataSet& dataSet, const QString& table, const QStringList& keys);
};

} // namespace db
