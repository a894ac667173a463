/*
 * Keeps the pointer to the running program's data module and answers from it which connection,
 * language and user are in force. A caption lookup takes the language code and the connected
 * connection from there and queries by form and field; ProgramMessage puts a built-in text behind
 * that lookup. Registering a module also hooks up the texts of refused input and of the message
 * boxes and drops the texts cached for the module before.
 */
#include "programdatamodule.h"

#include "fixedtexts.h"
#include "prompts.h"

#include "query.h"
#include "translateform.h"

#include "connection.h"
#include "fixedtexts.h"
#include "inputrefusal.h"
#include "registry.h"

namespace {

// Not owned: setCurrent stores it and release clears it, so a module has to unregister before its
// memory goes.
ProgramDataModule* g_current = nullptr;

const QString kLanguageKey = QStringLiteral("System\\CurrentControlSet\\SERVICES\\Language");

} // namespace

ProgramDataModule::~ProgramDataModule()
{
    // The derived part is already destroyed here; release only compares the address and calls no
    // virtual method.
    release(this);
}

ProgramDataModule* ProgramDataModule::current()
{
    return g_current;
}

void ProgramDataModule::setCurrent(ProgramDataModule* module)
{
    g_current = module;
    // the refusals of typed input in the program's language, from the installation's rows
    ui::InputRefusal::setTextSource([](const QString& english) { return FixedText(QStringLiteral("fdbinput"), english, QString()); });
    // the message boxes speak the program's language; texts read for another module are gone
    ForgetFixedTexts();
    ui::Prompts::setTranslation(&TranslatedMessage);
}

void ProgramDataModule::release(ProgramDataModule* module)
{
    // A module replaced by a newer one may be destroyed later without unregistering its successor.
    if (g_current == module)
        g_current = nullptr;
}

db::Connection* ProgramConnection()
{
    ProgramDataModule* module = ProgramDataModule::current();
    db::Connection* connection = module ? module->programConnection() : nullptr;
    return connection && connection->isConnected() ? connection : nullptr;
}

QString ProgramLanguageCode()
{
    if (ProgramDataModule* module = ProgramDataModule::current())
        return module->languageCode();
    core::Registry registry(core::RegistryRoot::CurrentConfig);
    if (const auto text = registry.value(kLanguageKey, QStringLiteral("Language")))
        return *text;
    registry.createKey(kLanguageKey);
    return QString();
}

QString ProgramUserCode()
{
    ProgramDataModule* module = ProgramDataModule::current();
    return module ? module->userCode() : QString();
}

QString ProgramFieldCaption(db::Connection& connection, const QString& formname, const QString& fieldname)
{
    db::Query query(&connection);
    // The condition is appended, so the text of TranslateFormSql has to end inside its where
    // clause.
    query.setSql(TranslateFormSql(ProgramLanguageCode()) + QStringLiteral(" and fieldname=:fieldname"));
    query.paramByName(QStringLiteral("formname")).setValue(formname);
    query.paramByName(QStringLiteral("fieldname")).setValue(fieldname);
    query.open();
    if (query.isEmpty())
        return QString();
    return query.fieldByName(QStringLiteral("FieldCaption"))->asString().trimmed();
}

QString ProgramFieldCaption(const QString& formname, const QString& fieldname)
{
    db::Connection* connection = ProgramConnection();
    return connection ? ProgramFieldCaption(*connection, formname, fieldname) : QString();
}

QString ProgramMessage(const QString& formname, const QString& english, const QString& traditional)
{
    QString text;
    if (db::Connection* connection = ProgramConnection()) {
        try {
            connection->attempt([&] { text = ProgramFieldCaption(*connection, formname, english); });
        } catch (const std::exception&) {
            // the built-in text stands
        }
    }
    // A row with a blank caption counts as no row, since the lookup trims it to an empty text.
    return text.isEmpty() ? traditional : text;
}
