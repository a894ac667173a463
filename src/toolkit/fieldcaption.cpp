/*
 * Reads one caption from SysFont by form and field name. The overload without a connection finds
 * the running program's connection and passes it to the other, which does the query on every call;
 * nothing is kept between calls.
 */
#include "fieldcaption.h"

#include "programdatamodule.h"

#include "error.h"
#include "field.h"
#include "query.h"

namespace {

// the SysFont column of a language code: lgsimp and lgenglish by name, any other code reads as
// lgmudle (blanks around and letter case ignored)
QString captionColumn(const QString& languageCode)
{
    // " LgSimp " and "lgsimp" choose the same column.
    const QString code = languageCode.trimmed().toLower();
    if (code == QLatin1String("lgsimp"))
        return QStringLiteral("SimpCap");
    if (code == QLatin1String("lgenglish"))
        return QStringLiteral("FieldName");
    return QStringLiteral("FieldCaption");
}

} // namespace

QString GetFieldCaption(const QString& formname, const QString& fieldname)
{
    // No module and a module without a connection are treated alike: both raise the error below.
    ProgramDataModule* module = ProgramDataModule::current();
    db::Connection* connection = module ? module->programConnection() : nullptr;
    if (!connection)
        throw db::Error(QStringLiteral("The system data module does not exist."));
    return GetFieldCaption(*connection, formname, fieldname);
}

QString GetFieldCaption(db::Connection& connection, const QString& formname, const QString& fieldname)
{
    db::Query query(&connection);
    // A column name cannot be a bound parameter, so it is joined in from the fixed names of
    // captionColumn; the two search values are bound.
    query.setSql(QStringLiteral("select ") + captionColumn(ProgramLanguageCode())
                 + QStringLiteral(" as caption,FormName,TableName,FieldName from SysFont "
                                  "where formname=:formname and fieldname=:fieldname"));
    query.paramByName(QStringLiteral("formname")).setValue(formname);
    query.paramByName(QStringLiteral("fieldname")).setValue(fieldname);
    query.open();
    // A row with a blank caption also gives an empty text, so callers cannot tell it from a
    // missing row.
    if (query.isEmpty())
        return QString();
    return query.fieldByName(QStringLiteral("caption"))->asString().trimmed();
}
