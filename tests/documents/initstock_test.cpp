/*
 * Runs the opening-stock initialisation of a warehouse against a test database, both through its
 * dialog and by calling the SQL function iniistock directly. The expected stock is summed from the
 * opening documents before a run and compared with the stock table afterwards. Dialog messages are
 * collected in the fixture's prompts, while database state is read back with scalar(). The
 * concurrency test uses two connections of its own, so that one can hold a transaction open while
 * the other waits.
 */
#include "tf_initstock.h"

#include "closingfixture.h"

#include "tdsfieldpanel.h"

#include "formdispatcher.h"

#include "connection.h"
#include "error.h"
#include "query.h"
#include "tbitbtn.h"
#include "tlabel.h"
#include "tmemo.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class StockInitialisation : public closing_test::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        Tf_initstock::Register();
    }

    // the stock the opening documents of W04 give
    std::string expectedStock() const
    {
        // Quantities of an item are added across documents and lines, so 3 and 4 of item A give
        // "A=7". Both this text and the one from stockOfW04() are ordered by item code, which lets
        // them be compared as plain strings.
        return scalar("select string_agg(item_code||'='||q::text, ',' order by item_code) from ("
                      " select d.item_code, sum(d.qty) q from inistock h join inistockline d on d.ini_no=h.ini_no"
                      " where h.loca_code='W04' group by d.item_code) s");
    }
    // With no stock rows string_agg yields null, which the first test expects to read as an empty
    // string.
    std::string stockOfW04() const
    {
        return scalar("select string_agg(item_code||'='||qty::text, ',' order by item_code) from stock where loca_code='W04'");
    }
};

TEST_F(StockInitialisation, TheDialogInitialisesOnceAndRefusesTheSecondTime)
{
    const std::string expected = expectedStock();
    // An empty expectation would let the later comparison succeed without any stock having been
    // taken in.
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(stockOfW04(), "");

    QStringList shown;
    QString label;
    QStringList warning;
    support::ModalScript script;
    // Queued before the dialog opens, because the steps run while it is modal. What they see is
    // copied into locals and checked after it has closed.
    script.then([&](TForm& form) {
        auto& dialog = static_cast<Tf_initstock&>(form);
        label = dialog.dploca->Label()->caption();
        warning = dialog.Memo1->lines();
        dialog.dploca->SetText(QStringLiteral("W04"));
        dialog.Execute->click();
        dialog.Execute->click();
        shown = prompts.texts();
        dialog.Exit->click();
    });
    // QPointer becomes null when the form is destroyed, which is how the deletion is observed
    // further down.
    QPointer<TForm> opened = OpenFormWindow(QStringLiteral("fInitialiseStock"), QStringLiteral("initstock"),
                                            QStringLiteral("庫存初始化"), QString());
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("庫存初始化")});
    EXPECT_EQ(label, QStringLiteral("倉區編號："));
    EXPECT_EQ(warning, Tf_initstock::WarningLines());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("倉區:W04:初始化成功......"),
                                  QStringLiteral("倉區:W04:已經初始化,初始化失敗......")}));
    // Equality also shows that the second click added nothing: a repeated intake would have
    // changed the quantities.
    EXPECT_EQ(stockOfW04(), expected);
    EXPECT_EQ(scalar("select initflag from loca where loca_code='W04'"), "Y");
    EXPECT_EQ(scalar("select count(*) from inistock where loca_code='W04' and initflag<>'Y'"), "0");

    // the dialog of one opening is freed once it closed
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());

    // the opening-stock documents of the warehouse are frozen now, and it takes no new ones
    db::Connection other;
    // A separate connection bypasses the dialog, so these refusals have to come from the database
    // itself.
    other.setConnectionString(QString::fromStdString(database.adoConnectionString()));
    other.open();
    EXPECT_THROW(other.execute(QStringLiteral("update inistockline set qty=qty+1 where ini_no='IS2025005'")), db::Error);
    EXPECT_THROW(other.execute(QStringLiteral("update inistock set initflag='N' where loca_code='W04'")), db::Error);
    EXPECT_THROW(other.execute(QStringLiteral("update loca set initflag='N' where loca_code='W04'")), db::Error);
    EXPECT_THROW(other.execute(QStringLiteral("insert into inistock (ini_no,loca_code) values ('IS2025X','W04')")), db::Error);
    EXPECT_EQ(stockOfW04(), expected);
}

TEST_F(StockInitialisation, UnknownWarehouseGoesToTheErrorHandlingAndChangesNothing)
{
    std::unique_ptr<Tf_initstock> dialog(createForm<Tf_initstock>());
    dialog->dploca->SetText(QStringLiteral("W99"));
    try {
        // Called directly so that the exception reaches the catch below; a normal return fails the
        // test.
        dialog->ExecuteClick();
        FAIL() << "no error";
    } catch (const db::Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("倉區:W99:不存在,初始化失敗......"));
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(scalar("select count(*) from loca where initflag='Y'"), "3");
}

// Two clients initialising the same warehouse at once: the second waits for the first and then
// answers -1; the opening stock is taken in once.
TEST_F(StockInitialisation, TwoClientsAtOnceOneWinsTheOtherGetsMinusOne)
{
    const std::string expected = expectedStock();
    db::Connection first;
    first.setConnectionString(QString::fromStdString(database.adoConnectionString()));
    first.open();
    // The open transaction keeps the lock taken by iniistock until commitTrans(), which gives the
    // second client something to wait for.
    first.beginTrans();
    db::Query call(&first);
    call.setSql(QStringLiteral("select iniistock('W04') as result"));
    call.open();
    EXPECT_EQ(call.fieldByName(QStringLiteral("result"))->asInteger(), 1);

    std::unique_ptr<PGconn, decltype(&PQfinish)> second(PQconnectdb(database.conninfo().c_str()), &PQfinish);
    ASSERT_EQ(PQstatus(second.get()), CONNECTION_OK);
    const int secondPid = PQbackendPID(second.get());
    // Sent asynchronously: a blocking call would hang here, since the commit that releases it
    // comes later on this same thread.
    ASSERT_EQ(PQsendQuery(second.get(), "select iniistock('W04')"), 1);
    // the second call waits on the first one's lock
    const std::string waiting = "select count(*) from pg_stat_activity where pid=" + std::to_string(secondPid)
        + " and wait_event_type='Lock'";
    // Polls up to 200 times with 20 ms pauses, about 4 seconds plus query time, and stops early
    // once the wait is visible.
    for (int i = 0; i < 200 && scalar(waiting) != "1"; ++i)
        QThread::msleep(20);
    ASSERT_EQ(scalar(waiting), "1");
    first.commitTrans();

    std::string answer;
    // libpq requires reading results until null, and each one must be cleared.
    while (PGresult* result = PQgetResult(second.get())) {
        if (PQresultStatus(result) == PGRES_TUPLES_OK)
            answer = PQgetvalue(result, 0, 0);
        else
            ADD_FAILURE() << PQresultErrorMessage(result);
        PQclear(result);
    }
    EXPECT_EQ(answer, "-1");
    EXPECT_EQ(stockOfW04(), expected);
}

TEST_F(StockInitialisation, SimplifiedClientReadsTheLabelAndTheWarningInItsScript)
{
    setLanguage(QStringLiteral("lgsimp"));
    std::unique_ptr<Tf_initstock> dialog(createForm<Tf_initstock>());
    dialog->show();
    EXPECT_EQ(dialog->dploca->Label()->caption(), QStringLiteral("仓区编号："));
    EXPECT_EQ(dialog->Execute->caption(), QStringLiteral("执行"));
    // value(1) is the second line, and gives an empty string instead of an out-of-range access if
    // the memo is shorter.
    EXPECT_EQ(dialog->Memo1->lines().value(1), QStringLiteral("      库存数据初始化一经执行,开仓单将不能修改,同"));
}

} // namespace
