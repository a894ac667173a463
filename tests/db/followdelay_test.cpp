#include "datasource.h"
#include "dbfixture.h"
#include "field.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <optional>

#include <gtest/gtest.h>

namespace {

// A master of 60 documents and a detail whose :doc parameter follows it, with a follow delay.
class FollowDelay : public DbFixture {
protected:
    void SetUp() override
    {
        exec("create table fd_doc (doc int primary key);"
             "create table fd_line (doc int, line int, primary key (doc, line));"
             "insert into fd_doc select i from generate_series(1, 60) i;"
             "insert into fd_line select d, l from generate_series(1, 60) d, generate_series(1, d % 4 + 1) l");
        master = query(QStringLiteral("select doc from fd_doc order by doc"));
        source = std::make_unique<db::DataSource>(master.get());
        detail = query(QStringLiteral("select doc, line from fd_line where doc=:doc order by line"));
        detail->setDataSource(source.get());
        detail->setFollowDelay(40);
        detail->afterOpen = [this](db::DataSet&) { ++opens; };
        master->open();
        detail->open();
        opens = 0;
    }

    void TearDown() override
    {
        detail->setDataSource(nullptr);
    }

    // runs the event loop until the detail no longer waits (a generous bound, not a timing check)
    void settle()
    {
        const QDeadlineTimer deadline(10000);
        while (detail->isFollowPending() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // the detail shows the lines of the master's current document
    void expectLinesOfCurrentDocument()
    {
        const int doc = master->fieldByName(QStringLiteral("doc"))->asInteger();
        ASSERT_EQ(detail->recordCount(), doc % 4 + 1) << "document " << doc;
        QStringList docs = column(*detail, QStringLiteral("doc"));
        docs.removeDuplicates();
        EXPECT_EQ(docs, QStringList{QString::number(doc)});
    }

    std::unique_ptr<db::Query> master;
    std::unique_ptr<db::DataSource> source;
    std::unique_ptr<db::Query> detail;
    int opens = 0;
};

TEST_F(FollowDelay, FiftyQuickMovesReopenTheDetailOnceWhereTheyStop)
{
    for (int i = 0; i < 50; ++i) {
        const db::Query::BrowsingScope browsing;
        master->next();
    }
    EXPECT_EQ(opens, 0) << "no reopen while the master moves";
    EXPECT_TRUE(detail->isFollowPending());
    settle();
    EXPECT_FALSE(detail->isFollowPending());
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(master->recNo(), 51);
    expectLinesOfCurrentDocument();
}

TEST_F(FollowDelay, WhatReadsTheDetailRightAfterAMoveFollowsItFirst)
{
    const db::Query::BrowsingScope browsing;
    master->setRecNo(7);
    EXPECT_TRUE(detail->followMasterNow());
    EXPECT_EQ(opens, 1);
    expectLinesOfCurrentDocument();
    EXPECT_FALSE(detail->followMasterNow()) << "nothing left waiting";

    // the shared call settles every waiting detail; the timer then has nothing to do
    master->setRecNo(10);
    master->next();
    db::Query::followAllMastersNow();
    EXPECT_EQ(opens, 2);
    expectLinesOfCurrentDocument();
    settle();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(opens, 2);
}

TEST_F(FollowDelay, OtherChangesOfTheMasterAreFollowedAtOnce)
{
    // a move made by code, not by a user browsing, is followed at once
    master->setRecNo(3);
    EXPECT_FALSE(detail->isFollowPending());
    EXPECT_EQ(opens, 1);
    expectLinesOfCurrentDocument();
    opens = 0;

    std::optional<db::Query::BrowsingScope> browsing;
    browsing.emplace();
    master->next();
    ASSERT_TRUE(detail->isFollowPending());
    // closing and opening the master are followed now, and the waiting move with them
    master->close();
    EXPECT_FALSE(detail->isFollowPending());
    EXPECT_EQ(opens, 1);
    master->open();
    EXPECT_EQ(opens, 2);
    expectLinesOfCurrentDocument();
    master->setRecNo(5);
    detail->followMasterNow();
    expectLinesOfCurrentDocument();

    // without a delay every move follows at once, as before
    ASSERT_TRUE(db::Query::BrowsingScope::active());
    detail->setFollowDelay(0);
    opens = 0;
    for (int i = 0; i < 3; ++i)
        master->next();
    EXPECT_EQ(opens, 3);
    EXPECT_FALSE(detail->isFollowPending());
    expectLinesOfCurrentDocument();
}

} // namespace
