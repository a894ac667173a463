#include "readpipeline.h"

#include "dbfixture.h"
#include "error.h"
#include "parameters.h"
#include "roundtrips.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class ReadPipelineTest : public DbFixture {
protected:
    void SetUp() override { exec("create table rp (id int primary key, name text); insert into rp values (1,'one'),(2,'two'),(3,null)"); }

    // three reads, the middle one refused by the server
    struct Reads {
        int byName = -1, missing = -1, all = -1;
    };
    Reads addReads(db::ReadPipeline& reads)
    {
        db::Parameters p;
        p.parseSql(QStringLiteral(":name"));
        p.byName(QStringLiteral("name")).setValue(QStringLiteral("two"));
        Reads r;
        r.byName = reads.add(QStringLiteral("select id from rp where name=:name"), p);
        r.missing = reads.add(QStringLiteral("select * from no_such_table"));
        r.all = reads.add(QStringLiteral("select ID, Name from rp order by id"));
        return r;
    }

    void expectResults(const db::ReadPipeline& reads, const Reads& r, int rows = 3)
    {
        ASSERT_FALSE(reads.failed(r.byName));
        ASSERT_EQ(reads.rowCount(r.byName), 1);
        EXPECT_EQ(reads.text(r.byName, 0, reads.column(r.byName, "id")), QStringLiteral("2"));
        EXPECT_TRUE(reads.failed(r.missing));
        EXPECT_EQ(reads.rowCount(r.missing), 0);
        try {
            reads.rethrow(r.missing);
            ADD_FAILURE() << "the failed read raises nothing";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.sqlState(), QStringLiteral("42P01"));
        }
        ASSERT_FALSE(reads.failed(r.all));
        ASSERT_EQ(reads.rowCount(r.all), rows);
        const int name = reads.column(r.all, "NAME");
        ASSERT_GE(name, 0);
        EXPECT_EQ(reads.text(r.all, 1, name), QStringLiteral("two"));
        EXPECT_TRUE(reads.isNull(r.all, 2, name));
        EXPECT_EQ(reads.column(r.all, "nothing"), -1);
    }
};

TEST_F(ReadPipelineTest, AllReadsInOneRoundTripAndAFailureStaysWithItsStatement)
{
    db::ReadPipeline reads(connection);
    const Reads r = addReads(reads);
    support::RoundTrips trips(connection.handle());
    reads.run();
    EXPECT_EQ(trips.count(), 1);
    expectResults(reads, r);
    // the connection goes on as before
    auto q = query(QStringLiteral("select count(*) as n from rp"));
    q->open();
    EXPECT_EQ(q->fieldByName(QStringLiteral("n"))->asInteger(), 3);
}

TEST_F(ReadPipelineTest, AFailedReadInsideTheCallersTransactionDoesNotAbortIt)
{
    connection.beginTrans();
    connection.execute(QStringLiteral("insert into rp values (4,'four')"));
    db::ReadPipeline reads(connection);
    const Reads r = addReads(reads);
    support::RoundTrips trips(connection.handle());
    reads.run();
    EXPECT_EQ(trips.count(), 1);
    expectResults(reads, r, 4); // the caller's own insert is seen, and not undone by the savepoints
    EXPECT_TRUE(connection.inTransaction());
    connection.execute(QStringLiteral("insert into rp values (5,'five')"));
    connection.commitTrans();
    EXPECT_EQ(scalar("select string_agg(id::text, ',' order by id) from rp"), "1,2,3,4,5");
}

TEST_F(ReadPipelineTest, ALostConnectionIsRaisedByRun)
{
    db::ReadPipeline reads(connection);
    reads.add(QStringLiteral("select pg_terminate_backend(pg_backend_pid())"));
    reads.add(QStringLiteral("select 1"));
    EXPECT_THROW(reads.run(), db::LostConnectionError);
    // the next statement reconnects
    auto q = query(QStringLiteral("select 1 as one"));
    q->open();
    EXPECT_EQ(q->fieldByName(QStringLiteral("one"))->asInteger(), 1);
}

// A scope's reads cost one round trip; then each is served once, to the query or pipeline whose
// statement and values are exactly its own, and only while the scope lives. A read that failed,
// and in one segment the reads after it, are not served: their readers run them and meet their
// own results. Inside the caller's transaction a failed read aborts nothing.
TEST_F(ReadPipelineTest, AReadAheadIsServedOnceToTheSameStatementAndValuesWhileItsScopeLives)
{
    const auto byName = [this](const char* name) {
        auto q = query(QStringLiteral("select id from rp where name=:name"));
        q->paramByName(QStringLiteral("name")).setValue(QString::fromLatin1(name));
        return q;
    };
    const auto tripsOf = [this](const std::function<void()>& work) {
        support::RoundTrips trips(connection.handle());
        work();
        return trips.count();
    };
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "outside a transaction");
        if (inTransaction)
            connection.beginTrans();
        {
            db::ReadAhead ahead(connection);
            db::Parameters two;
            two.parseSql(QStringLiteral(":name"));
            two.byName(QStringLiteral("name")).setValue(QStringLiteral("two"));
            ahead.add(QStringLiteral("select id from rp where name=:name"), two);
            ahead.add(QStringLiteral("select * from no_such_table"));
            ahead.add(QStringLiteral("select count(*) as n from rp"));
            EXPECT_EQ(tripsOf([&] { ahead.run(); }), 1);

            auto other = byName("one"); // other values: sent
            EXPECT_EQ(tripsOf([&] { other->open(); }), 1);
            EXPECT_EQ(other->fieldByName(QStringLiteral("id"))->asInteger(), 1);
            auto served = byName("two");
            EXPECT_EQ(tripsOf([&] { served->open(); }), 0);
            EXPECT_EQ(served->recordCount(), 1);
            EXPECT_EQ(served->fieldByName(QStringLiteral("id"))->asInteger(), 2);
            auto again = byName("two"); // served once only
            EXPECT_EQ(tripsOf([&] { again->open(); }), 1);
            EXPECT_EQ(again->fieldByName(QStringLiteral("id"))->asInteger(), 2);

            auto missing = query(QStringLiteral("select * from no_such_table"));
            if (inTransaction)
                EXPECT_THROW(connection.attempt([&] { missing->open(); }), db::Error);
            else
                EXPECT_THROW(missing->open(), db::Error);
            db::ReadPipeline reads(connection);
            const int count = reads.add(QStringLiteral("select count(*) as n from rp"));
            // after the failure in one segment the count was skipped; in a transaction it was read
            EXPECT_EQ(tripsOf([&] { reads.run(); }), inTransaction ? 0 : 1);
            EXPECT_EQ(reads.text(count, 0, reads.column(count, "n")), QStringLiteral("3"));
            EXPECT_EQ(ahead.servedCount(), inTransaction ? 2 : 1);
        }
        // the scope is gone: nothing is served
        auto after = byName("two");
        EXPECT_EQ(tripsOf([&] { after->open(); }), 1);
        if (inTransaction) {
            EXPECT_TRUE(connection.inTransaction());
            connection.execute(QStringLiteral("insert into rp values (4,'four')"));
            connection.commitTrans();
            EXPECT_EQ(scalar("select count(*) from rp"), "4");
        }
    }
}

} // namespace

namespace {

// The same reads come at every open: they are prepared once per session, and what changes on the
// server meanwhile (a table created, a column added to a table read with "*", a new session)
// never makes a read fail or return what was.
TEST_F(ReadPipelineTest, ReadsArePreparedOncePerSessionAndFollowTheServersChanges)
{
    const auto preparedCount = [this](const char* like) {
        db::Query q(&connection);
        q.setSql(QStringLiteral("select count(*) as n from pg_prepared_statements where statement like '%1'")
                     .arg(QString::fromLatin1(like)));
        q.open();
        return q.fieldByName(QStringLiteral("n"))->asInteger();
    };
    const auto runReads = [this](const QString& name, int* byName, int* all, int* late) {
        db::ReadPipeline reads(connection);
        db::Parameters p;
        p.parseSql(QStringLiteral(":name"));
        p.byName(QStringLiteral("name")).setValue(name);
        const int a = reads.add(QStringLiteral("select id from rp where name=:name"), p);
        const int b = reads.add(QStringLiteral("select * from rp order by id"));
        const int c = reads.add(QStringLiteral("select * from rp_late"));
        reads.run();
        *byName = reads.failed(a) ? -1 : reads.text(a, 0, 0).toInt();
        *all = reads.failed(b) ? -2 : reads.column(b, "extra");
        *late = reads.failed(c) ? -1 : reads.rowCount(c);
    };
    int byName = 0, extra = 0, late = 0;
    runReads(QStringLiteral("two"), &byName, &extra, &late);
    EXPECT_EQ(byName, 2);
    EXPECT_EQ(extra, -1); // no such column yet
    EXPECT_EQ(late, -1);  // no such table yet
    runReads(QStringLiteral("one"), &byName, &extra, &late);
    EXPECT_EQ(byName, 1); // the prepared read with another value
    EXPECT_EQ(preparedCount("select id from rp where name=%"), 1);
    EXPECT_EQ(preparedCount("select * from rp_late%"), 0); // refused: not kept

    exec("alter table rp add column extra int; create table rp_late (x int); insert into rp_late values (1), (2)");
    runReads(QStringLiteral("two"), &byName, &extra, &late);
    EXPECT_EQ(byName, 2);
    EXPECT_EQ(extra, 2); // the new column, third of the table
    EXPECT_EQ(late, 2);

    // inside the caller's transaction the same
    connection.beginTrans();
    connection.execute(QStringLiteral("alter table rp drop column extra"));
    runReads(QStringLiteral("one"), &byName, &extra, &late);
    EXPECT_EQ(byName, 1);
    EXPECT_EQ(extra, -1);
    EXPECT_TRUE(connection.inTransaction());
    connection.rollbackTrans();

    // a new session prepares them again
    connection.close();
    connection.open();
    runReads(QStringLiteral("two"), &byName, &extra, &late);
    EXPECT_EQ(byName, 2);
    EXPECT_EQ(extra, 2);
    EXPECT_EQ(preparedCount("select id from rp where name=%"), 1);
}

} // namespace
