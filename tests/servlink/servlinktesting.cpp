/*
 * Supplies the server tests with throwaway databases, script files, dumps and a minimal set of
 * system tables. ScratchDatabase only names a database and drops it; creating it is left to the
 * code under test. Its queries go through serverQuery, which opens a new connection for each call,
 * so they see committed data only and leave no session open.
 */
#include "servlinktesting.h"

#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <libpq-fe.h>

#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace servlinktest {

namespace {

// Returns the first column of the first row. A command without rows, an empty result and a null
// all give an empty string; a failed connection or statement throws.
std::string serverQuery(const std::string& dbname, const std::string& sql)
{
    // names with quotes and backslashes: the database name goes as a value of its own
    const char* keys[] = {"dbname", "connect_timeout", nullptr};
    const char* values[] = {dbname.c_str(), "10", nullptr};
    // The final 0 turns off expansion of dbname. Otherwise libpq would read a name containing "="
    // as a whole connection string.
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdbParams(keys, values, 0), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(conn.get()));
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(conn.get(), sql.c_str()), &PQclear);
    const auto status = PQresultStatus(r.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw std::runtime_error(PQerrorMessage(conn.get()));
    if (status != PGRES_TUPLES_OK || PQntuples(r.get()) == 0 || PQgetisnull(r.get(), 0, 0))
        return {};
    return PQgetvalue(r.get(), 0, 0);
}

std::string literal(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return ("'" + t + "'").toStdString();
}

} // namespace

// Joins host and port with a comma, so host db and port 5433 give "db,5433".
QString serverName()
{
    // the server of the test support: PGHOST (else the local socket folder) and PGPORT
    const QByteArray host = qgetenv("PGHOST");
    const QByteArray port = qgetenv("PGPORT");
    QString name = host.isEmpty() ? QStringLiteral("/var/run/postgresql") : QString::fromLocal8Bit(host);
    if (!port.isEmpty())
        name += QLatin1Char(',') + QString::fromLocal8Bit(port);
    return name;
}

ScratchDatabase::ScratchDatabase(const char* tag)
    : m_name(QStringLiteral("erp_sl_%1_%2").arg(::getpid()).arg(QString::fromLatin1(tag)))
{
    // a database under this process's number is what an earlier process of that number left
    drop();
}

// Nothing is dropped beforehand, but the destructor still drops whatever database bears this name.
ScratchDatabase::ScratchDatabase(Exact, const QString& name)
    : m_name(name)
{
}

ScratchDatabase::~ScratchDatabase()
{
    drop();
}

// Runs in the destructor, so no exception may escape. The two steps have separate try blocks so
// that a failure to remove the logins doesn't prevent the drop.
void ScratchDatabase::drop() const
{
    try {
        // the logins of a converted database belong to the server: they go first
        if (exists())
            serverQuery(m_name.toStdString(), "do $$ begin if to_regproc('erp_rights_uninstall') is not null then "
                                              "perform erp_rights_uninstall(); end if; end $$");
    } catch (const std::exception&) {
    }
    try {
        QString ident = m_name;
        ident.replace(QLatin1Char('"'), QLatin1String("\"\""));
        // The drop runs from another database because PostgreSQL can't drop the one in use; force
        // ends sessions still connected to it.
        serverQuery("postgres", ("drop database if exists \"" + ident + "\" with (force)").toStdString());
    } catch (const std::exception&) {
    }
}

bool ScratchDatabase::exists() const
{
    return serverQuery("postgres", "select count(*) from pg_database where datname = " + literal(m_name)) == "1";
}

std::string ScratchDatabase::scalar(const std::string& sql) const
{
    return serverQuery(m_name.toStdString(), sql);
}

QByteArray repositoryWithoutUsers()
{
    return "create table sysmenu (name text primary key);\n"
           "insert into sysmenu values ('m1');\n"
           "create table form (name text);\n"
           "create table sql (id int primary key, sql text);\n"
           "create table sysfont (id int);\n";
}

// Ends with a line break, so tests can append SQL and work out its line numbers.
QByteArray repository()
{
    return repositoryWithoutUsers()
        + "create table sysinf (version text, admin text);\n"
          "insert into sysinf values ('1', 'x');\n"
          "create table zquser (usercode text primary key, usermask text);\n";
}

QByteArray dump(const QString& database, const char* format)
{
    QProcess pgDump;
    pgDump.start(QStringLiteral("pg_dump"),
                 {QString::fromLatin1(format),
                  QStringLiteral("--dbname=") + QString::fromStdString(support::serverConninfo(database.toStdString()))});
    // A pg_dump that fails to start also makes waitForFinished return false.
    if (!pgDump.waitForFinished(60000) || pgDump.exitCode() != 0)
        throw std::runtime_error("pg_dump failed: " + pgDump.readAllStandardError().toStdString());
    return pgDump.readAllStandardOutput();
}

// Replaces an existing file and writes the bytes unchanged, so archives and byte order marks
// survive.
QString Scripts::write(const char* name, const QByteArray& text)
{
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + file.fileName().toStdString());
    file.write(text);
    return file.fileName();
}

QString Scripts::path(const char* name) const
{
    return QDir(m_dir.path()).filePath(QString::fromUtf8(name));
}

} // namespace servlinktest
