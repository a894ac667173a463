/*
 * Logs users in to the server as roles of their own and keeps the server informed of refused and
 * accepted passwords. logIn leads: it derives the role name, asks whether the login is locked or
 * closed, tries the password on a separate connection and only then moves the caller's connection
 * to the user's role. The counting and locking sit in SQL functions of the database, reached
 * through one small helper that reads a single value. Setting a password goes the other way: a
 * verifier is computed here and only that is sent.
 */
#include "serverlogin.h"

#include "toolkitlog.h"

#include "command.h"
#include "connection.h"
#include "connectionstring.h"
#include "error.h"
#include "query.h"

#include <libpq-fe.h>

namespace serverlogin {

namespace {

// Answers the first field of the first row, or an empty text without a row. The parameter is bound
// unless code is null; an empty code that is not null is still bound, so the statement must then
// contain :code.
QString scalar(db::Connection& connection, const QString& sql, const QString& code = QString())
{
    db::Query query(&connection);
    query.setSql(sql);
    if (!code.isNull())
        query.paramByName(QStringLiteral("code")).setValue(code);
    query.open();
    return query.isEmpty() ? QString() : query.field(0)->asString();
}

} // namespace

QString scope(db::Connection& connection)
{
    // Looked up in the table list first, so a database without the table answers an empty scope
    // and no select on it is run.
    if (!connection.tableNames().contains(QStringLiteral("sysrole"), Qt::CaseInsensitive))
        return QString();
    QString result;
    connection.attempt([&] { result = scalar(connection, QStringLiteral("select prefix::text from sysrole")); });
    return result.trimmed();
}

QString userRole(const QString& scope, const QString& userCode)
{
    // For the scope "abc" and the code " Bob " this gives "abc_bob"; logIn compares the result
    // with the connection's user name, so both must be spelled alike.
    return scope + QLatin1Char('_') + userCode.trimmed().toLower();
}

QString adminRole(const QString& scope)
{
    // The colon keeps this role apart from the users' names: a user with the code sysadmin gets
    // "abc_sysadmin", not "abc:sysadmin".
    return scope + QStringLiteral(":sysadmin");
}

QString connectionStringFor(const QString& base, const QString& role, const QString& password)
{
    db::ConnectionString text = db::ConnectionString::parse(base);
    // The base may state its login as integrated security or by the short keys; these go first so
    // that the role and password set below are the only login in the string.
    text.remove(QStringLiteral("Integrated Security"));
    text.remove(QStringLiteral("UID"));
    text.remove(QStringLiteral("PWD"));
    text.setValue(QStringLiteral("User ID"), role);
    text.setValue(QStringLiteral("Password"), password);
    text.setValue(QStringLiteral("Persist Security Info"), QStringLiteral("False"));
    return text.toString();
}

bool passwordAccepted(const QString& base, const QString& role, const QString& password)
{
    // libpq would look for an absent password elsewhere (PGPASSWORD, ~/.pgpass)
    if (password.isEmpty())
        return false;
    try {
        // A connection of its own, so the caller's connection keeps its login whatever the answer
        // is. An exception while opening gives false, and its reason goes only to the log.
        db::Connection probe(connectionStringFor(base, role, password));
        probe.open();
        probe.close();
        return true;
    } catch (const std::exception& error) {
        qCInfo(lcToolkit) << "the server refused the login of" << role << ":" << error.what();
        return false;
    }
}

int reportFailure(db::Connection& connection, const QString& userCode)
{
    try {
        return scalar(connection, QStringLiteral("select erp_login_failed(:code)"), userCode.trimmed()).toInt();
    } catch (const std::exception& error) {
        qCWarning(lcToolkit) << "a refused login cannot be counted:" << error.what();
        return 0;
    }
}

bool isLocked(db::Connection& connection, const QString& userCode)
{
    try {
        // The cast to text makes PostgreSQL write a boolean out as "true" or "false", which is
        // what the comparison expects.
        return scalar(connection, QStringLiteral("select erp_login_locked(:code)::text"), userCode.trimmed())
            == QLatin1String("true");
    } catch (const std::exception& error) {
        qCWarning(lcToolkit) << "the lock of a login cannot be read:" << error.what();
        return false;
    }
}

int waitSeconds(db::Connection& connection, const QString& userCode)
{
    try {
        return scalar(connection, QStringLiteral("select erp_login_wait(:code)"), userCode.trimmed()).toInt();
    } catch (const std::exception& error) {
        qCWarning(lcToolkit) << "the closing of a login cannot be read:" << error.what();
        return 0;
    }
}

QString waitingText(int seconds)
{
    // With 30 seconds the middle of the text reads 請30秒後再試.
    return QStringLiteral("登錄失敗次數太多,此用戶暫時不能登錄,請%1秒後再試......").arg(seconds);
}

LoginOutcome logIn(db::Connection& connection, const QString& scope, const QString& userCode, const QString& password)
{
    LoginOutcome outcome;
    const QString code = userCode.trimmed();
    const QString role = userRole(scope, code);
    // integrated security: the machine's stored login is the user's own (peer on the local
    // socket, GSSAPI on a network), and the server has already believed it
    const bool believed = connection.userName() == role;
    // Lock before waiting time: a login that is both locked and closed is reported as Locked.
    if (!believed) {
        if (isLocked(connection, code)) {
            outcome.kind = LoginOutcome::Kind::Locked;
            return outcome;
        }
        if (const int wait = waitSeconds(connection, code); wait > 0) {
            outcome.kind = LoginOutcome::Kind::Waiting;
            outcome.waitSeconds = wait;
            return outcome;
        }
    }
    // Read before the switch, because both the trial and the final connection string are built
    // from the pre-login one.
    const QString base = connection.connectionString();
    if (believed || passwordAccepted(base, role, password)) {
        // from here on the client works as the user's own login
        if (!believed) {
            connection.setConnectionString(connectionStringFor(base, role, password));
            connection.open();
        }
        // The SQL function gets no user code, so the call comes after the connection has become
        // the user's own.
        reportSuccess(connection);
        outcome.kind = LoginOutcome::Kind::Accepted;
        return outcome;
    }
    // The report comes first because this very refusal can lock or close the login; both are read
    // afterwards. The kind stays Refused when the login is only closed now, with waitSeconds above
    // 0; Waiting comes solely from the check before the password is tried.
    outcome.failures = reportFailure(connection, code);
    if (isLocked(connection, code))
        outcome.kind = LoginOutcome::Kind::Locked;
    else
        outcome.waitSeconds = waitSeconds(connection, code);
    return outcome;
}

void reportSuccess(db::Connection& connection)
{
    try {
        // A failure here is logged and goes no further, so the login that has just succeeded
        // stands.
        connection.execute(QStringLiteral("select erp_login_succeeded()"));
    } catch (const std::exception& error) {
        qCWarning(lcToolkit) << "a successful login cannot be recorded:" << error.what();
    }
}

QString verifier(db::Connection& connection, const QString& password, const QString& role)
{
    PGconn* handle = connection.handle();
    // libpq computes the verifier on the client. Naming the algorithm spares it the question to
    // the server which one is configured, and the UTF-8 temporaries live until the call has
    // returned.
    char* text = PQencryptPasswordConn(handle, password.toUtf8().constData(), role.toUtf8().constData(),
                                       "scram-sha-256");
    if (!text)
        throw db::Error(QString::fromUtf8(PQerrorMessage(handle)));
    // Copied before the release: the buffer belongs to libpq's allocator and has to go back
    // through PQfreemem.
    const QString result = QString::fromLatin1(text);
    PQfreemem(text);
    return result;
}

void setPassword(db::Connection& connection, const QString& scope, const QString& userCode, const QString& password)
{
    // The code is sent trimmed but in its own case, while the verifier is made for the lower-case
    // role name. A failure to compute it throws before the command runs.
    db::Command command(&connection, QStringLiteral("select erp_set_password(:code, :verifier)"));
    command.parameters().byName(QStringLiteral("code")).setValue(userCode.trimmed());
    command.parameters().byName(QStringLiteral("verifier"))
        .setValue(verifier(connection, password, userRole(scope, userCode)));
    command.execute();
}

} // namespace serverlogin
