/*
 * Sends one statement with its named parameters through ConnectionAccess: setSql() also parses the
 * text into the parameters, and execute() needs a connection and keeps the affected count, 0 when
 * none is reported.
 */
#include "command.h"

#include "connection.h"
#include "connectionaccess.h"
#include "error.h"

#include <libpq-fe.h>

namespace db {

Command::Command(Connection* connection, const QString& sql) : m_connection(connection)
{
    setSql(sql);
}

void Command::setSql(const QString& sql)
{
    m_sql = sql;
    m_parameters.parseSql(sql);
}

int Command::execute()
{
    if (!m_connection)
        throw Error(QStringLiteral("The command has no connection"));
    ResultPtr r = ConnectionAccess::execParsed(*m_connection, m_sql, m_parameters);
    m_rowsAffected = QByteArray(PQcmdTuples(r.get())).toInt();
    return m_rowsAffected;
}

} // namespace db
