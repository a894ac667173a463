#pragma once

#include "bookmark.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class DataSet;
}

// A lookup statement of a grid column or a record-panel field: a select, optionally followed by
// "into" and target=source pairs ("select code,name from customer into cust_code=code,
// cust_name=name"). The text is lower-cased as a whole (literals included) before it is cut;
// "into" is its first occurrence anywhere. Pieces without "=" or with an empty side are left
// out.
//
// ":d.name" in the select marks a parameter taken from the grid's own record; selectForBrowser()
// is the select with those references turned into ":name".
struct LookupSql {
    QString select;
    QStringList targets; // fields of the data set being filled
    QStringList sources; // columns of the lookup's result, pair by pair with targets

    static LookupSql parse(const QString& text);

    bool takesOwnRecord() const { return select.contains(QLatin1String(":d.")); }
    bool hasParameters() const { return select.contains(QLatin1Char(':')); }
    QString selectForBrowser() const;

    // Copies the chosen rows of a lookup's result into a data set by the pairs. Several rows:
    // the current record takes the first, and a record is appended for each further one. A
    // read-only target is made writable; null sources are not copied. Every target and source
    // is checked first, so a pair naming a missing column raises db::Error before anything
    // changes. No chosen row copies nothing.
    void copyRows(db::DataSet& result, const QList<db::Bookmark>& chosen, db::DataSet& target) const;
};
