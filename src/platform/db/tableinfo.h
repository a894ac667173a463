#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace db {

// What the layer needs to know of a base table to write rows back and to size its fields: read
// from the catalog once per connection (Connection::tableInfo).
struct TableInfo {
    struct Column {
        int number = 0; // attnum
        QString name;
        bool primaryKey = false;
        bool notNull = false;
        bool generated = false; // identity, default or generated: the server fills it
        int domainWidth = 0;    // width of a domain's length check, 0 when none
        QString typeName;       // the column's type as SQL (format_type), for casts
    };

    unsigned oid = 0;
    QString schema;
    QString name;
    QString qualifiedName; // quoted schema.name, ready for a statement
    std::vector<Column> columns;

    bool isValid() const { return oid != 0; }
    const Column* column(int number) const;
    QStringList primaryKey() const;
    bool hasPrimaryKey() const;
};

// "name" quoted as an SQL identifier
QString quoteIdentifier(const QString& name);

} // namespace db
