#include "serverlink.h"

#include "servlinklog.h"

#include "command.h"
#include "connectionstring.h"
#include "error.h"
#include "passwordhash.h"
#include "query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <libpq-fe.h>

namespace servlink {

namespace {

const QByteArray byteOrderMark("\xEF\xBB\xBF");

// the conninfo form of a value: in single quotes, backslash and quote escaped
QString conninfoValue(const QString& value)
{
    QString out = value;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// "psql:<stdin>:12: ERROR:  42601: syntax error ..." and the lines after it, without the
// server's source location
struct ToolMessage {
    QString text;
    QString sqlState;
};

ToolMessage psqlMessage(const QString& stderrText, const QString& file)
{
    static const QRegularExpression head(
        QStringLiteral("^psql:<stdin>:(\\d+): (ERROR|FATAL|PANIC):\\s+(?:([0-9A-Z]{5}): )?(.*)$"));
    const QStringList lines = stderrText.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = head.match(lines.at(i));
        if (!m.hasMatch())
            continue;
        QStringList rest{m.captured(2) + QStringLiteral(":  ") + m.captured(4)};
        for (int j = i + 1; j < lines.size(); ++j) {
            if (lines.at(j).startsWith(QLatin1String("psql:")))
                break;
            if (!lines.at(j).startsWith(QLatin1String("LOCATION:")) && !lines.at(j).trimmed().isEmpty())
                rest << lines.at(j);
        }
        return {QStringLiteral("\"%1\" 第 %2 行: %3").arg(file, m.captured(1), rest.join(QLatin1Char('\n'))),
                m.captured(3)};
    }
    return {QStringLiteral("\"%1\": %2").arg(file, stderrText.trimmed()), QString()};
}

} // namespace

QString maintenanceDatabase()
{
    return QStringLiteral("postgres");
}

QString connectionString(const QString& server, const QString& login, const QString& password,
                         const QString& catalog)
{
    const auto quoted = &db::ConnectionString::quoted;
    return QStringLiteral("Provider=") + quoted(QStringLiteral("PostgreSQL")) + QLatin1Char(';')
        + QStringLiteral("Password=") + quoted(password) + QLatin1Char(';')
        + QStringLiteral("Persist Security Info=") + quoted(QStringLiteral("True")) + QLatin1Char(';')
        + QStringLiteral("User ID=") + quoted(login)
        + QStringLiteral(";Initial Catalog=") + quoted(catalog)
        + QStringLiteral(";Data Source=") + quoted(server);
}

QString quotedConninfo(const QList<QPair<QString, QString>>& values)
{
    QStringList parts;
    for (const auto& [key, value] : values)
        parts << key + QLatin1Char('=') + conninfoValue(value);
    return parts.join(QLatin1Char(' '));
}

DataKind dataKind(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return DataKind::Sql;
    const QByteArray head = file.read(512);
    if (head.startsWith("PGDMP"))
        return DataKind::Archive;
    if (head.size() >= 262 && head.mid(257, 5) == "ustar")
        return DataKind::Archive;
    return DataKind::Sql;
}

QString ServerLink::toolProgram(const QString& name)
{
    const QString dir = qEnvironmentVariable("ERP_PG_BINDIR");
    if (!dir.isEmpty())
        return QDir(dir).filePath(name);
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? name : found;
}

void ServerLink::connectTo(const QString& server, const QString& login, const QString& password)
{
    const QString text = connectionString(server, login, password);
    if (m_connection.isConnected() && m_connection.connectionString() == text)
        return;
    m_connection.setConnectionString(text);
    m_connection.open();
    m_server = server;
    m_login = login;
    m_password = password;
    qCInfo(lcServlink) << "connected to" << m_connection.host() << m_connection.port() << "as"
                       << m_connection.userName();
}

QString ServerLink::readScript(const QString& fileName)
{
    QFile file(fileName);
    if (fileName.trimmed().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        const QString reason = fileName.trimmed().isEmpty() ? QStringLiteral("沒有選擇文件") : file.errorString();
        throw db::Error(QStringLiteral("無法打開文件 \"%1\": %2").arg(fileName, reason));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw db::Error(QStringLiteral("無法讀取文件 \"%1\": %2").arg(fileName, file.errorString()));
    if (bytes.startsWith(byteOrderMark))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

QString ServerLink::quotedIdentifier(const QString& name)
{
    PGconn* conn = m_connection.handle();
    const QByteArray utf8 = name.toUtf8();
    char* escaped = PQescapeIdentifier(conn, utf8.constData(), size_t(utf8.size()));
    if (!escaped)
        throw db::Error(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    const QString out = QString::fromUtf8(escaped);
    PQfreemem(escaped);
    return out;
}

QString ServerLink::checkedName(const QString& typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        throw db::Error(QStringLiteral("請輸入數據庫名稱"));
    db::Query query(&m_connection);
    query.setSql(QStringLiteral("select current_setting('max_identifier_length')::int as n"));
    query.open();
    const int limit = query.fieldByName(QStringLiteral("n"))->asInteger();
    const int length = int(name.toUtf8().size());
    if (length > limit)
        throw db::Error(QStringLiteral("數據庫名稱 \"%1\" 太長: 有 %2 個字節, 服務器最多允許 %3 個字節")
                            .arg(name)
                            .arg(length)
                            .arg(limit));
    return name;
}

ServerLink::Result ServerLink::attach(const QString& typedName, const QString& dataFile, const QString& extraFile)
{
    if (!m_connection.isConnected())
        throw db::Error(QStringLiteral("Not connected to a server"));
    const QString database = checkedName(typedName);
    QStringList files{dataFile};
    if (!extraFile.trimmed().isEmpty())
        files << extraFile;
    for (const QString& file : files) {
        QFile probe(file);
        if (file.trimmed().isEmpty() || !QFileInfo(file).isFile() || !probe.open(QIODevice::ReadOnly)) {
            const QString reason = file.trimmed().isEmpty() ? QStringLiteral("沒有選擇文件")
                : !QFileInfo::exists(file)                   ? QStringLiteral("找不到文件")
                                                             : probe.errorString();
            throw db::Error(QStringLiteral("無法打開文件 \"%1\": %2").arg(file, reason));
        }
    }

    const QString name = quotedIdentifier(database);
    m_connection.execute(QStringLiteral("create database ") + name);
    qCInfo(lcServlink) << "created database" << database;
    const auto dropAgain = [&](const char* why) {
        // the tool's session may still be ending and an autovacuum worker may have come in,
        // which FORCE may not end for a login that is not a superuser: try again for a while
        QString last;
        for (int attempt = 0; attempt < 20; ++attempt) {
            try {
                m_connection.execute(QStringLiteral("drop database ") + name
                                     + (attempt % 2 == 0 ? QStringLiteral(" with (force)") : QString()));
                qCInfo(lcServlink) << "dropped database" << database << why;
                return;
            } catch (const std::exception& dropError) {
                last = QString::fromUtf8(dropError.what());
            }
            QThread::msleep(250);
        }
        qCWarning(lcServlink) << "the half-loaded database" << database << "could not be dropped:" << last;
    };
    Result result;
    try {
        for (const QString& file : files) {
            if (!restore(database, file)) {
                dropAgain("after a cancel");
                result.cancelled = true;
                return result;
            }
        }
        result = inspect(database);
    } catch (const std::exception&) {
        dropAgain("after a failed restore");
        throw;
    }
    return result;
}

bool ServerLink::restore(const QString& database, const QString& file)
{
    PGconn* conn = m_connection.handle();
    const QString host = m_connection.host();
    const QString port = m_connection.port();
    QList<QPair<QString, QString>> target;
    if (!host.isEmpty())
        target.append({QStringLiteral("host"), host});
    if (!port.isEmpty())
        target.append({QStringLiteral("port"), port});
    target.append({QStringLiteral("user"), m_connection.userName()});
    target.append({QStringLiteral("dbname"), database});
    target.append({QStringLiteral("client_encoding"), QStringLiteral("UTF8")});
    target.append({QStringLiteral("application_name"), QStringLiteral("servlink")});
    if (PQsslInUse(conn))
        target.append({QStringLiteral("sslmode"), QStringLiteral("require")});
    const QString conninfo = quotedConninfo(target);
    const QString shown = QFileInfo(file).fileName();

    if (dataKind(file) == DataKind::Archive) {
        // a name beginning with "-" must not read as an option
        const QString path = QFileInfo(file).absoluteFilePath();
        return runTool(toolProgram(QStringLiteral("pg_restore")),
                       {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                        QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                        QStringLiteral("--dbname=") + conninfo, path},
                       QString(), file, QStringLiteral("正在還原 %1 ......").arg(shown));
    }
    return runTool(toolProgram(QStringLiteral("psql")),
                   {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"), QStringLiteral("--single-transaction"),
                    QStringLiteral("--set=ON_ERROR_STOP=1"), QStringLiteral("--set=VERBOSITY=verbose"),
                    QStringLiteral("--dbname=") + conninfo, QStringLiteral("--file=-")},
                   file, file, QStringLiteral("正在載入 %1 ......").arg(shown));
}

bool ServerLink::runTool(const QString& program, const QStringList& arguments, const QString& inputFile,
                         const QString& shownFile, const QString& step)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"PGPASSWORD", "PGDATABASE", "PGSERVICE", "PGOPTIONS"})
        env.remove(QString::fromLatin1(name));
    if (const char* password = PQpass(m_connection.handle()); password && *password)
        env.insert(QStringLiteral("PGPASSWORD"), QString::fromUtf8(password));
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("30"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    if (inputFile.isEmpty())
        process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        throw db::Error(QStringLiteral("無法啟動 %1: %2").arg(program, process.errorString()));
    qCInfo(lcServlink) << "started" << program << "for" << shownFile;

    QFile input(inputFile);
    qint64 total = 0;
    qint64 done = 0;
    bool feeding = !inputFile.isEmpty();
    if (feeding) {
        if (!input.open(QIODevice::ReadOnly)) {
            process.kill();
            process.waitForFinished();
            throw db::Error(QStringLiteral("無法打開文件 \"%1\": %2").arg(inputFile, input.errorString()));
        }
        total = input.size();
        if (input.peek(3) == byteOrderMark) {
            input.read(3);
            done = 3;
        }
    }
    constexpr qint64 piece = 64 * 1024;
    while (process.state() != QProcess::NotRunning) {
        if (feeding && process.bytesToWrite() < 4 * piece) {
            const QByteArray data = input.read(piece);
            if (data.isEmpty()) {
                process.closeWriteChannel();
                feeding = false;
            } else {
                process.write(data);
                done += data.size();
            }
        }
        if (feeding)
            process.waitForBytesWritten(25);
        else
            process.waitForFinished(50);
        // what is still in the pipe does not count as done
        const qint64 shownDone = qMax<qint64>(0, done - process.bytesToWrite());
        if (m_progress && !m_progress(shownDone, total, step)) {
            process.kill();
            process.waitForFinished();
            qCInfo(lcServlink) << "restore of" << shownFile << "cancelled";
            return false;
        }
    }
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    qCInfo(lcServlink) << program << "ended with" << process.exitCode() << errors;
    if (!inputFile.isEmpty()) {
        const ToolMessage message = psqlMessage(errors, shownFile);
        throw db::Error(message.text, message.sqlState);
    }
    throw db::Error(QStringLiteral("\"%1\": %2").arg(shownFile, errors.trimmed().isEmpty()
                                                                  ? process.errorString()
                                                                  : errors.trimmed()));
}

ServerLink::Result ServerLink::inspect(const QString& database)
{
    Result result;
    db::Connection target(connectionString(m_server, m_login, m_password, database));
    target.open();
    db::Query query(&target);
    query.setSql(QStringLiteral("select to_regclass('zquser') is not null and to_regclass('sysinf') is not null as has"));
    query.open();
    result.hasUsers = query.fieldByName(QStringLiteral("has"))->asBoolean();
    if (!result.hasUsers)
        return result;
    query.close();
    query.setSql(QStringLiteral("select to_regclass('syspasswordset') is not null as has"));
    query.open();
    if (query.fieldByName(QStringLiteral("has"))->asBoolean()) {
        query.close();
        query.setSql(QStringLiteral("select trim(prefix) as prefix from sysrole"));
        query.open();
        if (!query.isEmpty())
            result.roleScope = query.fieldByName(QStringLiteral("prefix"))->asString();
    }
    query.close();
    if (!result.roleScope.isEmpty()) {
        // the server keeps the passwords: who has had none set yet
        query.setSql(QStringLiteral("select trim(usercode) as usercode from zquser u where not exists "
                                    "(select 1 from syspasswordset p where p.usercode = u.usercode) order by usercode"));
        query.open();
        for (; !query.eof(); query.next())
            result.usersWithoutPassword << query.fieldByName(QStringLiteral("usercode"))->asString();
        return result;
    }
    query.setSql(QStringLiteral("select trim(usercode) as usercode from zquser "
                                "where coalesce(trim(usermask), '') = '' order by usercode"));
    query.open();
    for (; !query.eof(); query.next())
        result.usersWithoutPassword << query.fieldByName(QStringLiteral("usercode"))->asString();
    query.close();
    query.setSql(QStringLiteral("select count(*) as n from sysinf where coalesce(trim(admin), '') <> ''"));
    query.open();
    result.adminCheckWithoutPassword = query.fieldByName(QStringLiteral("n"))->asInteger() == 0;
    return result;
}

void ServerLink::setAdminPassword(const QString& database, const QString& password)
{
    const QString name = checkedName(database);
    db::Connection target(connectionString(m_server, m_login, m_password, name));
    target.open();
    if (convertToOwnLogins(target, name)) {
        setLoginPasswords(target, password);
        return;
    }
    target.beginTrans();
    try {
        db::Command user(&target, QStringLiteral("update zquser set usermask = :mask where usercode = 'admin'"));
        user.parameters().byName(QStringLiteral("mask")).setValue(core::hashPassword(password));
        user.execute();
        db::Command check(&target, QStringLiteral("update sysinf set admin = :mask"));
        check.parameters().byName(QStringLiteral("mask")).setValue(core::hashPassword(password.toUpper()));
        check.execute();
        target.commitTrans();
    } catch (...) {
        if (target.inTransaction())
            target.rollbackTrans();
        throw;
    }
}

namespace {

QString scalarText(db::Connection& target, const QString& sql)
{
    db::Query query(&target);
    query.setSql(sql);
    query.open();
    return query.isEmpty() ? QString() : query.field(0)->asString().trimmed();
}

// the role scope of a database name: lower case, other characters as "_", starting with a letter
QString scopeOf(const QString& database)
{
    QString scope;
    for (const QChar c : database.toLower())
        scope += (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                     ? c : QLatin1Char('_');
    if (scope.isEmpty() || !(scope.front() >= QLatin1Char('a') && scope.front() <= QLatin1Char('z')))
        scope.prepend(QStringLiteral("erp_"));
    return scope.left(40);
}

QString scramVerifier(db::Connection& target, const QString& password, const QString& role)
{
    PGconn* handle = target.handle();
    char* text = PQencryptPasswordConn(handle, password.toUtf8().constData(), role.toUtf8().constData(),
                                       "scram-sha-256");
    if (!text)
        throw db::Error(QString::fromUtf8(PQerrorMessage(handle)));
    const QString verifier = QString::fromLatin1(text);
    PQfreemem(text);
    return verifier;
}

} // namespace

bool ServerLink::convertToOwnLogins(db::Connection& target, const QString& database)
{
    if (scalarText(target, QStringLiteral("select (to_regproc('erp_rights_install') is not null)::text")) != QLatin1String("true"))
        return false;
    if (!scalarText(target, QStringLiteral("select trim(prefix) from sysrole")).isEmpty())
        return true;
    if (scalarText(target, QStringLiteral("select (rolcreaterole or rolsuper)::text from pg_roles where rolname = current_user"))
        != QLatin1String("true")) {
        qCInfo(lcServlink) << "the login may not create roles: the database keeps its passwords itself";
        return false;
    }
    db::Command install(&target, QStringLiteral("select erp_rights_install(:scope)"));
    install.parameters().byName(QStringLiteral("scope")).setValue(scopeOf(database));
    install.execute();
    qCInfo(lcServlink) << database << "has a login per user now";
    return true;
}

void ServerLink::setLoginPasswords(db::Connection& target, const QString& password)
{
    const QString scope = scalarText(target, QStringLiteral("select trim(prefix) from sysrole"));
    db::Command user(&target, QStringLiteral("select erp_set_password('admin', :verifier)"));
    user.parameters().byName(QStringLiteral("verifier"))
        .setValue(scramVerifier(target, password, scope + QStringLiteral("_admin")));
    user.execute();
    db::Command check(&target, QStringLiteral("select erp_set_admin_password(:verifier)"));
    check.parameters().byName(QStringLiteral("verifier"))
        .setValue(scramVerifier(target, password.toUpper(), scope + QStringLiteral(":sysadmin")));
    check.execute();
}

} // namespace servlink
