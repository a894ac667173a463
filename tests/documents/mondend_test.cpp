/*
 * Drives the month-end closing window with scripted dialog answers and checks what a closing
 * leaves in the window and in the database. The first fixture opens the window for each test; a
 * date goes into its edit field, an answer is queued, and the click handler then runs the closing.
 * The second fixture builds on it by closing 2025/04/30 during its set-up, so its tests start with
 * a closed period. Those tests then write to closed documents over a second connection and through
 * a batch query, and compare the server's messages. The expected numbers rest on the documents
 * already in the test database, such as PO2025007 to PO2025010.
 */
#include "tf_mondend.h"

#include "closingfixture.h"

#include "tf_pickdate.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "formdispatcher.h"
#include "tf_err.h"

#include "connection.h"
#include "error.h"
#include "field.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tlabel.h"
#include "tmemo.h"
#include "tmonthcalendar.h"
#include "tspeedbutton.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// The month-end window as the menu item "月結作業" opens it.
class MonthEnd : public closing_test::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        Tf_mondend::Register();
        // The cast yields null both when no window came back and when it is of another class, so
        // the one check below covers both.
        window = qobject_cast<Tf_mondend*>(OpenFormWindow(QStringLiteral("fMonthEndClosing"), QStringLiteral("mondend"),
                                                          QStringLiteral("月結作業"), QString()));
        ASSERT_NE(window, nullptr);
    }
    // Also runs after a failed SetUp, when window is still null and the delete does nothing.
    void TearDown() override { delete window; }

    // closes the period up to the date, confirming the question
    void close(const QString& date)
    {
        // The date and the answer must both be in place before the click, because the question
        // comes up while ExecuteClick is still running.
        window->edDate->setText(date);
        prompts.answer(ui::mrYes, QStringLiteral("請注意!月結以後"));
        window->ExecuteClick();
    }

    // One row of mondendline stands for one closing. The count comes back as text, so callers
    // compare it with "1" rather than 1.
    std::string runs() const { return scalar("select count(*) from mondendline"); }

    Tf_mondend* window = nullptr;
};

TEST_F(MonthEnd, FirstClosingAsksForEverythingUpToItsDayAndShowsTheNewRun)
{
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->caption(), QStringLiteral("月結作業"));
    EXPECT_TRUE(window->q_mondend->isActive());
    EXPECT_TRUE(window->q_mondend->isEmpty());
    EXPECT_TRUE(window->dbg_mondend->readOnly());

    window->edDate->setText(QStringLiteral("2025/04/30"));
    // no closing before it: the question names no date before the first
    prompts.answer(ui::mrYes, QStringLiteral("交易日期在2025/04/30(含)以前的所有單據(狀態=OP or NA )將不能做任何變更"));
    window->ExecuteClick();
    // Day zero of the Delphi and OLE date type is 1899-12-30, so a missing previous closing
    // formatted as a date would put 1899 into the question.
    EXPECT_FALSE(prompts.texts().last().contains(QStringLiteral("1899"))) << prompts.texts().last().toStdString();

    EXPECT_EQ(runs(), "1");
    // Fatal on a mismatch, because the field reads below need a current row.
    ASSERT_EQ(window->q_mondend->recordCount(), 1);
    EXPECT_EQ(window->q_mondend->fieldByName(QStringLiteral("mondate"))->asDateTime().date(), QDate(2025, 4, 30));
    EXPECT_EQ(window->q_mondend->fieldByName(QStringLiteral("mondate"))->displayLabel(), QStringLiteral("月結日期"));
    EXPECT_EQ(window->q_mondend->fieldByName(QStringLiteral("operator"))->asString().trimmed(), QStringLiteral("admin"));
    // the documents up to the closing day are closed, the later ones are not; the stock is kept
    EXPECT_EQ(scalar("select string_agg(po_no, ',' order by po_no) from po where monend_code is null"), "PO2025009,PO2025010");
    // Compares row counts only, not the quantities kept in the rows.
    EXPECT_EQ(scalar("select count(*) from monstock"), scalar("select count(*) from stock"));

    // the next closing starts where this one ended
    close(QStringLiteral("2025/05/31"));
    EXPECT_EQ(runs(), "2");
    EXPECT_EQ(window->LatestClosing().date(), QDate(2025, 5, 31));
    // The left date is the end of the previous run, the right one the date just entered.
    EXPECT_TRUE(prompts.texts().last().contains(QStringLiteral("2025/04/30----2025/05/31")));
}

TEST_F(MonthEnd, DateOnOrBeforeTheLatestClosingIsRefusedWithoutAsking)
{
    close(QStringLiteral("2025/04/30"));
    // The closing day itself, a day before it, and the closing day written with dashes: the limit
    // is inclusive and the separator makes no difference.
    for (const char* date : {"2025/04/30", "2025/03/31", "2025-04-30"}) {
        SCOPED_TRACE(date);
        // Drops the texts of the closing above and of the previous case, so the exact list
        // comparison proves that this click showed the refusal and no question.
        prompts.clear();
        window->edDate->setText(QString::fromLatin1(date));
        window->ExecuteClick();
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("你2025/04/30已經月結過,請檢查......")});
        EXPECT_EQ(runs(), "1");
    }
}

TEST_F(MonthEnd, NoToTheQuestionOrATextThatIsNoDateClosesNothing)
{
    window->edDate->setText(QStringLiteral("2025/04/30"));
    prompts.answer(ui::mrNo, QStringLiteral("請確認"));
    window->ExecuteClick();
    EXPECT_EQ(runs(), "0");

    window->edDate->setText(QStringLiteral("2025/13/45"));
    // The direct call lets the exception reach the test. Month 13 fails in the conversion, so no
    // answer needs to be queued.
    EXPECT_THROW(window->ExecuteClick(), db::ConversionError);
    EXPECT_EQ(runs(), "0");

    // the error the click raises goes to the application's handler, which this window holds: the
    // error dialog shows the message and the error log keeps it
    QString shown;
    support::ModalScript script;
    // Queued beforehand because the error dialog is modal: the step runs while LogAndShowError is
    // waiting, and setting the modal result lets it return.
    script.then([&](TForm& form) {
        shown = static_cast<TF_err&>(form).MeError->toPlainText();
        form.setModalResult(ui::mrOk);
    });
    ASSERT_EQ(Tf_basic::errorHandlerOwner(), window);
    // Takes the place of the application's handler. If the click did not throw, shown would stay
    // empty and the comparison below would fail.
    try {
        window->ExecuteClick();
    } catch (const db::ConversionError& error) {
        Tf_basic::errorHandlerOwner()->LogAndShowError(error);
    }
    EXPECT_EQ(shown, QStringLiteral("'2025/13/45'不是有效的日期,請檢查......"));
    // Exactly one row: the first throw was swallowed by EXPECT_THROW and never reached the
    // handler, so only the second was logged.
    EXPECT_EQ(scalar("select count(*) from SysError where ErrorMsg like '%2025/13/45%'"), "1");
    EXPECT_EQ(runs(), "0");
}

TEST_F(MonthEnd, DateButtonPutsThePickedDayIntoTheField)
{
    support::ModalScript script;
    // Must be scripted before the click, which returns only once the picker has closed. Pressing
    // its real OK button takes the same way out as a user would.
    script.then([](TForm& form) {
        auto& picker = static_cast<TF_pickdate&>(form);
        picker.Calendar()->setSelectedDate(QDate(2025, 6, 30));
        picker.findChild<TBitBtn*>(QStringLiteral("OK"))->click();
    });
    window->btnDate->click();
    EXPECT_EQ(window->edDate->text(), QStringLiteral("2025/06/30"));
}

TEST_F(MonthEnd, CaptionsFollowTheLanguage)
{
    struct Case {
        const char* language;
        const char* execute;
        const char* label;
    };
    for (const Case& c : {Case{"lgsimp", "执行", "月结日期："}, Case{"lgenglish", "Run", "Closing date:"},
                          Case{"lgmudle", "執行", "月結日期："}}) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromLatin1(c.language));
        // A new form is created after each language change, since the fixture's window was built
        // before it.
        auto* other = createForm<Tf_mondend>();
        other->show();
        EXPECT_EQ(other->Execute->caption(), QString::fromUtf8(c.execute));
        EXPECT_EQ(other->ClosingDate->caption(), QString::fromUtf8(c.label));
        delete other;
    }
}

// After a closing the database refuses every change to the documents of the closed period,
// whichever client writes: the windows' batch saves and plain SQL of a second connection.
class ClosedPeriod : public MonthEnd {
protected:
    void SetUp() override
    {
        // Has to come first, as close() works on the window opened there.
        MonthEnd::SetUp();
        close(QStringLiteral("2025/04/30"));
        // Without a recorded run, the refusals expected by the tests would have nothing to rest
        // on.
        ASSERT_EQ(runs(), "1");
        other.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        other.open();
    }

    // the server's message of a refused statement, empty when it went through
    QString refusal(const char* sql)
    {
        // Only database errors become text; any other exception escapes and fails the test. An
        // empty result therefore means the server accepted the statement.
        try {
            other.execute(QString::fromUtf8(sql));
        } catch (const db::Error& error) {
            return error.message();
        }
        return {};
    }

    db::Connection other;
};

TEST_F(ClosedPeriod, PlainSqlOfASecondClientCannotChangeTheClosedPeriod)
{
    const QString closedDoc = QStringLiteral("單據已經月結,不能進行修改操作......");
    const QString inPeriod = QStringLiteral("交易日期在已月結的期間內(2025-04-30),不能新增或修改單據......");
    const QString lines = QStringLiteral("單據已經月結或初始化,明細不能進行修改操作......");
    struct Case {
        const char* sql;
        QString message;
    };
    // PO2025009 is still open after the April closing, so moving it to 2025-04-29 tests the new
    // date rather than a mark on the document. The final delete of PO2025007 comes after the
    // attempt to clear its mark and must still meet the closed-document message.
    const Case cases[] = {
        {"update po set remark='late' where po_no='PO2025007'", closedDoc},
        {"delete from po where po_no='PO2025008'", closedDoc},
        {"insert into po (po_no,po_date,supp_code) values ('PO2025X01','2025-04-20','S001')", inPeriod},
        {"update po set po_date='2025-04-29' where po_no='PO2025009'", inPeriod},
        {"insert into poline (po_no,line_no,item_code,qty) values ('PO2025007',99,'RM-CU10',1)", lines},
        {"update poline set qty=qty+1 where po_no='PO2025007'", lines},
        {"delete from poline where po_no='PO2025007'", lines},
        {"update so set remark='late' where so_no=(select min(so_no) from so where so_date<'2025-05-01')", closedDoc},
        {"delete from soline where so_no=(select min(so_no) from so where so_date<'2025-05-01')", lines},
        {"update grn set remark='late' where grn_no=(select min(grn_no) from grn where grn_date<'2025-05-01')", closedDoc},
        // a closed document cannot be reopened, nor a document be written into the period by
        // naming a run itself
        {"update po set monend_code=null where po_no='PO2025007'", QStringLiteral("單據已經月結,月結標記不能清除或更改......")},
        {"insert into po (po_no,po_date,supp_code,monend_code) values ('PO2025X02','2025-04-20','S001',1)",
         QStringLiteral("新單據不能帶月結標記,月結標記只能由月結設定......")},
        {"update po set monend_code=1,po_date='2025-04-01' where po_no='PO2025009'", QStringLiteral("月結標記只能由月結設定......")},
        {"delete from po where po_no='PO2025007'", closedDoc},
    };
    // Every row is cast to text and joined in key order before hashing, so a change in any column
    // shows. Without the fixed order, the same rows could give a different hash.
    const std::string before = scalar("select md5(string_agg(p::text, '|' order by po_no)) from po p");
    const std::string linesBefore = scalar("select md5(string_agg(l::text, '|' order by po_no, line_no)) from poline l");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(refusal(c.sql), c.message);
    }
    EXPECT_EQ(scalar("select md5(string_agg(p::text, '|' order by po_no)) from po p"), before);
    EXPECT_EQ(scalar("select md5(string_agg(l::text, '|' order by po_no, line_no)) from poline l"), linesBefore);

    // the open period stays open
    EXPECT_EQ(refusal("update po set remark='still open' where po_no='PO2025009'"), QString());
    // The order matters from here: this header, dated after the closing day, is needed by the line
    // inserted next, and the delete then removes it again.
    EXPECT_EQ(refusal("insert into po (po_no,po_date,supp_code) values ('PO2025X03','2025-05-02','S001')"), QString());
    EXPECT_EQ(refusal("insert into poline (po_no,line_no,item_code,qty) values ('PO2025X03',1,'RM-CU10',5)"), QString());
    EXPECT_EQ(refusal("delete from po where po_no='PO2025X03'"), QString());
}

TEST_F(ClosedPeriod, ABatchSaveOfTheClientIsRefusedWithTheMessageAndKeepsTheEdit)
{
    TVqADOQuery header(nullptr, &module.SysConnect);
    header.SetCommandText(QStringLiteral("select * from po where po_no=:po_no"));
    // In batch mode post() only keeps the change on the client; nothing reaches the server until
    // updateBatch(), which is why only that call sits in the try block.
    header.setLockType(db::LockType::BatchOptimistic);
    header.paramByName(QStringLiteral("po_no")).setValue(QStringLiteral("PO2025008"));
    header.open();
    header.edit();
    header.fieldByName(QStringLiteral("remark"))->setAsString(QStringLiteral("changed after the closing"));
    header.post();
    try {
        header.updateBatch();
        FAIL() << "the save went through";
    } catch (const db::Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("單據已經月結,不能進行修改操作......"));
    }
    // The refused row stays pending with its new text, so the user's typing is not lost.
    EXPECT_EQ(header.pendingCount(), 1);
    EXPECT_EQ(header.fieldByName(QStringLiteral("remark"))->asString(), QStringLiteral("changed after the closing"));
    // Reads the stored row instead of the query's buffer; coalesce makes a null remark compare as
    // empty.
    EXPECT_EQ(scalar("select coalesce(remark,'') from po where po_no='PO2025008'"), "");
}

} // namespace
