/*
 * Calls a server function or procedure whose arguments are read from the catalog.
 * refreshParameters finds the routine, notes how it returns its result, and fills the parameter
 * list with the return value at index 0 and the arguments after it. callText turns that list into
 * a statement and reports which parameters it binds, and runCall sends them. execProc writes the
 * first row of the answer back into the parameters, while fetchResult hands the whole result to
 * the data set. Both need the list read first, which ensureParameters sees to.
 */
#include "storedproc.h"

#include "connection.h"
#include "connectionaccess.h"
#include "error.h"
#include "tableinfo.h"
#include "valuecodec.h"

#include <libpq-fe.h>

namespace db {

namespace {

QString returnValueName()
{
    return QStringLiteral("@RETURN_VALUE");
}

} // namespace

StoredProc::StoredProc(Connection* connection) : DataSet(connection) {}

StoredProc::~StoredProc() = default;

void StoredProc::setProcedureName(const QString& name)
{
    // Setting the same name again keeps the parameters and their values, and leaves an open data
    // set open.
    if (name == m_procedureName)
        return;
    close();
    m_procedureName = name;
    // The old values go with the list, so refreshParameters cannot carry them over to an argument
    // of the same name in another procedure.
    m_parameters.clear();
    m_parametersRead = false;
}

// Reads the arguments on first use. Without a name or a connection the list is returned as it
// stands, with no error.
Parameters& StoredProc::parameters()
{
    if (!m_parametersRead && !m_procedureName.trimmed().isEmpty() && connection())
        refreshParameters();
    return m_parameters;
}

Parameter& StoredProc::paramByName(const QString& name)
{
    Parameters& list = parameters();
    if (Parameter* p = list.find(name))
        return *p;
    // "name" finds "@name"
    if (!name.startsWith(QLatin1Char('@')))
        if (Parameter* p = list.find(QLatin1Char('@') + name))
            return *p;
    // Reached only when neither spelling is in the list; byName gets the name as the caller wrote
    // it.
    return list.byName(name);
}

// Unlike parameters(), this does not look at the name or the connection first, so the errors of
// refreshParameters reach the caller.
void StoredProc::ensureParameters()
{
    if (!m_parametersRead)
        refreshParameters();
}

// Two catalog queries do the work: the first picks the routine, the second lists its arguments by
// the oid found. The member list is replaced only after both have succeeded.
void StoredProc::refreshParameters()
{
    if (!connection())
        throw Error(QStringLiteral("The stored procedure has no connection"));
    QString name = m_procedureName.trimmed();
    // SQL Server's "name;1" numbering and the dbo schema
    const int semicolon = name.indexOf(QLatin1Char(';'));
    // The number is cut before the schema is split off: "dbo.GetItems;1" becomes "dbo.GetItems",
    // then the name "GetItems" with no schema.
    if (semicolon >= 0)
        name = name.left(semicolon);
    QString schema;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        schema = name.left(dot);
        name = name.mid(dot + 1);
        if (schema.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0)
            schema.clear();
    }
    if (name.isEmpty())
        throw Error(QStringLiteral("The stored procedure has no name"));
    ConnectionAccess::Bound bound;
    bound.values = {name.toUtf8(), schema.isEmpty() ? QByteArray("") : schema.toUtf8()};
    bound.types = {25, 25};
    bound.formats = {0, 0};
    // Without a schema, only routines visible on the search path match. Among overloads the one
    // with the most input arguments wins, then the lowest oid: of f(a) and f(a, b), the second is
    // taken. The last column tells whether the result is a row of columns, from output arguments,
    // a table or a record.
    const QByteArray find =
        "select p.oid, n.nspname, p.proname, p.prokind, p.proretset, p.prorettype, "
        "       coalesce(p.proargmodes::text, '') like '%o%' or coalesce(p.proargmodes::text, '') like '%b%' "
        "       or coalesce(p.proargmodes::text, '') like '%t%' or p.prorettype = 'pg_catalog.record'::regtype "
        "from pg_catalog.pg_proc p join pg_catalog.pg_namespace n on n.oid = p.pronamespace "
        "where lower(p.proname) = lower($1) and p.prokind in ('f', 'p') "
        "  and (($2 = '' and pg_catalog.pg_function_is_visible(p.oid)) or lower(n.nspname) = lower($2)) "
        "order by p.pronargs desc, p.oid limit 1";
    ResultPtr r = ConnectionAccess::execRaw(*connection(), find, bound, QString::fromLatin1(find));
    if (PQntuples(r.get()) == 0)
        throw Error(QStringLiteral("Procedure '%1' does not exist").arg(m_procedureName),
                    QStringLiteral("42883"));
    const QByteArray oid = PQgetvalue(r.get(), 0, 0);
    // Built from the catalog's own spelling and quoted, so the call reaches this routine whatever
    // case the caller used and whatever the search path is.
    m_qualifiedName = quoteIdentifier(QString::fromUtf8(PQgetvalue(r.get(), 0, 1))) + QLatin1Char('.')
        + quoteIdentifier(QString::fromUtf8(PQgetvalue(r.get(), 0, 2)));
    m_isProcedure = PQgetvalue(r.get(), 0, 3)[0] == 'p';
    m_returnsSet = PQgetvalue(r.get(), 0, 4)[0] == 't';
    const unsigned returnType = QByteArray(PQgetvalue(r.get(), 0, 5)).toUInt();
    m_returnsRecord = PQgetvalue(r.get(), 0, 6)[0] == 't';

    ConnectionAccess::Bound argBound;
    argBound.values = {oid};
    argBound.types = {26};
    argBound.formats = {0};
    // The catalog leaves proallargtypes and proargmodes null when all arguments are plain inputs;
    // the coalesce calls then fall back to the input types and mode 'i'. The ordinality keeps
    // types, modes and names in step.
    const QByteArray args =
        "select a.typ, coalesce(p.proargmodes[a.ord], 'i'), coalesce(p.proargnames[a.ord], '') "
        "from pg_catalog.pg_proc p, "
        "     unnest(coalesce(p.proallargtypes, p.proargtypes::oid[])) with ordinality a(typ, ord) "
        "where p.oid = $1 order by a.ord";
    ResultPtr a = ConnectionAccess::execRaw(*connection(), args, argBound, QString::fromLatin1(args));

    // Kept so that values already set survive a refresh: they are found again by parameter name
    // below.
    Parameters old = m_parameters;
    m_parameters.clear();
    int size = 0;
    // A function returning void still gets a return value parameter, typed as an integer, so index
    // 0 is the return value for every routine.
    const FieldType retType = returnType == 2278 /* void */ ? FieldType::Integer
                                                            : ValueCodec::typeOf(returnType, -1, &size);
    Parameter ret(returnValueName(), retType, ParameterDirection::ReturnValue);
    ret.setTypeOid(returnType == 2278 ? 23 : returnType);
    m_parameters.add(ret);
    const int rows = PQntuples(a.get());
    for (int i = 0; i < rows; ++i) {
        const char mode = PQgetvalue(a.get(), i, 1)[0];
        if (mode == 't')
            continue; // a result column of RETURNS TABLE
        const unsigned type = QByteArray(PQgetvalue(a.get(), i, 0)).toUInt();
        QString argName = QString::fromUtf8(PQgetvalue(a.get(), i, 2));
        // Numbered by the place in the catalog's list: an unnamed third argument becomes "@p3".
        if (argName.isEmpty())
            argName = QStringLiteral("p%1").arg(i + 1);
        ParameterDirection direction = ParameterDirection::Input;
        if (mode == 'o')
            direction = ParameterDirection::Output;
        else if (mode == 'b')
            direction = ParameterDirection::InputOutput;
        Parameter p(QLatin1Char('@') + argName, ValueCodec::typeOf(type, -1, &size), direction);
        p.setTypeOid(type);
        if (const Parameter* before = old.find(p.name()))
            if (!before->isNull())
                p.setValue(before->value());
        m_parameters.add(p);
    }
    // Set at the very end, so a first read that throws is tried again at the next use.
    m_parametersRead = true;
}

// Placeholders count only the bound arguments, and inputs maps them back to list indexes. With a
// IN, b OUT and c INOUT at indexes 1 to 3, a procedure gives "call name($1, null, $2)", a function
// "select * from name($1, $2)", and inputs holds 1 and 3 in both cases.
QString StoredProc::callText(bool forRows, QList<int>* inputs) const
{
    QStringList args;
    int n = 0;
    for (int i = 0; i < m_parameters.count(); ++i) {
        const Parameter& p = m_parameters.at(i);
        if (p.direction() == ParameterDirection::ReturnValue)
            continue;
        if (p.direction() == ParameterDirection::Output) {
            // a procedure takes its OUT arguments as NULL; a function leaves them out
            if (m_isProcedure)
                args << QStringLiteral("null");
            continue;
        }
        args << QStringLiteral("$%1").arg(++n);
        inputs->append(i);
    }
    const QString call = m_qualifiedName + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (m_isProcedure)
        return QStringLiteral("call ") + call;
    // Selecting from the call spreads a row result over separate columns, which execProc needs to
    // fill one output parameter from each; a plain select would return the row as one value.
    if (forRows || m_returnsSet || m_returnsRecord)
        return QStringLiteral("select * from ") + call;
    return QStringLiteral("select ") + call;
}

namespace {

// Binds copies renamed p1, p2 and so on in the order of inputs, so the nth name belongs to $n. The
// caller's parameters keep their own names.
ResultPtr runCall(Connection& connection, const QString& text, const Parameters& parameters,
                  const QList<int>& inputs)
{
    QStringList names;
    Parameters bound;
    for (int i : inputs) {
        Parameter p = parameters.at(i);
        p.setName(QStringLiteral("p%1").arg(names.size() + 1));
        names << p.name();
        bound.add(p);
    }
    return ConnectionAccess::execRaw(connection, text.toUtf8(), ConnectionAccess::bind(names, bound), text);
}

} // namespace

void StoredProc::execProc()
{
    ensureParameters();
    QList<int> inputs;
    const QString text = callText(false, &inputs);
    ResultPtr r = runCall(*connection(), text, m_parameters, inputs);
    Parameter& ret = m_parameters.at(0);
    // Cleared before the answer is looked at, so the result of an earlier run cannot remain when
    // this one gives a null or no row.
    ret.clear();
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) == 0)
        return;
    // A plain function gives one value, in the first column. For sets and rows the return value
    // stays null and the columns go to the output parameters.
    if (!m_isProcedure && !m_returnsSet && !m_returnsRecord) {
        if (!PQgetisnull(r.get(), 0, 0))
            ret.setValue(ValueCodec::decode(ret.dataType(), PQgetvalue(r.get(), 0, 0),
                                            PQgetlength(r.get(), 0, 0)));
        return;
    }
    // output arguments: the result's columns, in order
    int column = 0;
    // Starts behind the return value. For a procedure with a IN, b OUT and c INOUT, column 0 goes
    // to b and column 1 to c; a result with fewer columns ends the loop early.
    for (int i = 1; i < m_parameters.count() && column < PQnfields(r.get()); ++i) {
        Parameter& p = m_parameters.at(i);
        if (p.direction() != ParameterDirection::Output && p.direction() != ParameterDirection::InputOutput)
            continue;
        if (PQgetisnull(r.get(), 0, column))
            p.clear();
        else
            p.setValue(ValueCodec::decode(p.dataType(), PQgetvalue(r.get(), 0, column),
                                          PQgetlength(r.get(), 0, column)));
        ++column;
    }
}

PGresult* StoredProc::fetchResult()
{
    // Checked here because ensureParameters looks at the connection only while the arguments are
    // still unread.
    if (!connection())
        throw Error(QStringLiteral("The stored procedure has no connection"));
    ensureParameters();
    QList<int> inputs;
    const QString text = callText(true, &inputs);
    // Gives up ownership: whoever called must free the result.
    return runCall(*connection(), text, m_parameters, inputs).release();
}

} // namespace db
