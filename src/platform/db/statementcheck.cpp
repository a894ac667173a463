#include "statementcheck.h"

#include "connection.h"
#include "connectionaccess.h"
#include "error.h"
#include "parsedstatement.h"

#include <libpq-fe.h>

namespace db {

void checkStatement(Connection& connection, const QString& sql)
{
    const ParsedStatement parsed = ParsedStatement::parse(sql);
    const QByteArray text = parsed.sql().toUtf8();
    if (text.contains('\0'))
        throw ConversionError(QStringLiteral("A text value holds a NUL character, which the server cannot store"),
                              QString(), sql);
    try {
        connection.attempt([&] {
            PGconn* conn = connection.handle();
            // the unnamed statement: replaced by the session's next one
            PGresult* result = PQprepare(conn, "", text.constData(), 0, nullptr);
            ConnectionAccess::check(connection, result, sql); // frees a failed result
            PQclear(result);
        });
    } catch (const LostConnectionError&) {
        throw;
    } catch (const Error& error) {
        // a parameter whose type nothing around it tells: the statement itself is sound
        if (error.sqlState() != QLatin1String("42P18"))
            throw;
    }
}

} // namespace db
