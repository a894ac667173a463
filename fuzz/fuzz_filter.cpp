// The client filter and sort texts over a small data set of every kind of column: any text is
// either refused with FilterError (the data set unchanged) or filters and sorts the rows.
// The rows are a libpq result built in the client, so no server is needed.

#include "dataset.h"
#include "error.h"
#include "fuzzcommon.h"

#include <libpq-fe.h>

#include <cstring>

namespace {

// One column as libpq describes it: its name, type OID and type modifier, where -1 means no
// modifier. For the character columns the modifier is the declared length plus 4, so the 7 of c3
// means three characters, the width of its non-null cells.
struct Column {
    const char* name;
    Oid type;
    int mod;
};

const Column kColumns[] = {
    {"id", 23, -1},        {"code", 1043, 24}, {"name", 25, -1},    {"qty", 20, -1},
    {"price", 1700, -1},   {"made", 1082, -1}, {"stamp", 1114, -1}, {"at", 1083, -1},
    {"ok", 16, -1},        {"c3", 1042, 7},    {"ratio", 701, -1},  {"pic", 17, -1},
};

// nullptr: a null cell
const char* const kRows[][12] = {
    {"1", "A-100", "Bolt M8", "10", "1.50", "2024-01-05", "2024-01-05 08:00:00", "08:00:00", "t", "ab ", "0.5", "\\x00ff"},
    {"2", "a-200", "bolt m10", "-9223372036854775808", "2.25", "infinity", "-infinity", "24:00:00", "f", "cd ", "-inf", nullptr},
    {"3", "B-300", "螺絲 M8", "5", "0.10", "0044-03-15 BC", "2023-12-31 23:59:59.5", "23:59:59", "t", nullptr, "NaN", "\\x"},
    {"4", "C'400", "Washer %", "0", nullptr, nullptr, nullptr, nullptr, nullptr, "ab ", nullptr, nullptr},
    {"5", nullptr, nullptr, "9223372036854775807", "-10.00", "-infinity", "infinity", "00:00:00", "f", "x  ", "1e308", "\\x41"},
    {"6", "", "", "75", "0", "2024-02-29", "0044-03-15 12:00:00 BC", "12:00:00.123456", "t", "   ", "0", "\\x"},
};

// Builds the result in client memory from the two tables above. The columns must be set before the
// first cell, because PQsetvalue checks the column number against them.
PGresult* makeResult()
{
    PGresult* r = PQmakeEmptyPGresult(nullptr, PGRES_TUPLES_OK);
    const int columns = int(sizeof kColumns / sizeof kColumns[0]);
    PGresAttDesc attributes[sizeof kColumns / sizeof kColumns[0]];
    // The zeroed fields include the format, and 0 means text, so the cells are read as the strings
    // in kRows.
    std::memset(attributes, 0, sizeof attributes);
    for (int c = 0; c < columns; ++c) {
        attributes[c].name = const_cast<char*>(kColumns[c].name);
        attributes[c].typid = kColumns[c].type;
        attributes[c].typlen = -1;
        attributes[c].atttypmod = kColumns[c].mod;
    }
    PQsetResultAttrs(r, columns, attributes);
    const int rows = int(sizeof kRows / sizeof kRows[0]);
    for (int row = 0; row < rows; ++row)
        for (int c = 0; c < columns; ++c) {
            const char* v = kRows[row][c];
            // A length of -1 stores a null, while "" has length 0 and stays an empty string.
            // Writing to the row just past the last one appends it, so the rows must be filled in
            // ascending order.
            PQsetvalue(r, row, c, const_cast<char*>(v), v ? int(std::strlen(v)) : -1);
        }
    return r;
}

class ResultSet : public db::DataSet {
protected:
    PGresult* fetchResult() override { return makeResult(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The set lives across calls and is opened once, so a filter or sort left by the previous
    // input must be cleared before the rows are counted.
    static ResultSet set;
    if (!set.isActive())
        set.open();
    const QString text = fuzz::text(data, size);
    set.setFilter(QString());
    set.setSort(QString());
    set.setFiltered(true);
    const int all = set.rowCount();
    // Just FilterError counts as a refusal; another exception leaves the function and ends the
    // run.
    try {
        set.setFilter(text);
        fuzz::require(set.rowCount() <= all, "a filter never adds rows");
    } catch (const db::FilterError& e) {
        fuzz::require(set.rowCount() == all, "a refused filter changes nothing");
        // A position equal to the size is allowed, for an error at the end of the text: three
        // characters accept 0 to 3.
        fuzz::require(e.position() >= 0 && e.position() <= text.size(), "the error's position is in the text");
    }
    // Counted again because an accepted filter may have hidden rows: if 2 of 6 are left, the sort
    // must keep 2.
    const int shown = set.rowCount();
    try {
        set.setSort(text);
        fuzz::require(set.rowCount() == shown, "a sort keeps every row");
    } catch (const db::FilterError&) {
        fuzz::require(set.rowCount() == shown, "a refused sort changes nothing");
    }
    // every row shown can be read as the grid reads it
    for (int row = 0; row < set.rowCount(); ++row)
        for (int c = 0; c < set.fieldCount(); ++c)
            (void)set.displayText(row, c);
    return 0;
}
