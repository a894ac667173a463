/*
 * Sends errors to TApplication::handleException and checks the three places where they leave a
 * trace: the SysError table, the error dialog and the program's own log. The modal dialog is
 * answered by a script whose steps must be queued before the error is raised, because the call
 * returns only when the dialog has closed. The newest Tf_basic window owns the handler and gives
 * its name to the row and the dialog; the main window takes over when that owner goes. The last
 * test runs refused SQL statements and compares the translated sentence in the dialog with the
 * server's text in the table.
 */
#include "mainwindowfixture.h"

#include "tf_basic.h"
#include "tf_err.h"

#include "modalscript.h"
#include "command.h"
#include "error.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tmemo.h"

#include <QCoreApplication>
#include <QTimer>

#include <stdexcept>

namespace {

class ShellErrorLog : public shelltest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        loginAs("amy");
    }

    // Creating the form also makes it the owner of the error handler, so the order of calls
    // decides which window an error is reported for. The tests keep the result in a QPointer and
    // delete it themselves.
    Tf_basic* window(const char* name, const QString& caption)
    {
        auto* form = createForm<Tf_basic>();
        form->setObjectName(QString::fromLatin1(name));
        form->setCaption(caption);
        return form;
    }

    // Joins the newest row into one string, so that a single comparison covers form, message and
    // user. The form name and the operator are trimmed of trailing blanks; the message is compared
    // as stored.
    std::string lastRow()
    {
        return db.scalar("select trim(Error_FormName) || '|' || ErrorMsg || '|' || trim(operator) from SysError "
                         "order by error_id desc limit 1");
    }

    // answers the error dialog with one of its buttons, checking what it shows
    support::ModalScript::Step answer(bool exitSystem, QString* formName = nullptr, QString* user = nullptr, QString* text = nullptr)
    {
        // The step runs long after answer() has returned, so it captures by value. The pointers
        // are copied, and the strings behind them must live until the dialog has been answered; a
        // null pointer means that the field is not wanted.
        return [=](TForm& form) {
            auto& dialog = static_cast<TF_err&>(form);
            if (formName)
                *formName = dialog.Edformname->text();
            if (user)
                *user = dialog.Eduser->text();
            if (text)
                *text = dialog.MeError->text();
            EXPECT_TRUE(dialog.Edformname->isReadOnly());
            (exitSystem ? dialog.ExitSystem : dialog.CloseDialog)->click();
        };
    }
};

// qInstallMessageHandler takes a plain function, which cannot capture anything, so the messages
// are gathered in a global list that a test clears before use.
QStringList g_log;

void captureLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_log << message;
}

} // namespace

TEST_F(ShellErrorLog, AnUnhandledErrorIsLoggedAndShownForTheNewestWindow)
{
    QPointer<Tf_basic> older = window("fPurchaseOrders", QStringLiteral("採購訂單"));
    QPointer<Tf_basic> newer = window("fSalesOrders", QStringLiteral("銷售訂單"));
    EXPECT_EQ(Tf_basic::errorHandlerOwner(), newer.data());
    // Set on purpose before the error, to see that the handler puts the default cursor back, as it
    // would be left by an error in the middle of long work.
    TApplication::setScreenCursor(TApplication::Cursor::HourGlass);

    QString formName, user, text;
    support::ModalScript script;
    script.then(answer(false, &formName, &user, &text));
    TApplication::handleException(std::runtime_error("division by zero"));
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("系統錯誤")});
    // The dialog sets the window's name and caption apart with blanks, while the table row further
    // down joins the same two with a colon.
    EXPECT_EQ(formName, QStringLiteral("fSalesOrders     銷售訂單"));
    EXPECT_EQ(user, QStringLiteral("amy      林美華"));
    EXPECT_EQ(text, QStringLiteral("division by zero"));
    EXPECT_EQ(prompts.beeps(), 1);
    EXPECT_EQ(TApplication::screenCursor(), TApplication::Cursor::Default);
    EXPECT_EQ(lastRow(), "fSalesOrders:銷售訂單|division by zero|amy:林美華");

    // the owner goes: the main window takes the handler back, not the older window
    delete newer.data();
    // The older window is still alive at this point, so this tells a fixed return to the main
    // window from a stack of owners.
    EXPECT_EQ(Tf_basic::errorHandlerOwner(), main.data());
    script.then(answer(false));
    TApplication::handleException(std::runtime_error("second"));
    EXPECT_EQ(lastRow(), "main:Velmora進銷存管理系統|second|amy:林美華");
    EXPECT_EQ(db.scalar("select count(*) from SysError"), "2");
    delete older.data();
}

TEST_F(ShellErrorLog, ARowThatCannotBeWrittenEndsSilentlyButReachesTheProgramsLog)
{
    // With "not valid" PostgreSQL does not check the rows already there, but check (false) refuses
    // each new one, so the insert into the log fails while the table can still be read.
    db.exec("alter table SysError add constraint no_more_rows check (false) not valid");
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    {
        // The script has no steps and lives only in this block; a failed insert must end without a
        // dialog to answer.
        support::ModalScript script; // no dialog may come up
        TApplication::handleException(std::runtime_error("disk full on the server"));
    }
    // Put back before the checks, so that messages written from here on go their usual way and not
    // into g_log.
    qInstallMessageHandler(previous);
    EXPECT_EQ(db.scalar("select count(*) from SysError"), "0");
    EXPECT_TRUE(prompts.texts().isEmpty());
    // With no row and no dialog, the program's log is the one place left that keeps the error
    // text.
    EXPECT_TRUE(g_log.join(QLatin1Char('\n')).contains(QStringLiteral("disk full on the server")));

    // the next error is logged again once the table takes rows
    db.exec("alter table SysError drop constraint no_more_rows");
    support::ModalScript script;
    script.then(answer(false));
    TApplication::handleException(std::runtime_error("next"));
    EXPECT_EQ(lastRow(), "main:Velmora進銷存管理系統|next|amy:林美華");
}

TEST_F(ShellErrorLog, ExitSystemEndsTheProgram)
{
    support::ModalScript script;
    script.then(answer(true));
    // The error is raised from inside the event loop, because QCoreApplication::exit has no effect
    // before exec() has started. The timer with 0 milliseconds fires as soon as the loop runs.
    QTimer::singleShot(0, [] { TApplication::handleException(std::runtime_error("fatal")); });
    // a stuck dialog would end the loop with 99
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
    // The result 0 comes from the exit button; 99 would mean that the timer above had to end the
    // loop.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(lastRow(), "main:Velmora進銷存管理系統|fatal|amy:林美華");
}

TEST_F(ShellErrorLog, TheDialogFollowsTheLanguage)
{
    WriteLanguage(QStringLiteral("lgsimp"));
    QString exitCaption, closeCaption;
    support::ModalScript script;
    // Capturing by reference is enough here, since the step runs within the handleException call
    // below, while the locals still exist. The captions are read before the click that closes the
    // dialog.
    script.then([&](TForm& form) {
        auto& dialog = static_cast<TF_err&>(form);
        exitCaption = dialog.ExitSystem->caption();
        closeCaption = dialog.CloseDialog->caption();
        dialog.CloseDialog->click();
    });
    TApplication::handleException(std::runtime_error("x"));
    EXPECT_EQ(exitCaption, QStringLiteral("退出系统"));
    EXPECT_EQ(closeCaption, QStringLiteral("关闭"));
}

TEST_F(ShellErrorLog, AnErrorWhileTheDialogIsUpIsLoggedWithoutASecondDialog)
{
    support::ModalScript script;
    script.then([this](TForm& form) {
        // Raised from within the step, so the first dialog is still open and its handleException
        // call has not returned. The script has no step for a second dialog.
        TApplication::handleException(std::runtime_error("again"));
        static_cast<TF_err&>(form).CloseDialog->click();
    });
    TApplication::handleException(std::runtime_error("first"));
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("系統錯誤")});
    // The order by error_id shows that "first" was written before its dialog came up; otherwise
    // "again", raised inside that dialog, would have the lower id.
    EXPECT_EQ(db.scalar("select string_agg(ErrorMsg, ',' order by error_id) from SysError"), "first,again");

    // afterwards the dialog comes up again
    script.then(answer(false));
    // A third error proves that the block on second dialogs ends with the first one and does not
    // last for the rest of the run.
    TApplication::handleException(std::runtime_error("third"));
    EXPECT_EQ(script.captions().size(), 2);
}

// A change the server refuses is shown in the clerk's language, naming the field by its caption
// (the window's own rows first); the error log keeps the server's text.
TEST_F(ShellErrorLog, AServerRefusalIsShownInTheClerksLanguage)
{
    // As the newest window it owns the handler, so its own rows are the first place where the
    // field captions are looked up.
    QPointer<Tf_basic> entry = window("dfPurchaseOrders", QStringLiteral("採購訂單"));
    // The kind only labels a failure. The server column is a piece to be found in the log row,
    // while the three language columns are compared whole. The rows for quantity show why the
    // broken rule matters and not only the field: -2 in poline must be "more than 0", and 0 in
    // adjline "cannot be 0".
    const struct Case {
        const char* kind;
        const char* statement;
        const char* server; // a piece of the server's own text, kept in SysError
        const char* traditional;
        const char* simplified;
        const char* english;
    } cases[] = {
        {"foreign key", "insert into po (po_no, supp_code) values ('PX1', 'NOSUCH')", "foreign key",
         "「供應商編號」的值在基本資料中不存在,不能保存......", "「供应商编号」的值在基本资料中不存在,不能保存......",
         "No such Supplier Code on file: not saved......"},
        {"still in use", "delete from supplier where supp_code = 'S001'", "still referenced",
         "「供應商編號」的資料已經被其他單據使用,不能刪除......", "「供应商编号」的资料已经被其他单据使用,不能删除......",
         "Supplier Code is used by other documents: not deleted......"},
        {"unique key", "insert into po (po_no, supp_code) values ('PO2025001', 'S001')", "duplicate key",
         "「採購單號」的值已經存在,不能重複......", "「采购单号」的值已经存在,不能重复......", "PO No. already exists: it cannot be repeated......"},
        // a key of two columns names both
        {"unique key of two columns", "insert into socharge (so_no, charge_code) values ('SO2025007', 'FRT')",
         "duplicate key", "「訂單號碼、費用代碼」的值已經存在,不能重複......",
         "「订单号码、费用代码」的值已经存在,不能重复......",
         "Order No., Charge Code already exists: it cannot be repeated......"},
        {"not null", "insert into poline (po_no, line_no, item_code, qty) values ('PX9', 1, 'x', null)",
         "not-null", "「數量」不能為空,請輸入......", "「数量」不能为空,请输入......", "Quantity must be filled in......"},
        // (a new order is entered open: the wrong status is tried on one entered)
        {"check", "update po set status = 'ZZ' where po_no = 'PO2025007'", "check constraint",
         "「狀態」的值不符合規定,不能保存......", "「状态」的值不符合规定,不能保存......", "The value of Status is not allowed: not saved......"},
        // the value rules say what they ask of the field
        {"quantity above zero", "update poline set qty = -2 where po_no = 'PO2025010' and line_no = 1", "check constraint",
         "「數量」必須大於零,不能保存......", "「数量」必须大于零,不能保存......", "Quantity must be more than 0: not saved......"},
        {"price not below zero", "update poline set price = -1 where po_no = 'PO2025010' and line_no = 1",
         "check constraint", "「單價」不能小於零,不能保存......", "「单价」不能小于零,不能保存......",
         "Unit Price cannot be below 0: not saved......"},
        {"correction not zero", "insert into adjline (adj_no, line_no, item_code, qty) values ('ADJ2025001', 9, 'PT-NT08', 0)",
         "check constraint", "「數量」不能為零,不能保存......", "「数量」不能为零,不能保存......", "Quantity cannot be 0: not saved......"},
        {"credit limit not below zero", "update customer set credit_limit = -5 where cust_code = 'C001'",
         "check constraint", "「信用額度」不能小於零,不能保存......", "「信用额度」不能小于零,不能保存......",
         "Credit Limit cannot be below 0: not saved......"},
        {"installation's rule", "select iniistock('W99')", "W99", "倉區:W99:不存在,初始化失敗......",
         "仓区:W99:不存在,初始化失败......", "Warehouse W99 does not exist: not initialised......"},
    };
    // A refused statement changes nothing in the tables, so the same 11 statements can be run
    // again in each of the three languages.
    for (const QString& language : {kLgMudle, kLgSimp, kLgEnglish}) {
        WriteLanguage(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(language.toStdString() + " " + c.kind);
            db::Command command(&module->SysConnect, QString::fromUtf8(c.statement));
            QString shown;
            support::ModalScript script;
            script.then(answer(false, nullptr, nullptr, &shown));
            try {
                command.execute();
                // Reached only when the statement went through. There is then no error to show, so
                // the rest of the round is skipped and the next case is tried.
                ADD_FAILURE() << "the server took it";
                continue;
            } catch (const db::Error& error) {
                // Handed over as db::Error from inside the catch block, so the handler gets the
                // database error itself and not just a text.
                TApplication::handleException(error);
            }
            const char* expected = language == kLgMudle ? c.traditional : language == kLgSimp ? c.simplified : c.english;
            EXPECT_EQ(shown, QString::fromUtf8(expected));
            // The row is searched for the same server text in each language, so translating the
            // dialog must not touch what is logged.
            EXPECT_NE(lastRow().find(c.server), std::string::npos) << lastRow();
        }
    }
    // an error that is no refusal shows as it is
    QString shown;
    support::ModalScript script;
    script.then(answer(false, nullptr, nullptr, &shown));
    // This one is no database error, so its text must pass through unchanged even though English
    // is still the language from the last round.
    TApplication::handleException(std::runtime_error("division by zero"));
    EXPECT_EQ(shown, QStringLiteral("division by zero"));
    delete entry.data();
}
