#pragma once

#include <QString>

#include <functional>

namespace db {
class Connection;
class Query;
}

// Puts a condition into the select of a record-panel lookup. A select with a where clause gets
// the condition right after its first "where" (a whole word, letter case ignored), the old
// condition kept after " and "; one without gets a where clause of its own, placed before a
// group by or order by clause when it has one (at the end otherwise).
struct LookupCondition {
    // the select returning no row, run to learn its first column
    static QString probe(const QString& select);
    // the select restricted to rows meeting the condition
    static QString keyed(const QString& select, const QString& condition);
    // the position just after the first "where", -1 when there is none
    static int afterFirstWhere(const QString& select);
};

// The lookup of a typed text in the first column of a lookup's select: the select's rows whose
// first column equals the text, given as a query parameter. bind gives the select's own
// parameters their values (may be empty). Unusable: the select does not run or has no column;
// NotFound: no row matches, also for a text the key column cannot take (within a savepoint, so
// a caller's transaction stays usable).
struct KeyedLookup {
    enum Outcome { Unusable, NotFound, Found };
    static Outcome run(db::Connection& connection, const QString& select, const QString& text, db::Query& keyed,
                       const std::function<void(db::Query&)>& bind = {});
};
