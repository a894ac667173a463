// Lists that follow the server: another clerk's inserts, changes and deletes reach an open list
// window through the database's notifications, read again through the list's own statement,
// with the clerk's row, selection and pending edits kept.

#include "documentfixture.h"

#include "tf_opna.h"

#include "formdispatcher.h"

#include "changefeed.h"
#include "datasource.h"
#include "error.h"
#include "liverows.h"
#include "tdatasource.h"
#include "tmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

using documents_test::DocumentFixture;

class LiveList : public DocumentFixture {
protected:
    TF_OpNa* openApproval(const char* form = "fPurchaseApproval")
    {
        auto* window = qobject_cast<TF_OpNa*>(
            OpenFormWindow(QString::fromLatin1(form), QStringLiteral("opna"), QStringLiteral("approval"), QString()));
        approvals << window;
        return window;
    }
    void TearDown() override
    {
        for (const QPointer<TF_OpNa>& window : approvals)
            delete window.data();
        DocumentFixture::TearDown();
    }

    // runs the event loop until the condition holds (true) or the time is up (false)
    static bool waitFor(const std::function<bool()>& condition, int ms = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > ms)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    static QString text(db::DataSet& set, const char* field)
    {
        return set.fieldByName(QString::fromLatin1(field))->asString().trimmed();
    }
    static QString cell(db::DataSet& set, int row, const char* field)
    {
        return set.value(row, set.fieldByName(QString::fromLatin1(field))->index()).toString().trimmed();
    }
    static int rowOf(db::DataSet& set, const char* field, const char* value)
    {
        return set.findRow(QString::fromLatin1(field), {QString::fromLatin1(value)});
    }

    QList<QPointer<TF_OpNa>> approvals;
};

// What the grid and the other controls of a list are told: a reopen would be activeChanged.
struct Told {
    explicit Told(db::DataSource& source) : source(source)
    {
        db::DataSource::Listener l;
        l.activeChanged = [this] { ++opened; };
        l.rowsRefreshed = [this](const db::RowsRefreshed&) { ++refreshed; };
        id = source.addListener(l);
    }
    ~Told() { source.removeListener(id); }
    db::DataSource& source;
    int id = 0;
    int opened = 0;
    int refreshed = 0;
};

TEST_F(LiveList, InsertedChangedAndDeletedRowsShowWithoutMovingTheClerksRow)
{
    database.exec("insert into po (po_no, supp_code, status) values ('PO2025097', 'S001', 'NA'), ('PO2025098', 'S001', 'NA')");
    TF_insert* list = openList("fPurchaseOrders");
    ASSERT_NE(list, nullptr);
    db::DataSet& rows = *list->q_brow;
    ASSERT_TRUE(rows.isActive());
    ASSERT_TRUE(list->q_brow->isLive());
    ASSERT_TRUE(rows.locate(QStringLiteral("po_no"), QStringLiteral("PO2025008")));
    const int before = rows.rowCount();
    Told told(*list->Ds_Brow);
    const PGresult* read = rows.result();

    // another clerk: a new order, a changed one, a deleted one, and one that leaves the statement
    // (the list shows orders; a changed supplier of another row is a change of that row)
    database.exec("insert into po (po_no, supp_code, status) values ('PO2025099', 'S002', 'NA')");
    database.exec("update po set supp_code = 'S003' where po_no = 'PO2025009'");
    database.exec("update po set status = 'OP' where po_no = 'PO2025009'");
    database.exec("delete from po where po_no = 'PO2025097'");

    ASSERT_TRUE(waitFor([&] { return rowOf(rows, "po_no", "PO2025099") >= 0 && rowOf(rows, "po_no", "PO2025097") < 0
                                      && cell(rows, rowOf(rows, "po_no", "PO2025009"), "status") == QLatin1String("OP"); }));
    EXPECT_EQ(rows.rowCount(), before);
    const int changed = rowOf(rows, "po_no", "PO2025009");
    EXPECT_EQ(cell(rows, changed, "supp_code"), QStringLiteral("S003"));
    EXPECT_EQ(cell(rows, changed, "supp_name"), QString::fromStdString(scalar("select trim(supp_name) from supplier where supp_code='S003'")));
    // the new order at the end, the changed one where it was
    EXPECT_EQ(cell(rows, rows.rowCount() - 1, "po_no"), QStringLiteral("PO2025099"));
    EXPECT_EQ(cell(rows, changed - 1, "po_no"), QStringLiteral("PO2025008"));

    // the clerk's row unmoved, in the data set and in the grid; nothing opened again
    EXPECT_EQ(text(rows, "po_no"), QStringLiteral("PO2025008"));
    EXPECT_EQ(list->Db->currentIndex().row(), rows.currentRow());
    EXPECT_EQ(rows.result(), read);
    EXPECT_EQ(told.opened, 0);
    EXPECT_GE(told.refreshed, 1);
    EXPECT_EQ(list->Db->model()->rowCount(), rows.rowCount());
    EXPECT_FALSE(rows.isBehind());
    EXPECT_FALSE(list->Db->IsShowingBehind());

    // the clerk's own row deleted by the other clerk: it stays until the clerk refreshes
    ASSERT_TRUE(rows.locate(QStringLiteral("po_no"), QStringLiteral("PO2025098")));
    database.exec("delete from po where po_no = 'PO2025098'");
    ASSERT_TRUE(waitFor([&] { return rows.isBehind(); }));
    EXPECT_EQ(text(rows, "po_no"), QStringLiteral("PO2025098"));
    EXPECT_TRUE(list->Db->IsShowingBehind());
}

TEST_F(LiveList, RowsThatTheStatementDoesNotReturnNeverShow)
{
    // the approval list of one clerk shows only the orders they entered: a statement of the
    // list's own, with a parameter-free condition, read again under the clerk's own login
    const std::string id = scalar("select sqlid from form where name='fPurchaseApproval' and control='q_brow'");
    database.exec("update sql set sql = 'select po_no,supp_code,status,operator from po where operator = ''amy'' order by po_no' where id = " + id);
    TF_OpNa* window = openApproval();
    ASSERT_NE(window, nullptr);
    db::DataSet& rows = *window->q_brow;
    ASSERT_TRUE(rows.isActive());
    const int before = rows.rowCount();
    database.exec("insert into po (po_no, supp_code, status, operator) values ('PO2025090', 'S001', 'NA', 'ben'), ('PO2025091', 'S001', 'NA', 'amy')");
    database.exec("update po set operator = 'ben' where po_no = 'PO2025008'");
    ASSERT_TRUE(waitFor([&] { return rowOf(rows, "po_no", "PO2025091") >= 0 && rowOf(rows, "po_no", "PO2025008") < 0; }));
    EXPECT_EQ(rowOf(rows, "po_no", "PO2025090"), -1);
    EXPECT_EQ(rows.rowCount(), before);
}

TEST_F(LiveList, ARowBeingEditedIsNeverOverwrittenAndItsSaveStillConflicts)
{
    TF_OpNa* window = openApproval();
    ASSERT_NE(window, nullptr);
    db::DataSet& rows = *window->q_brow;
    ASSERT_TRUE(rows.isActive());
    EXPECT_TRUE(window->q_brow->isLive()); // approval lists follow the server without a setting
    ASSERT_TRUE(rows.locate(QStringLiteral("po_no"), QStringLiteral("PO2025007")));
    rows.edit();
    rows.fieldByName(QStringLiteral("status"))->setAsString(QStringLiteral("OP"));
    rows.post(); // pending: the approval list saves in a batch
    ASSERT_TRUE(rows.locate(QStringLiteral("po_no"), QStringLiteral("PO2025010")));

    database.exec("update po set deli_date = '2026-01-01' where po_no in ('PO2025007', 'PO2025008')");
    database.exec("update po set status = 'FP' where po_no in ('PO2025007', 'PO2025008')");
    ASSERT_TRUE(waitFor([&] { return cell(rows, rowOf(rows, "po_no", "PO2025008"), "status") == QLatin1String("FP"); }));
    const int edited = rowOf(rows, "po_no", "PO2025007");
    EXPECT_EQ(cell(rows, edited, "status"), QStringLiteral("OP"));
    EXPECT_NE(rows.value(edited, rows.fieldByName(QStringLiteral("deli_date"))->index()).toDate(), QDate(2026, 1, 1));
    EXPECT_EQ(rows.pendingCount(), 1);
    EXPECT_EQ(text(rows, "po_no"), QStringLiteral("PO2025010"));
    // the save meets the other clerk's change, as without the live list
    EXPECT_THROW(rows.updateBatch(), db::ConflictError);
    EXPECT_EQ(scalar("select status from po where po_no='PO2025007'"), "FP");
    rows.cancelBatch();
}

TEST_F(LiveList, AChangeToTheDocumentOpenInTheEntryWindowKeepsItsPendingEdit)
{
    TF_insert* list = openList("fPurchaseOrders");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->q_brow->locate(QStringLiteral("po_no"), QStringLiteral("PO2025008")));
    list->TbeditClick();
    auto* entry = qobject_cast<Tf_moduleinsert*>(CurrentEntryWindow());
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->q_m->state(), db::DataSetState::Edit);
    set(*entry->q_m, "remark", QStringLiteral("typed by this clerk"));
    const PGresult* header = entry->q_m->result();

    database.exec("update po set deli_date = '2026-03-03' where po_no = 'PO2025008'");
    db::DataSet& rows = *list->q_brow;
    const int column = rows.fieldByName(QStringLiteral("deli_date"))->index();
    ASSERT_TRUE(waitFor([&] { return rows.value(rows.currentRow(), column).toDate() == QDate(2026, 3, 3); }));
    EXPECT_EQ(text(rows, "po_no"), QStringLiteral("PO2025008"));
    // the entry window was not opened again: the clerk's edit is there, and its save keeps
    // both changes (they touch different columns; the same column would conflict, as without
    // the live list)
    EXPECT_EQ(entry->q_m->result(), header);
    EXPECT_EQ(entry->q_m->state(), db::DataSetState::Edit);
    EXPECT_EQ(text(*entry->q_m, "remark"), QStringLiteral("typed by this clerk"));
    entry->ebpostClick();
    EXPECT_EQ(scalar("select remark || ' ' || deli_date::date from po where po_no='PO2025008'"),
              "typed by this clerk 2026-03-03");
}

TEST_F(LiveList, ABurstOfTenThousandChangesIsAppliedInStepsThatKeepTheWindowResponsive)
{
    TF_OpNa* window = openApproval();
    ASSERT_NE(window, nullptr);
    db::DataSet& rows = *window->q_brow;
    ASSERT_TRUE(rows.isActive());
    const int before = rows.rowCount();
    ASSERT_TRUE(rows.locate(QStringLiteral("po_no"), QStringLiteral("PO2025005")));
    window->db->selectRow(rows.currentRow() + 2, true);
    const QString chosen = cell(rows, rows.currentRow() + 2, "po_no");

    database.exec("insert into po (po_no, supp_code, status) select 'PX' || lpad(g::text, 6, '0'), 'S001', 'NA'"
                  " from generate_series(1, 10000) g");
    // the event loop's own pulse: the longest gap between its ticks is the longest the window
    // was held
    QTimer pulse;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    int ticks = 0;
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        if (ticks++ > 0)
            longestGap = std::max(longestGap, sinceTick.elapsed());
        sinceTick.restart();
    });
    sinceTick.start();
    pulse.start(0);
    const db::LiveRows::Stats start = window->q_brow->live()->stats();
    ASSERT_TRUE(waitFor([&] { return rows.rowCount() == before + 10000; }, 180000));
    pulse.stop();
    const db::LiveRows::Stats& stats = window->q_brow->live()->stats();
    const int steps = stats.steps - start.steps;
    // at most one batch a step, and the loop turned between the steps
    EXPECT_GE(steps, (10000 + db::LiveRows::batchSize() - 1) / db::LiveRows::batchSize());
    EXPECT_LE(stats.largestStep, db::LiveRows::batchSize());
    EXPECT_GE(ticks, steps);
    std::printf("[ live ] %d steps, longest step %.1f ms, longest gap of the event loop %lld ms\n", steps,
                stats.longestStepNs / 1e6, static_cast<long long>(longestGap));
    EXPECT_LT(longestGap, 5000); // generous (a loaded machine): the bound of a step is its batch, checked above
    EXPECT_EQ(text(rows, "po_no"), QStringLiteral("PO2025005"));
    EXPECT_EQ(window->db->model()->rowCount(), rows.rowCount());
    ASSERT_EQ(window->db->selectedRows().size(), 1);
    EXPECT_EQ(rows.rowOf(window->db->selectedRows().first()), rowOf(rows, "po_no", chosen.toLatin1().constData()));
    EXPECT_EQ(cell(rows, rows.rowCount() - 1, "po_no"), QStringLiteral("PX010000"));
}

TEST_F(LiveList, ALostNotificationSessionMarksTheListBehindAndRefreshClearsIt)
{
    TF_OpNa* window = openApproval();
    ASSERT_NE(window, nullptr);
    db::DataSet& rows = *window->q_brow;
    ASSERT_TRUE(rows.isActive());
    db::ChangeFeed& feed = db::ChangeFeed::of(module.SysConnect);
    ASSERT_TRUE(waitFor([&] { return feed.isListening() && feed.subscriberCount() > 0; }));
    EXPECT_FALSE(window->db->IsShowingBehind());
    const int pid = feed.backendPid();
    ASSERT_GT(pid, 0);
    database.exec("select pg_terminate_backend(" + std::to_string(pid) + ")");
    ASSERT_TRUE(waitFor([&] { return rows.isBehind(); }));
    EXPECT_TRUE(window->db->IsShowingBehind());
    auto* refresh = window->db->BehindMark()->findChild<QToolButton*>(QStringLiteral("LiveRefresh"));
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->text(), QStringLiteral("刷新"));

    // a change while the session is down is not shown; the refresh reads it once the session
    // is back
    database.exec("update po set status = 'OP' where po_no = 'PO2025007'");
    ASSERT_TRUE(waitFor([&] { return feed.isListening(); }, 60000));
    EXPECT_TRUE(rows.isBehind());
    refresh->click();
    EXPECT_FALSE(rows.isBehind());
    EXPECT_FALSE(window->db->IsShowingBehind());
    EXPECT_EQ(cell(rows, rowOf(rows, "po_no", "PO2025007"), "status"), QStringLiteral("OP"));
    // and it follows the server again
    database.exec("update po set status = 'FP' where po_no = 'PO2025008'");
    EXPECT_TRUE(waitFor([&] { return cell(rows, rowOf(rows, "po_no", "PO2025008"), "status") == QLatin1String("FP"); }));
}

TEST_F(LiveList, AClientSideFilterOrSortLeavesTheRowsAndMarksTheListBehind)
{
    for (const char* how : {"filter", "sort"}) {
        SCOPED_TRACE(how);
        TF_OpNa* window = openApproval();
        ASSERT_NE(window, nullptr);
        db::DataSet& rows = *window->q_brow;
        if (QByteArray(how) == "filter") {
            rows.setFilter(QStringLiteral("status = 'NA'"));
            rows.setFiltered(true);
        } else {
            rows.setSort(QStringLiteral("po_no DESC"));
        }
        const int before = rows.rowCount();
        database.exec(std::string("insert into po (po_no, supp_code, status) values ('PO2025") + (how[0] == 'f' ? "081" : "082")
                      + "', 'S001', 'NA')");
        ASSERT_TRUE(waitFor([&] { return rows.isBehind(); }));
        EXPECT_EQ(rows.rowCount(), before);
        EXPECT_TRUE(window->db->IsShowingBehind());
        delete window;
    }
}

TEST_F(LiveList, ATruncatedTableMarksTheListBehindAndRefreshShowsItEmpty)
{
    TF_OpNa* window = openApproval();
    ASSERT_NE(window, nullptr);
    db::DataSet& rows = *window->q_brow;
    ASSERT_TRUE(rows.isActive());
    const int before = rows.rowCount();
    ASSERT_GT(before, 0);
    database.exec("truncate po cascade");
    ASSERT_TRUE(waitFor([&] { return rows.isBehind(); }));
    EXPECT_EQ(rows.rowCount(), before); // the rows stay until the clerk refreshes
    EXPECT_TRUE(window->db->IsShowingBehind());
    auto* refresh = window->db->BehindMark()->findChild<QToolButton*>(QStringLiteral("LiveRefresh"));
    ASSERT_NE(refresh, nullptr);
    refresh->click();
    EXPECT_FALSE(rows.isBehind());
    EXPECT_EQ(rows.rowCount(), 0);
}

TEST_F(LiveList, TheMainWindowsRecordCountFollowsLiveInsertsAndDeletes)
{
    std::unique_ptr<Tmain> main(createForm<Tmain>());
    main->resize(1000, 700);
    main->show();
    const auto shown = [&main] {
        const QString text = main->panelText(Tmain::RecordCountPanel);
        return text.mid(text.lastIndexOf(QLatin1Char(' ')) + 1).toInt();
    };
    TF_insert* list = openList("fPurchaseOrders");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->q_brow->isLive());
    db::DataSet& rows = *list->q_brow;
    ASSERT_TRUE(waitFor([&] { return !rows.isFetching(); }));
    const int before = rows.recordCount();
    ASSERT_EQ(shown(), before);

    database.exec("insert into po (po_no, supp_code, status) values ('PO2025095', 'S001', 'NA'), ('PO2025096', 'S001', 'NA')");
    ASSERT_TRUE(waitFor([&] { return rows.recordCount() == before + 2; }));
    EXPECT_EQ(shown(), before + 2);
    EXPECT_EQ(main->panelText(Tmain::RecordCountPanel), QStringLiteral("當前記錄數: ") + QString::number(before + 2));

    database.exec("delete from po where po_no = 'PO2025095'");
    ASSERT_TRUE(waitFor([&] { return rows.recordCount() == before + 1; }));
    EXPECT_EQ(shown(), before + 1);
    delete list;
    QApplication::processEvents();
}

TEST_F(LiveList, AFormSettingTurnsAListOnOrOff)
{
    // the document lists of the installation follow the server; others only with the setting
    TF_insert* orders = openList("fPurchaseOrders");
    ASSERT_NE(orders, nullptr);
    EXPECT_TRUE(orders->q_brow->isLive());
    TF_insert* items = openList("fUnits");
    ASSERT_NE(items, nullptr);
    EXPECT_FALSE(items->q_brow->isLive());
    database.exec("insert into form (name, type, control, conid, sqlid) values ('fPurchaseApproval', 'opna', 'livelist', 'N', 0)");
    TF_OpNa* approval = openApproval();
    ASSERT_NE(approval, nullptr);
    EXPECT_FALSE(approval->q_brow->isLive());
}

} // namespace
