/*
 * Opens read-only list windows on a test database and checks what the user meets there: the list
 * query Q_m, the query Q_d for the lines of the current row, their grids, and the actions on both.
 * Each test first changes the tables or definitions it depends on, because the window reads them
 * while opening, and then drives the window by calls, key events or a scripted dialog. Expected
 * counts and quantities mostly come from separate queries on the same database. Timing matters in
 * several tests: the lines may lag behind a move, so a test either runs the event loop under a
 * deadline or deliberately keeps it from running.
 */
#include "entryfixture.h"

#include "datasetactions.h"
#include "detailfollow.h"
#include "tf_custdefinefields.h"
#include "tf_singbrowser.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "repository.h"
#include "roundtrips.h"

#include "field.h"
#include "modalscript.h"
#include "tdatasource.h"
#include "tlistbox.h"
#include "tbutton.h"
#include "tedit.h"
#include "tbitbtn.h"
#include "tcolumn.h"
#include "tlabel.h"
#include "ttoolbutton.h"

#include "taction.h"
#include "tmenuitem.h"
#include "uievents.h"

#include "tf_login.h"
#include "tmain.h"
#include "tpic.h"
#include "tvqcontrol.h"
#include "tcombobox.h"
#include "tvqcolorbutton.h"

#include "passwordhash.h"

#include <QTest>

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

using documents_test::EntryFixture;

// Keeps the windows a test opens in a list of guarded pointers. A window that is already gone,
// deleted by the test or freed by its own closing, reads as null there, so deleting the whole list
// at the end cannot free it twice.
class ReadOnlyBrowser : public EntryFixture {
protected:
    void TearDown() override
    {
        // The windows go before the base class tears down, while the connection their queries use
        // is still there.
        for (const QPointer<Tf_singbrowser>& window : browsers)
            delete window.data();
        // The hook outlives a single test, and the print test installs one that writes to its own
        // local variables. An empty hook replaces it so that a later print cannot write through
        // references to variables that no longer exist.
        SetReportHook([](TVqADOQuery*, TVqADOQuery*, const QString&, const std::vector<int>&) {});
        EntryFixture::TearDown();
    }

    // Returns null when the factory gives nothing or a window of another class, since qobject_cast
    // then yields null. That null is added to the list too, where deleting it does nothing, so a
    // test has to check the result before using it. The caption is decoded as UTF-8 because tests
    // pass Chinese text.
    Tf_singbrowser* openBrowser(const char* form, const char* caption = "browser")
    {
        auto* window = qobject_cast<Tf_singbrowser*>(
            OpenFormWindow(QString::fromLatin1(form), QStringLiteral("singbrowser"), QString::fromUtf8(caption), QString()));
        browsers << window;
        return window;
    }

    QList<QPointer<Tf_singbrowser>> browsers;
};

// The entry name with a leading d serves as object name and as FontName: fPurchaseInquiry becomes
// dfPurchaseInquiry. Settings kept per window go by that name, as the column visibility test shows
// with dfStockInquiry.
TEST_F(ReadOnlyBrowser, OpensTheFormListUnderItsEntryNameWithDetailLinesOfTheCurrentRow)
{
    Tf_singbrowser* window = openBrowser("fPurchaseInquiry", "採購查詢");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("dfPurchaseInquiry"));
    EXPECT_EQ(window->caption(), QStringLiteral("採購查詢"));
    EXPECT_EQ(window->Q_m->FontName(), QStringLiteral("dfPurchaseInquiry"));
    EXPECT_EQ(window->Q_m->UserName(), QStringLiteral("admin"));
    EXPECT_FALSE(window->ebexec->isVisibleTo(window));
    EXPECT_TRUE(window->Dbgm->readOnly());
    ASSERT_TRUE(window->Q_m->isActive());
    EXPECT_EQ(std::to_string(window->Q_m->recordCount()), scalar("select count(*) from po"));
    // the detail statement is the list's linked-document statement and shows the lines of the row
    EXPECT_TRUE(window->Q_m->LinkSql().contains(QStringLiteral("from poline")));
    ASSERT_TRUE(window->Q_d->isActive());
    EXPECT_FALSE(window->Dbgd->isHidden());
    EXPECT_EQ(window->Dbgd->columnByField(QStringLiteral("item_name"))->title(), QStringLiteral("物料名稱"));
    // Two rows are tried, because a single one would also pass if the lines ignored the list's
    // position. Record numbers start at 1.
    for (int row : {1, 2}) {
        window->Q_m->setRecNo(row);
        const QString po = window->Q_m->fieldByName(QStringLiteral("po_no"))->asString().trimmed();
        SCOPED_TRACE(po.toStdString());
        // Closing and opening runs the detail statement again with the po_no of the row just
        // reached, so the count does not depend on when the window itself would follow the move.
        window->Q_d->close();
        window->Q_d->open();
        EXPECT_EQ(std::to_string(window->Q_d->recordCount()),
                  scalar("select count(*) from poline where po_no='" + po.toStdString() + "'"));
    }
    // the condition lines
    EXPECT_EQ(window->LbFilter->caption(), GetFieldCaption(QStringLiteral("finsert"), QStringLiteral("copySqlVar")));
    EXPECT_TRUE(window->LbDefCon->caption().startsWith(GetFieldCaption(QStringLiteral("finsert"), QStringLiteral("formDefCon"))));
    // shown, the list has the focus: the tool bar's First/Prior/Next/Last move through the list
    window->activateWindow();
    // Activation and focus changes arrive as events. Without this pass focusWidget could still
    // report the state from before the activation.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), window->Dbgm);
}

// Builds quantity times price through the dialog, then checks both the stored formula text and the
// values. The text matters because an unqualified price would be ambiguous between the lines and
// the joined items.
TEST_F(ReadOnlyBrowser, TheLinesTakeAComputedColumnOverTheirJoinedColumns)
{
    Tf_singbrowser* window = openBrowser("fPurchaseInquiry", "採購查詢");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Q_d->isActive());
    // The action keeps using this source as its target, so it is declared first and destroyed
    // after the action.
    TDataSource lines(nullptr, window->Q_d);
    TcustDeffield action;
    action.setDataSource(&lines);
    action.update();
    ASSERT_TRUE(action.isEnabled()) << "the lines have their statement id and user";
    support::ModalScript script;
    // The step is queued before execute, because execute does not return until the modal dialog is
    // closed.
    script.then([](TForm& form) {
        auto& dialog = static_cast<Tf_CustDefineFields&>(form);
        // price is a column of the lines and of the joined items: the formula names the lines'
        const int qty = int(dialog.lbsf->items().indexOf(QStringLiteral("數量")));
        // indexOf gives -1 for a caption that is not offered. The two checks below stop the step
        // before such an index reaches AddTerm; an ASSERT in here leaves the lambda, not the test.
        const int price = int(dialog.lbsf->items().indexOf(QStringLiteral("單價")));
        ASSERT_GE(qty, 0);
        ASSERT_GE(price, 0);
        dialog.AddTerm(qty);
        dialog.btTimes->click();
        dialog.AddTerm(price);
        dialog.edegname->setText(QStringLiteral("amount"));
        dialog.edchname->setText(QStringLiteral("金額"));
        dialog.btAdd->click();
        dialog.btOk->click();
    });
    ASSERT_TRUE(action.execute());
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.lastText().toStdString();
    // Each operand is wrapped in isnull(...,0), so a missing quantity or price makes the amount 0
    // instead of null, and each carries the alias l. The row is filed under the user and 59, the
    // statement id of the lines.
    EXPECT_EQ(scalar("select CustorEhStr from SysCustDefineField where usercode='admin' and sqlid=59"),
              "amount=isnull(l.qty,0)*isnull(l.price,0)");
    ASSERT_TRUE(window->Q_d->isActive());
    ASSERT_NE(window->Q_d->findField(QStringLiteral("amount")), nullptr) << window->Q_d->CommandText().toStdString();
    EXPECT_EQ(window->Dbgd->columnByField(QStringLiteral("amount"))->title(), QStringLiteral("金額"));

    // the next row of the list reads its lines with the column too
    window->Q_m->setRecNo(2);
    window->Q_d->close();
    window->Q_d->open();
    ASSERT_NE(window->Q_d->findField(QStringLiteral("amount")), nullptr);
    // Compares the server's column with the product of the two values in the same record: a
    // quantity of 4 at a price of 2.5 has to give 10.
    EXPECT_DOUBLE_EQ(window->Q_d->fieldByName(QStringLiteral("amount"))->value().toDouble(),
                     window->Q_d->fieldByName(QStringLiteral("qty"))->value().toDouble()
                         * window->Q_d->fieldByName(QStringLiteral("price"))->value().toDouble());
}

TEST_F(ReadOnlyBrowser, FormWithoutDetailShowsNoDetailGrid)
{
    // This form has no linked statement, so Q_d has nothing to run: it stays closed and its grid
    // hidden.
    Tf_singbrowser* window = openBrowser("fStockInquiry");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Q_m->isActive());
    EXPECT_TRUE(window->Q_m->LinkSql().isEmpty());
    EXPECT_FALSE(window->Q_d->isActive());
    EXPECT_TRUE(window->Dbgd->isHidden());
}

TEST_F(ReadOnlyBrowser, FailingListLeavesAnEmptyClosedGridWithoutMessage)
{
    // The definition is spoiled before the window opens, because that is when its statement is
    // read. The window must still come back non-null, with the list closed and nothing prompted.
    database.exec("update sql set sql='select * from no_such_table' where id=62");
    Tf_singbrowser* window = openBrowser("fStockInquiry");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->Q_m->isActive());
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.lastText().toStdString();
}

TEST_F(ReadOnlyBrowser, RefreshDropsTheFilterReadsNewRowsAndKeepsThePlace)
{
    Tf_singbrowser* window = openBrowser("fStockInquiry");
    ASSERT_NE(window, nullptr);
    // Record 3 is the place to be kept, so the list needs at least that many rows.
    ASSERT_GE(window->Q_m->recordCount(), 3);
    const int all = window->Q_m->recordCount();
    window->Q_m->setRecNo(3);
    const QString item = window->Q_m->fieldByName(QStringLiteral("item_code"))->asString();
    const QString loca = window->Q_m->fieldByName(QStringLiteral("loca_code"))->asString();
    const double before = window->Q_m->fieldByName(QStringLiteral("qty"))->asFloat();
    window->Q_m->setFilter(QStringLiteral("qty > 1000000000"));
    // a receipt of 1000 approved meanwhile
    database.exec("insert into grn (grn_no, grn_date, supp_code, loca_code) values ('ZRF1', localtimestamp(0), 'S001', '"
                  + loca.trimmed().toStdString() + "');"
                  "insert into grnline (grn_no, line_no, item_code, qty) values ('ZRF1', 1, '" + item.trimmed().toStdString()
                  + "', 1000);"
                  "update grn set status = 'OP' where grn_no = 'ZRF1'");
    // The receipt changed the stock on the server while the open list still holds the old
    // quantity, so the new figure can come only from reading again. Record number and item code
    // together show that the place was restored afterwards.
    window->TbrefreshClick();
    EXPECT_TRUE(window->Q_m->filter().isEmpty());
    EXPECT_EQ(window->Q_m->recordCount(), all);
    EXPECT_EQ(window->Q_m->recNo(), 3);
    EXPECT_EQ(window->Q_m->fieldByName(QStringLiteral("item_code"))->asString(), item);
    // Compares with the stock table first and with the old value plus 1000 next. The first check
    // alone would also hold if the receipt had not changed the stock at all.
    EXPECT_DOUBLE_EQ(window->Q_m->fieldByName(QStringLiteral("qty"))->asFloat(),
              std::stod(scalar("select qty from stock where item_code='" + item.trimmed().toStdString() + "' and loca_code='"
                     + loca.trimmed().toStdString() + "'")));
    EXPECT_DOUBLE_EQ(window->Q_m->fieldByName(QStringLiteral("qty"))->asFloat(), before + 1000);
}

TEST_F(ReadOnlyBrowser, ColumnVisibilityOfTheUserAppliesByWindowName)
{
    // One row for each rule: 'specs ' must hide its column despite the trailing blank, 'no_column'
    // matches nothing and must do no harm, and ben's row must not hide qty from admin.
    database.exec("insert into SysDbColVisible (formname, usercode, fieldname, visible) values "
                  "('dfStockInquiry', 'admin', 'specs ', 'N'), ('dfStockInquiry', 'admin', 'no_column', 'N'), "
                  "('dfStockInquiry', 'ben', 'qty', 'N')");
    Tf_singbrowser* window = openBrowser("fStockInquiry");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Dbgm->columnByField(QStringLiteral("specs")), nullptr);
    EXPECT_FALSE(window->Dbgm->columnByField(QStringLiteral("specs"))->visible());
    EXPECT_TRUE(window->Dbgm->columnByField(QStringLiteral("qty"))->visible());
}

TEST_F(ReadOnlyBrowser, PrintHandsTheListAsDetailWithoutMaster)
{
    // Starts as a non-null dummy, so that null afterwards proves the hook was handed a null
    // master. The dummy is not dereferenced.
    TVqADOQuery* master = reinterpret_cast<TVqADOQuery*>(1);
    TVqADOQuery* detail = nullptr;
    QString title;
    int calls = 0;
    SetReportHook([&](TVqADOQuery* m, TVqADOQuery* d, const QString& t, const std::vector<int>&) {
        master = m;
        detail = d;
        title = t;
        ++calls;
    });
    // the client as on screen: the main window and the control panel, whose shared print action
    // takes Ctrl+P for the whole application
    database.exec("update zquser set usermask = '" + core::hashPassword(QStringLiteral("pw")).toStdString()
                  + "' where usercode = 'admin'");
    const std::unique_ptr<Tmain> main(createForm<Tmain>());
    main->VqControl->setConnect(&module.SysConnect);
    main->resize(1000, 700);
    main->show();
    QPointer<Tpic> pic = createForm<Tpic>(main.get());
    {
        support::ModalScript script;
        // The login dialog comes up inside FirstShow, so its answers are queued beforehand. The
        // password typed is the one whose hash was stored for admin above.
        script.then([](TForm& form) {
            auto* login = static_cast<TF_login*>(&form);
            login->cbcode->setText(QStringLiteral("admin"));
            login->mask->setText(QStringLiteral("pw"));
            login->Button1->click();
        });
        pic->show();
        ASSERT_TRUE(pic->FirstShow());
    }
    ASSERT_NE(pic->print, nullptr);
    // This action and the window's own print entry both claim Ctrl+P. One key press in the list
    // must reach the window's print and leave the shared action alone.
    ASSERT_EQ(pic->print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));

    Tf_singbrowser* window = openBrowser("fErrorLog", "錯誤記錄");
    ASSERT_NE(window, nullptr);
    window->bringToFront();
    window->Dbgm->setFocus();
    // the idle hook: the shared actions take the list as their target
    for (QDeadlineTimer deadline(5000); !pic->print->isEnabled() && !deadline.hasExpired();)
        support::runEventLoop();
    // The key press below is sent to the list grid, so the grid must really hold the focus for the
    // shortcut to be resolved from there.
    ASSERT_EQ(QApplication::focusWidget(), window->Dbgm);

    // Ctrl+P in the list, through the application's shortcuts, is the window's own print
    int shared = 0;
    // Counts the shared action's triggers. As the action is checked to be enabled, a count of zero
    // means the key press went elsewhere, not that the shortcut was switched off.
    QObject::connect(pic->print, &QAction::triggered, [&shared] { ++shared; });
    ASSERT_TRUE(pic->print->isEnabled());
    QTest::keyClick(window->Dbgm, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(shared, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(master, nullptr);
    EXPECT_EQ(detail, window->Q_m);
    EXPECT_EQ(title, QStringLiteral("錯誤記錄"));

    // the popup's entry is live and does the same
    ASSERT_NE(window->PrintItem, nullptr);
    EXPECT_TRUE(window->PrintItem->isEnabled());
    EXPECT_EQ(window->PrintItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    window->PrintItem->click();
    EXPECT_EQ(calls, 2);
    // Both are deleted while main still exists. The guarded pointer in the fixture's list turns
    // null, so the window is not deleted again later.
    delete window;
    delete pic.data();
}

// Holding the arrow key over fifty orders reopens the detail lines once, for the order where the
// movement stops; whatever reads them right after a move finds that order's lines.
TEST_F(ReadOnlyBrowser, ScrollingTheListReopensTheDetailLinesOnceWhereItStops)
{
    // Order i gets i % 3 + 1 lines: PQ001 has 2, PQ002 has 3 and PQ003 has 1. Neighbouring orders
    // of this series differ, so lines left over from the previous one would show a wrong count.
    database.exec("insert into po (po_no, supp_code) select 'PQ' || lpad(i::text, 3, '0'), 'S001'"
                  " from generate_series(1, 60) i;"
                  "insert into poline (po_no, line_no, item_code, qty)"
                  " select 'PQ' || lpad(i::text, 3, '0'), l, (select min(item_code) from item), l"
                  " from generate_series(1, 60) i, generate_series(1, i % 3 + 1) l");
    Tf_singbrowser* window = openBrowser("fPurchaseInquiry");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Q_d->isActive());
    // Fifty key presses and one more lead from record 1 to record 52, so the list has to reach
    // beyond that.
    ASSERT_GT(window->Q_m->recordCount(), 55);
    // The counter is attached after the window has opened its lines, so that first opening is not
    // included.
    int opens = 0;
    window->Q_d->afterOpen = [&opens](db::DataSet&) { ++opens; };
    const auto linesOfCurrentOrder = [&] {
        const std::string po = window->Q_m->fieldByName(QStringLiteral("po_no"))->asString().trimmed().toStdString();
        return std::to_string(window->Q_d->recordCount()) + " of " + scalar("select count(*) from poline where po_no='" + po + "'");
    };
    // Cuts the text at the separator, whose length is the 4, and compares the halves: "2 of 2"
    // passes, "2 of 3" does not.
    const auto sameCount = [](const std::string& text) {
        const size_t of = text.find(" of ");
        return text.substr(0, of) == text.substr(of + 4);
    };
    window->show();
    window->Dbgm->setFocus();
    // sendEvent delivers each key at once and no event loop runs in between, so a delayed follow
    // has no chance to fire. That is why the count of openings is still 0 after the loop.
    for (int i = 0; i < 50; ++i) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(window->Dbgm, &down);
    }
    EXPECT_EQ(window->Q_m->recNo(), 51);
    EXPECT_EQ(opens, 0);
    const QDeadlineTimer deadline(10000);
    // The deadline keeps a follow that does not come from hanging the test; the count of openings
    // would then fail the check below.
    while (window->Q_d->isFollowPending() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(sameCount(linesOfCurrentOrder())) << linesOfCurrentOrder();

    // an action right after a move works on the new order's lines
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(window->Dbgm, &down);
    ASSERT_TRUE(window->Q_d->isFollowPending());
    // No events are processed between the key press and execute, so the delay cannot have brought
    // the lines. The handler must still find the new order's rows, which takes the second opening
    // counted at the end.
    TAction probe;
    std::string seen;
    probe.setOnExecute([&](TAction*) { seen = linesOfCurrentOrder(); });
    ASSERT_TRUE(probe.execute());
    EXPECT_TRUE(sameCount(seen)) << seen;
    EXPECT_EQ(opens, 2);
}

// A long list streams its rows; its detail lines wait for the last of them (nothing at the opening
// waits for the whole list), or for the user's move to another row, and then show the lines of the
// row the list is on.
TEST_F(ReadOnlyBrowser, TheDetailLinesFollowALongListOnceItsRowsHaveArrivedOrTheUserMoves)
{
    // The list has to be still fetching when the window is returned, hence 100000 orders. The
    // inner series runs to i, so PL000001 to PL000005 get 1 to 5 lines and the other new orders
    // none.
    database.exec("insert into po (po_no, supp_code) select 'PL' || lpad(i::text, 6, '0'), 'S001'"
                  " from generate_series(1, 100000) i;"
                  "insert into poline (po_no, line_no, item_code, qty)"
                  " select 'PL' || lpad(i::text, 6, '0'), l, (select min(item_code) from item), l"
                  " from generate_series(1, 5) i, generate_series(1, i) l");
    const int total = std::stoi(scalar("select count(*) from po"));
    // Builds the same form of text as linesOf, such as "3 lines of PL000003", but takes the count
    // from the window's query instead of the server.
    const auto linesShown = [](Tf_singbrowser* window) {
        const std::string po = window->Q_m->fieldByName(QStringLiteral("po_no"))->asString().trimmed().toStdString();
        return std::to_string(window->Q_d->recordCount()) + " lines of " + po;
    };
    const auto linesOf = [this](Tf_singbrowser* window) {
        const std::string po = window->Q_m->fieldByName(QStringLiteral("po_no"))->asString().trimmed().toStdString();
        return scalar("select count(*) from poline where po_no='" + po + "'") + " lines of " + po;
    };
    // Runs the event loop until the condition holds or 20 seconds have passed. A timeout is not
    // reported here, so the assertions after each call have to catch it.
    const auto waitFor = [](const std::function<bool()>& done) {
        const QDeadlineTimer deadline(20000);
        while (!done() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };

    // The pass without a user move must come first, because the exact number of round trips is
    // checked in the second, once the metadata has been read.
    for (const bool userMoves : {false, true}) {
        SCOPED_TRACE(userMoves ? "the user moves" : "the rows arrive");
        support::RoundTrips trips(module.SysConnect.rawHandle());
        Tf_singbrowser* window = openBrowser("fPurchaseInquiry");
        const int opening = trips.count();
        // the definition and all the window reads, then the list (the first opening of the
        // connection also reads the tables' metadata)
        if (userMoves) {
            EXPECT_EQ(opening, 2) << trips.statements();
        }
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->Q_m->isActive());
        EXPECT_TRUE(window->Q_m->isFetching());
        EXPECT_LT(window->Q_m->fetchedRowCount(), total);
        EXPECT_TRUE(window->DetailPending());
        EXPECT_FALSE(window->Q_d->isActive());
        EXPECT_TRUE(window->Dbgd->isHidden());
        // whether the list's rows were all there when the lines opened
        std::optional<bool> listComplete;
        // The condition asks whether a value is present, not whether it is true. The first opening
        // is thus recorded even when the answer is false, and later openings do not overwrite it.
        window->Q_d->beforeOpen = [&](db::DataSet&) {
            if (!listComplete)
                listComplete = !window->Q_m->isFetching();
        };
        window->show();
        if (userMoves) {
            {
                // Marks the move as the user's. The braces end the scope right after it, so the
                // later move to record 5 counts as the code's own.
                db::Query::BrowsingScope browsing;
                window->Q_m->setRecNo(3);
            }
            // the follow delay passes before the rows can arrive (they come from the event loop)
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * kDetailFollowDelay));
            // The sleep blocked the event loop, so the follow delay has run out while rows are
            // still outstanding. The lines can therefore open during the events handled here,
            // ahead of the end of the list.
            waitFor([&] { return window->Q_d->isActive(); });
            EXPECT_EQ(window->Q_m->recNo(), 3);
        } else {
            window->Q_m->setRecNo(2); // the code's own move does not open the lines
            QApplication::processEvents();
            EXPECT_TRUE(window->DetailPending());
            waitFor([&] { return window->Q_d->isActive(); });
            EXPECT_FALSE(window->Q_m->isFetching());
        }
        ASSERT_TRUE(window->Q_d->isActive());
        // The lines must have opened on a complete list when the rows arrived by themselves, and
        // on an incomplete one when the user moved.
        EXPECT_EQ(listComplete, std::optional<bool>(!userMoves));
        EXPECT_FALSE(window->DetailPending());
        EXPECT_FALSE(window->Dbgd->isHidden());
        EXPECT_EQ(linesShown(window), linesOf(window));
        EXPECT_EQ(window->Q_m->recordCount(), total);
        // from then on the lines follow the list as before
        window->Q_m->setRecNo(5);
        // No events run after the move, so the lines have to be right as soon as they are read.
        EXPECT_EQ(linesShown(window), linesOf(window));
        // The next pass needs a window of its own, and the hook on Q_d refers to listComplete,
        // which ends with this loop body.
        delete window;
    }
}

TEST_F(ReadOnlyBrowser, EscapeClosesTheWindow)
{
    QPointer<Tf_singbrowser> window = openBrowser("fBomList");
    ASSERT_NE(window, nullptr);
    window->show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The window is freed by a deferred delete, and no event loop runs here to carry it out. The
    // posted deletes are therefore sent explicitly before the guarded pointer is checked for null.
    QApplication::sendEvent(window, &press);
    // closed and freed
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace
