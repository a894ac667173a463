/*
 * Checks how ConnectionString turns text into libpq parameters and back, and how Connection opens,
 * runs statements, handles transactions and survives a lost session. The string tests are plain
 * tables or round trips that need no server. The DbConnection tests work on the fixture's live
 * database and connection, creating their own tables and then comparing what the connection
 * reports with what the tables hold. Several of them end the server session on purpose, so there
 * the order of steps matters: the session must be gone, or about to go, before the statement under
 * test runs.
 */
#include "dbfixture.h"

#include "command.h"
#include "connectionstring.h"
#include "error.h"

#include <libpq-fe.h>

using namespace db;

namespace {

// Returns the value of the first pair with this key, and a marker text when there is none. The
// marker keeps a parameter that is not sent apart from one sent with an empty value, which a plain
// empty string could not do.
QString libpqValue(const ConnectionString& cs, const char* key)
{
    for (const auto& p : cs.libpqParameters())
        if (p.first == key)
            return QString::fromUtf8(p.second);
    return QStringLiteral("<none>");
}

} // namespace

// Adds nothing to the fixture but gives these tests their own suite name. The tests without a
// database use other suite names because googletest does not let TEST and TEST_F share one.
class DbConnection : public DbFixture {};

// Parses the text afresh for each row and looks at one libpq parameter, so a text that sets
// several parameters appears in several rows. A new rule for the mapping needs just a new row.
TEST(DbConnectionString, ParsesQuotingAndMapsToLibpq)
{
    // Hosts and ports are parallel lists, so a missing entry must stay as an empty slot.
    // "db1,db2,5442" gives the hosts "db1,db2" and the ports ",5442": a number after a comma is
    // the port of the host before it, and db1 has none. With no port in the text the whole
    // parameter is left out. In the same way ",db2" keeps an empty first host, which libpq takes
    // as the local default.
    struct Case {
        const char* text;
        const char* key;
        const char* expected; // "<none>": not sent
    } cases[] = {
        {"Provider=PostgreSQL;Data Source=db1,5433;Initial Catalog=erp;User ID=sa;Password=x", "host", "db1"},
        {"Provider=PostgreSQL;Data Source=db1,5433;Initial Catalog=erp;User ID=sa;Password=x", "port", "5433"},
        {"Provider=PostgreSQL;Data Source=db1,5433;Initial Catalog=erp;User ID=sa;Password=x", "dbname", "erp"},
        {"Provider=PostgreSQL;Data Source=db1;User ID=sa;Password=x", "user", "sa"},
        {"Data Source=/var/run/postgresql;Initial Catalog=erp", "host", "/var/run/postgresql"},
        {"Data Source=(local);Initial Catalog=erp", "host", "<none>"},
        // localhost is a TCP host (the password is checked); only the integrated identity takes
        // the local socket for it
        {"Password=x;User ID=sa;Initial Catalog=erp;Data Source=localhost", "host", "localhost"},
        {"Integrated Security=SSPI;Initial Catalog=erp;Data Source=localhost", "host", "<none>"},
        {"data source = db1 ; initial catalog = erp", "dbname", "erp"},
        // the operating-system identity: neither user nor password is sent
        {"Integrated Security=SSPI;User ID=sa;Password=x;Data Source=db1", "user", "<none>"},
        {"Integrated Security=SSPI;User ID=sa;Password=x;Data Source=db1", "password", "<none>"},
        // quoted values keep ; = and quotes, doubled quotes are one quote
        {"Password=\"a;b=c\";Data Source=db1", "password", "a;b=c"},
        {"Password='it''s;x';Data Source=db1", "password", "it's;x"},
        {"Password=\"say \"\"hi\"\"\";Data Source=db1", "password", "say \"hi\""},
        // a password that tries to name another server stays a password
        {"Password=\"p;Data Source=elsewhere\";Data Source=db1", "host", "db1"},
        {"Data Source=db1;Password=\"p;Data Source=elsewhere\"", "host", "db1"},
        // libpq syntax inside a value changes nothing
        {"Password=x host=evil;Data Source=db1", "password", "x host=evil"},
        {"Connect Timeout=1;Data Source=db1", "connect_timeout", "2"},
        {"Connect Timeout=30;Data Source=db1", "connect_timeout", "30"},
        // TLS for a server on the network
        {"Data Source=db1;SSL Mode=verify-full", "sslmode", "verify-full"},
        {"Data Source=db1;sslmode= require ", "sslmode", "require"},
        {"Data Source=db1;SSL Mode=", "sslmode", "<none>"},
        {"Data Source=db1", "sslmode", "<none>"},
        // the last of a repeated key counts
        {"Data Source=a;Data Source=b", "host", "b"},
        {"Data Source=db1,5433", "target_session_attrs", "<none>"},
        // several servers: libpq tries each in turn for the one that takes writes
        {"Data Source=db1,db2;Initial Catalog=erp", "host", "db1,db2"},
        {"Data Source=db1,db2;Initial Catalog=erp", "port", "<none>"},
        {"Data Source=db1,db2;Initial Catalog=erp", "target_session_attrs", "read-write"},
        {"Data Source=db1:5441, db2:5442", "host", "db1,db2"},
        {"Data Source=db1:5441, db2:5442", "port", "5441,5442"},
        {"Data Source=db1,5441,db2,5442", "host", "db1,db2"},
        {"Data Source=db1,5441,db2,5442", "port", "5441,5442"},
        {"Data Source=db1,db2,5442", "port", ",5442"},
        {"Data Source=[fd00::1]:5441,[fd00::2]", "host", "fd00::1,fd00::2"},
        {"Data Source=[fd00::1]:5441,[fd00::2]", "port", "5441,"},
        {"Data Source=fd00::1,db2", "host", "fd00::1,db2"},
        {"Data Source=/run/pg:5441,/run/pg:5442", "host", "/run/pg,/run/pg"},
        {"Data Source=/run/pg:5441,/run/pg:5442", "port", "5441,5442"},
        {"Integrated Security=SSPI;Data Source=localhost,db2", "host", ",db2"},
        {"Data Source=db1,db2;Target Session Attrs=any", "target_session_attrs", "any"},
    };
    for (const Case& c : cases) {
        // Puts the connection text into the failure message; without it a failure in the loop
        // would not show which row it came from.
        SCOPED_TRACE(c.text);
        const ConnectionString cs = ConnectionString::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(libpqValue(cs, c.key), QString::fromUtf8(c.expected));
    }
}

// A round trip through toString() and parse() must give back the same values, whatever characters
// they hold.
TEST(DbConnectionString, QuotesValuesWhenWritten)
{
    ConnectionString cs;
    // The quote followed by a semicolon is the hard case: written without doubling the quote, the
    // value would end after "p" and the rest would be read as a further Data Source key.
    cs.setValue(QStringLiteral("Password"), QStringLiteral("p\";Data Source=elsewhere"));
    cs.setValue(QStringLiteral("Data Source"), QStringLiteral("db1"));
    const ConnectionString back = ConnectionString::parse(cs.toString());
    // The keys were set as "Password" and "Data Source" and are asked for in lower case, so the
    // lookup must not depend on case.
    EXPECT_EQ(back.value(QStringLiteral("password")), QStringLiteral("p\";Data Source=elsewhere"));
    EXPECT_EQ(back.value(QStringLiteral("data source")), QStringLiteral("db1"));
}

// Text that cannot be split cleanly into keys and values must throw instead of being read in part.
TEST(DbConnectionString, MalformedTextIsAnError)
{
    // The four shapes are a quote that is not closed, a key without an equals sign, a value
    // without a key, and text after a closing quote.
    for (const char* text : {"Password=\"unterminated;Data Source=x", "Data Source", "=value",
                             "Password=\"a\"b;Data Source=x"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ConnectionString::parse(QString::fromUtf8(text)), Error);
    }
}

TEST_F(DbConnection, PasswordNamingAnotherServerConnectsToTheIntendedOne)
{
    // the password comes after Data Source and carries a Data Source of its own
    const QString base = QString::fromStdString(database.adoConnectionString());
    // Starting from the fixture's own string keeps the server, database and user that are known to
    // work; just the password is replaced.
    ConnectionString cs = ConnectionString::parse(base);
    const QString intended = cs.value(QStringLiteral("Data Source"));
    // The last of a repeated key counts, so if this value were not quoted its Data Source would
    // win. Names under .invalid do not resolve, so open() would then fail instead of reaching some
    // other machine. The login must be one the server accepts without checking this made-up
    // password.
    cs.setValue(QStringLiteral("Password"), QStringLiteral("x;Data Source=elsewhere.invalid,1"));
    Connection other(cs.toString());
    other.open();
    EXPECT_TRUE(other.isConnected());
    EXPECT_EQ(other.databaseName().toStdString(), database.name());
    // Data Source has three forms here. A folder such as /var/run/postgresql is the host as a
    // whole, "db1,5433" has the host before the comma, and an empty one leaves no host to compare.
    if (intended.startsWith(QLatin1Char('/'))) {
        EXPECT_EQ(other.host(), intended);
    } else if (!intended.isEmpty()) {
        EXPECT_EQ(other.host(), intended.section(QLatin1Char(','), 0, 0));
    }
}

// Walks through rollback, commit and a commit after a failed statement on one table, whose row
// count after each step shows what the server really kept.
TEST_F(DbConnection, TransactionsAndTableNames)
{
    exec("create table t_one (id int primary key); create view v_two as select 1 as x");
    const QStringList names = connection.tableNames();
    EXPECT_TRUE(names.contains(QStringLiteral("t_one")));
    EXPECT_TRUE(names.contains(QStringLiteral("v_two")));
    // The list holds the user's tables and views but leaves out the system catalogs.
    EXPECT_FALSE(names.contains(QStringLiteral("pg_class")));

    EXPECT_FALSE(connection.inTransaction());
    connection.beginTrans();
    EXPECT_TRUE(connection.inTransaction());
    // Transactions do not nest. The refused call leaves the first transaction open, as the insert
    // and the rollback after it rely on that.
    EXPECT_THROW(connection.beginTrans(), Error);
    connection.execute(QStringLiteral("insert into t_one values (1)"));
    connection.rollbackTrans();
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(scalar("select count(*) from t_one"), "0");

    connection.beginTrans();
    // execute() returns the number of rows affected, two for this insert.
    EXPECT_EQ(connection.execute(QStringLiteral("insert into t_one values (1), (2)")), 2);
    connection.commitTrans();
    EXPECT_EQ(scalar("select count(*) from t_one"), "2");

    // a failed statement inside a transaction: commit reports the rollback
    connection.beginTrans();
    // The key 1 already exists. PostgreSQL then refuses further work in the transaction and
    // answers a later COMMIT by rolling back without raising an error, so commitTrans() has to
    // notice this and throw.
    EXPECT_THROW(connection.execute(QStringLiteral("insert into t_one values (1)")), ConstraintError);
    EXPECT_THROW(connection.commitTrans(), Error);
    // The transaction is over although commitTrans() threw, so the caller has nothing left to roll
    // back.
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(scalar("select count(*) from t_one"), "2");
}

// An Error must carry the server's SQLSTATE and the exact statement sent, and its class must fit
// the kind of failure, so that callers can catch constraint and conversion errors apart from the
// rest.
TEST_F(DbConnection, ErrorsCarryMessageStateAndStatement)
{
    exec("create table t_err (id int primary key, n int check (n > 0))");
    const struct {
        const char* sql;
        const char* state;
        int kind; // 0 Error, 1 ConstraintError, 2 ConversionError
    } cases[] = {
        {"select * from no_such_table", "42P01", 0},
        {"insert into t_err values (1, -1)", "23514", 1},
        {"select 'abc'::int", "22P02", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            connection.execute(QString::fromUtf8(c.sql));
            // Reached when execute() returns normally; without it a statement that wrongly
            // succeeds would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.sqlState(), QString::fromLatin1(c.state));
            EXPECT_EQ(e.statement(), QString::fromUtf8(c.sql));
            EXPECT_FALSE(e.message().isEmpty());
            // Comparing with the kind checks both directions: a row of kind 0 must be neither
            // subclass, and a row of kind 1 must not be a ConversionError as well. The catch by
            // reference keeps the thrown type visible to dynamic_cast.
            EXPECT_EQ(dynamic_cast<const ConstraintError*>(&e) != nullptr, c.kind == 1);
            EXPECT_EQ(dynamic_cast<const ConversionError*>(&e) != nullptr, c.kind == 2);
        }
    }
}

TEST_F(DbConnection, KeepsServerNotices)
{
    // RAISE puts the argument in place of the percent sign, so the first message arrives as "first
    // 1". Both levels are kept in the order raised, as bare message text without the severity.
    connection.execute(QStringLiteral("do $$ begin raise notice 'first %', 1; raise warning 'second'; end $$"));
    const QStringList notices = connection.notices();
    // Stops the test here if the count is wrong, since at() below must not go past the end of the
    // list.
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices.at(0), QStringLiteral("first 1"));
    EXPECT_EQ(notices.at(1), QStringLiteral("second"));
    connection.clearNotices();
    EXPECT_TRUE(connection.notices().isEmpty());
}

TEST_F(DbConnection, LostConnectionRaisesOnceThenReconnectsWithoutResending)
{
    exec("create table t_log (n int)");
    // the statement that meets the broken connection is not sent again
    auto killer = database.terminateSleepingSession();
    // The sleep holds the statement open while the killer, started beforehand because this call
    // blocks, ends the session under it. The client cannot tell in general how far such a
    // statement got, so sending it again could apply it twice; the error leaves that decision to
    // the caller.
    EXPECT_THROW(connection.execute(QStringLiteral("insert into t_log select 1 from pg_sleep(30)")), LostConnectionError);
    ASSERT_TRUE(killer.get());
    EXPECT_FALSE(connection.isConnected());
    EXPECT_EQ(scalar("select count(*) from t_log"), "0");
    // the next use reconnects
    EXPECT_EQ(connection.execute(QStringLiteral("insert into t_log values (2)")), 1);
    EXPECT_TRUE(connection.isConnected());
    // A resent first insert would show here as an extra 1.
    EXPECT_EQ(scalar("select string_agg(n::text, ',') from t_log"), "2");
}

// The server ends the session while it is idle (a restart, a failover, a terminated backend):
// the next statement finds that out before it is sent and runs once on a new session, without
// an error; a reconnection to the same server is no change of server.
TEST_F(DbConnection, ASessionEndedWhileIdleIsReplacedBeforeTheNextStatement)
{
    exec("create table t_log (n int)");
    QStringList moves;
    connection.setServerChangeHandler([&](const QString& from, const QString& to) { moves << from + QStringLiteral(" > ") + to; });
    // The backend process id tells sessions apart: a reconnection gets a new server process, so a
    // changed id proves a new session.
    const int before = PQbackendPID(connection.rawHandle());
    const QString server = connection.server();
    EXPECT_FALSE(server.isEmpty());
    // The second argument makes the server wait up to 10000 milliseconds for the process to end,
    // so the next statement meets a session that is already gone and not one about to go.
    exec("select pg_terminate_backend(" + std::to_string(before) + ", 10000)");
    EXPECT_EQ(connection.execute(QStringLiteral("insert into t_log values (1)")), 1);
    EXPECT_NE(PQbackendPID(connection.rawHandle()), before);
    EXPECT_EQ(scalar("select string_agg(n::text, ',') from t_log"), "1");
    EXPECT_EQ(connection.server(), server);
    EXPECT_TRUE(moves.isEmpty()) << moves.join(QLatin1Char(';')).toStdString();

    // inside a transaction nothing reconnects: the transaction is failed
    connection.beginTrans();
    // This row exists just inside the open transaction. A silent reconnection would lose it and
    // then run the next insert on its own.
    connection.execute(QStringLiteral("insert into t_log values (2)"));
    // The id is read again because the reconnection above changed it.
    exec("select pg_terminate_backend(" + std::to_string(PQbackendPID(connection.rawHandle())) + ", 10000)");
    EXPECT_THROW(connection.execute(QStringLiteral("insert into t_log values (3)")), LostConnectionError);
    // The lost transaction still counts as open until the caller ends it, so statements cannot
    // slip out unprotected in between. rollbackTrans() then succeeds although the session it
    // belonged to is gone.
    EXPECT_TRUE(connection.inTransaction());
    connection.rollbackTrans();
    EXPECT_EQ(scalar("select string_agg(n::text, ',') from t_log"), "1");
}

// Of several servers the session goes to the first that can be reached and takes writes.
TEST_F(DbConnection, SeveralServersGoToTheOneThatTakesWrites)
{
    ConnectionString text = ConnectionString::parse(QString::fromStdString(database.adoConnectionString()));
    const QString reachable = text.value(QStringLiteral("Data Source"));
    // Puts a socket folder that does not exist in front, so the first server fails and the
    // connection has to go on to the second. A port in the original text stays with its host, as
    // it follows it directly.
    text.setValue(QStringLiteral("Data Source"), QStringLiteral("/nonexistent-folder,") + reachable);
    Connection c(text.toString());
    c.open();
    EXPECT_EQ(c.execute(QStringLiteral("select 1")), 1);
    // The server reports this setting itself; "off" means it is not a standby, which would refuse
    // writes.
    EXPECT_EQ(QString::fromUtf8(PQparameterStatus(c.rawHandle(), "in_hot_standby")), QStringLiteral("off"));
    EXPECT_EQ(c.server().section(QLatin1Char(','), 0, 0), ConnectionString::endpoints(reachable).first().host);
}

TEST(DbConnectionOpen, UnreachableServerIsAClearError)
{
    // Needs no database: the leading slash makes it a socket folder, so the failure needs neither
    // name lookup nor network. Constructing the object does not connect yet, which is why it
    // stands outside the try block.
    Connection c(QStringLiteral("Provider=PostgreSQL;Data Source=/nonexistent-folder;Initial Catalog=x;Connect Timeout=2"));
    try {
        c.open();
        ADD_FAILURE() << "connected";
    } catch (const Error& e) {
        // Compares just the fixed part of the message, since the rest can differ between systems.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Cannot connect")));
    }
    EXPECT_FALSE(c.isConnected());
}
