/*
 * Creates a PostgreSQL database from one or two dump files and checks that it belongs to this
 * system. attach() checks name and files, creates the database, loads the files through restore()
 * and reads the outcome with inspect(); after a failure or cancel it tries to drop the database
 * again. Archives go to pg_restore through runTool(), scripts over libpq through loadScript().
 * connectTo() has to come first, because its login is used again for the connections to the new
 * database. setAdminPassword() works on a database by name, through logins per user or through
 * password hashes in the tables.
 */
#include "serverlink.h"

#include "servlinklog.h"
#include "sqlscript.h"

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

#include <memory>
#include <optional>

#include <libpq-fe.h>

namespace servlink {

namespace {

const QByteArray byteOrderMark("\xEF\xBB\xBF");

// the conninfo form of a value: in single quotes, backslash and quote escaped
QString conninfoValue(const QString& value)
{
    QString out = value;
    // Backslashes are doubled first; in the other order the backslash put before a quote would be
    // doubled too. The value a'b\c becomes 'a\'b\\c'.
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

} // namespace

QString maintenanceDatabase()
{
    return QStringLiteral("postgres");
}

// The keys have a fixed order, so equal arguments give equal text; connectTo() relies on this to
// recognise a connection it already has.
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

// Joins the pairs with spaces, as in host='srv' dbname='my db'. The keys are written as they are,
// so they must be plain libpq keywords.
QString quotedConninfo(const QList<QPair<QString, QString>>& values)
{
    QStringList parts;
    for (const auto& [key, value] : values)
        parts << key + QLatin1Char('=') + conninfoValue(value);
    return parts.join(QLatin1Char(' '));
}

// Decides by the file's first bytes, not by its extension. A file that cannot be opened counts as
// Sql; attach() has opened each file itself before asking, so it reports that case.
DataKind dataKind(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return DataKind::Sql;
    const QByteArray head = file.read(512);
    // The custom format of pg_dump begins with these five letters.
    if (head.startsWith("PGDMP"))
        return DataKind::Archive;
    // A tar header holds this mark at offset 257, so 257 + 5 = 262 bytes must have been read.
    if (head.size() >= 262 && head.mid(257, 5) == "ustar")
        return DataKind::Archive;
    return DataKind::Sql;
}

// The directory from the environment wins, without a look at whether the program is there. If the
// search path has no match either, the bare name is returned and the failure shows when runTool()
// starts it.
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
    // If open() throws, the login kept here is still the former one.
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
    // readAll() returns what it has got even when reading breaks off, so the error state is asked
    // separately; otherwise half a script would pass as a whole one.
    if (file.error() != QFileDevice::NoError)
        throw db::Error(QStringLiteral("無法讀取文件 \"%1\": %2").arg(fileName, file.errorString()));
    if (bytes.startsWith(byteOrderMark))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

// Returns the name with its double quotes, ready to be put into a statement: my"db becomes
// "my""db". The escaping follows the connection's encoding, so an open connection is needed.
QString ServerLink::quotedIdentifier(const QString& name)
{
    PGconn* conn = m_connection.handle();
    const QByteArray utf8 = name.toUtf8();
    char* escaped = PQescapeIdentifier(conn, utf8.constData(), size_t(utf8.size()));
    if (!escaped)
        throw db::Error(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    const QString out = QString::fromUtf8(escaped);
    // libpq allocated the text, so it must be freed by libpq, after the copy into out.
    PQfreemem(escaped);
    return out;
}

// Trims the name and measures it in UTF-8 bytes, as the server does. PostgreSQL cuts a longer
// identifier short, and the database would then not have the name used later to connect. With the
// usual limit of 63, 21 Chinese characters of 3 bytes fit, while 22 need 66 and are refused.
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

// Name and files are checked before the database is created, so a wrong entry leaves nothing on
// the server to clean up. From the creation on, a cancel returns a result with cancelled set, and
// a failure is thrown on after the drop.
ServerLink::Result ServerLink::attach(const QString& typedName, const QString& dataFile, const QString& extraFile)
{
    if (!m_connection.isConnected())
        throw db::Error(QStringLiteral("Not connected to a server"));
    const QString database = checkedName(typedName);
    // The first file is required and a blank name fails in the loop below; a blank second name
    // just means there is none.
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
        if (dataKind(file) == DataKind::Sql)
            SqlScript::check(file, file);
    }

    const QString name = quotedIdentifier(database);
    // CREATE DATABASE takes no bound parameter, so the quoted name goes into the text.
    m_connection.execute(QStringLiteral("create database ") + name);
    qCInfo(lcServlink) << "created database" << database;
    // A failed drop is logged and not thrown, so the handler below can still pass on the error
    // that stopped the restore.
    const auto dropAgain = [&](const char* why) {
        // the tool's session may still be ending and an autovacuum worker may have come in,
        // which FORCE may not end for a login that is not a superuser: try again for a while
        QString last;
        // Twenty tries with 250 ms after each failed one make about 5 seconds of waiting. Even
        // attempts use FORCE, odd ones the plain form, which can succeed once the other sessions
        // have ended.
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
        // Inside the try block on purpose of the drop: a database that loads well but lacks the
        // system's tables is not kept either.
        result = inspect(database);
    } catch (const std::exception&) {
        dropAgain("after a failed restore");
        throw;
    }
    return result;
}

// Loads one file and returns false when the user cancelled. The target is described from the live
// connection, so the tool reaches the same server; the password is left out here, and runTool()
// passes it on.
bool ServerLink::restore(const QString& database, const QString& file)
{
    PGconn* conn = m_connection.handle();
    const QString host = m_connection.host();
    const QString port = m_connection.port();
    QList<QPair<QString, QString>> target;
    // An empty host or port is left out, so that libpq applies its own default.
    if (!host.isEmpty())
        target.append({QStringLiteral("host"), host});
    if (!port.isEmpty())
        target.append({QStringLiteral("port"), port});
    target.append({QStringLiteral("user"), m_connection.userName()});
    target.append({QStringLiteral("dbname"), database});
    target.append({QStringLiteral("client_encoding"), QStringLiteral("UTF8")});
    target.append({QStringLiteral("application_name"), QStringLiteral("servlink")});
    // When this session is encrypted, the tool must not fall back to an unencrypted one.
    if (PQsslInUse(conn))
        target.append({QStringLiteral("sslmode"), QStringLiteral("require")});
    const QString conninfo = quotedConninfo(target);
    const QString shown = QFileInfo(file).fileName();

    if (dataKind(file) == DataKind::Archive) {
        // a name beginning with "-" must not read as an option
        const QString path = QFileInfo(file).absoluteFilePath();
        // One transaction that stops at the first error keeps a partly restored archive from
        // counting as success. Without owners and privileges the roles named in the dump need not
        // exist on this server, and the objects belong to the login that restores.
        return runTool(toolProgram(QStringLiteral("pg_restore")),
                       {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                        QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                        QStringLiteral("--dbname=") + conninfo, path},
                       file, QStringLiteral("正在還原 %1 ......").arg(shown));
    }
    return loadScript(database, file);
}

// Runs a program to its end while calling the progress handler. Returns true on exit code 0 and
// false when the handler asks to stop; a failed start or another ending throws.
bool ServerLink::runTool(const QString& program, const QStringList& arguments, const QString& shownFile,
                         const QString& step)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inherited values could add a database, service or session options that the conninfo does not
    // name.
    for (const char* name : {"PGPASSWORD", "PGDATABASE", "PGSERVICE", "PGOPTIONS"})
        env.remove(QString::fromLatin1(name));
    // The environment keeps the password off the command line, which other processes can list.
    if (const char* password = PQpass(m_connection.handle()); password && *password)
        env.insert(QStringLiteral("PGPASSWORD"), QString::fromUtf8(password));
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("30"));

    QProcess process;
    process.setProcessEnvironment(env);
    // Standard error alone is kept, as the source of the message on failure.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        throw db::Error(QStringLiteral("無法啟動 %1: %2").arg(program, process.errorString()));
    qCInfo(lcServlink) << "started" << program << "for" << shownFile;
    while (process.state() != QProcess::NotRunning) {
        // Waits at most 50 ms at a time, so the handler is asked about twenty times a second and a
        // cancel takes effect soon. The tool gives no measure of its work, hence 0 of 0.
        process.waitForFinished(50);
        if (m_progress && !m_progress(0, 0, step)) {
            process.kill();
            // Waits for the killed tool to end, since attach() drops the database next and an open
            // session would hold that up.
            process.waitForFinished();
            qCInfo(lcServlink) << "restore of" << shownFile << "cancelled";
            return false;
        }
    }
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    // The exit code means something only after a normal exit, so a crash has to be ruled out as
    // well.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    qCInfo(lcServlink) << program << "ended with" << process.exitCode() << errors;
    throw db::Error(QStringLiteral("\"%1\": %2").arg(shownFile, errors.trimmed().isEmpty()
                                                                  ? process.errorString()
                                                                  : errors.trimmed()));
}

namespace {

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

// the server's report as psql shows it: "ERROR:  text", then its detail, hint and context
db::Error serverError(const PGresult* result, const QString& file, int line)
{
    // libpq returns null for a field the report lacks; that becomes an empty text here, and the
    // loop below leaves the part out.
    const auto field = [result](int code) { return QString::fromUtf8(PQresultErrorField(result, code)); };
    QString text = field(PG_DIAG_SEVERITY) + QStringLiteral(":  ") + field(PG_DIAG_MESSAGE_PRIMARY);
    const struct {
        int code;
        const char* label;
    } parts[] = {{PG_DIAG_MESSAGE_DETAIL, "DETAIL"}, {PG_DIAG_MESSAGE_HINT, "HINT"}, {PG_DIAG_CONTEXT, "CONTEXT"}};
    for (const auto& part : parts)
        if (const QString value = field(part.code); !value.isEmpty())
            text += QLatin1Char('\n') + QLatin1String(part.label) + QStringLiteral(":  ") + value;
    return db::Error(QStringLiteral("\"%1\" 第 %2 行: %3").arg(file).arg(line).arg(text), field(PG_DIAG_SQLSTATE));
}

// For failures that bring no result, such as a lost connection: the text comes from the
// connection, and no line can be named.
db::Error connectionError(PGconn* conn, const QString& file)
{
    return db::Error(QStringLiteral("\"%1\": %2").arg(file, QString::fromUtf8(PQerrorMessage(conn)).trimmed()));
}

} // namespace

// Runs the script in one transaction on a connection of its own. Ordinary statements collect in
// batch and leave through flush(), while COPY data is streamed line by line. Returns false on a
// cancel, even one noticed after the commit; attach() then drops the database.
bool ServerLink::loadScript(const QString& database, const QString& file)
{
    SqlScript script(file, file);
    db::Connection target(connectionString(m_server, m_login, m_password, database));
    target.open();
    PGconn* conn = target.handle();
    const QString step = QStringLiteral("正在載入 %1 ......").arg(QFileInfo(file).fileName());
    // Without a progress handler the load cannot be cancelled.
    const auto progressed = [&] { return !m_progress || m_progress(script.position(), script.size(), step); };
    const auto escapesNow = [&] {
        // With this setting off, a backslash in an ordinary string escapes the next character, so
        // a quote after it does not end the string. The script must follow the server's current
        // value to split statements at the right places.
        const char* value = PQparameterStatus(conn, "standard_conforming_strings");
        script.setBackslashEscapes(value && qstrcmp(value, "off") == 0);
    };

    // Statements go to the server in batches of one simple query each, which runs them in
    // order and answers one result per statement: the first failed result tells which one.
    struct Sent {
        // The statement's first byte within batch; line is where it stands in the file.
        qsizetype offset;
        int line;
    };
    QByteArray batch;
    QList<Sent> sent;
    const auto lineAt = [&](int index, const PGresult* result) {
        // index is the number of results counted before the failure. It is held within the list:
        // with three statements, 3 becomes 2.
        const Sent& statement = sent.at(qBound(0, index, int(sent.size()) - 1));
        const char* position = PQresultErrorField(result, PG_DIAG_STATEMENT_POSITION);
        if (!position)
            return statement.line;
        // the position counts characters of the whole query text
        const qsizetype at = QString::fromUtf8(batch).left(qMax(0, atoi(position) - 1)).toUtf8().size();
        for (qsizetype i = sent.size() - 1; i >= 0; --i)
            if (sent.at(i).offset <= at)
                return sent.at(i).line + int(batch.mid(sent.at(i).offset, at - sent.at(i).offset).count('\n'));
        return statement.line;
    };
    // answers of the server up to the end of one query; the first failure is thrown
    const auto collect = [&](int firstLine) {
        // Held back until the loop has ended: libpq accepts no new query before PQgetResult() has
        // returned null.
        std::optional<db::Error> failure;
        int done = 0;
        for (PGresult* raw; (raw = PQgetResult(conn));) {
            ResultPtr result(raw, &PQclear);
            switch (PQresultStatus(raw)) {
            case PGRES_COMMAND_OK:
            case PGRES_TUPLES_OK:
            case PGRES_EMPTY_QUERY:
                ++done;
                break;
            // Ending the copy with a message makes the server fail the statement, and its error
            // arrives as a later result in this loop.
            case PGRES_COPY_IN:
                // data that the file does not hold where it belongs
                PQputCopyEnd(conn, "COPY FROM stdin outside its place in the file");
                break;
            case PGRES_COPY_OUT:
                // The outgoing data has to be read to its end before the next result can come; it
                // is thrown away, and libpq's buffers are freed one by one.
                for (char* buffer = nullptr; PQgetCopyData(conn, &buffer, 0) > 0; buffer = nullptr)
                    PQfreemem(buffer);
                ++done;
                break;
            default:
                // sent is empty for single statements and for COPY, which then report the line
                // given by the caller.
                if (!failure)
                    failure = serverError(raw, file, sent.isEmpty() ? firstLine : lineAt(done, raw));
                break;
            }
        }
        // A broken connection goes before a statement's error, since nothing more can be run on
        // it.
        if (PQstatus(conn) != CONNECTION_OK)
            throw connectionError(conn, file);
        if (failure)
            throw *failure;
    };
    const auto flush = [&] {
        if (batch.isEmpty())
            return;
        if (!PQsendQuery(conn, batch.constData()))
            throw connectionError(conn, file);
        // batch and sent must stay until the results are in, because lineAt() reads both. The 0
        // goes unused, as a batch with text has at least one entry in sent.
        collect(0);
        batch.clear();
        sent.clear();
    };
    const auto exec = [&](const QByteArray& sql, int line) {
        if (!PQsendQuery(conn, sql.constData()))
            throw connectionError(conn, file);
        collect(line);
    };

    // Without this the server would commit each batch by itself, as it treats the statements of
    // one simple query as a transaction of their own.
    exec("begin", 0);
    SqlScript::Statement statement;
    while (script.next(statement)) {
        if (statement.copyFromStdin) {
            // What stands before the COPY, such as the creation of its table, must have run first.
            // It also leaves sent empty, so errors are reported with the line of the COPY.
            flush();
            if (!PQsendQuery(conn, statement.text.constData()))
                throw connectionError(conn, file);
            // Takes just the first result, which shows whether the server waits for data;
            // collect() reads the rest after the data has been sent.
            ResultPtr started(PQgetResult(conn), &PQclear);
            if (PQresultStatus(started.get()) != PGRES_COPY_IN) {
                if (started && PQresultStatus(started.get()) == PGRES_FATAL_ERROR)
                    throw serverError(started.get(), file, statement.line);
                throw db::Error(QStringLiteral("\"%1\" 第 %2 行: COPY 沒有從文件讀取數據").arg(file).arg(statement.line));
            }
            started.reset();
            qint64 sinceCheck = 0;
            for (QByteArray line; script.copyLine(line);) {
                if (PQputCopyData(conn, line.constData(), int(line.size())) != 1)
                    throw connectionError(conn, file);
                sinceCheck += line.size();
                // The handler is asked after more than 262144 bytes, not for each line, which
                // would slow down a large table.
                if (sinceCheck > 256 * 1024) {
                    sinceCheck = 0;
                    if (!progressed()) {
                        // The message makes the server give up the COPY instead of keeping the
                        // rows sent so far.
                        PQputCopyEnd(conn, "cancelled");
                        return false;
                    }
                }
            }
            // A null message ends the data normally. The server's verdict on the rows comes
            // afterwards, through collect().
            if (PQputCopyEnd(conn, nullptr) != 1)
                throw connectionError(conn, file);
            collect(statement.line);
            continue;
        }
        // The offset is taken before the text is appended. The line break added after it keeps
        // neighbouring statements apart and counts in the offsets of those that follow.
        sent.append({batch.size(), statement.line});
        batch += statement.text + '\n';
        // a SET may change how the following text is quoted (standard_conforming_strings)
        const bool set = statement.text.left(4).toLower() == "set ";
        // A batch leaves once it exceeds 65536 bytes or holds 500 statements. A SET leaves at
        // once, because script.next() must read the following text by the new quoting rule.
        if (set || batch.size() > 64 * 1024 || sent.size() >= 500) {
            flush();
            if (set)
                escapesNow();
            if (!progressed())
                return false;
        }
    }
    flush();
    exec("commit", 0);
    if (!progressed())
        return false;
    qCInfo(lcServlink) << "loaded" << file << "into" << database;
    return true;
}

// Throws when the database lacks one of the system's tables, a version or a menu. Otherwise it
// reports how passwords are kept and which users have none, in user code order.
ServerLink::Result ServerLink::inspect(const QString& database)
{
    Result result;
    db::Connection target(connectionString(m_server, m_login, m_password, database));
    target.open();
    db::Query query(&target);
    // the repository the clients start from: without it the database is not this system's
    query.setSql(QStringLiteral(
        "select string_agg(t, ', ' order by n) as missing from unnest(array['sysinf', 'zquser', 'sysmenu', "
        "'form', 'sql', 'sysfont']) with ordinality as r(t, n) where to_regclass(t) is null"));
    // to_regclass gives null for an unknown table instead of an error, so one query finds the
    // missing ones and names them in the listed order, for example sysmenu, sql.
    query.open();
    const QString missing = query.fieldByName(QStringLiteral("missing"))->asString();
    query.close();
    if (!missing.isEmpty())
        throw db::Error(QStringLiteral("\"%1\" 不是本系統的數據庫: 缺少資料表 %2, 沒有附加").arg(database, missing));
    query.setSql(QStringLiteral("select (select count(*) from sysinf where coalesce(trim(version), '') <> '') as versions, "
                                "(select count(*) from sysmenu) as menus"));
    query.open();
    // Tables without content are refused too; a version made of blanks does not count as one.
    if (query.fieldByName(QStringLiteral("versions"))->asInteger() == 0
        || query.fieldByName(QStringLiteral("menus"))->asInteger() == 0)
        throw db::Error(QStringLiteral("\"%1\" 不完整: SysInf 沒有版本或者沒有菜單, 沒有附加").arg(database));
    query.close();
    // The user table exists at this point, as the check for missing tables has passed.
    result.hasUsers = true;
    query.setSql(QStringLiteral("select to_regclass('syspasswordset') is not null as has"));
    query.open();
    if (query.fieldByName(QStringLiteral("has"))->asBoolean()) {
        query.close();
        query.setSql(QStringLiteral("select trim(prefix) as prefix from sysrole"));
        query.open();
        // Without a row in sysrole the scope stays empty, and the passwords are looked up in the
        // user table below.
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
        // Returns before the check on sysinf, so adminCheckWithoutPassword keeps its initial value
        // here.
        return result;
    }
    // Here the user table holds the passwords itself; null, empty and blank masks all count as
    // none.
    query.setSql(QStringLiteral("select trim(usercode) as usercode from zquser "
                                "where coalesce(trim(usermask), '') = '' order by usercode"));
    query.open();
    for (; !query.eof(); query.next())
        result.usersWithoutPassword << query.fieldByName(QStringLiteral("usercode"))->asString();
    query.close();
    query.setSql(QStringLiteral("select count(*) as n from sysinf where coalesce(trim(admin), '') <> ''"));
    query.open();
    // A single row with a value is enough for the administrator check to count as having a
    // password.
    result.adminCheckWithoutPassword = query.fieldByName(QStringLiteral("n"))->asInteger() == 0;
    return result;
}

// Sets the password of the user admin and of the separate administrator check. Needs the server
// connection to be open, because checkedName() asks the server for its name limit.
void ServerLink::setAdminPassword(const QString& database, const QString& password)
{
    const QString name = checkedName(database);
    db::Connection target(connectionString(m_server, m_login, m_password, name));
    target.open();
    // This call can itself change the database, by installing logins per user; when it answers
    // true the tables' password columns are left alone.
    if (convertToOwnLogins(target, name)) {
        setLoginPasswords(target, password);
        return;
    }
    // Both updates share a transaction, so the two passwords change together or not at all.
    target.beginTrans();
    try {
        db::Command user(&target, QStringLiteral("update zquser set usermask = :mask where usercode = 'admin'"));
        user.parameters().byName(QStringLiteral("mask")).setValue(core::hashPassword(password));
        // Exactly one row must change; none or several raise the error, and the update is rolled
        // back.
        if (user.execute() != 1)
            throw db::Error(QStringLiteral("數據庫 \"%1\" 沒有用戶 admin, 密碼沒有設定").arg(name));
        db::Command check(&target, QStringLiteral("update sysinf set admin = :mask"));
        // The check uses the upper-case form: Abc1 is hashed here as ABC1, while the user's own
        // password above keeps its case.
        check.parameters().byName(QStringLiteral("mask")).setValue(core::hashPassword(password.toUpper()));
        if (check.execute() < 1)
            throw db::Error(QStringLiteral("數據庫 \"%1\" 的 SysInf 沒有記錄, 系統管理員檢查的密碼沒有設定").arg(name));
        target.commitTrans();
    } catch (...) {
        // A failed commit may already have ended the transaction, and a rollback would then fail
        // and hide the first error.
        if (target.inTransaction())
            target.rollbackTrans();
        throw;
    }
}

namespace {

// Answers the first column of the first row without surrounding blanks, or an empty text when
// there is no row, so callers can test for both at once.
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
    // The name 2024 becomes erp_2024, and ERP 2024-Test becomes erp_2024_test without a prefix.
    // The cut to 40 characters comes last, so it covers the prefix and leaves room for the
    // suffixes of role names.
    if (scope.isEmpty() || !(scope.front() >= QLatin1Char('a') && scope.front() <= QLatin1Char('z')))
        scope.prepend(QStringLiteral("erp_"));
    return scope.left(40);
}

// Computes the SCRAM verifier on this side, so the statement that sets the password carries the
// verifier and not the password itself. Naming the method spares libpq from asking the server for
// its default.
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

// Answers whether the database keeps its passwords in logins per user, installing these when
// possible. False means the install function is absent or the login may not create roles, and
// setAdminPassword() then writes to the tables.
bool ServerLink::convertToOwnLogins(db::Connection& target, const QString& database)
{
    if (scalarText(target, QStringLiteral("select (to_regproc('erp_rights_install') is not null)::text")) != QLatin1String("true"))
        return false;
    // A stored prefix shows that the installation was done before, so a repeated call does not run
    // it again.
    if (!scalarText(target, QStringLiteral("select trim(prefix) from sysrole")).isEmpty())
        return true;
    // A superuser may create roles even without the separate right, so either one is enough.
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

// Sets both passwords through the database's own functions. For the scope erp_2024 the verifiers
// are made for erp_2024_admin and erp_2024:sysadmin.
void ServerLink::setLoginPasswords(db::Connection& target, const QString& password)
{
    // Read back from the table and not derived from the name again, since a database set up
    // earlier may carry a scope that its present name would not give.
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
