/*
 * Exercises servlink::ServerLink against a running PostgreSQL server, together with the helpers
 * that build connection strings and tell file kinds apart. A typical test writes SQL or an archive
 * into a scratch folder, has attach create a database from it, and then inspects the result over a
 * separate connection through ScratchDatabase. A refused or failed attach has to throw db::Error
 * with a recognisable message and leave no new database behind, while a cancelled one says so in
 * its result. The fixtures connect the link before the test body runs, and ScratchDatabase objects
 * drop their databases when they go out of scope.
 */
#include "serverlink.h"

#include "servlinktesting.h"

#include "connectionstring.h"
#include "error.h"
#include "passwordhash.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <unistd.h>

namespace {

using servlinktest::ScratchDatabase;
using servlinktest::Scripts;
using servlinktest::serverName;

TEST(ServlinkConnectionString, TypedTextStaysTheValueOfItsOwnKey)
{
    const QString hostile[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("x;Initial Catalog=erp;Provider=SQLOLEDB.1"),
        QStringLiteral("p\"w'd;"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("  blanks  "),
        QStringLiteral("a==b"),
    };
    // The same value serves as server, user and password at once. Text such as "x;Initial
    // Catalog=erp;Provider=SQLOLEDB.1" would add or override keys if it were written without
    // quoting, so the complete key list is compared as well as the values. A null QString compares
    // equal to an empty value read back.
    for (const QString& value : hostile) {
        SCOPED_TRACE(value.toStdString());
        const QString text = servlink::connectionString(value, value, value);
        const db::ConnectionString parsed = db::ConnectionString::parse(text);
        QStringList keys;
        for (const auto& item : parsed.items())
            keys << item.first;
        EXPECT_EQ(keys, (QStringList{"Provider", "Password", "Persist Security Info", "User ID",
                                     "Initial Catalog", "Data Source"}));
        EXPECT_EQ(parsed.value("Provider"), QStringLiteral("PostgreSQL"));
        EXPECT_EQ(parsed.value("Password"), value);
        EXPECT_EQ(parsed.value("User ID"), value);
        EXPECT_EQ(parsed.value("Data Source"), value);
        EXPECT_EQ(parsed.value("Initial Catalog"), QStringLiteral("postgres"));
    }
}

// Gives each test a link connected with neither user name nor password, so the server must admit
// the default login without them. Databases declared in a test body are dropped while the link
// still exists.
class ServlinkAttach : public ::testing::Test {
protected:
    void SetUp() override { m_link.connectTo(serverName(), QString(), QString()); }

    servlink::ServerLink m_link;
    Scripts m_scripts;
};

TEST_F(ServlinkAttach, CreatesTheDatabaseAndRunsBothScriptsIntoIt)
{
    // This only fixes a name and clears leftovers under it; attach is what creates the database.
    ScratchDatabase target("both");
    const QString data = m_scripts.write("schema.sql", servlinktest::repository() +
                                                       "create table part (code text primary key, qty int);\n"
                                                       "insert into part values ('A1', 1);\n");
    // The file opens with a UTF-8 byte order mark. Row B2 below shows that its first statement
    // still runs, which it would not if the mark reached the server as part of the SQL.
    const QString demo = m_scripts.write("demo.sql", "\xEF\xBB\xBFinsert into part values ('B2', 2);");
    // The process id of the server backend identifies the session: the same number after the
    // second connectTo means that no new connection was opened.
    const int backend = PQbackendPID(m_link.connection().rawHandle());

    m_link.attach(target.name(), data, demo);
    EXPECT_EQ(target.scalar("select string_agg(code || '=' || qty, ',' order by code) from part"), "A1=1,B2=2");

    // the maintenance connection stays open and is kept for the next attach
    ScratchDatabase second("second");
    m_link.connectTo(serverName(), QString(), QString());
    m_link.attach(second.name(), data);
    EXPECT_EQ(PQbackendPID(m_link.connection().rawHandle()), backend);
    EXPECT_EQ(second.scalar("select count(*) from part"), "1");
}

TEST_F(ServlinkAttach, ANameInUseFailsWithTheServersMessageAndKeepsTheDatabase)
{
    ScratchDatabase target("twice");
    const QString data = m_scripts.write("schema.sql", servlinktest::repository() + "create table part (code text); insert into part values ('A1');");
    m_link.attach(target.name(), data);

    // FAIL returns from the test body at once, whereas the loops over cases further down use
    // ADD_FAILURE so that the remaining cases still run.
    try {
        m_link.attach(target.name(), data);
        FAIL() << "the second attach went through";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("already exists"))) << error.what();
    }
    // One row means that the failed attach neither dropped the earlier database nor ran the insert
    // a second time.
    EXPECT_EQ(target.scalar("select count(*) from part"), "1");
}

TEST_F(ServlinkAttach, TheNameIsAnIdentifierExactlyAsTyped)
{
    const QString data = m_scripts.write("schema.sql", servlinktest::repository() + "create table t (a int);");
    // The first name would end a quoted identifier and start a statement of its own; the second
    // would redirect the connection if it were pasted into a libpq connection string. The name
    // therefore has to survive both the creation and the later connection, which
    // current_database() confirms.
    for (const char* tag : {"Odd\"; drop database postgres; --", "it's a \\ b = c host=elsewhere"}) {
        SCOPED_TRACE(tag);
        ScratchDatabase target(tag);
        m_link.attach(target.name(), data);
        EXPECT_TRUE(target.exists());
        EXPECT_EQ(target.scalar("select current_database()"), target.name().toStdString());
        EXPECT_EQ(target.scalar("select count(*) from t"), "0") << "the script ran into that database";
    }
}

TEST(ServlinkConninfo, EachValueStaysOneValue)
{
    const QList<QPair<QString, QString>> values{
        {QStringLiteral("host"), QStringLiteral("/var/run/postgresql")},
        {QStringLiteral("dbname"), QStringLiteral("it's a \\ b = c host=evil")},
        {QStringLiteral("user"), QStringLiteral("' password='x")},
        {QStringLiteral("application_name"), QString()},
    };
    const QByteArray text = servlink::quotedConninfo(values).toUtf8();
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(text.constData(), &error);
    ASSERT_NE(options, nullptr) << (error ? error : "");
    QMap<QString, QString> parsed;
    // PQconninfoParse lists the keywords libpq knows and leaves val null for those the text
    // doesn't set, so only the given ones are collected. An empty application_name still counts as
    // set.
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val)
            parsed.insert(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val));
    PQconninfoFree(options);
    // The size is checked too, because value() returns an empty string for a missing key and that
    // would pass for the empty application_name.
    EXPECT_EQ(parsed.size(), values.size());
    for (const auto& [key, value] : values)
        EXPECT_EQ(parsed.value(key), value) << key.toStdString();
}

// One attach that has to fail, with a text its error must contain. For the empty box that text is
// a pair of quotes around nothing.
struct BrokenCase {
    const char* what;
    const char* dataFile; // a name under the test's scripts, or "" for an empty box
    const char* extraFile;
    const char* named;    // in the message
};

TEST_F(ServlinkAttach, AFailedAttachLeavesNoDatabaseBehind)
{
    m_scripts.write("good.sql", servlinktest::repository() + "create table t (a int);");
    // The first statement is valid and the second is not, so the script fails after it has begun
    // to run.
    m_scripts.write("bad.sql", "create table t (a int);\ncreate tabel oops (b int);");
    const BrokenCase cases[] = {
        {"empty data file box", "", "", "\"\""},
        {"missing data file", "missing.sql", "", "missing.sql"},
        {"missing second file", "good.sql", "missing.sql", "missing.sql"},
        {"data script fails", "bad.sql", "", "bad.sql"},
        {"second script fails", "good.sql", "bad.sql", "bad.sql"},
        {"damaged archive", "cut.dump", "", "cut.dump"},
    };
    // a custom archive cut off after its header
    QByteArray archive;
    {
        ScratchDatabase source("cutsource");
        m_link.attach(source.name(), m_scripts.path("good.sql"));
        // The bytes outlive the source database, which is dropped at the end of this block. Half
        // of them make the damaged file; all of them are used later for the missing tool.
        archive = servlinktest::dump(source.name(), "-Fc");
        m_scripts.write("cut.dump", archive.left(archive.size() / 2));
    }
    ScratchDatabase target("broken");
    // The cases share one name, so a database left behind by one of them would also make the next
    // attach fail, with the wrong message.
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty name becomes a null QString, like a box left blank, instead of the path of the
        // script folder.
        const auto file = [this](const char* name) { return *name ? m_scripts.path(name) : QString(); };
        try {
            m_link.attach(target.name(), file(c.dataFile), file(c.extraFile));
            ADD_FAILURE() << "the attach went through";
        } catch (const db::Error& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.named))) << error.what();
        }
        EXPECT_FALSE(target.exists());
    }
    // a client tool that is not there
    qputenv("ERP_PG_BINDIR", m_scripts.path("nowhere").toUtf8());
    // The archive is complete here, so the missing tool is the only reason to fail. EXPECT_THROW
    // lets the test go on after a failure, so the variable is still removed and later attaches in
    // this process find their tools again.
    EXPECT_THROW(m_link.attach(target.name(), m_scripts.write("good.dump", archive)), db::Error);
    qunsetenv("ERP_PG_BINDIR");
    EXPECT_FALSE(target.exists());

    // the server is as it was: the same name attaches now
    m_link.attach(target.name(), m_scripts.path("good.sql"));
    EXPECT_TRUE(target.exists());
}

struct CommandCase {
    const char* what;
    QByteArray script;
    int line; // named in the refusal
};

TEST_F(ServlinkAttach, NoPsqlCommandInAFileRunsAndNothingOutsideTheNewDatabaseIsTouched)
{
    ScratchDatabase precious("precious");
    m_link.attach(precious.name(), m_scripts.write("precious.sql", servlinktest::repository()
                                                                       + "create table precious (a int); insert into precious values (1);"));
    // The commands in the cases would create this file if they ran, so its absence shows that none
    // of them did.
    const QByteArray marker = m_scripts.path("marker").toUtf8();
    const QByteArray head = servlinktest::repository();
    const int after = int(head.count('\n'));
    // The last case depends on the setting made just before it. With standard_conforming_strings
    // off, the backslash escapes the next quote, so 'x\' , ' is a single string and the \! after
    // it stands outside any quotes. Read with the default setting, the same \! would lie inside a
    // second string and look harmless.
    const CommandCase cases[] = {
        {"shell command", head + "\\! touch " + marker + "\n", after + 1},
        {"another database", head + "\\connect " + precious.name().toUtf8() + "\ndrop table precious;\n", after + 1},
        {"after a statement on its line", head + "select 1; \\! touch " + marker + "\n", after + 1},
        {"inside a statement", head + "select 1\n  \\gexec\n", after + 2},
        {"a file read in", head + "\\i " + marker + "\n", after + 1},
        {"the end of data outside a COPY", head + "\\.\n", after + 1},
        {"after strings of the old escapes", head + "set standard_conforming_strings = off;\n"
                                                    "select 'x\\' , '\\! touch " + marker + "';\n", after + 2},
    };
    ScratchDatabase target("commands");
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = m_scripts.write("commands.sql", c.script);
        try {
            m_link.attach(target.name(), file);
            ADD_FAILURE() << "the attach went through";
        } catch (const db::Error& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("\"%1\" 第 %2 行: 含有 psql 命令 \"\\").arg(file).arg(c.line)))
                << error.what();
        }
        EXPECT_FALSE(target.exists()) << "refused before anything was created";
        EXPECT_FALSE(QFile::exists(QString::fromUtf8(marker)));
    }
    EXPECT_EQ(precious.scalar("select count(*) from precious"), "1");

    // a backslash in quoted text, a dollar-quoted body, a comment or COPY data is no command
    const QString quoted = m_scripts.write("quoted.sql", head +
        "create table t (a text);\n"
        "insert into t values ('a\\b'), (E'c\\'\\\\! d'), ($x$ \\! touch $x$);\n"
        "/* \\! touch x /* nested */ ; */ -- \\! touch y\n"
        "create function f() returns text language plpgsql as $$ begin return '\\!;'; end $$;\n"
        "copy t (a) from stdin;\n"
        "e\\\\f\n"
        "\\! g\n"
        "\\.\n"
        "insert into t values (f());\n"
        "create function g() returns int language sql\n"
        "begin atomic\n  select 1;\n  select case when true then 2 end;\nend;\n");
    m_link.attach(target.name(), quoted);
    // The rows are joined in sorted order. COPY turns a doubled backslash into one, giving e\f,
    // and drops the backslash before an ordinary character, so the line "\! g" is stored as "! g".
    // The row \!; comes from f(), inserted after the \. line, which shows that reading returned
    // from COPY data to SQL.
    EXPECT_EQ(target.scalar("select string_agg(a, '|' order by a) from t"), " \\! touch |! g|\\!;|a\\b|c'\\! d|e\\f");
    // The semicolons inside the body must not split it, and the end of the CASE must not be taken
    // for the end of the body. The last select supplies the 2.
    EXPECT_EQ(target.scalar("select g()"), "2") << "a SQL-standard body is one statement";
}

// An input text with a fragment of the error it must lead to. It serves both for files that attach
// refuses and for databases in which setting the password fails.
struct RefusedCase {
    const char* what;
    QByteArray text;
    const char* named; // part of the refusal
};

TEST_F(ServlinkAttach, OnlyACompleteDatabaseOfThisSystemIsAttached)
{
    ScratchDatabase source("complete");
    // The 3000 users make the COPY block long enough to be cut in the middle below.
    m_link.attach(source.name(), m_scripts.write("source.sql", servlinktest::repository()
        + "insert into zquser select 'u' || n from generate_series(1, 3000) n;\n"));
    const QByteArray dump = servlinktest::dump(source.name(), "-Fp");
    const QList<QByteArray> lines = dump.split('\n');
    // Rebuilds the first n lines, that is indexes 0 to n - 1. With copyAt + 1000 the result ends
    // after the COPY line and 999 rows, without the \. that closes the data.
    const auto firstLines = [&](qsizetype n) { return lines.mid(0, n).join('\n') + '\n'; };
    const qsizetype copyAt = std::find_if(lines.begin(), lines.end(),
                                          [](const QByteArray& l) { return l.startsWith("COPY public.zquser"); })
        - lines.begin();
    ASSERT_GT(copyAt, 0);
    const qsizetype closing = lines.indexOf("-- PostgreSQL database dump complete");
    // This also covers a dump without the COPY line: copyAt would then equal the number of lines,
    // and no index could be greater. A closing line that is not found gives -1 and fails as well.
    ASSERT_GT(closing, copyAt);

    // The PNG header is given with its length of 16 because it contains zero bytes, at which a
    // plain C string would end. Cutting at closing - 1 leaves the SQL statements whole, so only
    // the absent closing line can reveal that cut.
    const RefusedCase cases[] = {
        {"empty file", "", "沒有任何 SQL 語句"},
        {"comments only", "-- nothing\n/* at all */\n", "沒有任何 SQL 語句"},
        {"not text", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "不是 UTF-8 文本"},
        {"dump cut before its data", firstLines(copyAt - 2), "pg_dump 文件不完整"},
        {"dump cut in its data", firstLines(copyAt + 1000), "COPY 的數據沒有結尾"},
        {"dump without its closing line", firstLines(closing - 1), "pg_dump 文件不完整"},
        {"dump cut in a quoted text", dump.left(dump.indexOf("CREATE TABLE public.zquser")) + "select 'abc", "沒有結尾"},
        {"a database of another system", "create table part (a int);", "不是本系統的數據庫: 缺少資料表 sysinf, zquser, sysmenu, form, sql, sysfont"},
        {"no version", servlinktest::repositoryWithoutUsers() + "create table sysinf (version text, admin text);"
                       "create table zquser (usercode text);", "SysInf 沒有版本"},
    };
    ScratchDatabase target("partial");
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            m_link.attach(target.name(), m_scripts.write("partial.sql", c.text));
            ADD_FAILURE() << "the attach went through";
        } catch (const db::Error& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.named))) << error.what();
        }
        EXPECT_FALSE(target.exists());
    }

    // the whole dump attaches, its own \restrict lines dropped
    ASSERT_TRUE(dump.contains("\n\\restrict "));
    // Lines starting with \restrict are psql commands too, yet here they must not lead to the
    // refusal tested above. The count equals the 3000 users generated in the source.
    m_link.attach(target.name(), m_scripts.write("whole.sql", dump));
    EXPECT_EQ(target.scalar("select count(*) from zquser"), "3000");
}

TEST_F(ServlinkAttach, TheAdministratorsPasswordIsReportedSetOnlyWhereTheRowsAre)
{
    // a database without the rights layer: the hashes are stored in its rows
    const RefusedCase cases[] = {
        {"no user admin", servlinktest::repository() + "insert into zquser values ('amy', null);", "沒有用戶 admin"},
        {"no administrator check", servlinktest::repository() + "insert into zquser values ('admin', null);",
         "SysInf 沒有記錄"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDatabase target("admin");
        // The attach has to succeed first, and it refuses a database without a version, so the
        // second case can remove its SysInf row only afterwards.
        m_link.attach(target.name(), m_scripts.write("erp.sql", c.text));
        if (std::string(c.what) == "no administrator check")
            target.scalar("delete from sysinf returning 1");
        try {
            m_link.setAdminPassword(target.name(), QStringLiteral("Secret9"));
            ADD_FAILURE() << "reported set";
        } catch (const db::Error& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.named))) << error.what();
        }
        // In the second case the user admin does exist, so a hash written there before the missing
        // SysInf row was noticed would show up in this count.
        EXPECT_EQ(target.scalar("select count(*) from zquser where usermask is not null"), "0")
            << "nothing is set in part";
    }
}

TEST_F(ServlinkAttach, TheScriptErrorNamesTheFileTheLineAndTheServersMessage)
{
    ScratchDatabase target("syntax");
    // Blank lines and comments count: the misspelt statement is the fourth line of the file, and
    // the message must say so.
    const QString bad = m_scripts.write("bad.sql", "create table t (a int);\n\n-- a comment\ncreate tabel oops (b int);\n");
    try {
        m_link.attach(target.name(), bad);
        FAIL() << "the attach went through";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("\"") + bad + QStringLiteral("\" 第 4 行: ERROR:")))
            << error.what();
        EXPECT_TRUE(error.message().contains(QStringLiteral("syntax error at or near \"tabel\""))) << error.what();
        EXPECT_FALSE(error.message().contains(QStringLiteral("LOCATION"))) << error.what();
        // 42601 is PostgreSQL's SQLSTATE for a syntax error. It has to arrive as a field of its
        // own, while the LOCATION line of psql's verbose output stays out of the message.
        EXPECT_EQ(error.sqlState(), QStringLiteral("42601"));
    }
    EXPECT_FALSE(target.exists());
}

TEST_F(ServlinkAttach, ProgressCountsTheScriptsBytesAndCancelDropsTheDatabase)
{
    // a script large enough to go through the pipe in many pieces
    QByteArray script = servlinktest::repository() + "create table part (n int);\n";
    // These statements alone come to 648,890 bytes: 28 fixed characters in each of the 20000 lines
    // and 88,890 digits.
    for (int i = 0; i < 20000; ++i)
        script += "insert into part values (" + QByteArray::number(i) + ");\n";
    const QString file = m_scripts.write("big.sql", script);

    ScratchDatabase target("progress");
    QList<qint64> done;
    qint64 total = -1;
    // Returning true lets the attach continue. The callback holds references to locals of this
    // test and stays set on the link until the next setProgress replaces it.
    m_link.setProgress([&](qint64 d, qint64 t, const QString& step) {
        EXPECT_TRUE(step.contains(QStringLiteral("big.sql"))) << step.toStdString();
        done << d;
        total = t;
        return true;
    });
    EXPECT_FALSE(m_link.attach(target.name(), file).cancelled);
    EXPECT_EQ(total, script.size());
    ASSERT_FALSE(done.isEmpty());
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.last(), script.size());
    EXPECT_EQ(target.scalar("select count(*) from part"), "20000");

    ScratchDatabase cancelled("cancelled");
    // Asks to stop once 100000 bytes are reported, well before the end of the script, so the
    // database has to be dropped while it is partly filled.
    m_link.setProgress([](qint64 d, qint64, const QString&) { return d < 100000; });
    EXPECT_TRUE(m_link.attach(cancelled.name(), file).cancelled);
    EXPECT_FALSE(cancelled.exists());
}

struct NameCase {
    std::string typed;
    std::string created; // empty when refused
    const char* message; // part of the refusal
};

TEST_F(ServlinkAttach, TheNameIsTrimmedAndAnOverLongOneIsRefused)
{
    const QString data = m_scripts.write("schema.sql", servlinktest::repository() + "create table t (a int);");
    const std::string tag = "erp_sl_" + std::to_string(::getpid());
    // PostgreSQL limits identifiers to 63 bytes, not characters. With a five-digit process id the
    // third name has 45 characters, but its 12 Chinese ones take three bytes each in UTF-8, which
    // makes 69 bytes.
    const NameCase cases[] = {
        {"  " + tag + "_trim   ", tag + "_trim", ""},
        {tag + "_" + std::string(70, 'x'), "", "太長"},
        // fewer than 63 characters, but more than 63 bytes
        {tag + "_" + std::string(20, 'x') + "資料庫資料庫資料庫資料庫", "", "太長"},
        {"   ", "", "請輸入數據庫名稱"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromStdString(c.typed);
        if (!c.created.empty()) {
            // The object is built with the trimmed name while attach gets the typed one, so
            // exists() is true only if the blanks were removed.
            ScratchDatabase target(servlinktest::exact, QString::fromStdString(c.created));
            m_link.attach(typed, data);
            EXPECT_TRUE(target.exists());
            continue;
        }
        EXPECT_GT(typed.toUtf8().size(), 0);
        try {
            m_link.attach(typed, data);
            ADD_FAILURE() << "the attach went through";
        } catch (const db::Error& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message))) << error.what();
        }
        // The server shortens an over-long identifier with no more than a notice. Had the name
        // been passed on, a database could now exist under its first 63 bytes.
        ScratchDatabase cut(servlinktest::exact, QString::fromUtf8(typed.trimmed().toUtf8().left(63)));
        EXPECT_FALSE(cut.exists()) << "nothing is created under a shortened name";
    }
}

TEST_F(ServlinkAttach, TheInstallationScriptsMakeAWorkingDatabase)
{
    QDir dir(QStringLiteral(ERP_DATABASE_DIR));
    QByteArray schema;
    QByteArray demo;
    // The files are joined in name order, and the added line break keeps the last line of one file
    // apart from the first line of the next. Files with "demo" in their names form the second
    // script.
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        (name.contains(QStringLiteral("demo")) ? demo : schema) += file.readAll() + "\n";
    }
    ASSERT_FALSE(demo.isEmpty());
    ScratchDatabase target("install");
    const servlink::ServerLink::Result result =
        m_link.attach(target.name(), m_scripts.write("erp.sql", schema), m_scripts.write("demo.sql", demo));
    EXPECT_FALSE(target.scalar("select version from sysinf").empty());
    EXPECT_NE(target.scalar("select count(*) from zquser"), "0");

    // the scripts hold no password: the attach says who has none, and admin's can be set
    EXPECT_TRUE(result.hasUsers);
    EXPECT_TRUE(result.usersWithoutPassword.contains(QStringLiteral("admin")));
    // The two counts agree only if the attach lists every user of the fresh database as having no
    // password.
    EXPECT_EQ(result.usersWithoutPassword.size(), std::stoi(target.scalar("select count(*) from zquser")));
    EXPECT_TRUE(result.adminCheckWithoutPassword);
    m_link.setAdminPassword(target.name(), QStringLiteral("Secret9"));
    // on a login that may create roles the database gets a login per user, and the server
    // checks both passwords; no hash stays in the database
    const std::string scope = target.scalar("select trim(prefix) from sysrole");
    ASSERT_FALSE(scope.empty());
    EXPECT_EQ(target.scalar("select count(*) from zquser where usermask is not null"), "0");
    // Tries a real login over TCP, so the refusals expected below need a server that asks for
    // passwords there. The smart pointer calls PQfinish for failed connections too, as libpq
    // requires.
    const auto accepts = [&](const std::string& role, const char* password) {
        const std::string info = "host=127.0.0.1 dbname='" + target.name().toStdString() + "' user='" + role
            + "' password='" + password + "' connect_timeout=10";
        std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(info.c_str()), &PQfinish);
        return PQstatus(conn.get()) == CONNECTION_OK;
    };
    // The user's login keeps the case of the password, so "secret9" is refused. The sysadmin login
    // gets the same password in capitals, and amy's login is unaffected by the change for admin.
    EXPECT_TRUE(accepts(scope + "_admin", "Secret9"));
    EXPECT_FALSE(accepts(scope + "_admin", "secret9"));
    EXPECT_TRUE(accepts(scope + ":sysadmin", "SECRET9"));
    EXPECT_FALSE(accepts(scope + "_amy", "Secret9"));
}

// A database with a table of the system's kinds (a citext column, a function) and data, as
// the archive of an installation would carry it.
class ServlinkRestore : public ServlinkAttach {
protected:
    // The base class must connect the link first, since the source database is made by an attach
    // as well. The user and the SysInf row carry hashes from the start, so a restored copy should
    // report no missing password.
    void SetUp() override
    {
        ServlinkAttach::SetUp();
        m_link.attach(m_source.name(), m_scripts.write("source.sql",
            "create extension if not exists citext;\n"
            "create table part (code citext primary key, qty numeric(12,2), note text);\n"
            "insert into part select 'P' || n, n * 1.5, '說明 ' || n from generate_series(1, 500) n;\n"
            "create function total_qty() returns numeric language sql as $$ select sum(qty) from part $$;\n"
            "create table zquser (usercode text primary key, usermask text);\n"
            "insert into zquser values ('admin', '$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA');\n"
            "create table sysinf (version text, admin text);\n"
            "insert into sysinf values ('9', '$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA');\n"
            + servlinktest::repositoryWithoutUsers()));
    }

    ScratchDatabase m_source{"dumped"};
};

TEST_F(ServlinkRestore, ArchivesAndPlainDumpsRestoreUnderANewName)
{
    const struct {
        const char* format;
        const char* file;
    } cases[] = {{"-Fc", "demo.dump"}, {"-Ft", "demo.tar"}, {"-Fp", "demo.sql"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const QString file = m_scripts.write(c.file, servlinktest::dump(m_source.name(), c.format));
        EXPECT_EQ(servlink::dataKind(file),
                  std::string(c.format) == "-Fp" ? servlink::DataKind::Sql : servlink::DataKind::Archive);
        // The tag contains a dot, so the database name is valid only as a quoted identifier.
        ScratchDatabase target(c.file);
        const servlink::ServerLink::Result result = m_link.attach(target.name(), file);
        // The quantities are n * 1.5 for n from 1 to 500: 125250 * 1.5 = 187875.00. The sum is
        // taken by the restored function, so this checks the function along with the rows.
        EXPECT_EQ(target.scalar("select count(*) || ' ' || total_qty() from part"),
                  "500 187875.00");
        // The stored code is "P7"; the lower-case search finds it only if the column is still
        // citext.
        EXPECT_EQ(target.scalar("select note from part where code = 'p7'"), "說明 7") << "citext and UTF-8 came along";
        EXPECT_TRUE(result.hasUsers);
        EXPECT_TRUE(result.usersWithoutPassword.isEmpty());
        EXPECT_FALSE(result.adminCheckWithoutPassword);
    }
}

TEST_F(ServlinkRestore, AnArchiveUnderANameInUseLeavesThatDatabaseAlone)
{
    const QString file = m_scripts.write("demo.dump", servlinktest::dump(m_source.name(), "-Fc"));
    try {
        // The source is attached over itself, so a failure path that dropped the target would
        // destroy the 500 rows counted below.
        m_link.attach(m_source.name(), file);
        FAIL() << "the attach went through";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("already exists"))) << error.what();
    }
    EXPECT_EQ(m_source.scalar("select count(*) from part"), "500");
}

TEST(ServlinkConnect, AWrongPasswordFailsWithTheServersMessage)
{
    // over TCP, where the server asks for a password
    const QByteArray port = qgetenv("PGPORT");
    const QString server = QStringLiteral("localhost,") + (port.isEmpty() ? QStringLiteral("5432") : QString::fromLatin1(port));
    servlink::ServerLink link;
    try {
        // The password tries to smuggle in a second User ID. The error has to name root, which
        // shows that the text stayed inside the password.
        link.connectTo(server, QStringLiteral("root"), QStringLiteral("wrong;User ID=postgres"));
        FAIL() << "connected with a wrong password";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("password authentication failed for user \"root\"")))
            << error.what();
    }
    EXPECT_FALSE(link.isConnected());
    // A link whose connect failed must refuse to attach with an error of its own kind instead of
    // using a dead connection.
    EXPECT_THROW(link.attach(QStringLiteral("erp_sl_never"), QStringLiteral("/dev/null")), db::Error);
}

} // namespace
