#include <QProcess>
#include <QString>

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

namespace {

// scripts/centralserver, run unattended as an installer would (as root: it works as the
// server's postgres user), on a database and a login of the test's own
class CentralServerScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0 || !qgetenv("PGHOST").isEmpty())
            GTEST_SKIP() << "needs the local server's administrator (run as root)";
        m_database = QStringLiteral("erp_cs_%1").arg(::getpid());
        m_login = QStringLiteral("erp_cs_clerk_%1").arg(::getpid());
        TearDown();
    }
    void TearDown() override
    {
        if (m_database.isEmpty())
            return;
        // the installation's roles belong to the server: they go before the database
        admin(QStringLiteral("select erp_rights_uninstall()"), m_database);
        admin(QStringLiteral("drop database if exists \"%1\" with (force)").arg(m_database));
        admin(QStringLiteral("drop role if exists \"%1\"").arg(m_login));
    }

    // runs SQL as the server's postgres user; the first value
    static QString admin(const QString& sql, const QString& database = QStringLiteral("postgres"))
    {
        QProcess psql;
        psql.start(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                               QStringLiteral("psql"), QStringLiteral("-X"), QStringLiteral("-tAq"),
                                               QStringLiteral("-d"), database, QStringLiteral("-c"), sql});
        psql.waitForFinished(60000);
        return QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
    }

    // the script with its standard input; its exit code, output in *out
    int run(const QByteArray& input, QString* out, const QStringList& extra = {})
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ERP_PWHASH_COST"), QStringLiteral("min"));
        script.setProcessEnvironment(env);
        script.start(QStringLiteral(ERP_SOURCE_TREE "/scripts/centralserver"),
                     QStringList{QStringLiteral("--database"), m_database, QStringLiteral("--login"), m_login} + extra);
        script.write(input);
        script.closeWriteChannel();
        script.waitForFinished(240000);
        *out = QString::fromUtf8(script.readAll());
        return script.exitCode();
    }

    // signs in over TCP with a password, as a clerk's client does; empty when refused
    std::string overTcp(const QString& login, const char* password, const std::string& sql) const
    {
        const QByteArray port = qgetenv("PGPORT").isEmpty() ? QByteArray("5432") : qgetenv("PGPORT");
        const QByteArray db = m_database.toUtf8();
        const QByteArray user = login.toUtf8();
        const char* keys[] = {"host", "port", "dbname", "user", "password", "connect_timeout", nullptr};
        const char* values[] = {"localhost", port.constData(), db.constData(), user.constData(), password, "10", nullptr};
        std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdbParams(keys, values, 0), &PQfinish);
        if (PQstatus(conn.get()) != CONNECTION_OK)
            return {};
        std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(conn.get(), sql.c_str()), &PQclear);
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) == 0)
            return "<" + std::string(PQresultErrorMessage(r.get())) + ">";
        return PQgetvalue(r.get(), 0, 0);
    }

    QString m_database;
    QString m_login;
};

TEST_F(CentralServerScript, PreparesTheDatabaseALoginPerUserAndThePasswords)
{
    QString out;
    // the pre-login role's password, then the users' ones in the order of their codes, then the
    // administrator check's
    ASSERT_EQ(run("Pre-Pw-1\nadmin-pw\namy-pw\nben-pw\nCHECK-PW\n", &out, {QStringLiteral("--no-demo")}), 0)
        << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Pre-Pw-1"))) << "the password is never shown";
    EXPECT_TRUE(out.contains(QStringLiteral("DataBName:     ") + m_database)) << out.toStdString();
    const QString scope = m_database; // the database's name, already in lower case
    const QString preLogin = scope + QStringLiteral(":login");
    EXPECT_TRUE(out.contains(QStringLiteral("Login   Name:  ") + preLogin)) << out.toStdString();

    // stored as SCRAM verifiers; no hash is left in the database
    EXPECT_TRUE(admin(QStringLiteral("select rolpassword from pg_authid where rolname = '%1'").arg(preLogin))
                    .startsWith(QStringLiteral("SCRAM-SHA-256$")));
    EXPECT_EQ(admin(QStringLiteral("select count(*) from zquser where usermask is not null"), m_database), "0");
    // the pre-login role reads what the login dialog needs, and nothing of the firm's business
    const std::string menus = overTcp(preLogin, "Pre-Pw-1", "select count(*) from sysmenu");
    EXPECT_FALSE(menus.empty() || menus == "0" || menus.front() == '<') << menus;
    EXPECT_EQ(overTcp(preLogin, "Pre-Pw-1", "select count(*) from po").front(), '<');
    EXPECT_EQ(overTcp(preLogin, "wrong", "select 1"), "");
    // each clerk with their own password, and the rights of their zquserline rows
    EXPECT_EQ(overTcp(scope + QStringLiteral("_amy"), "amy-pw", "select count(*) from po"), "0")
        << "--no-demo leaves out the demo data";
    EXPECT_EQ(overTcp(scope + QStringLiteral("_amy"), "ben-pw", "select 1"), "");
    EXPECT_EQ(overTcp(scope + QStringLiteral("_ben"), "ben-pw",
                      "select has_table_privilege('so', 'insert')::text || has_table_privilege('po', 'insert')::text"
                      " || has_table_privilege('zquserline', 'update')::text"),
              "truefalsefalse");
    EXPECT_EQ(overTcp(scope + QStringLiteral(":sysadmin"), "CHECK-PW", "select 1"), "1");

    // a shared login of an earlier installation keeps nothing
    admin(QStringLiteral("create role \"%1\" login password 'shared'").arg(m_login));
    admin(QStringLiteral("grant connect on database \"%1\" to \"%2\"").arg(m_database, m_login));
    admin(QStringLiteral("grant select on all tables in schema public to \"%1\"").arg(m_login), m_database);
    ASSERT_EQ(overTcp(m_login, "shared", "select count(*) from po"), "0");

    // again: the database and its data stay, the pre-login role gets the new password
    ASSERT_EQ(run("Pre-Pw-2\n", &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("exists; its contents are left as they are")));
    EXPECT_EQ(overTcp(preLogin, "Pre-Pw-1", "select 1"), "");
    EXPECT_EQ(overTcp(preLogin, "Pre-Pw-2", "select 1"), "1");
    EXPECT_EQ(overTcp(scope + QStringLiteral("_amy"), "amy-pw", "select 1"), "1");
    EXPECT_EQ(overTcp(m_login, "shared", "select count(*) from po"), "");
}

// A password is checked as the server's SCRAM check will read it (SASLprep): one holding a
// character it drops or reads as a blank, or refuses, fails the run and none is stored; one it
// normalises is stored so that it works as typed and as normalised.
TEST_F(CentralServerScript, APasswordTheServerWouldReadOtherwiseFailsTheRun)
{
    QString out;
    // the pre-login password is checked before anything is created
    EXPECT_EQ(run("Pre\xC2\xADPw\nadmin-pw\namy-pw\nben-pw\nCHECK-PW\n", &out, {QStringLiteral("--no-demo")}), 1)
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("U+00AD"))) << out.toStdString();
    EXPECT_EQ(admin(QStringLiteral("select count(*) from pg_database where datname = '%1'").arg(m_database)), "0");

    // a user's, once the database and the logins exist: none of the passwords is stored
    EXPECT_EQ(run("Pre-Pw\nadmin-pw\namy\xE2\x80\x8Bpw\nben-pw\nCHECK-PW\n", &out, {QStringLiteral("--no-demo")}), 1)
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("U+200B"))) << out.toStdString();
    EXPECT_EQ(admin(QStringLiteral("select count(*) from pg_authid where rolname like '%1%' and rolpassword is not null")
                        .arg(m_database)),
              "0");
    EXPECT_EQ(overTcp(m_database + QStringLiteral(":login"), "Pre-Pw", "select 1"), "");

    // run again: full-width letters are stored as the server normalises them, so either works
    ASSERT_EQ(run("Pre-Pw\nadmin-pw\n\xEF\xBC\xA1my-pw\nben-pw\nCHECK-PW\n", &out), 0) << out.toStdString();
    EXPECT_EQ(overTcp(m_database + QStringLiteral("_amy"), "Amy-pw", "select 1"), "1");
    EXPECT_EQ(overTcp(m_database + QStringLiteral("_amy"), "\xEF\xBC\xA1my-pw", "select 1"), "1");
    EXPECT_EQ(overTcp(m_database + QStringLiteral("_amy"), "amy-pw", "select 1"), "");
    EXPECT_EQ(overTcp(m_database + QStringLiteral(":login"), "Pre-Pw", "select 1"), "1");
}

TEST_F(CentralServerScript, WithoutAPasswordNothingIsCreated)
{
    QString out;
    EXPECT_NE(run("", &out), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("no password"))) << out.toStdString();
    EXPECT_EQ(admin(QStringLiteral("select count(*) from pg_roles where rolname like '%1:%'").arg(m_database)), "0")
        << "no login is left without a password";
    EXPECT_EQ(admin(QStringLiteral("select count(*) from pg_database where datname = '%1'").arg(m_database)), "0");
}

} // namespace
