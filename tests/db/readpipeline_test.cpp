#include "readpipeline.h"

#include "dbfixture.h"
#include "error.h"
#include "parameters.h"
#include "roundtrips.h"

#include <gtest/gtest.h>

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

} // namespace
