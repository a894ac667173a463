#include "statusactions.h"

#include "actionclasses.h"
#include "tf_moduleinsert.h"
#include "tvqadoquery.h"

#include "dataset.h"
#include "datasource.h"
#include "field.h"
#include "formatsettings.h"
#include "query.h"

#include <QApplication>
#include <QDate>
#include <QWidget>

#include <algorithm>

TStatusAction::TStatusAction(const QString& code, QObject* owner)
    : TDataSetAction(owner)
    , m_code(code)
{
}

db::DataSet* TStatusAction::DocumentOf(db::DataSet* set)
{
    if (!set)
        return nullptr;
    if (set->findField(QStringLiteral("status")))
        return set;
    // the lines of a document (focused in its entry window): their header holds the status,
    // once no line waits to be saved
    auto* lines = dynamic_cast<TVqADOQuery*>(set);
    db::DataSet* header = nullptr;
    for (QObject* owner = lines ? lines->parent() : nullptr; owner && !header; owner = owner->parent())
        if (auto* window = qobject_cast<Tf_moduleinsert*>(owner)) {
            if (window->HoldsLines(lines))
                header = window->q_m;
            break;
        }
    if (!header || !header->findField(QStringLiteral("status")) || set->state() != db::DataSetState::Browse
        || set->hasPendingChanges())
        return nullptr;
    return header;
}

void TStatusAction::updateTarget(QObject* target)
{
    db::DataSet* set = DocumentOf(dataSet(target));
    setEnabled(set && set->isActive() && !set->isEmpty() && set->state() == db::DataSetState::Browse);
}

void TStatusAction::executeTarget(QObject* target)
{
    if (db::DataSet* set = DocumentOf(dataSet(target)))
        ApplyStatus(*set);
}

void TStatusAction::ApplyStatus(db::DataSet& set)
{
    db::DataSet* master = nullptr;
    if (auto* query = dynamic_cast<db::Query*>(&set))
        if (db::DataSource* source = query->dataSource())
            master = source->dataSet();
    const int place = master && master->isActive() ? master->recNo() : 0;
    // the document's key, by which the list finds it again (a document entered since the list
    // was read is not at the list's current row)
    QStringList keyNames;
    QVariantList keyValues;
    if (auto* query = dynamic_cast<db::Query*>(&set); query && master)
        for (const db::Parameter& parameter : query->parameters())
            if (const db::Field* field = set.findField(parameter.name())) {
                keyNames << parameter.name();
                keyValues << field->value();
            }

    set.edit();
    if (db::Field* status = set.findField(QStringLiteral("status"))) {
        status->setAsString(m_code);
        const QString today = db::FormatSettings::current().formatDate(QDate::currentDate());
        if (m_code == QLatin1String("OP")) {
            if (db::Field* date = set.findField(QStringLiteral("opdate")))
                date->setText(today);
        } else if (m_code == QLatin1String("NA")) {
            if (db::Field* date = set.findField(QStringLiteral("opdate")))
                date->setText(QString());
        } else if (m_code == QLatin1String("FP")) {
            if (db::Field* date = set.findField(QStringLiteral("fpdate")))
                date->setText(today);
        }
    }
    set.post();
    try {
        set.updateBatch();
    } catch (...) {
        // refused: the record goes back to what the server holds, so that no stale change
        // stays pending to go out with the next write
        RestoreFromServer(set);
        throw;
    }
    ReloadDetails(set);

    if (!master)
        return;
    master->disableControls();
    try {
        master->close();
        master->open();
    } catch (...) {
        master->enableControls();
        throw;
    }
    master->enableControls();
    bool found = false;
    if (!keyNames.isEmpty() && std::all_of(keyNames.begin(), keyNames.end(), [&](const QString& name) { return master->findField(name); }))
        found = master->locate(keyNames.join(QLatin1Char(';')), keyValues);
    if (!found && place > 0 && place <= master->recordCount())
        master->setRecNo(place);
}

void TStatusAction::RestoreFromServer(db::DataSet& set)
{
    try {
        set.cancelUpdates();
        if (set.hasPendingChanges())
            return; // edits of other records are the clerk's, kept for their save
        const int place = set.recNo();
        set.disableControls();
        try {
            set.close();
            set.open();
        } catch (...) {
            set.enableControls();
            throw;
        }
        if (place > 0 && place <= set.recordCount())
            set.setRecNo(place);
        set.enableControls();
    } catch (const std::exception&) {
        // what the server refused is shown; the rows are read again at the next refresh
    }
}

void TStatusAction::ReloadDetails(db::DataSet& set)
{
    // the record's key stayed, so its details (an entry window showing the document of the
    // list) do not follow by themselves: they read the new status again, unless they hold edits
    QList<TVqADOQuery*> details;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (TVqADOQuery* query : top->findChildren<TVqADOQuery*>())
            if (query != &set && query->isActive() && query->dataSource() && query->dataSource()->dataSet() == &set
                && query->state() == db::DataSetState::Browse && !query->hasPendingChanges() && !details.contains(query))
                details << query;
    for (TVqADOQuery* detail : details) {
        detail->disableControls();
        try {
            detail->close();
            detail->open();
        } catch (...) {
            detail->enableControls();
            throw;
        }
        detail->enableControls();
    }
}

void RegisterStatusActions()
{
    RegisterActionClass(QStringLiteral("TOpaction"), [](QObject* owner) -> TAction* { return new TOpaction(owner); });
    RegisterActionClass(QStringLiteral("TNaaction"), [](QObject* owner) -> TAction* { return new TNaaction(owner); });
    RegisterActionClass(QStringLiteral("TFpaction"), [](QObject* owner) -> TAction* { return new TFpaction(owner); });
}
