#include "documentwrite.h"

#include "language.h"
#include "sysdatamodule.h"
#include "tf_basic.h"

#include "tvqadoquery.h"

#include "connection.h"
#include "error.h"
#include "field.h"
#include "query.h"
#include "prompts.h"

#include <QHash>

namespace {

const QString kTextForm = QStringLiteral("fdocwrite");

bool editingState(const db::DataSet& set)
{
    return set.state() == db::DataSetState::Edit || set.state() == db::DataSetState::Insert;
}

// The header's row as the server holds it now, by the key as it was read; inactive when the
// row is gone or cannot be read.
void readServerRow(TVqADOQuery& header, db::Query& row)
{
    const QString table = header.deleteTableName().trimmed();
    QString condition;
    QStringList keys;
    for (const QString& key : header.keyFields().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = key.trimmed();
        if (name.isEmpty() || !header.findField(name))
            return;
        if (!condition.isEmpty())
            condition += QLatin1String(" and ");
        condition += name + QLatin1String("=:") + name;
        keys << name;
    }
    if (table.isEmpty() || keys.isEmpty())
        return;
    row.setSql(QLatin1String("select * from ") + table + QLatin1String(" where ") + condition);
    for (const QString& key : keys)
        row.paramByName(key).setValue(header.fieldByName(key)->oldValue().toString().trimmed());
    row.open();
}

QString serverText(const db::Query& row, const char* column)
{
    const db::Field* field = row.isActive() && !row.isEmpty() ? row.findField(QString::fromLatin1(column)) : nullptr;
    return field ? field->text().trimmed() : QString();
}

QString conflictText(TVqADOQuery* header)
{
    QString text;
    if (!header || !header->isActive() || header->isEmpty())
        return DocumentWriteText(QStringLiteral("Changed by another user."));
    db::Connection* connection = header->connection();
    db::Query row(connection);
    try {
        // a read of its own: inside a failed transaction of the caller it would fail as well
        if (connection && !connection->inTransaction())
            readServerRow(*header, row);
    } catch (const std::exception&) {
        row.close();
    }
    if (row.isActive() && row.isEmpty())
        return DocumentWriteText(QStringLiteral("Deleted by another user."));
    text = DocumentWriteText(QStringLiteral("Changed by another user."));
    // who: the last modifier the server's row names (the entering clerk is no modifier)
    const QString who = serverText(row, "modiuser");
    if (!who.isEmpty())
        text += QLatin1Char(' ') + QString(DocumentWriteText(QStringLiteral("Changed by: %1"))).replace(QStringLiteral("%1"), who);
    // when: the day of the approval or audit that the window did not see
    const db::Field* status = header->findField(QStringLiteral("status"));
    const QString now = serverText(row, "status").toUpper();
    if (status && !now.isEmpty() && now != status->oldValue().toString().trimmed().toUpper()) {
        const QString when = serverText(row, now == QLatin1String("FP") ? "fpdate" : "opdate");
        text += QLatin1Char(' ') + QString(DocumentWriteText(QStringLiteral("Status: %1"))).replace(QStringLiteral("%1"), now);
        if (!when.isEmpty())
            text += QLatin1Char(' ') + QString(DocumentWriteText(QStringLiteral("At: %1"))).replace(QStringLiteral("%1"), when);
    }
    return text;
}

} // namespace

namespace {

// the texts read, by language: a lost connection must still be told in the clerk's words
QHash<QString, QHash<QString, QString>>& keptTexts()
{
    static QHash<QString, QHash<QString, QString>> texts;
    return texts;
}

} // namespace

void KeepDocumentWriteTexts()
{
    TSysDataModule* module = TSysDataModule::instance();
    if (!module)
        return;
    const QString column = SysFontCaptionColumn(CurrentLanguage());
    if (keptTexts().contains(column))
        return;
    try {
        db::Query query(&module->SysConnect);
        query.setSql(QStringLiteral("select fieldname, ") + column
                     + QStringLiteral(" as caption from SysFont where formname=:formname and tablename='caption'"));
        query.paramByName(QStringLiteral("formname")).setValue(kTextForm);
        module->SysConnect.attempt([&] { query.open(); });
        QHash<QString, QString> texts;
        for (query.first(); !query.eof(); query.next()) {
            const QString text = query.fieldByName(QStringLiteral("caption"))->asString().trimmed();
            if (!text.isEmpty())
                texts.insert(query.fieldByName(QStringLiteral("fieldname"))->asString().trimmed(), text);
        }
        keptTexts().insert(column, texts);
    } catch (const std::exception&) {
        // read again at the next chance
    }
}

QString DocumentWriteText(const QString& english)
{
    KeepDocumentWriteTexts();
    if (TSysDataModule::instance()) {
        const auto language = keptTexts().constFind(SysFontCaptionColumn(CurrentLanguage()));
        if (language != keptTexts().constEnd())
            return language->value(english, english);
    }
    return english;
}

void DeleteDocument(TVqADOQuery& header, const QList<TVqADOQuery*>& lines)
{
    db::Connection* connection = header.connection();
    if (!connection)
        throw db::Error(QStringLiteral("The document has no connection"));
    if (!header.isActive() || header.isEmpty())
        return;
    // every line of the document must have been read: a list that cannot be read deletes nothing
    for (TVqADOQuery* list : lines)
        if (!list->isActive())
            list->open();
    const bool own = !connection->inTransaction();
    if (own)
        connection->beginTrans();
    try {
        for (TVqADOQuery* list : lines) {
            list->disableControls();
            struct Enable {
                TVqADOQuery* list;
                ~Enable() { list->enableControls(); }
            } enable{list};
            if (editingState(*list))
                list->cancel();
            const int read = list->rowCount();
            for (int row = 0; row < read; ++row) {
                list->setCurrentRow(row);
                list->DeleteByKeyFields();
            }
            // what is left on the server is a line the window never saw
            db::Query rest(connection);
            rest.setSql(list->CommandText());
            for (const db::Parameter& parameter : list->parameters())
                rest.paramByName(parameter.name()).setValue(parameter.value());
            rest.open();
            if (!rest.isEmpty())
                throw db::ConflictError(db::rowChangedMessage());
        }
        header.DeleteByKeyFields();
        if (own)
            connection->commitTrans();
    } catch (...) {
        if (own && connection->inTransaction()) {
            try {
                connection->rollbackTrans();
            } catch (const std::exception&) {
            }
        }
        throw;
    }
}

WriteFailure ReportWriteFailure(Tf_basic& window, const std::exception& error, TVqADOQuery* header)
{
    if (const auto* lost = dynamic_cast<const db::LostConnectionError*>(&error)) {
        ui::Prompts::warning(lost->sqlState() == db::kResolutionUnknown
                                 ? DocumentWriteText(QStringLiteral("Saved? Unknown: refresh."))
                                 : DocumentWriteText(QStringLiteral("Connection lost, not saved.")));
        return WriteFailure::Told;
    }
    if (dynamic_cast<const db::ConflictError*>(&error)) {
        const QString text = conflictText(header) + QLatin1Char('\n') + DocumentWriteText(QStringLiteral("Show the saved version?"));
        return ui::Prompts::ask(ui::Prompts::Kind::Warning, text, ui::Prompts::Buttons::YesNo) == ui::mrYes
            ? WriteFailure::ShowSaved
            : WriteFailure::Told;
    }
    // a refusal of the database (an approved or closed document, a key in use ...) is shown
    // by the error handling in the clerk's words
    window.LogAndShowError(error);
    return dynamic_cast<const db::Error*>(&error) ? WriteFailure::Refused : WriteFailure::Told;
}
