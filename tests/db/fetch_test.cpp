#include "dbfixture.h"

#include "datasource.h"
#include "error.h"
#include "readpipeline.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <vector>

using namespace db;

// Rows that arrive in chunks after the open: what the windows see must not change.
class DbFetch : public DbFixture {
protected:
    static constexpr int kRows = 100000;

    void SetUp() override
    {
        exec("create table big (id int primary key, code citext not null, qty int);"
             "insert into big select n, 'C' || lpad(n::text, 6, '0'), n % 97 from generate_series(1, 100000) n;"
             "analyze big");
    }
    void TearDown() override { DataSet::setFetchErrorHandler(nullptr); }

    std::unique_ptr<Query> streamed(const QString& sql, LockType lock = LockType::BatchOptimistic)
    {
        auto q = query(sql, lock);
        q->setAsyncFetch(true);
        q->setFirstFetchRows(100);
        return q;
    }

    // runs the event loop until the rows have arrived (or the test would hang)
    static void settle(DataSet& ds)
    {
        QElapsedTimer clock;
        clock.start();
        while (ds.isFetching() && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

TEST_F(DbFetch, FirstRowsAtOpenTheRestFromTheEventLoop)
{
    auto q = streamed(QStringLiteral("select id, code, qty from big order by id"));
    DataSource source(q.get());
    std::vector<std::pair<int, int>> appended;
    DataSource::Listener l;
    l.rowsAppended = [&](int first, int count) { appended.emplace_back(first, count); };
    source.addListener(l);
    int progress = 0, complete = 0;
    q->onFetchProgress = [&](DataSet&) { ++progress; };
    q->onFetchComplete = [&](DataSet&) { ++complete; };

    q->open();
    ASSERT_TRUE(q->isFetching());
    const int first = q->fetchedRowCount();
    EXPECT_GE(first, 100);
    EXPECT_LT(first, kRows);
    EXPECT_EQ(q->recordCount(), first); // the rows so far
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asInteger(), 1);

    settle(*q);
    ASSERT_FALSE(q->isFetching());
    EXPECT_EQ(q->recordCount(), kRows);
    EXPECT_EQ(complete, 1);
    EXPECT_GE(progress, 1);
    // the appended ranges follow each other up to the last row
    int next = first;
    for (const auto& [from, count] : appended) {
        EXPECT_EQ(from, next);
        next = from + count;
    }
    EXPECT_EQ(next, kRows);
    // every cell as a whole fetch gives it
    auto whole = query(QStringLiteral("select id, code, qty from big order by id"));
    whole->open();
    ASSERT_EQ(whole->rowCount(), kRows);
    for (int row : {0, 99, 100, 54321, kRows - 1})
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(q->value(row, c), whole->value(row, c)) << row << " " << c;
    EXPECT_EQ(q->field(1)->size(), whole->field(1)->size());
}

// Rows after the first ones are kept in blocks of their own: every kind of cell must read back
// as the whole result gives it, across blocks, beside a value too long for a shared block, and
// for rows of no columns.
TEST_F(DbFetch, StreamedCellsReadAsTheWholeResultGivesThem)
{
    exec("create table cells (id int primary key, t text, n numeric(12,3), d date, b bytea);"
         "insert into cells select n,"
         " case when n % 7 = 0 then null when n % 5 = 0 then '' else repeat('料號' || n, 1 + n % 40) end,"
         " case when n % 3 = 0 then null else n / 8.0 end,"
         " case when n % 11 = 0 then null else date '2026-01-01' + n % 400 end,"
         " case when n % 4 = 0 then null else decode(lpad(to_hex(n), 8, '0'), 'hex') end"
         " from generate_series(1, 30000) n;"
         "update cells set t = repeat('x', 700000) where id = 20001");
    const QString sql = QStringLiteral("select id, t, n, d, b from cells order by id");
    auto q = streamed(sql);
    q->open();
    ASSERT_TRUE(q->isFetching());
    settle(*q);
    auto whole = query(sql);
    whole->open();
    ASSERT_EQ(q->rowCount(), 30000);
    for (int row = 0; row < 30000; ++row)
        for (int c = 0; c < 5; ++c) {
            ASSERT_EQ(q->isNull(row, c), whole->isNull(row, c)) << row << " " << c;
            ASSERT_EQ(q->value(row, c), whole->value(row, c)) << row << " " << c;
        }
    EXPECT_EQ(q->value(20000, 1).toString().size(), 700000);

    // the sort and the filter read the same cells
    q->setSort(QStringLiteral("t DESC, id"));
    whole->setSort(QStringLiteral("t DESC, id"));
    for (int row : {0, 1, 4000, 29999})
        EXPECT_EQ(q->value(row, 0), whole->value(row, 0)) << row;
    for (Query* each : {q.get(), whole.get()}) {
        each->setFilter(QStringLiteral("t = '' or n > 3000"));
        each->setFiltered(true);
    }
    EXPECT_GT(q->recordCount(), 5000);
    EXPECT_EQ(q->recordCount(), whole->recordCount());
    EXPECT_EQ(q->value(q->recordCount() - 1, 0), whole->value(whole->recordCount() - 1, 0));

    // rows of no columns count as a whole fetch counts them
    auto empty = streamed(QStringLiteral("select from generate_series(1, 5000)"));
    empty->open();
    settle(*empty);
    EXPECT_EQ(empty->recordCount(), 5000);
    EXPECT_EQ(empty->fieldCount(), 0);
}

TEST_F(DbFetch, StatementsFetchedWholeAsBefore)
{
    const struct {
        const char* name;
        std::function<void(Query&)> setUp;
    } cases[] = {
        {"filter", [](Query& q) { q.setFilter(QStringLiteral("qty = 1")); q.setFiltered(true); }},
        {"sort", [](Query& q) { q.setSort(QStringLiteral("code DESC")); }},
        {"record limit", [](Query& q) { q.setMaxRecords(5000); }},
        {"not a select", [](Query& q) { q.setSql(QStringLiteral("with t as (select * from big) select * from t")); }},
        {"two statements", [](Query& q) { q.setSql(QStringLiteral("select 1; select * from big")); }},
        {"in a transaction", [this](Query&) { connection.beginTrans(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto q = streamed(QStringLiteral("select * from big"));
        c.setUp(*q);
        q->open();
        EXPECT_FALSE(q->isFetching());
        EXPECT_EQ(q->fetchedRowCount(), q->rowCount());
        if (connection.inTransaction())
            connection.rollbackTrans();
    }
}

TEST_F(DbFetch, CancelledHalfWayTheConnectionIsFreeAtOnce)
{
    auto q = streamed(QStringLiteral("select id, code from big order by id"));
    // closed while rows still arrive
    q->open();
    ASSERT_TRUE(q->isFetching());
    q->close();
    EXPECT_FALSE(q->isFetching());
    EXPECT_FALSE(q->isActive());
    EXPECT_EQ(connection.execute(QStringLiteral("update big set qty = 0 where id = 1")), 1);

    // the close does not wait for what the server sent before it stopped: the event loop reads it
    // away, and the connection is idle without another statement
    q->open();
    ASSERT_TRUE(q->isFetching());
    q->close();
    EXPECT_EQ(PQtransactionStatus(connection.rawHandle()), PQTRANS_ACTIVE);
    QElapsedTimer clock;
    clock.start();
    while (PQtransactionStatus(connection.rawHandle()) != PQTRANS_IDLE && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(PQtransactionStatus(connection.rawHandle()), PQTRANS_IDLE);
    EXPECT_EQ(connection.execute(QStringLiteral("update big set qty = 0 where id = 1")), 1);

    // a new statement on the data set while rows still arrive: only its rows
    q->open();
    ASSERT_TRUE(q->isFetching());
    q->setSql(QStringLiteral("select id, code from big where id <= 3 order by id desc"));
    q->open();
    EXPECT_FALSE(q->isFetching());
    EXPECT_EQ(column(*q, QStringLiteral("id")), QStringList({"3", "2", "1"}));

    // a reopen (requery) starts over
    q->setSql(QStringLiteral("select id from big order by id"));
    q->open();
    ASSERT_TRUE(q->isFetching());
    q->requery();
    settle(*q);
    EXPECT_EQ(q->recordCount(), kRows);

    // cancelled without closing: the rows fetched stay, the connection is free
    q->close();
    q->open();
    const int before = q->fetchedRowCount();
    q->cancelFetch();
    EXPECT_FALSE(q->isFetching());
    EXPECT_GE(q->recordCount(), before);
    EXPECT_LT(q->recordCount(), kRows);
    EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asInteger(), 1);
    EXPECT_EQ(connection.execute(QStringLiteral("update big set qty = 1 where id = 1")), 1);
}

TEST_F(DbFetch, ErrorInTheMiddleKeepsTheRowsAndIsReported)
{
    const QString failing = QStringLiteral("select n, 100 / (n - 50000) as q from generate_series(1, 100000) n");
    // a caller that waits for the rest gets the error; the rows before it stay
    {
        auto q = streamed(failing);
        q->open();
        ASSERT_TRUE(q->isFetching());
        EXPECT_THROW(q->fetchAll(), ConversionError);
        EXPECT_TRUE(q->isActive());
        EXPECT_FALSE(q->isFetching());
        EXPECT_EQ(q->recordCount(), 49999);
        EXPECT_EQ(q->value(49998, 0).toInt(), 49999);
        EXPECT_NO_THROW(q->fetchAll()); // reported once
        EXPECT_EQ(connection.execute(QStringLiteral("update big set qty = 2 where id = 2")), 1);
    }
    // fetched from the event loop: the error goes to the application's handler, once
    {
        QStringList shown;
        DataSet::setFetchErrorHandler([&](const std::exception& e) { shown << QString::fromUtf8(e.what()); });
        auto q = streamed(failing);
        q->open();
        settle(*q);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().contains(QStringLiteral("division by zero"))) << shown.first().toStdString();
        EXPECT_EQ(q->recordCount(), 49999);
        q->last();
        EXPECT_EQ(q->fieldByName(QStringLiteral("n"))->asInteger(), 49999);
    }
    // finished by another statement: the statement runs, the error is reported after it
    {
        QStringList shown;
        DataSet::setFetchErrorHandler([&](const std::exception& e) { shown << QString::fromUtf8(e.what()); });
        auto q = streamed(failing);
        q->open();
        EXPECT_EQ(connection.execute(QStringLiteral("update big set qty = 3 where id = 3")), 1);
        EXPECT_FALSE(q->isFetching());
        EXPECT_EQ(q->recordCount(), 49999);
        EXPECT_TRUE(shown.isEmpty());
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.size(), 1);
    }
    // a failure before the first rows are in fails the open, as a whole fetch does
    {
        auto q = streamed(QStringLiteral("select n, 1 / (n - 10) from generate_series(1, 100000) n"));
        EXPECT_THROW(q->open(), ConversionError);
        EXPECT_FALSE(q->isActive());
        EXPECT_EQ(connection.execute(QStringLiteral("update big set qty = 4 where id = 4")), 1);
    }
}

TEST_F(DbFetch, WhatNeedsEveryRowWaitsForTheRest)
{
    const QString sql = QStringLiteral("select id, code, qty from big order by id");
    struct Case {
        const char* name;
        std::function<void(Query&)> ask;
        std::function<void(Query&)> check;
    };
    const Case cases[] = {
        {"sort", [](Query& q) { q.setSort(QStringLiteral("id DESC")); },
         [](Query& q) {
             EXPECT_EQ(q.value(0, 0).toInt(), kRows);
             EXPECT_EQ(q.value(kRows - 1, 0).toInt(), 1);
         }},
        {"filter",
         [](Query& q) {
             q.setFilter(QStringLiteral("id > 99990 or code = 'c000007'"));
             q.setFiltered(true);
         },
         [](Query& q) { EXPECT_EQ(q.recordCount(), 11); }},
        {"locate", [](Query& q) { EXPECT_TRUE(q.locate(QStringLiteral("code"), QStringLiteral("C099999"))); },
         [](Query& q) { EXPECT_EQ(q.recNo(), 99999); }},
        {"last", [](Query& q) { q.last(); },
         [](Query& q) { EXPECT_EQ(q.fieldByName(QStringLiteral("id"))->asInteger(), kRows); }},
        {"record number", [](Query& q) { q.setRecNo(70000); },
         [](Query& q) { EXPECT_EQ(q.fieldByName(QStringLiteral("id"))->asInteger(), 70000); }},
        {"row count", [](Query& q) { EXPECT_EQ(q.rowCount(), kRows); }, [](Query&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto q = streamed(sql);
        q->open();
        ASSERT_TRUE(q->isFetching());
        c.ask(*q);
        c.check(*q);
        if (std::string(c.name) != "record number") {
            EXPECT_FALSE(q->isFetching());
        }
    }
    // moving on past the rows fetched walks into the rest, row by row
    auto q = streamed(sql);
    q->open();
    int seen = 0;
    for (q->first(); !q->eof(); q->next())
        ++seen;
    EXPECT_EQ(seen, kRows);
    // a locate within the rows fetched answers at once
    q->close();
    q->open();
    EXPECT_TRUE(q->locate(QStringLiteral("id"), 50));
    EXPECT_TRUE(q->isFetching());
}

TEST_F(DbFetch, OtherStatementsOnTheConnectionFinishTheFetchFirst)
{
    auto q = streamed(QStringLiteral("select id, code from big order by id"));
    q->open();
    ASSERT_TRUE(q->isFetching());
    // another data set on the same connection
    auto other = query(QStringLiteral("select count(*) from big"));
    other->open();
    EXPECT_EQ(other->field(0)->asInteger(), kRows);
    EXPECT_FALSE(q->isFetching());
    EXPECT_EQ(q->recordCount(), kRows);

    // a transaction begun while rows arrive starts after them
    q->close();
    q->open();
    ASSERT_TRUE(q->isFetching());
    EXPECT_FALSE(connection.inTransaction());
    connection.beginTrans();
    EXPECT_TRUE(connection.inTransaction());
    EXPECT_EQ(q->recordCount(), kRows);
    connection.rollbackTrans();

    // statements sent in a pipeline after the rows get whole results (libpq keeps single-row
    // mode for them unless the rows came in a pipeline of their own)
    q->close();
    q->open();
    settle(*q);
    ReadPipeline reads(connection);
    const int count = reads.add(QStringLiteral("select count(*) from big"));
    const int codes = reads.add(QStringLiteral("select code from big where id <= 3"));
    reads.run();
    ASSERT_FALSE(reads.failed(count));
    ASSERT_FALSE(reads.failed(codes));
    EXPECT_EQ(reads.rowCount(codes), 3);

    // a second streamed data set: the first one's rows finish, then the second's arrive
    q->close();
    q->open();
    auto second = streamed(QStringLiteral("select id from big order by id desc"));
    second->open();
    EXPECT_FALSE(q->isFetching());
    EXPECT_EQ(q->recordCount(), kRows);
    settle(*second);
    EXPECT_EQ(second->recordCount(), kRows);
    EXPECT_EQ(second->value(0, 0).toInt(), kRows);
}

TEST_F(DbFetch, EditsMadeWhileRowsArriveAreSaved)
{
    // written at once (optimistic)
    {
        auto q = streamed(QStringLiteral("select id, code, qty from big order by id"), LockType::Optimistic);
        q->open();
        ASSERT_TRUE(q->isFetching());
        q->setRecNo(5);
        q->edit();
        q->fieldByName(QStringLiteral("qty"))->setValue(555);
        q->post();
        EXPECT_EQ(scalar("select qty from big where id = 5"), "555");
        EXPECT_EQ(q->recordCount(), kRows);
        EXPECT_EQ(q->fieldByName(QStringLiteral("qty"))->asInteger(), 555);
    }
    // kept until the batch is applied
    {
        auto q = streamed(QStringLiteral("select id, code, qty from big order by id"));
        q->open();
        ASSERT_TRUE(q->isFetching());
        q->setRecNo(7);
        q->edit();
        q->fieldByName(QStringLiteral("qty"))->setValue(777);
        q->next();
        q->deleteRecord();
        q->append();
        q->fieldByName(QStringLiteral("id"))->setValue(kRows + 1);
        q->fieldByName(QStringLiteral("code"))->setValue(QStringLiteral("NEW"));
        q->post();
        q->updateBatch();
        EXPECT_EQ(scalar("select qty from big where id = 7"), "777");
        EXPECT_EQ(scalar("select count(*) from big where id = 8"), "0");
        EXPECT_EQ(scalar("select code from big where id = 100001"), "NEW");
        EXPECT_EQ(q->recordCount(), kRows);
    }
}
