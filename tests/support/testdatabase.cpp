/*
 * Gives each test a database of its own on the test server. The installation scripts run once into
 * a template named after their hash, and a TestDatabase is then a quick copy of it, or a bare
 * database for the kind Empty. connect() and run() turn libpq errors into exceptions, and the
 * smart pointers free connections and results on the way out. exec() and scalar() open a new
 * connection on each call, so session settings and open transactions do not carry over from one
 * call to the next.
 */
#include "testdatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libpq-fe.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

namespace support {

namespace {

using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Conn connect(const std::string& dbname)
{
    Conn conn(PQconnectdb(serverConninfo(dbname).c_str()), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error("test server: " + std::string(PQerrorMessage(conn.get())));
    // Swallows notices, such as those of "drop database if exists" for a missing database, which
    // would otherwise go to stderr.
    PQsetNoticeProcessor(conn.get(), [](void*, const char*) {}, nullptr);
    return conn;
}

// PQexec takes several statements in one string, stops at the first that fails and returns the
// last result, which is how a whole script file can be run. sqlstate is written on failure alone,
// and is empty if the error carries no code, as with a lost connection.
Result run(PGconn* conn, const std::string& sql, std::string* sqlstate = nullptr)
{
    Result result(PQexec(conn, sql.c_str()), &PQclear);
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
        if (sqlstate)
            *sqlstate = state ? state : "";
        throw std::runtime_error(PQerrorMessage(conn));
    }
    return result;
}

struct ScriptSet {
    QStringList files;
    std::string hash;
};

// The files are sorted by name, which is also the order they are run in. Names and contents both
// go into the hash, so editing, adding or renaming a script leads to a new template. The first 16
// hex digits are kept.
ScriptSet installationScripts()
{
    ScriptSet set;
    QDir dir(QStringLiteral(ERP_DATABASE_DIR));
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + file.fileName().toStdString());
        set.files << file.fileName();
        hash.addData(name.toUtf8());
        hash.addData(file.readAll());
    }
    set.hash = hash.result().toHex().left(16).toStdString();
    return set;
}

// Builds erp_tpl_<hash of database/> once; concurrent test processes wait on an advisory lock.
const std::string& templateName()
{
    // The static makes the check run once per process; if it throws, the next call tries again.
    static const std::string name = [] {
        const ScriptSet scripts = installationScripts();
        const std::string tpl = "erp_tpl_" + scripts.hash;
        Conn admin = connect("postgres");
        // The lock belongs to this session, so admin has to stay open until the unlock. A process
        // that waited here finds the finished template in the query below and skips the build.
        run(admin.get(), "select pg_advisory_lock(7270011)");
        try {
            Result found = run(admin.get(), "select 1 from pg_database where datname = '" + tpl + "'");
            if (PQntuples(found.get()) == 0) {
                // Removes a half-built database of a run that ended in the middle.
                run(admin.get(), "drop database if exists erp_tpl_build with (force)");
                run(admin.get(), "create database erp_tpl_build template template0 encoding 'UTF8'");
                try {
                    // The connection closes at the end of this block, before the rename below,
                    // which PostgreSQL refuses while someone is connected to the database.
                    Conn build = connect("erp_tpl_build");
                    run(build.get(), "create extension if not exists citext");
                    for (const QString& path : scripts.files) {
                        QFile file(path);
                        file.open(QIODevice::ReadOnly);
                        try {
                            run(build.get(), file.readAll().toStdString());
                        } catch (const std::exception& e) {
                            throw std::runtime_error(QFileInfo(path).fileName().toStdString() + ": " + e.what());
                        }
                    }
                } catch (...) {
                    run(admin.get(), "drop database if exists erp_tpl_build with (force)");
                    throw;
                }
                // The final name is given after the last script has run, so a template found under
                // it is complete.
                run(admin.get(), "alter database erp_tpl_build rename to " + tpl);
                // several checkouts may test side by side on one server: the newest few stay
                Result old = run(admin.get(), "select datname from pg_database where datname like 'erp\\_tpl\\_%' "
                                              "and datname <> '" + tpl + "' order by oid desc offset 11");
                // The query skips the eleven newest others: with 15 of them, the 4 oldest are
                // dropped. The backslashes make the underscores in the pattern literal.
                for (int i = 0; i < PQntuples(old.get()); ++i) {
                    try {
                        run(admin.get(), "drop database if exists " + std::string(PQgetvalue(old.get(), i, 0)));
                    } catch (const std::exception&) {
                        // in use by another run: it goes the next time
                    }
                }
            }
        } catch (...) {
            run(admin.get(), "select pg_advisory_unlock(7270011)");
            throw;
        }
        run(admin.get(), "select pg_advisory_unlock(7270011)");
        return tpl;
    }();
    return name;
}

// A variable that is set but empty counts as not set.
std::string envOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

} // namespace

std::string serverConninfo(const std::string& dbname)
{
    return "dbname='" + dbname + "' connect_timeout=10";
}

TestDatabase::TestDatabase(Kind kind)
{
    // Process id and counter give names such as erp_t_4711_1 and erp_t_4711_2, distinct between
    // running processes and, the counter being atomic, between threads.
    static std::atomic<int> counter{0};
    m_name = "erp_t_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    Conn admin = connect("postgres");
    run(admin.get(), "drop database if exists " + m_name + " with (force)");
    if (kind == Empty) {
        run(admin.get(), "create database " + m_name + " template template0 encoding 'UTF8'");
        exec("create extension if not exists citext");
        return;
    }
    const std::string& tpl = templateName();
    // Tries again every 50 ms for about 10 seconds (201 waits) while the template is in use; other
    // errors are passed on at once.
    for (int attempt = 0;; ++attempt) {
        std::string state;
        try {
            run(admin.get(), "create database " + m_name + " template " + tpl, &state);
            return;
        } catch (const std::exception&) {
            // 55006: another process is copying the template at this moment
            if (state != "55006" || attempt > 200)
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

TestDatabase::~TestDatabase()
{
    // An exception must not leave a destructor, as it would end the test program.
    try {
        Conn admin = connect("postgres");
        run(admin.get(), "drop database if exists " + m_name + " with (force)");
    } catch (const std::exception&) {
        // a database left behind is dropped by the next run with the same name
    }
}

std::string TestDatabase::conninfo() const
{
    return serverConninfo(m_name);
}

std::string TestDatabase::adoConnectionString() const
{
    std::string source = envOr("PGHOST", "/var/run/postgresql");
    const std::string port = envOr("PGPORT", "");
    // The port follows the host after a comma, as in "localhost,5432"; without PGPORT the host
    // stands alone.
    if (!port.empty())
        source += "," + port;
    return "Provider=PostgreSQL;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=" + m_name
        + ";Data Source=" + source;
}

void TestDatabase::exec(const std::string& sql) const
{
    Conn conn = connect(m_name);
    run(conn.get(), sql);
}

std::string TestDatabase::scalar(const std::string& sql) const
{
    Conn conn = connect(m_name);
    Result result = run(conn.get(), sql);
    // No row, no column and a null value all give an empty string, so a caller can't tell them
    // from an empty text.
    if (PQntuples(result.get()) == 0 || PQnfields(result.get()) == 0 || PQgetisnull(result.get(), 0, 0))
        return {};
    return PQgetvalue(result.get(), 0, 0);
}

// Watches from a thread and connection of its own, so the caller can meanwhile block in pg_sleep.
// It looks every 10 ms, up to 2000 times or about 20 seconds, and gives false if no sleeping
// session turned up in this database. The connection string is copied into the lambda, so the
// thread does not use the object. The future has to be kept: its destructor waits for the thread.
std::future<bool> TestDatabase::terminateSleepingSession() const
{
    return std::async(std::launch::async, [conninfo = conninfo()] {
        PGconn* watcher = PQconnectdb(conninfo.c_str());
        bool done = false;
        for (int i = 0; i < 2000 && !done; ++i) {
            PGresult* r = PQexec(watcher, "select pg_terminate_backend(pid) from pg_stat_activity "
                                          "where datname = current_database() and wait_event = 'PgSleep'");
            done = PQntuples(r) > 0;
            PQclear(r);
            if (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        PQfinish(watcher);
        return done;
    });
}

} // namespace support
