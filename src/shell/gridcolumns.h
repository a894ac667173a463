#pragma once

#include <QList>
#include <QPair>
#include <QString>

class TDBGrid;

namespace db {
class DataSet;
}

// Column helpers every data window applies to its grids.

// Shows or hides the grid's columns from the current user's SysDbColVisible rows of the form: a
// column bound to a row's field (exact name) is visible exactly when the row's visible is "Y".
// Rows naming no column are skipped; columns without a row keep their state.
void ApplyColVisible(TDBGrid& grid, const QString& formname);
// The same in two steps, for a window that reads its rows before its list opens: the rows (field
// name, visible), then applied to the grid.
QList<QPair<QString, bool>> ReadColVisible(const QString& formname);
void ApplyColVisible(TDBGrid& grid, const QList<QPair<QString, bool>>& rows);

// The index of the first column bound to the field (exact name), -1 when there is none.
int FindGridColumn(const TDBGrid& grid, const QString& fieldname);

// Paints every column whose field exists in the data set and is read-only pale green (red 192,
// green 220, blue 192).
void MarkReadOnlyColumns(TDBGrid& grid, const db::DataSet& dataset);
