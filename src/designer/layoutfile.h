#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace db {
class DataSet;
}

// The rows and columns of a record set kept in a file: what a record panel stores beside the
// program so that it can be rebuilt without the database. The file is a JSON document
//   {"columns": [{"name": "formname", "type": "String"}, ...], "rows": [["dsitem", ...], ...]}
// with strings, numbers and null as values. Column names compare without regard to case.
// Only plain values are kept: pictures and other binary values are not supported.
class LayoutFile {
public:
    QStringList columns;
    QList<QVariantList> rows;

    // every visible row of an open data set, in its order
    static LayoutFile fromDataSet(db::DataSet& set);

    // Writes the file, replacing it (through a temporary file, so a failed write leaves the old
    // one); throws db::Error naming the file when it cannot be written.
    void save(const QString& path) const;
    // nullopt when the file is missing or is no layout file
    static std::optional<LayoutFile> load(const QString& path);

    // Where the layout of a form is written: SysForm beside the program, or the same folder in
    // the user's data folder where the installation is read-only.
    static QString pathFor(const QString& layoutName);
    // Where it is read: the user's own copy where there is one, else the installation's.
    static QString readPathFor(const QString& layoutName);

    int columnIndex(const QString& name) const;
    // the value of a column of a row; an invalid QVariant when the column is missing
    QVariant value(int row, const QString& column) const;

private:
    QStringList m_types;
};
