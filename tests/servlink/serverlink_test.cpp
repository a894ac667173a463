#include "serverlink.h"

#include "servlinktesting.h"

#include "connectionstring.h"
#include "error.h"

#include <QDir>
#include <QFile>

#include <libpq-fe.h>

#include <gtest/gtest.h>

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

class ServlinkAttach : public ::testing::Test {
protected:
    void SetUp() override { m_link.connectTo(serverName(), QString(), QString()); }

    servlink::ServerLink m_link;
    Scripts m_scripts;
};

TEST_F(ServlinkAttach, CreatesTheDatabaseAndRunsBothScriptsIntoIt)
{
    ScratchDatabase target("both");
    const QString data = m_scripts.write("schema.sql", "create table part (code text primary key, qty int);\n"
                                                       "insert into part values ('A1', 1);\n");
    const QString demo = m_scripts.write("demo.sql", "\xEF\xBB\xBFinsert into part values ('B2', 2);");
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
    const QString data = m_scripts.write("schema.sql", "create table part (code text); insert into part values ('A1');");
    m_link.attach(target.name(), data);

    try {
        m_link.attach(target.name(), data);
        FAIL() << "the second attach went through";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("already exists"))) << error.what();
    }
    EXPECT_EQ(target.scalar("select count(*) from part"), "1");
}

TEST_F(ServlinkAttach, TheNameIsAnIdentifierExactlyAsTyped)
{
    ScratchDatabase target("Odd\"; drop database postgres; --");
    const QString data = m_scripts.write("schema.sql", "create table t (a int);");
    m_link.attach(target.name(), data);
    EXPECT_TRUE(target.exists());
    EXPECT_EQ(target.scalar("select current_database()"), target.name().toStdString());
}

struct BrokenCase {
    const char* what;
    const char* dataFile; // a name under the test's scripts, or "" for an empty box
    const char* extraFile;
    const char* named;    // in the message
};

TEST_F(ServlinkAttach, AFailedAttachLeavesNoDatabaseBehind)
{
    m_scripts.write("good.sql", "create table t (a int);");
    m_scripts.write("bad.sql", "create table t (a int);\ncreate tabel oops (b int);");
    const BrokenCase cases[] = {
        {"empty data file box", "", "", "\"\""},
        {"missing data file", "missing.sql", "", "missing.sql"},
        {"missing second file", "good.sql", "missing.sql", "missing.sql"},
        {"data script fails", "bad.sql", "", "bad.sql"},
        {"second script fails", "good.sql", "bad.sql", "bad.sql"},
    };
    ScratchDatabase target("broken");
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = [this](const char* name) { return *name ? m_scripts.path(name) : QString(); };
        try {
            m_link.attach(target.name(), file(c.dataFile), file(c.extraFile));
            ADD_FAILURE() << "the attach went through";
        } catch (const db::Error& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.named))) << error.what();
        }
        EXPECT_FALSE(target.exists());
    }
    // the server is as it was: the same name attaches now
    m_link.attach(target.name(), m_scripts.path("good.sql"));
    EXPECT_TRUE(target.exists());
}

TEST_F(ServlinkAttach, TheScriptErrorCarriesTheServersMessage)
{
    ScratchDatabase target("syntax");
    const QString bad = m_scripts.write("bad.sql", "create tabel oops (b int);");
    try {
        m_link.attach(target.name(), bad);
        FAIL() << "the attach went through";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("syntax error"))) << error.what();
        EXPECT_EQ(error.sqlState(), QStringLiteral("42601"));
    }
}

TEST_F(ServlinkAttach, TheInstallationScriptsMakeAWorkingDatabase)
{
    QDir dir(QStringLiteral(ERP_DATABASE_DIR));
    QByteArray schema;
    QByteArray demo;
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        (name.contains(QStringLiteral("demo")) ? demo : schema) += file.readAll() + "\n";
    }
    ASSERT_FALSE(demo.isEmpty());
    ScratchDatabase target("install");
    m_link.attach(target.name(), m_scripts.write("erp.sql", schema), m_scripts.write("demo.sql", demo));
    EXPECT_FALSE(target.scalar("select version from sysinf").empty());
    EXPECT_NE(target.scalar("select count(*) from zquser"), "0");
}

TEST(ServlinkConnect, AWrongPasswordFailsWithTheServersMessage)
{
    // over TCP, where the server asks for a password
    const QByteArray port = qgetenv("PGPORT");
    const QString server = QStringLiteral("localhost,") + (port.isEmpty() ? QStringLiteral("5432") : QString::fromLatin1(port));
    servlink::ServerLink link;
    try {
        link.connectTo(server, QStringLiteral("root"), QStringLiteral("wrong;User ID=postgres"));
        FAIL() << "connected with a wrong password";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("password authentication failed for user \"root\"")))
            << error.what();
    }
    EXPECT_FALSE(link.isConnected());
    EXPECT_THROW(link.attach(QStringLiteral("erp_sl_never"), QStringLiteral("/dev/null")), db::Error);
}

} // namespace
