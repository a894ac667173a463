/*
 * Reads the repository on the system connection: form definitions, the statements behind a form's
 * controls, field captions and the current user. One form definition query is held here and
 * replaced or reopened by the two OpenFormDef functions; the GetControl functions look up a role's
 * row in it or in any data set with the same columns. Reads made ahead share their statement text
 * with the reads that follow, so a change to one reaches both. A missing row or column gives an
 * empty text, while a missing data module raises an error.
 */
#include "repository.h"

#include "language.h"
#include "shelllog.h"
#include "sqltext.h"
#include "sysdatamodule.h"

#include "command.h"
#include "error.h"
#include "prompts.h"
#include "parameters.h"
#include "query.h"
#include "readpipeline.h"

#include <stdexcept>

namespace {

// Owned here; null until a definition is first opened.
std::unique_ptr<db::Query> g_formDefQuery;

// The left join keeps form rows whose sqlid matches no sql record; their sql column is then null.
// The trailing blank matters, as the where clause is appended directly.
const QString kFormDefColumns = QStringLiteral(
    "select f.name,f.type,f.control,f.conid,s.sql,f.sqlid from form f left join sql s on f.sqlid=s.id ");

db::Connection& sysConnect()
{
    TSysDataModule* module = TSysDataModule::instance();
    if (!module)
        throw db::Error(QStringLiteral("The system data module does not exist."));
    return module->SysConnect;
}

// A negative column stands for a column that is not there and reads as empty text.
QString trimmedText(const db::DataSet& query, int row, int column)
{
    return column < 0 ? QString() : query.value(row, column).toString().trimmed();
}

// The first row of the role (and the conid, when one is given), -1 when there is none.
int roleRow(const db::DataSet& query, const QString& control, const QString* conid = nullptr)
{
    // A closed query answers like one without the role, so callers need not test for it first.
    if (!query.isActive())
        return -1;
    const db::Field* controlField = query.findField(QStringLiteral("control"));
    const db::Field* conidField = query.findField(QStringLiteral("conid"));
    if (!controlField || (conid && !conidField))
        return -1;
    // Goes by row number and leaves the data set's current record alone. With several matching
    // rows the first one counts.
    for (int row = 0; row < query.rowCount(); ++row) {
        // roles differ by letter case alone (q_d and Q_d of one form)
        if (trimmedText(query, row, controlField->index()) != control)
            continue;
        // Unlike the role, the conid is compared without regard to letter case.
        if (conid && trimmedText(query, row, conidField->index()).compare(*conid, Qt::CaseInsensitive) != 0)
            continue;
        return row;
    }
    return -1;
}

// Takes roleRow's answer as it is: a row of -1 and a column the data set lacks both give an empty
// text, so a caller cannot tell them from an empty value.
QString roleValue(const db::DataSet& query, int row, const QString& column)
{
    if (row < 0)
        return QString();
    const db::Field* field = query.findField(column);
    return field ? trimmedText(query, row, field->index()) : QString();
}

} // namespace

db::Query* FormDefQuery()
{
    return g_formDefQuery.get();
}

namespace {

const QString kFormDefByNameAndType = QStringLiteral("where f.name=:name and f.type=:type");
const QString kFormDefByName = QStringLiteral("where f.name=:name");

} // namespace

// Adds the same statement and values that OpenFormDef sends, built from the same constants; keep
// the two in step.
void ReadFormDefAhead(db::ReadAhead& ahead, const QString& name, const QString& type)
{
    db::Parameters keys;
    // The parameters come from the statement's text, so it is parsed before they are filled by
    // name.
    keys.parseSql(kFormDefColumns + kFormDefByNameAndType);
    keys.byName(QStringLiteral("name")).setValue(name);
    keys.byName(QStringLiteral("type")).setValue(type);
    ahead.add(kFormDefColumns + kFormDefByNameAndType, keys);
}

// The counterpart of OpenFormDefByName, with no type among its keys.
void ReadFormDefByNameAhead(db::ReadAhead& ahead, const QString& name)
{
    db::Parameters keys;
    keys.parseSql(kFormDefColumns + kFormDefByName);
    keys.byName(QStringLiteral("name")).setValue(name);
    ahead.add(kFormDefColumns + kFormDefByName, keys);
}

void OpenFormDef(const QString& name, const QString& type)
{
    // The old query goes first and the new one is stored only once it has opened. If opening
    // raises, FormDefQuery() answers nullptr and not another form's rows. Pointers taken from
    // FormDefQuery() earlier are invalid from here on.
    g_formDefQuery.reset();
    auto query = std::make_unique<db::Query>(&sysConnect());
    query->setName(QStringLiteral("FormDefQuery"));
    query->setSql(kFormDefColumns + kFormDefByNameAndType);
    query->paramByName(QStringLiteral("name")).setValue(name);
    query->paramByName(QStringLiteral("type")).setValue(type);
    query->open();
    g_formDefQuery = std::move(query);
}

// Loads the rows of every type under the name. An existing query object is reused, so unlike with
// OpenFormDef a pointer from FormDefQuery() stays valid, though its rows change.
void OpenFormDefByName(const QString& name)
{
    if (!g_formDefQuery) {
        g_formDefQuery = std::make_unique<db::Query>(&sysConnect());
        g_formDefQuery->setName(QStringLiteral("FormDefQuery"));
    }
    db::Query& query = *g_formDefQuery;
    query.close();
    query.setSql(kFormDefColumns + kFormDefByName);
    query.paramByName(QStringLiteral("name")).setValue(name);
    query.openOrExecute();
}

// The caller owns the result, and the shared definition query is not touched. The inner join drops
// controls without a sql record. The record's key is named id here and there is no sqlid column,
// so GetControlSqlId finds nothing in this result.
std::unique_ptr<db::Query> NewFormControlQuery(const QString& name)
{
    auto query = std::make_unique<db::Query>(&sysConnect());
    query->setSql(QStringLiteral("select f.control,f.conid,s.id,s.sql from form f join sql s on f.sqlid=s.id "
                                 "where f.name=:name"));
    query->paramByName(QStringLiteral("name")).setValue(name);
    query->openOrExecute();
    return query;
}

bool HasControlRow(const db::DataSet& query, const QString& control)
{
    return roleRow(query, control) >= 0;
}

QString GetControlConid(const db::DataSet& query, const QString& control)
{
    return roleValue(query, roleRow(query, control), QStringLiteral("conid"));
}

QString GetControlSqlId(const db::DataSet& query, const QString& control)
{
    return roleValue(query, roleRow(query, control), QStringLiteral("sqlid"));
}

QString GetControlSql(const db::DataSet& query, const QString& control)
{
    return roleValue(query, roleRow(query, control), QStringLiteral("sql"));
}

// For a role that occurs more than once in a form: the conid picks the row, where the shorter
// overload takes the first.
QString GetControlSql(const db::DataSet& query, const QString& control, const QString& conid)
{
    return roleValue(query, roleRow(query, control, &conid), QStringLiteral("sql"));
}

// A statement that fails to open is logged and not raised; the data set then stays closed with the
// new text in it. Callers learn of the failure by testing whether it is active.
void ReopenWithCommand(db::Query& dataset, const QString& sql)
{
    dataset.close();
    dataset.setSql(sql);
    try {
        dataset.open();
    } catch (const std::exception& error) {
        qCInfo(lcShell) << "reopening" << dataset.name() << "failed:" << error.what();
        dataset.close();
    }
}

void ExecSysSql(const QString& sql)
{
    db::Query query(&sysConnect());
    query.setSql(sql);
    query.execSql();
}

// Empty before a user is loaded, and also when there is no data module; this lookup raises no
// error for that, unlike those going through sysConnect().
QString CurrentUserCode()
{
    TSysDataModule* module = TSysDataModule::instance();
    if (!module || !module->Q_UserLib.isActive() || module->Q_UserLib.isEmpty())
        return QString();
    const db::Field* field = module->Q_UserLib.findField(QStringLiteral("usercode"));
    return field ? field->asString().trimmed() : QString();
}

QString GetFieldCaption(const QString& formname, const QString& fieldname)
{
    return GetFieldCaption(sysConnect(), formname, fieldname);
}

namespace {

// The caption column depends on the language at the time of the call, but its alias is fixed, so
// readers ask for "caption" in each language.
QString fieldCaptionStatement()
{
    return QStringLiteral("select ") + SysFontCaptionColumn(CurrentLanguage())
        + QStringLiteral(" as caption,FormName,TableName,FieldName from SysFont "
                         "where formname=:formname and fieldname=:fieldname");
}

} // namespace

QStringList GetFieldCaptions(const QList<QPair<QString, QString>>& keys)
{
    return GetFieldCaptions(sysConnect(), keys);
}

namespace {

// Works for anything with a matching add(): the read-ahead scope and the pipeline both go through
// here and so get identical statements and values.
template <class Reads>
void addFieldCaptionReads(Reads& reads, const QList<QPair<QString, QString>>& keys)
{
    const QString statement = fieldCaptionStatement();
    for (const auto& [formname, fieldname] : keys) {
        db::Parameters parameters;
        parameters.parseSql(statement);
        parameters.byName(QStringLiteral("formname")).setValue(formname);
        parameters.byName(QStringLiteral("fieldname")).setValue(fieldname);
        reads.add(statement, parameters);
    }
}

} // namespace

void ReadFieldCaptionsAhead(db::ReadAhead& ahead, const QList<QPair<QString, QString>>& keys)
{
    addFieldCaptionReads(ahead, keys);
}

// Answers one caption per key, in the order of the keys. The reads are queued first and run
// together.
QStringList GetFieldCaptions(db::Connection& connection, const QList<QPair<QString, QString>>& keys)
{
    db::ReadPipeline reads(connection);
    addFieldCaptionReads(reads, keys);
    reads.run();
    QStringList captions;
    for (int i = 0; i < reads.size(); ++i) {
        // The first failed read is raised, and the captions gathered until then are lost.
        if (reads.failed(i))
            reads.rethrow(i);
        // A key without a row still adds an empty text, so captions[i] belongs to keys[i].
        captions << (reads.rowCount(i) == 0 ? QString() : reads.text(i, 0, reads.column(i, "caption")).trimmed());
    }
    return captions;
}

QString GetFieldCaption(db::Connection& connection, const QString& formname, const QString& fieldname)
{
    db::Query query(&connection);
    query.setSql(fieldCaptionStatement());
    query.paramByName(QStringLiteral("formname")).setValue(formname);
    query.paramByName(QStringLiteral("fieldname")).setValue(fieldname);
    query.open();
    if (query.isEmpty())
        return QString();
    return query.fieldByName(QStringLiteral("caption"))->asString().trimmed();
}

QString MainTableOfQuery(const db::Query& query)
{
    return MainTableOfQuery(query.sql());
}

// Sets label, read-only state and visibility of the target's fields from the SysFont rows for the
// form and the query's main table. The target needs its fields by then, since a row whose field is
// not found is reported to the user.
void ApplyFieldCaptions(db::Query& target, const QString& formname)
{
    // The SysFont rows are read over the target's own connection, so there must be one.
    if (!target.connection())
        throw db::Error(QStringLiteral("The query %1 has no connection.").arg(target.name()));
    db::Query fonts(target.connection());
    fonts.setSql(QStringLiteral("select * from SysFont where formname=:formname and tablename=:tablename"));
    fonts.paramByName(QStringLiteral("formname")).setValue(formname);
    fonts.paramByName(QStringLiteral("tablename")).setValue(MainTableOfQuery(target));
    if (!fonts.openOrExecute())
        return;
    // Reads the row the loop stands on, as it holds the query by reference; both letter cases of Y
    // count.
    const auto flag = [&fonts](const char* name) {
        const QString value = fonts.fieldByName(QString::fromLatin1(name))->asString().trimmed();
        return value == QLatin1String("Y") || value == QLatin1String("y");
    };
    for (fonts.first(); !fonts.eof(); fonts.next()) {
        const QString fieldname = fonts.fieldByName(QStringLiteral("fieldname"))->asString().trimmed();
        db::Field* field = target.findField(fieldname);
        if (!field) {
            ui::Prompts::showMessage(QStringLiteral("字段名稱:") + fieldname + QStringLiteral("錯誤......"));
            // One unknown field does not stop the rest: the remaining rows are still applied.
            continue;
        }
        field->setDisplayLabel(fonts.fieldByName(QStringLiteral("fieldcaption"))->asString().trimmed());
        field->setReadOnly(flag("readonly"));
        field->setVisible(!flag("visible"));
    }
}

// Only trailing blanks are dropped: "Y  " and "y" grant the right, while " Y", "Yes" and an empty
// text do not.
bool RightGranted(const QString& flag)
{
    QString text = flag;
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text.toLower() == QLatin1String("y");
}
