/*
 * Looks up columns and primary key names in a table description, in the order its columns are
 * stored, and quotes identifiers for SQL.
 */
#include "tableinfo.h"

namespace db {

const TableInfo::Column* TableInfo::column(int number) const
{
    for (const Column& c : columns)
        if (c.number == number)
            return &c;
    return nullptr;
}

QStringList TableInfo::primaryKey() const
{
    QStringList names;
    for (const Column& c : columns)
        if (c.primaryKey)
            names << c.name;
    return names;
}

bool TableInfo::hasPrimaryKey() const
{
    for (const Column& c : columns)
        if (c.primaryKey)
            return true;
    return false;
}

QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    // Inner quotes are doubled so they cannot end the identifier: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace db
