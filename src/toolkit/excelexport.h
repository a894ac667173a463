#pragma once

#include <QString>
#include <QList>
#include <QStringList>

#include <functional>
#include <stdexcept>

class TDBGrid;

namespace db {
class DataSet;
}

// An export that could not be written; no file under the chosen name was left behind.
class ExcelExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes what a list shows to an .xlsx workbook in the client: the visible fields in field order
// (computed columns included) headed by their display labels, then the rows in the data set's
// current filter and order; numbers as numbers, dates and times as dates, true/false as
// booleans, the rest as texts. The workbook is written in constant memory beside the target
// and takes the target's name only when complete. progress(rowsDone, rowsInAll) runs every few
// hundred rows and answers false to cancel (the export then writes nothing and answers false).
// A list longer than a sheet continues on the next sheet.
//
// With columns given (what a grid shows: GridColumns), those columns are written in their order
// under their titles instead of the visible fields. The messages of a failed export are the
// installation's, in the program's language, followed by the file's name.
struct ExcelExport {
    struct Column {
        QString field;
        QString title;
    };
    QString sheetName = QStringLiteral("SheetName");
    // A sheet holds at most 1,048,576 rows: the rows beyond go on to further sheets, named
    // after the first with " (2)", " (3)" ..., each headed by the titles again.
    int rowsPerSheet = 1048575;
    std::function<bool(int done, int total)> progress;
    QList<Column> columns;

    // The fields written, in order (without columns given).
    static QStringList ExportedFields(const db::DataSet& dataSet);
    // The columns a grid shows, in its order, under their titles.
    static QList<Column> GridColumns(const TDBGrid& grid);
    bool write(const db::DataSet& dataSet, const QString& path) const;
};
