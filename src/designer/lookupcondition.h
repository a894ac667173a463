#pragma once

#include <QString>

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
