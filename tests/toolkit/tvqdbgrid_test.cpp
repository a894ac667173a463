/*
 * Drives the grid with title clicks, key presses and scripted modal dialogs over real tables, then
 * checks the data set and, for deletions, the rows on the server. The fixture opens a master list
 * of orders and a detail query that takes order_no from it; the grid shows the detail through a
 * data source. A lookup test sets the lookup list, selects the column, queues a script and only
 * then opens the dialog, because the call that opens it blocks until the script has closed it.
 */
#include "tf_loca.h"
#include "tf_pickdate.h"
#include "tf_sql.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "toolkitfixture.h"


#include "error.h"
#include "field.h"
#include "formatsettings.h"
#include "tbitbtn.h"
#include "tcolumn.h"
#include "tdatasource.h"
#include "tmenuitem.h"
#include "tpopupmenu.h"
#include "tspeedbutton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QThread>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

class ToolkitGrid : public toolkit_test::DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        // The customer names mix upper and lower case so that a sort by name shows whether case
        // counts. In SysFont, line is marked with a capital Y and qty with a small y; only line is
        // expected to become read-only.
        db.exec("create table toolkit_cust (code char10 primary key, name char30, region char10);"
                "insert into toolkit_cust values ('K01','Alpha Ltd','north'),('K02','beta Co','south'),"
                "('K03','Gamma Inc','north'),('K04','alpha Two','east');"
                "create table toolkit_order (order_no char10 primary key, memo char30);"
                "insert into toolkit_order values ('P1','first'),('P2','second');"
                "create table toolkit_line (order_no char10 not null, line integer not null, region char10,"
                " cust_code char10, cust_name char30, made date, done boolean, qty integer,"
                " primary key (order_no, line));"
                "insert into toolkit_line values ('P1',1,'north',null,null,'2024-03-01',false,5),"
                "('P1',2,'north','K04','alpha Two',null,true,6),('P2',1,'south',null,null,null,null,7);"
                "insert into SysFont (formname,tablename,fieldname,fieldcaption,readonly,visible) values"
                " ('ftk_order','q_d','line','行號','Y','N'),('ftk_order','q_d','qty','數量','y','N'),"
                " ('ftk_order','toolkit_cust_list','name','客戶名稱','N','N')");

        master = new TVqADOQuery(&owner, &conn);
        master->setObjectName(QStringLiteral("q_m"));
        master->SetCommandText(QStringLiteral("select * from toolkit_order order by order_no"));
        master->setLockType(db::LockType::BatchOptimistic);
        masterSource = new TDataSource(&owner, master);
        detail = new TVqADOQuery(&owner, &conn);
        detail->setObjectName(QStringLiteral("q_d"));
        detail->SetCommandText(QStringLiteral("select * from toolkit_line where order_no=:order_no order by line"));
        detail->SetFontName(QStringLiteral("ftk_order"));
        detail->SetTableName(QStringLiteral("q_d"));
        detail->SetMaxField(QStringLiteral("line"));
        detail->SetkeyFields(QStringLiteral("order_no,line"));
        detail->SetdeleteTableName(QStringLiteral("toolkit_line"));
        detail->setLockType(db::LockType::BatchOptimistic);
        // This link fills :order_no from the master's current record, so moving the master reopens
        // the detail.
        detail->setDataSource(masterSource);
        detailSource = new TDataSource(&owner, detail);
        grid = new TVqdbgrid;
        grid->setObjectName(QStringLiteral("dbgd"));
        grid->setDataSource(detailSource);
        grid->resize(700, 300);
        master->open();
        detail->open();
    }

    void TearDown() override
    {
        // The grid has no parent, so it is deleted by hand. This happens while its data source and
        // queries still exist, as the fixture's members outlive TearDown.
        delete grid;
        DatabaseFixture::TearDown();
    }

    // sendEvent delivers the key directly, so any modal dialog it opens has run and closed before
    // press returns, and the test can check results on the next line.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(grid, &event);
    }

    // The field must be a column the grid has at this moment. Columns are made anew when the query
    // reopens, so the index is looked up on each call.
    void selectColumn(const char* field) { grid->setSelectedIndex(grid->columnByField(QString::fromLatin1(field))->index()); }

    // Reads the detail's current record, not a grid cell, so the result depends on where the
    // lookup or deletion left the cursor.
    QString value(const char* field) const { return detail->fieldByName(QString::fromLatin1(field))->asString(); }

    QObject owner;
    TVqADOQuery* master = nullptr;
    TDataSource* masterSource = nullptr;
    TVqADOQuery* detail = nullptr;
    TDataSource* detailSource = nullptr;
    TVqdbgrid* grid = nullptr;
};

TEST_F(ToolkitGrid, TitleClicksSortAscendingDescendingAscendingAndKeepTheRecord)
{
    TVqADOQuery list(&owner, &conn);
    list.setObjectName(QStringLiteral("toolkit_cust_list"));
    list.SetCommandText(QStringLiteral("select * from toolkit_cust"));
    list.open();
    TDataSource source(&owner, &list);
    grid->setDataSource(&source);
    list.locate(QStringLiteral("code"), QStringLiteral("K03"));

    // Reads rows by number and leaves the current record alone, which matters because the test
    // also checks that the record is kept.
    auto codes = [&] {
        QStringList result;
        for (int row = 0; row < list.rowCount(); ++row)
            result << list.value(row, 0).toString();
        return result.join(QLatin1Char(','));
    };
    TColumn* name = grid->columnByField(QStringLiteral("name"));
    // The clicks build on each other: a third click on name goes back to ascending instead of
    // clearing the sort, and a click on another column starts ascending. Ignoring case, the names
    // run Alpha Ltd, alpha Two, beta Co, Gamma Inc, hence K01,K04,K02,K03. For region, east comes
    // first, then K01 and K03 with north, then south.
    const struct {
        TColumn* column;
        const char* sort;
        const char* order;
    } clicks[] = {
        {name, "name ASC", "K01,K04,K02,K03"},
        {name, "name DESC", "K03,K02,K04,K01"},
        {name, "name ASC", "K01,K04,K02,K03"},
        {grid->columnByField(QStringLiteral("region")), "region ASC", "K04,K01,K03,K02"},
    };
    for (const auto& click : clicks) {
        grid->titleClick(click.column);
        EXPECT_EQ(list.sort(), QString::fromLatin1(click.sort));
        EXPECT_EQ(codes(), QString::fromLatin1(click.order));
        // K03 stays current although its row moves: last when ascending by name, first when
        // descending, third by region.
        EXPECT_EQ(list.fieldByName(QStringLiteral("code"))->asString(), QStringLiteral("K03"));
    }

    // a window's own handler replaces the sort
    int ownClicks = 0;
    grid->setOnTitleClick([&](TColumn*) { ++ownClicks; });
    grid->titleClick(name);
    EXPECT_EQ(ownClicks, 1);
    EXPECT_EQ(list.sort(), QStringLiteral("region ASC"));
    // The query and its source are locals of this test, so the grid has to let go of them before
    // they are destroyed.
    grid->setDataSource(nullptr);
}

TEST_F(ToolkitGrid, ALargeListSortsWhileTheGridPaintsAndASecondClickOrACloseCancels)
{
    // Made on the heap because the test deletes it in the middle of a sort.
    auto* list = new TVqADOQuery(&owner, &conn);
    list->setObjectName(QStringLiteral("toolkit_cust_list"));
    list->SetCommandText(QStringLiteral("select * from toolkit_cust"));
    // At a threshold of 0 even these four rows are sorted in the background.
    list->setBackgroundSortRows(0); // as a list of a million rows sorts
    list->open();
    TDataSource source(&owner, list);
    grid->setDataSource(&source);
    grid->show();
    list->locate(QStringLiteral("code"), QStringLiteral("K03"));

    // Reads through the grid's model, so it gives the rows as the grid would paint them, not as
    // the query may already have them planned.
    auto codes = [&] {
        QStringList result;
        for (int row = 0; row < list->rowCount(); ++row)
            result << grid->model()->index(row, 0).data().toString().trimmed();
        return result.join(QLatin1Char(','));
    };
    auto busy = [&] {
        return grid->IsShowingSort() && grid->viewport()->cursor().shape() == Qt::BusyCursor
            && grid->horizontalHeader()->cursor().shape() == Qt::BusyCursor;
    };
    // The finished order is taken over through the event loop, so events must be pumped while
    // waiting. The limit of ten seconds turns a sort that never ends into a failed check below
    // instead of a hanging test.
    auto settle = [&] {
        QElapsedTimer clock;
        clock.start();
        while (list->isSorting() && clock.elapsed() < 10000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
    };
    TColumn* name = grid->columnByField(QStringLiteral("name"));
    grid->titleClick(name);
    // sort() names the requested order at once, while the rows keep the old one. No events have
    // been processed since the click, so the result cannot have come in yet.
    EXPECT_EQ(list->sort(), QStringLiteral("name ASC"));
    EXPECT_TRUE(busy());
    EXPECT_EQ(codes(), QStringLiteral("K01,K02,K03,K04")); // painted as before until the order is in
    // clicked again before it is done: the descending sort replaces it
    grid->titleClick(name);
    EXPECT_EQ(list->sort(), QStringLiteral("name DESC"));
    EXPECT_TRUE(busy());
    settle();
    EXPECT_FALSE(list->isSorting());
    EXPECT_FALSE(grid->IsShowingSort());
    // The attribute is cleared only when the widget's own cursor is unset, so this proves that the
    // busy cursor was removed and not just replaced by another shape.
    EXPECT_FALSE(grid->viewport()->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(codes(), QStringLiteral("K03,K02,K04,K01"));
    EXPECT_EQ(list->fieldByName(QStringLiteral("code"))->asString().trimmed(), QStringLiteral("K03"));
    // Descending by name puts Gamma Inc on top, so the grid's current row has to follow K03 from
    // row 2 to row 0.
    EXPECT_EQ(grid->currentIndex().row(), 0);

    // the window closes while a sort runs: nothing arrives afterwards and the cursor is back
    grid->titleClick(grid->columnByField(QStringLiteral("region")));
    EXPECT_TRUE(busy());
    // The query goes while the grid is still attached and its sort is running; the grid must drop
    // the busy state during the deletion, without waiting for an event.
    delete list;
    EXPECT_FALSE(grid->IsShowingSort());
    EXPECT_FALSE(grid->viewport()->testAttribute(Qt::WA_SetCursor));
    // Events are pumped for another 200 ms so that a late result, if one were still on its way,
    // would arrive inside the test.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200)
        QCoreApplication::processEvents();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    grid->setDataSource(nullptr);
}

TEST_F(ToolkitGrid, OneChosenRowFillsTheCurrentRecordEvenReadOnlyTargets)
{
    // The text before the first equals sign names the column, then comes the statement, and after
    // into come the pairs target=source. Spaces around the sign and a different letter case in the
    // select are accepted.
    grid->SetLookupList({QStringLiteral("cust_code=Select Code,Name From toolkit_cust Order By Code into cust_code=code, cust_name = name")});
    EXPECT_EQ(grid->columnByField(QStringLiteral("cust_code"))->buttonStyle(), TColumn::cbsEllipsis);
    detail->fieldByName(QStringLiteral("cust_code"))->setReadOnly(true);
    detail->fieldByName(QStringLiteral("cust_name"))->setReadOnly(true);
    selectColumn("cust_code");

    int browserRows = -1;
    QString browserTable;
    support::ModalScript script;
    // The script runs inside editButtonClick while the browser is open. It copies what it sees
    // into locals, because the browser may be gone once the call returns. A failed ASSERT here
    // leaves only the script, not the test.
    script.then([&](TForm& modal) {
        TForm* form = &modal;
        auto* browser = qobject_cast<TF_sql*>(form);
        ASSERT_NE(browser, nullptr);
        browserRows = browser->q_tmp->recordCount();
        browserTable = browser->q_tmp->TableName();
        // Rows count from 0 and the list is ordered by code, so row 1 is K02, beta Co.
        browser->dbgrid1->selectRow(1, true);
        browser->BitBtn1->click();
    });
    grid->editButtonClick();

    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("數據瀏覽器")});
    EXPECT_EQ(browserRows, 4);
    EXPECT_EQ(browserTable, QStringLiteral("q_d")) << "without parameters the browser shows the grid's captions";
    // The lookup fills the fields but does not post: the record stays in Edit for the user to
    // finish or cancel.
    EXPECT_EQ(detail->state(), db::DataSetState::Edit);
    EXPECT_EQ(value("line"), QStringLiteral("1"));
    EXPECT_EQ(value("cust_code"), QStringLiteral("K02"));
    EXPECT_EQ(value("cust_name"), QStringLiteral("beta Co"));
}

TEST_F(ToolkitGrid, TwoChosenRowsFillTheRecordAndAppendOneForTheSecond)
{
    grid->SetLookupList({QStringLiteral("cust_code=select code,name from toolkit_cust order by code into cust_code=code,cust_name=name")});
    detail->fieldByName(QStringLiteral("cust_name"))->setReadOnly(true);
    selectColumn("cust_code");
    support::ModalScript script;
    script.then([&](TForm& modal) {
        TForm* form = &modal;
        auto* browser = qobject_cast<TF_sql*>(form);
        ASSERT_NE(browser, nullptr);
        // Ticks rows 0 and 2, that is K01 and K03; K02 between them must not be copied.
        browser->dbgrid1->selectRow(0, true);
        browser->dbgrid1->selectRow(2, true);
        browser->BitBtn1->click();
    });
    press(Qt::Key_F9);

    ASSERT_EQ(script.captions().size(), 1);
    EXPECT_EQ(detail->state(), db::DataSetState::Insert);
    EXPECT_EQ(value("line"), QStringLiteral("3"));
    EXPECT_EQ(value("cust_code"), QStringLiteral("K03"));
    EXPECT_EQ(value("cust_name"), QStringLiteral("Gamma Inc"));
    detail->post();
    detail->first();
    EXPECT_EQ(value("cust_code"), QStringLiteral("K01"));
    EXPECT_EQ(value("cust_name"), QStringLiteral("Alpha Ltd"));
    EXPECT_EQ(detail->recordCount(), 3);
}

TEST_F(ToolkitGrid, OwnRecordParameterAndConfirmingWithoutSelection)
{
    grid->SetLookupList({QStringLiteral("cust_code=select code,name from toolkit_cust where region=:d.region order by code into cust_code=code")});
    selectColumn("cust_code");
    QString statement;
    int rows = -1;
    support::ModalScript script;
    script.then([&](TForm& modal) {
        TForm* form = &modal;
        auto* browser = qobject_cast<TF_sql*>(form);
        ASSERT_NE(browser, nullptr);
        statement = browser->q_tmp->CommandText();
        rows = browser->q_tmp->recordCount();
        // The north customers are K01 and K03, so the last row, and with it the choice, is K03.
        browser->q_tmp->last();
        browser->BitBtn1->click(); // no row ticked: the current row is the choice
    });
    press(Qt::Key_F9);
    EXPECT_EQ(statement, QStringLiteral("select code,name from toolkit_cust where region=:region order by code "));
    EXPECT_EQ(rows, 2) << "region came from the grid's own record";
    EXPECT_EQ(value("cust_code"), QStringLiteral("K03"));
}

TEST_F(ToolkitGrid, MasterParameterAndTheEditedRecordPostedFirst)
{
    // Without a prefix the parameter comes from the master. The condition tests no column of the
    // table, so it lets through all four customers for P1 and none for P2.
    grid->SetLookupList({QStringLiteral("cust_code=select code,name from toolkit_cust where :order_no::citext='P1' order by code into cust_code=code")});
    selectColumn("cust_code");
    detail->edit();
    detail->fieldByName(QStringLiteral("qty"))->setAsInteger(50);
    int rows = -1;
    db::DataSetState stateWhileBrowsing = db::DataSetState::Inactive;
    QString tableName;
    support::ModalScript script;
    script.then([&](TForm& modal) {
        TForm* form = &modal;
        auto* browser = qobject_cast<TF_sql*>(form);
        ASSERT_NE(browser, nullptr);
        rows = browser->q_tmp->recordCount();
        stateWhileBrowsing = detail->state();
        tableName = browser->q_tmp->TableName();
        // setRecNo counts from 1, so record 2 is K02.
        browser->q_tmp->setRecNo(2);
        browser->BitBtn1->click();
    });
    press(Qt::Key_F9);
    EXPECT_EQ(rows, 4) << "order_no came from the master's current record";
    EXPECT_EQ(tableName, QStringLiteral("q_m"));
    EXPECT_EQ(stateWhileBrowsing, db::DataSetState::Browse) << "the record being edited is posted first";
    EXPECT_EQ(value("qty"), QStringLiteral("50"));
    EXPECT_EQ(value("cust_code"), QStringLiteral("K02"));

    // on the master's second order the statement finds nothing: confirming copies nothing
    detail->post();
    // Moving to P2 reopens the detail, which is why the copied values are posted first. The column
    // is then selected again before the second lookup.
    master->last();
    selectColumn("cust_code");
    script.then([&](TForm& modal) {
        TForm* form = &modal;
        auto* browser = qobject_cast<TF_sql*>(form);
        ASSERT_NE(browser, nullptr);
        rows = browser->q_tmp->recordCount();
        browser->BitBtn1->click();
    });
    press(Qt::Key_F9);
    EXPECT_EQ(rows, 0);
    // Still Browse, so an empty result does not even start an edit.
    EXPECT_EQ(detail->state(), db::DataSetState::Browse);
}

TEST_F(ToolkitGrid, DefaultsAndThePopupOnlyForTheQuery)
{
    TVqdbgrid fresh;
    EXPECT_EQ(fresh.color(), ui::clInfoBk);
    EXPECT_EQ(fresh.ReadOnlyColor(), ui::TColor(12639424));
    EXPECT_FALSE(fresh.CustDeleteRecord());
    EXPECT_EQ(TPopupMenu::assigned(&fresh), fresh.SysPopup());

    db::Query plain(&conn);
    plain.setSql(QStringLiteral("select * from toolkit_cust"));
    plain.open();
    TDataSource plainSource(&owner, &plain);
    fresh.setDataSource(&plainSource);
    TPopupMenu* menu = fresh.SysPopup();
    // The items are shown or hidden when the menu is about to open. Emitting the signal by hand
    // runs that step without putting a menu on the screen.
    emit menu->aboutToShow();
    EXPECT_FALSE(menu->items()->item(0)->isVisible());
    EXPECT_FALSE(menu->items()->item(1)->isVisible());
    // a title click on a plain data set does not sort
    fresh.titleClick(fresh.columnByField(QStringLiteral("name")));
    // Sorting on a title click needs a TVqADOQuery; a db::Query is shown but left in its order.
    EXPECT_TRUE(plain.sort().isEmpty());
    fresh.setDataSource(detailSource);
    emit menu->aboutToShow();
    EXPECT_TRUE(menu->items()->item(0)->isVisible());
    fresh.setDataSource(nullptr);
}

TEST_F(ToolkitGrid, LookupNamingAMissingColumnChangesNothing)
{
    // cust_name has no source column in the select, while cust_code does. The pair that could be
    // copied must not be written either, so the record stays in Browse with cust_code null.
    grid->SetLookupList({QStringLiteral("cust_code=select code from toolkit_cust into cust_code=code,cust_name=name")});
    selectColumn("cust_code");
    support::ModalScript script;
    script.then([&](TForm& modal) {
        TForm* form = &modal;
        qobject_cast<TF_sql*>(form)->BitBtn1->click();
    });
    // Called directly, so the exception reaches the test without passing through Qt's event
    // delivery.
    EXPECT_THROW(grid->RunLookup(), db::Error);
    EXPECT_EQ(detail->state(), db::DataSetState::Browse);
    EXPECT_EQ(detail->fieldByName(QStringLiteral("cust_code"))->isNull(), true);
}

TEST_F(ToolkitGrid, DateColumnsPickADate)
{
    // The button and the pick list come from the field types, date and boolean; no lookup list has
    // been set yet.
    EXPECT_EQ(grid->columnByField(QStringLiteral("made"))->buttonStyle(), TColumn::cbsEllipsis);
    EXPECT_EQ(grid->columnByField(QStringLiteral("done"))->pickList(), (QStringList{QStringLiteral("False"), QStringLiteral("True")}));
    selectColumn("made");
    support::ModalScript script;
    script.then([&](TForm& modal) {
        TForm* form = &modal;
        auto* picker = qobject_cast<TF_pickdate*>(form);
        ASSERT_NE(picker, nullptr);
        picker->findChild<TSpeedButton*>(QStringLiteral("SpeedButton3"))->click(); // a month forward
        picker->findChild<TBitBtn*>(QStringLiteral("OK"))->click();
    });
    press(Qt::Key_F9);
    EXPECT_EQ(detail->state(), db::DataSetState::Edit);
    EXPECT_EQ(detail->fieldByName(QStringLiteral("made"))->asDate(), QDate::currentDate().addMonths(1));

    // columns made anew by a reopen get their buttons and pick lists again, once
    grid->SetLookupList({QStringLiteral("cust_code=select code from toolkit_cust into cust_code=code")});
    detail->cancel();
    detail->close();
    detail->open();
    EXPECT_EQ(grid->columnByField(QStringLiteral("cust_code"))->buttonStyle(), TColumn::cbsEllipsis);
    EXPECT_EQ(grid->columnByField(QStringLiteral("made"))->buttonStyle(), TColumn::cbsEllipsis);
    EXPECT_EQ(grid->columnByField(QStringLiteral("done"))->pickList().size(), 2);
}

TEST_F(ToolkitGrid, ReadOnlyGridOpensNoLookup)
{
    grid->SetLookupList({QStringLiteral("cust_code=select code from toolkit_cust into cust_code=code")});
    grid->setReadOnly(true);
    selectColumn("cust_code");
    // No step is queued; the script is only there to record captions, and an empty list proves
    // that neither the key nor the button opened a window.
    support::ModalScript script;
    press(Qt::Key_F9);
    grid->editButtonClick();
    EXPECT_TRUE(script.captions().isEmpty());
}

// The read-only list applies after every open of the query: the first, each reopen of the detail
// when its master moves, and a reopen of the whole query.
TEST_F(ToolkitGrid, ReadOnlyColumnsFollowTheQueryListAfterEveryOpen)
{
    const auto check = [this](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_FALSE(grid->columns().isEmpty());
        for (TColumn* column : grid->columns()) {
            SCOPED_TRACE(column->fieldName().toStdString());
            const bool readOnly = column->fieldName() == QStringLiteral("line");
            EXPECT_EQ(column->readOnly(), readOnly);
            // A column may have no colour of its own, so hasColor is asked first. The green must
            // appear on read-only columns and on no others.
            EXPECT_EQ(column->hasColor() && column->color() == ui::clMoneyGreen, readOnly);
            if (readOnly) {
                EXPECT_FALSE(grid->canEditColumn(int(grid->columns().indexOf(column))));
            }
        }
    };
    check("first open");
    master->next();
    // Makes sure that the detail really shows the other order; otherwise the next check would only
    // repeat the first.
    ASSERT_EQ(value("order_no"), QStringLiteral("P2"));
    check("detail reopened by its master");
    master->first();
    check("detail reopened again");
    detail->close();
    detail->open();
    check("whole query reopened");
    grid->ApplyReadOnlyColumns();
    check("applied once more by hand");
}

TEST_F(ToolkitGrid, DeleteKeys)
{
    // Asks the server and not the query, so it shows only what has been written. It starts as
    // P1-1,P1-2,P2-1.
    auto serverLines = [&] { return db.scalar("select string_agg(trim(order_no)||'-'||line, ',' order by order_no, line) from toolkit_line"); };
    // Ctrl+Delete does nothing; Shift+Delete needs CustDeleteRecord
    press(Qt::Key_Delete, Qt::ControlModifier);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(detail->recordCount(), 2);

    grid->SetCustDeleteRecord(true);
    prompts.answer(ui::mrNo, QStringLiteral("確定要刪除當前記錄嗎....?"));
    press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(serverLines(), "P1-1,P1-2,P2-1");

    detail->first();
    prompts.answer(ui::mrYes, QStringLiteral("確定要刪除當前記錄嗎....?"));
    press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(prompts.texts(), QStringList(2, QStringLiteral("確定要刪除當前記錄嗎....?")));
    EXPECT_EQ(serverLines(), "P1-1,P2-1") << "deleted and the next line renumbered";
    EXPECT_EQ(detail->recordCount(), 1);
    EXPECT_TRUE(grid->columnByField(QStringLiteral("line"))->readOnly());

    // unsaved edits are not thrown away by the reopen
    prompts.clear();
    // With batch locking the post keeps qty 99 in the query only. A deletion reopens the query and
    // would lose it, so a different message appears in place of the question and nothing is
    // deleted.
    detail->edit();
    detail->fieldByName(QStringLiteral("qty"))->setAsInteger(99);
    detail->post();
    press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(prompts.texts().size(), 1);
    EXPECT_NE(prompts.texts().value(0), QStringLiteral("確定要刪除當前記錄嗎....?"));
    EXPECT_EQ(serverLines(), "P1-1,P2-1");
    EXPECT_EQ(value("qty"), QStringLiteral("99"));
}

TEST_F(ToolkitGrid, CtrlDeleteWithShiftDeletesNothingEither)
{
    grid->SetCustDeleteRecord(true);
    // Shift+Delete works only when Shift is the sole modifier, even with CustDeleteRecord on. The
    // checks cover the query's rows, its pending changes and the table, so a deletion held back in
    // the batch would show too.
    press(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(detail->recordCount(), 2);
    EXPECT_FALSE(detail->hasPendingChanges());
    EXPECT_EQ(db.scalar("select count(*) from toolkit_line"), "3");
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ToolkitGrid, SysPopupOpensTheLocatorOnTheQuery)
{
    TPopupMenu* menu = grid->SysPopup();
    EXPECT_EQ(menu->objectName(), QStringLiteral("sys"));
    EXPECT_EQ(TPopupMenu::assigned(grid), menu);
    ASSERT_EQ(menu->items()->count(), 2);
    EXPECT_EQ(menu->items()->item(0)->caption(), QStringLiteral("數據定位器"));
    EXPECT_EQ(menu->items()->item(1)->caption(), QStringLiteral("數據過瀘器"));
    // Stays null if some other window opens, so the last check fails in that case as well.
    db::DataSet* located = nullptr;
    support::ModalScript script;
    script.then([&](TForm& modal) {
        TForm* form = &modal;
        if (auto* locator = qobject_cast<TF_loca*>(form)) {
            located = locator->DataSet();
            locator->BitBtn2->click();
        }
    });
    menu->items()->item(0)->click();
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("數據定位器")});
    EXPECT_EQ(located, detail);
}

} // namespace
