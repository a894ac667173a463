/*
 * Drives three modal dialogs: a locator that finds a record in an open list, a browser that runs a
 * statement and returns the chosen rows, and a date picker. showModal() blocks until the dialog
 * closes, so a test first queues its clicks and keystrokes in a ModalScript, and that script has
 * to end by closing the dialog. State that matters while the dialog is open is copied into locals
 * by the script and checked after showModal() returns. The fixture's five customers have
 * mixed-case names, so sort order and case handling show in which code becomes current.
 */
#include "tf_loca.h"
#include "tf_pickdate.h"
#include "tf_sql.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "toolkitfixture.h"

#include "field.h"
#include "formatsettings.h"
#include "tbitbtn.h"
#include "tcheckbox.h"
#include "tcombobox.h"
#include "tdatasource.h"
#include "tedit.h"
#include "tlabel.h"
#include "tmemo.h"
#include "tmonthcalendar.h"
#include "tpanel.h"
#include "tradiogroup.h"
#include "tspeedbutton.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ToolkitDialogs : public toolkit_test::DatabaseFixture {
protected:
    // The base fixture goes first because db and conn are used right after it. The caption rows
    // give the field "name" two captions under one form name, told apart only by tablename, so a
    // test can see which table name a dialog looked up.
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        db.exec("create table toolkit_cust (code char10 primary key, name char30, region char10, qty integer);"
                "insert into toolkit_cust values ('K01','Alpha Ltd','north',1),('K02','beta Co','south',2),"
                "('K03','Gamma Inc','north',3),('K04','alpha Two','east',4),('K05','alps West','west',5);"
                "insert into SysFont (formname,tablename,fieldname,fieldcaption) values"
                " ('ftk_cust','q_cust','name','客戶名稱'),('ftk_cust','q_region','name','地區客戶')");
        list = new TVqADOQuery(&owner, &conn);
        list->setObjectName(QStringLiteral("q_cust"));
        // Descending order puts K05 first, so a search that ends on K01 must really have moved,
        // and one that fails must still stand on K05.
        list->SetCommandText(QStringLiteral("select * from toolkit_cust order by code desc"));
        list->SetFontName(QStringLiteral("ftk_cust"));
        list->SetTableName(QStringLiteral("q_cust"));
        list->open();
    }

    QString code(db::DataSet& set) const { return set.fieldByName(QStringLiteral("code"))->asString(); }

    // Passed as owner to the list, which nothing here deletes. As a member of the derived class it
    // is destroyed before the members of the base fixture.
    QObject owner;
    TVqADOQuery* list = nullptr;
};

// The whole value must match, not a prefix: "alpha" finds nothing although two names begin with
// it, while "alpha ltd" finds "Alpha Ltd". A hit closes the dialog with one beep and one message;
// a miss leaves it open and silent.
TEST_F(ToolkitDialogs, LocatorFindsTheFirstMatchIgnoringCaseInTheChosenOrder)
{
    // An empty sortText means the list keeps the order of its statement. Direction 0 is ascending
    // and 1 descending, and the expected sort strings include the trailing blank of "name ASC ".
    const struct {
        const char* name;
        bool sort;
        int direction;
        const char* value;
        bool found;
        const char* sortText;
        const char* code;
    } cases[] = {
        {"server order", false, 0, "alpha ltd", true, "", "K01"},
        {"ascending", true, 0, "ALPHA LTD", true, "name ASC ", "K01"},
        {"descending", true, 1, "ALPHA TWO", true, "name DESC", "K04"},
        {"not found", false, 0, "alpha", false, "", "K05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is shared by the cases, so the sort left by the previous one is cleared and the
        // cursor goes back to K05; the "not found" case relies on that start.
        list->setSort(QString());
        list->first();
        prompts.clear();
        std::unique_ptr<TF_loca> locator(createForm<TF_loca>());
        locator->SetDataSet(list);
        QString count;
        bool openAfterwards = false;
        support::ModalScript script;
    script.then([&](TForm&) {
            count = locator->lbcount->caption();
            // Index 1 is the second column, name, whose caption is checked below.
            locator->cbname->setItemIndex(1);
            locator->cbvalue->setText(QString::fromLatin1(c.value));
            locator->ckbSort->setChecked(c.sort);
            locator->rgSort->setItemIndex(c.direction);
            locator->BitBtn1->click();
            // Read straight after the click, as this is the only moment that tells a search that
            // closed the dialog from one that left it open. On a miss the second button has to
            // close it, or showModal() would not return.
            openAfterwards = locator->isVisible();
            if (openAfterwards)
                locator->BitBtn2->click();
        });
        locator->showModal();
        EXPECT_EQ(locator->cbname->items().value(1), QStringLiteral("客戶名稱"));
        EXPECT_EQ(count, QStringLiteral("5"));
        EXPECT_EQ(list->sort(), QString::fromLatin1(c.sortText));
        EXPECT_EQ(code(*list), QString::fromLatin1(c.code));
        EXPECT_EQ(openAfterwards, !c.found);
        EXPECT_EQ(prompts.beeps(), c.found ? 1 : 0);
        EXPECT_EQ(prompts.texts(), c.found ? QStringList{QStringLiteral("已經成功的定位到你要的記錄......")} : QStringList());
    }
}

// The typed " al " is trimmed and matched as a prefix without regard to case. It fits Alpha Ltd,
// alpha Two and alps West; sorted by name the first is K01, whereas the statement's own descending
// order would have met K05 first.
TEST_F(ToolkitDialogs, BrowserPrefixSearchSortsGoesToTheFirstMatchAndConfirms)
{
    std::unique_ptr<TF_sql> browser(createForm<TF_sql>());
    browser->SetConnection(&conn);
    browser->SetStatement(QStringLiteral("select code,name from toolkit_cust order by code desc"));
    browser->SetMultiSelect(true);
    EXPECT_TRUE(browser->dbgrid1->hasOption(TDBGrid::dgMultiSelect));
    EXPECT_TRUE(browser->dbgrid1->hasOption(TDBGrid::dgEditing));
    QStringList fields;
    QString shownValue;
    support::ModalScript script;
    script.then([&](TForm&) {
        fields = browser->CbField->items();
        browser->CbField->setItemIndex(1);
        browser->EdData->setText(QStringLiteral(" al "));
        // Confirms by itself: no button is clicked, yet showModal() returns mrOk. The edit box
        // then holds the full value found instead of the typed prefix.
        browser->SearchAndConfirm();
        shownValue = browser->EdData->text();
    });
    EXPECT_EQ(browser->showModal(), ui::mrOk);
    // a column without a caption of its own takes the one a window gives its field
    EXPECT_EQ(fields, (QStringList{QStringLiteral("code"), QStringLiteral("客戶名稱")}));
    EXPECT_EQ(browser->q_tmp->sort(), QStringLiteral("name"));
    EXPECT_EQ(code(*browser->q_tmp), QStringLiteral("K01"));
    EXPECT_EQ(shownValue, QStringLiteral("Alpha Ltd"));
    EXPECT_EQ(browser->Memo1->lines(), (QStringList{QStringLiteral("SqlId:"), QStringLiteral("0"), QStringLiteral("Sql:"),
                                                    QStringLiteral("select code,name from toolkit_cust order by code desc")}));
    // Multi-select is on, but nothing was marked in the grid, so the choice is the one current
    // row.
    ASSERT_EQ(browser->ChosenRows().size(), 1);
}

TEST_F(ToolkitDialogs, BrowserOpensWithTheSearchBoxFocusedAndItsArrowsMoveTheRows)
{
    std::unique_ptr<TF_sql> browser(createForm<TF_sql>());
    browser->SetConnection(&conn);
    browser->SetStatement(QStringLiteral("select code,name from toolkit_cust order by code"));
    QWidget* focused = nullptr;
    QString selected;
    QStringList codes;
    support::ModalScript script;
    script.then([&](TForm&) {
        // Focus arrives through the event loop, so the window is activated and pending events are
        // processed before the focused widget is read.
        browser->activateWindow();
        QApplication::processEvents();
        focused = QApplication::focusWidget();
        selected = browser->EdData->selectedText();
        // Trace of the codes: K01 at the start, K03 after two presses of Down, K02 after one Up,
        // and K02 again as the text of the edit box, which follows the current row.
        codes << code(*browser->q_tmp);
        QTest::keyClick(browser->EdData, Qt::Key_Down);
        QTest::keyClick(browser->EdData, Qt::Key_Down);
        codes << code(*browser->q_tmp);
        QTest::keyClick(browser->EdData, Qt::Key_Up);
        codes << code(*browser->q_tmp) << browser->EdData->text();
        QTest::keyClick(browser->EdData, Qt::Key_Return);
        // Return should already have closed the dialog. If it did not, cancelling lets showModal()
        // return and the mrOk check fail, instead of leaving the test waiting.
        if (browser->modalResult() == ui::mrNone)
            browser->setModalResult(ui::mrCancel);
    });
    EXPECT_EQ(browser->showModal(), ui::mrOk);
    EXPECT_EQ(focused, browser->EdData);
    EXPECT_EQ(selected, QStringLiteral("K01"));
    EXPECT_EQ(codes, (QStringList{QStringLiteral("K01"), QStringLiteral("K03"), QStringLiteral("K02"), QStringLiteral("K02")}));
    EXPECT_EQ(code(*browser->q_tmp), QStringLiteral("K02"));
}

// The statement's :region is filled from the field of that name in the source's current record.
// With 'north' the rows are K01 and K03, hence 2. The browser also takes over the source query's
// name as its table name, so "name" gets the caption stored for q_region, not the one for q_cust.
TEST_F(ToolkitDialogs, BrowserParametersComeFromTheSourceRecord)
{
    TVqADOQuery region(&owner, &conn);
    region.setObjectName(QStringLiteral("q_region"));
    region.SetFontName(QStringLiteral("ftk_cust"));
    region.SetCommandText(QStringLiteral("select 'north'::citext as region"));
    region.open();
    // Source and query are declared before the browser, so they outlive it.
    TDataSource source(&owner, &region);
    std::unique_ptr<TF_sql> browser(createForm<TF_sql>());
    browser->SetConnection(&conn);
    browser->SetParamSource(&source);
    browser->SetStatement(QStringLiteral("select code,name from toolkit_cust where region=:region order by code"));
    int rows = -1;
    QString caption;
    support::ModalScript script;
    script.then([&](TForm&) {
        rows = browser->q_tmp->recordCount();
        caption = browser->CbField->items().value(1);
        browser->BitBtn2->click();
    });
    EXPECT_EQ(browser->showModal(), ui::mrCancel);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(browser->q_tmp->TableName(), QStringLiteral("q_region"));
    EXPECT_EQ(caption, QStringLiteral("地區客戶"));
}

// A statement the server rejects raises no prompt: the query stays closed, the field list and the
// chosen rows are empty, and the OK button still answers mrOk. Callers therefore cannot take mrOk
// as proof that a row was chosen.
TEST_F(ToolkitDialogs, BrowserWithABadStatementShowsAnEmptyGrid)
{
    std::unique_ptr<TF_sql> browser(createForm<TF_sql>());
    browser->SetConnection(&conn);
    browser->SetStatement(QStringLiteral("select nosuchcolumn from toolkit_cust"));
    support::ModalScript script;
    script.then([&](TForm&) { browser->BitBtn1->click(); });
    EXPECT_EQ(browser->showModal(), ui::mrOk);
    EXPECT_FALSE(browser->q_tmp->isActive());
    EXPECT_TRUE(browser->CbField->items().isEmpty());
    EXPECT_TRUE(browser->ChosenRows().isEmpty());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(ToolkitDialogs, DatePickerStartsOnTodayAndStepsByMonthAndYear)
{
    const QDate today = QDate::currentDate();
    {
        std::unique_ptr<TF_pickdate> picker(createForm<TF_pickdate>());
        support::ModalScript script;
    script.then([&](TForm&) { picker->findChild<TBitBtn*>(QStringLiteral("OK"))->click(); });
        EXPECT_EQ(picker->showModal(), ui::mrOk);
        // The picker returns a date with a time part, which is midnight when nothing else is set.
        EXPECT_EQ(picker->SelectedDate(), QDateTime(today, QTime(0, 0)));
        EXPECT_EQ(picker->caption(), QStringLiteral("系統日期"));
        EXPECT_EQ(picker->Calendar()->firstDayOfWeek(), Qt::Sunday);
    }
    std::unique_ptr<TF_pickdate> picker(createForm<TF_pickdate>());
    // Expected dates are chained step by step because month arithmetic clamps to the month's
    // length. From 31 March 2025 the steps give 31 March 2024, 29 February 2024, 29 March 2024 and
    // 29 March 2025, so the last one need not be today again.
    const struct {
        const char* button;
        QDate date;
    } steps[] = {
        {"SpeedButton1", today.addYears(-1)},
        {"SpeedButton2", today.addYears(-1).addMonths(-1)},
        {"SpeedButton3", today.addYears(-1).addMonths(-1).addMonths(1)},
        {"SpeedButton4", today.addYears(-1).addMonths(-1).addMonths(1).addYears(1)},
    };
    for (const auto& step : steps) {
        // The buttons work before the form is shown, and the same picker carries its date from one
        // step to the next.
        picker->findChild<TSpeedButton*>(QString::fromLatin1(step.button))->click();
        EXPECT_EQ(picker->SelectedDate().date(), step.date) << step.button;
        EXPECT_EQ(picker->findChild<TPanel*>(QStringLiteral("Panel1"))->caption(),
                  db::FormatSettings::current().formatDate(step.date) + QLatin1Char(' ')
                      + db::FormatSettings::current().formatTime(QTime(0, 0)));
    }
    support::ModalScript script;
    script.then([&](TForm&) { picker->findChild<TBitBtn*>(QStringLiteral("Exit"))->click(); });
    EXPECT_EQ(picker->showModal(), ui::mrCancel);
}

} // namespace

// PostgreSQL refuses further statements in a transaction after one has failed, until a rollback or
// a return to a savepoint. The update and commit below can only take effect if the browser's
// failed statement did not leave the caller's transaction in that state.
TEST_F(ToolkitDialogs, ABrowserWithABadStatementLeavesTheCallersTransactionUsable)
{
    // In batch mode post() keeps the edit locally and updateBatch() sends it, so the write reaches
    // the server after the browser's failure.
    list->setLockType(db::LockType::BatchOptimistic);
    conn.beginTrans();
    std::unique_ptr<TF_sql> browser(createForm<TF_sql>());
    browser->SetConnection(&conn);
    browser->SetStatement(QStringLiteral("select nosuchcolumn from toolkit_cust"));
    support::ModalScript script;
    script.then([&](TForm&) { browser->BitBtn1->click(); });
    EXPECT_EQ(browser->showModal(), ui::mrOk);
    EXPECT_FALSE(browser->q_tmp->isActive());
    // The first row is K05 under the descending order, which is why the check reads the quantity
    // of K05.
    list->first();
    list->edit();
    list->fieldByName(QStringLiteral("qty"))->setValue(50);
    list->post();
    list->updateBatch();
    conn.commitTrans();
    EXPECT_EQ(db.scalar("select qty from toolkit_cust where code = 'K05'"), "50");
}
