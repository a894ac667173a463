/*
 * Puts the current user's column visibility, and a colour for read-only fields, onto a window's
 * grid. Visibility runs in two steps: the stored rows become a list of field name and flag pairs,
 * then each pair is matched to a column by exact field name. The list holds no link to the query,
 * so it can be read well before the grid is ready.
 */
#include "gridcolumns.h"

#include "repository.h"
#include "sysdatamodule.h"

#include "dataset.h"
#include "error.h"
#include "field.h"
#include "query.h"
#include "tcolor.h"
#include "tcolumn.h"
#include "tdbgrid.h"

void ApplyColVisible(TDBGrid& grid, const QString& formname)
{
    ApplyColVisible(grid, ReadColVisible(formname));
}

QList<QPair<QString, bool>> ReadColVisible(const QString& formname)
{
    TSysDataModule* module = TSysDataModule::instance();
    if (!module)
        throw db::Error(QStringLiteral("The system data module does not exist."));
    db::Query rows(&module->SysConnect);
    rows.setSql(QStringLiteral("select * from SysDbColVisible where formname=:formname and usercode=:usercode"));
    rows.paramByName(QStringLiteral("formname")).setValue(formname);
    rows.paramByName(QStringLiteral("usercode")).setValue(CurrentUserCode());
    rows.open();
    QList<QPair<QString, bool>> out;
    // Only an upper-case Y, once trimmed, counts as visible; "y", "N" and an empty text each hide
    // the column.
    for (rows.first(); !rows.eof(); rows.next())
        out.append({rows.fieldByName(QStringLiteral("fieldname"))->asString().trimmed(),
                    rows.fieldByName(QStringLiteral("visible"))->asString().trimmed() == QLatin1String("Y")});
    return out;
}

void ApplyColVisible(TDBGrid& grid, const QList<QPair<QString, bool>>& rows)
{
    // Rows apply in list order, so of two rows for one field the later one decides.
    for (const auto& [fieldname, visible] : rows) {
        const int index = FindGridColumn(grid, fieldname);
        if (index >= 0)
            grid.column(index)->setVisible(visible);
    }
}

int FindGridColumn(const TDBGrid& grid, const QString& fieldname)
{
    for (int i = 0; i < grid.columnCount(); ++i)
        if (grid.column(i)->fieldName() == fieldname)
            return i;
    return -1;
}

void MarkReadOnlyColumns(TDBGrid& grid, const db::DataSet& dataset)
{
    for (TColumn* column : grid.columns()) {
        // The field may be missing from the data set; such a column keeps its colour, as a
        // writable one does.
        const db::Field* field = dataset.findField(column->fieldName());
        if (field && field->isReadOnly())
            column->setColor(ui::rgb(192, 220, 192));
    }
}
