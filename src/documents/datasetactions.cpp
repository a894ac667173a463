/*
 * Carries out the data-set actions: each update method decides from the target's data set whether
 * the action is enabled, and each execute method resolves the target again before it works on it.
 * Most of them need an open TVqADOQuery, which openQuery checks in one place. Refresh and the
 * computed columns close and reopen the data set with its controls disabled, while the others hand
 * it to a modal dialog or the export. RegisterDataSetActions makes the classes available by name.
 */
#include "datasetactions.h"

#include "tf_custdefinefields.h"
#include "tf_excel.h"
#include "tf_field.h"
#include "tf_fielter.h"
#include "tf_linkform.h"
#include "tf_loca.h"
#include "tvqadoquery.h"

#include "actionclasses.h"
#include "tf_sysmask.h"

#include "dataset.h"
#include "error.h"
#include "field.h"
#include "prompts.h"
#include "registry.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tform.h"

#include <QApplication>

#include <memory>

namespace {

// Null stands for all three misses: no data set, one of another class, or a query that is closed.
// Callers need only the one test.
TVqADOQuery* openQuery(db::DataSet* ds)
{
    auto* query = dynamic_cast<TVqADOQuery*>(ds);
    return query && query->isActive() ? query : nullptr;
}

// Closes and opens the data set with its controls disabled, back on the record it was on: the
// one with the same key values (keyFields of a query, else the first column), else the same
// position.
void reopenAtRecord(db::DataSet& ds, const std::function<void()>& between)
{
    // Key values and bookmark have to be taken before the close, while the current record can
    // still be read.
    QString keys;
    if (auto* query = dynamic_cast<TVqADOQuery*>(&ds))
        keys = query->keyFields().trimmed();
    if (keys.isEmpty() && ds.fieldCount() > 0)
        keys = ds.field(0)->fieldName();
    QVariantList values;
    const QStringList keyList = keys.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!ds.isEmpty())
        for (const QString& key : keyList)
            if (const db::Field* field = ds.findField(key.trimmed()))
                values << field->value();
    // A key field that is not found leaves fewer values than names, for example 1 value for 2
    // keys, and an empty set leaves none. Either way the key is given up and the bookmark decides.
    const bool byKey = !keyList.isEmpty() && values.size() == keyList.size();
    const db::Bookmark bookmark = ds.bookmark();
    ds.disableControls();
    try {
        ds.close();
        // Runs while the set is closed, so what it changes already applies to the rows the open
        // brings.
        if (between)
            between();
        ds.open();
    } catch (...) {
        // Disabling and enabling must pair up on the failure path too, or the bound controls would
        // stay dead after a failed open.
        ds.enableControls();
        throw;
    }
    // The key goes first because a position may hold another record after the reload. Locate takes
    // the names joined by semicolons: "a,b" is searched as "a;b". If neither key nor bookmark
    // fits, the record the open left current stays.
    if (!(byKey && ds.locate(keyList.join(QLatin1Char(';')), values)) && ds.bookmarkValid(bookmark))
        ds.gotoBookmark(bookmark);
    ds.enableControls();
}

template <typename Action>
void registerClass(const char* name)
{
    // The lambda captures nothing; each Action type gets its own factory, and the class must have
    // a constructor that takes the owner.
    RegisterActionClass(QString::fromLatin1(name), [](QObject* owner) -> TAction* { return new Action(owner); });
}

} // namespace

void Trefrishaction::updateTarget(QObject* target)
{
    db::DataSet* ds = dataSet(target);
    // Browse state is required because the reload closes the set, which must not happen under a
    // running edit or insert.
    setEnabled(ds && ds->isActive() && ds->state() == db::DataSetState::Browse);
}

void Trefrishaction::executeTarget(QObject* target)
{
    db::DataSet* ds = dataSet(target);
    if (!ds)
        return;
    // The filter is dropped between close and open, so the record is looked for among the
    // unfiltered rows.
    reopenAtRecord(*ds, [ds] {
        if (!ds->filter().isEmpty())
            ds->setFilter(QString());
    });
}

void Tprintaction::updateTarget(QObject* target)
{
    db::DataSet* ds = dataSet(target);
    setEnabled(ds && ds->isActive());
}

void TFindaction::updateTarget(QObject* target)
{
    db::DataSet* ds = dataSet(target);
    setEnabled(ds && ds->isActive());
}

void TFindaction::executeTarget(QObject* target)
{
    db::DataSet* ds = dataSet(target);
    if (!ds)
        return;
    // The dialog is owned here and freed on return, also when showing it throws.
    std::unique_ptr<TF_loca> dialog(createForm<TF_loca>());
    dialog->SetDataSet(ds);
    dialog->showModal();
}

void TQueryAction::updateTarget(QObject* target)
{
    setEnabled(openQuery(dataSet(target)) != nullptr);
}

void TFielteraction::executeTarget(QObject* target)
{
    if (TVqADOQuery* query = openQuery(dataSet(target)))
        ShowFilterBuilder(*query);
}

void Tzqaction::executeTarget(QObject* target)
{
    TVqADOQuery* query = openQuery(dataSet(target));
    if (!query || !query->connection())
        return;
    const QString cbuser = core::Registry(core::RegistryRoot::CurrentConfig)
                               .readString(QStringLiteral("System\\CurrentControlSet\\SERVICES\\Language"),
                                           QStringLiteral("cbuser"));
    // The comparison is exact: "n", an empty text or any other value counts as unrestricted and
    // leads to the password question.
    const bool restricted = cbuser == QLatin1String("N");
    if (!restricted && !AskAdminPassword(*query->connection()))
        return;
    std::unique_ptr<Tf_field> editor(createForm<Tf_field>());
    // Reached with full rights only after the password was accepted, since a refusal has returned
    // above.
    if (!restricted)
        editor->EnableFullEdit();
    editor->OpenOn(*query);
    editor->showModal();
}

QStringList SplitSelectItems(const QString& items)
{
    return Tf_CustDefineFields::SplitItems(items);
}

QString CustomFieldStatement(const QString& baseStatement, const QString& items)
{
    const QString select = TVqADOQuery::GetSelectList(baseStatement);
    const QString from = TVqADOQuery::GetFromPart(baseStatement);
    QStringList columns;
    // Each item is turned into a select column separately; the split has kept commas inside
    // brackets and quotes within their item.
    for (const QString& item : SplitSelectItems(items))
        columns << TVqADOQuery::CustomSelectItem(item);
    if (columns.isEmpty())
        return QStringLiteral("Select ") + select + from;
    // With the select list "a" and two columns x and y this gives "Select a,x,y", two blanks and
    // the from part.
    return QStringLiteral("Select ") + select + QLatin1Char(',') + columns.join(QLatin1Char(',')) + QStringLiteral("  ")
           + from;
}

void TcustDeffield::updateTarget(QObject* target)
{
    const TVqADOQuery* query = openQuery(dataSet(target));
    bool numeric = false;
    // A blank or mixed id such as "12a" fails the conversion and leaves numeric false, which
    // disables the action; "12" passes.
    if (query)
        query->SqlId().trimmed().toInt(&numeric);
    setEnabled(query && numeric && !query->CurUser().trimmed().isEmpty());
}

void TcustDeffield::executeTarget(QObject* target)
{
    TVqADOQuery* query = openQuery(dataSet(target));
    if (!query)
        return;
    bool numeric = false;
    const int sqlId = query->SqlId().trimmed().toInt(&numeric);
    // updateTarget keeps the action off for such an id; this covers a run that did not go through
    // it.
    if (!numeric)
        throw db::Error(QStringLiteral("'%1' is not a valid integer value").arg(query->SqlId()));
    std::unique_ptr<Tf_CustDefineFields> dialog(createForm<Tf_CustDefineFields>());
    // The dialog gets its query and all keys before it is shown: form, table, user and statement
    // id.
    dialog->SetQuery(query);
    dialog->SetFormKey(query->FontName());
    dialog->SetTableKey(query->objectName());
    dialog->SetUser(query->CurUser());
    dialog->SetSqlId(sqlId);
    if (dialog->showModal() != ui::mrOk)
        return;
    // BeWhere is preferred as the base when it is set; the current command text serves only when
    // it is empty.
    const QString base = query->BeWhere().isEmpty() ? query->CommandText() : query->BeWhere();
    query->disableControls();
    // The query is closed before its statement is replaced, and the new columns appear with the
    // open below.
    query->close();
    query->SetCommandText(CustomFieldStatement(base, dialog->GetSelectItems()));
    // a formula the server refuses is reported by the query's open, which then shows the list
    // without the computed columns; the stored definitions stay, to be corrected in the dialog
    try {
        query->open();
    } catch (...) {
        query->enableControls();
        throw;
    }
    query->enableControls();
}

void TshowDetailData::updateTarget(QObject* target)
{
    TVqADOQuery* query = openQuery(dataSet(target));
    setEnabled(query && !query->LinkSql().trimmed().isEmpty());
}

void TshowDetailData::executeTarget(QObject* target)
{
    // The window is opened for the data source itself, so a target of another class ends the run
    // even if it leads to a query.
    auto* source = qobject_cast<TDataSource*>(target);
    TVqADOQuery* query = openQuery(dataSet(target));
    if (!source || !query)
        return;
    std::unique_ptr<Tf_linkform> window(createForm<Tf_linkform>());
    window->OpenFor(source, *query);
    window->showModal();
}

namespace {

// The grid that shows a data source: the focused one, else one of the active window's.
const TDBGrid* gridShowing(const TDataSource* source)
{
    if (!source)
        return nullptr;
    // Walks up from the focused widget, because the focus may sit in a child of the grid such as a
    // cell editor.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* grid = qobject_cast<TDBGrid*>(w); grid && grid->dataSource() == source)
            return grid;
    QWidget* window = QApplication::focusWidget() ? QApplication::focusWidget()->window() : QApplication::activeWindow();
    QList<QWidget*> roots;
    if (window)
        roots << window;
    // The source's owner is searched second, for a source whose form is not the window that has
    // the focus.
    if (auto* owner = qobject_cast<QWidget*>(source->parent()))
        roots << owner;
    for (QWidget* root : roots)
        for (TDBGrid* grid : root->findChildren<TDBGrid*>())
            if (grid->dataSource() == source && grid->isVisible())
                return grid;
    return nullptr;
}

} // namespace

void TExportExcel::executeTarget(QObject* target)
{
    if (TVqADOQuery* query = openQuery(dataSet(target)))
        ExportQueryToExcel(query, gridShowing(qobject_cast<TDataSource*>(target)));
}

bool Tcolvisibleaction::updateWithTarget()
{
    // No target is looked up, so the state does not depend on any data set; Tzqspfieldaction
    // inherits this.
    setEnabled(true);
    return true;
}

void RegisterDataSetActions()
{
    // The texts are the lookup names and have to match what the action list asks for. TQueryAction
    // is left out, being only a base.
    registerClass<Trefrishaction>("Trefrishaction");
    registerClass<Tprintaction>("Tprintaction");
    registerClass<TFindaction>("TFindaction");
    registerClass<TFielteraction>("TFielteraction");
    registerClass<Tzqaction>("Tzqaction");
    registerClass<TcustDeffield>("TcustDeffield");
    registerClass<TshowDetailData>("TshowDetailData");
    registerClass<TExportExcel>("TExportExcel");
    registerClass<Tcolvisibleaction>("Tcolvisibleaction");
    registerClass<Tzqspfieldaction>("Tzqspfieldaction");
}
