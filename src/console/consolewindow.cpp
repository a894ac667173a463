/*
 * Translates a console window, builds its tool buttons and tells whether a data set still has
 * changes to write. Translation runs in two passes over the program's connection: the form's own
 * captions first, then the column titles of its grids, matched by grid and field name. Without a
 * connection the window keeps its design texts.
 */
#include "consolewindow.h"

#include "programdatamodule.h"
#include "translateform.h"

#include "taction.h"
#include "tcolumn.h"
#include "tdbgrid.h"
#include "error.h"
#include "field.h"
#include "query.h"

#include <QHash>
#include "tform.h"
#include "dataset.h"
#include "ttoolbar.h"
#include "ttoolbutton.h"

void TranslateConsoleForm(TForm* form)
{
    db::Connection* connection = ProgramConnection();
    if (!connection)
        return;
    TranslateForm(form, form->objectName(), *connection);
    // the grids' column titles: the rows whose table name is the grid's name and whose field
    // name is the column's field
    const QList<TDBGrid*> grids = form->findChildren<TDBGrid*>();
    if (grids.isEmpty())
        return;
    // Keys are trimmed, lower-case "table|field", so "DBGrid1 " and "Code" give "dbgrid1|code". A
    // later row with the same key replaces the earlier one.
    QHash<QString, QString> titles;
    try {
        db::Query rows(connection);
        rows.setSql(TranslateFormSql(ProgramLanguageCode()));
        rows.paramByName(QStringLiteral("formname")).setValue(form->objectName());
        rows.open();
        for (rows.first(); !rows.eof(); rows.next()) {
            const QString caption = rows.fieldByName(QStringLiteral("FieldCaption"))->asString().trimmed();
            if (!caption.isEmpty())
                titles.insert(rows.fieldByName(QStringLiteral("TableName"))->asString().trimmed().toLower() + QLatin1Char('|')
                                  + rows.fieldByName(QStringLiteral("FieldName"))->asString().trimmed().toLower(),
                              caption);
        }
    } catch (const db::Error&) {
        return; // the design's titles stay
    }
    // Titles are set after all rows are read, so an error midway leaves no grid partly translated.
    for (TDBGrid* grid : grids)
        for (TColumn* column : grid->columns())
            if (const QString title = titles.value(grid->objectName().toLower() + QLatin1Char('|') + column->fieldName().toLower());
                !title.isEmpty())
                column->setTitle(title);
}

TToolButton* AddToolButton(TToolBar* bar, const char* name, const QString& caption, int picture, TAction* action)
{
    auto* button = new TToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    // With an action, the caption and picture arguments are ignored.
    if (action) {
        button->setAction(action);
    } else {
        button->setCaption(caption);
        button->setImageIndex(picture);
    }
    return button;
}

bool HasUnsavedChanges(const db::DataSet& set)
{
    if (!set.isActive())
        return false;
    // An untouched insert with nothing else pending counts 1 - 1 = 0, so false; with one posted
    // row before it, 2 - 1 = 1, so true.
    int pending = set.pendingCount();
    if (set.state() == db::DataSetState::Edit || set.state() == db::DataSetState::Insert) {
        if (set.isModified())
            return true;
        // an insert is counted among the pending rows from its start
        if (set.state() == db::DataSetState::Insert)
            --pending;
    }
    return pending > 0;
}
