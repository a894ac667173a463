/*
 * Works the login dialog and its password change dialog against a test database, and checks the
 * outcome in the dialog's result, the messages shown, the remembered login name and the usermask
 * column. Each test starts with two kinds of stored password: admin has a hash and amy has plain
 * text. Names and passwords are set in the fields, then the button methods are called directly;
 * the change dialog is modal, so its step must be queued in a script before BtMoMaskClick. The
 * login form reads the user list when it is created, which is why the database is filled and the
 * module connected first.
 */
#include "modalscript.h"
#include "scriptedprompts.h"
#include "shelltesting.h"
#include "sysdatamodule.h"
#include "sysfiles.h"
#include "tempdirs.h"
#include "testdatabase.h"
#include "tf_login.h"
#include "tf_momask.h"
#include "language.h"
#include "tlabel.h"
#include "tvqcolorbutton.h"

#include "passwordhash.h"
#include "tcombobox.h"
#include "tedit.h"
#include "tmaskedit.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The first text is shown for each refused password, the second in addition when the last attempt
// is used up.
const QString kWrong = QStringLiteral("密碼錯誤,請重新輸入.....");
const QString kNoRight = QStringLiteral("你沒有操作此系統的權限,請聯系系統管理員或者供應商.....");

class ShellLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.exec("update zquser set usermask = '" + core::hashPassword(QStringLiteral("secret")).toStdString()
                + "' where usercode = 'admin'");
        // as an earlier installation stored it
        db.exec("update zquser set usermask = 'plainpw' where usercode = 'amy'");
        module = shelltest::connectedModule(db);
        login = createForm<TF_login>(module.get());
    }
    // Deleted here and not left to the end, because the form was created on the module, and the
    // members are destroyed only after TearDown.
    void TearDown() override { delete login; }

    // Sets the two fields just as given, with blanks, and presses nothing, so a test can follow it
    // with the login, the exit or the password change.
    void type(const QString& code, const QString& password)
    {
        login->cbcode->setText(code);
        login->mask->setText(password);
    }

    // Reads the column straight from the database and past the dialog, so it shows what was really
    // stored.
    std::string storedMask(const char* user) const
    {
        return db.scalar(std::string("select usermask from zquser where usercode = '") + user + "'");
    }

    // Members are destroyed in reverse order, so the module with its connection goes before the
    // database, and the temporary directories go last.
    support::TempDirs dirs;
    support::TestDatabase db;
    std::unique_ptr<TSysDataModule> module;
    support::ScriptedPrompts prompts;
    TF_login* login = nullptr;
};

} // namespace

TEST_F(ShellLogin, ListsTheUsersAndStartsFromTheLastLoginName)
{
    EXPECT_EQ(login->cbcode->items(), (QStringList{QStringLiteral("admin"), QStringLiteral("amy"), QStringLiteral("ben")}));
    EXPECT_EQ(login->cbcode->text(), QStringLiteral("admin"));
    EXPECT_EQ(login->loginResult(), QStringLiteral("false"));

    WriteLoginName(QStringLiteral("amy"));
    // The remembered name is read when the form is created, so a second form is needed to see the
    // change.
    auto* again = createForm<TF_login>(module.get());
    EXPECT_EQ(again->cbcode->text(), QStringLiteral("amy"));
    delete again;
}

TEST_F(ShellLogin, AMatchingPasswordLogsInAndKeepsTheTypedNameWithItsBlanks)
{
    // The blanks around the name and after the password do not count when they are compared, yet
    // the name is remembered with them, as the check of ReadLoginName below shows.
    type(QStringLiteral(" admin "), QStringLiteral("secret "));
    login->Button1Click();
    EXPECT_EQ(login->loginResult(), QStringLiteral("true"));
    EXPECT_EQ(login->modalResult(), ui::mrOk);
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(ReadLoginName(), QStringLiteral(" admin "));
    // the user's rights rows are loaded
    ASSERT_TRUE(module->Q_UserLib.isActive());
    // More than 10 rows rules out that only the user's own record was loaded.
    EXPECT_GT(module->Q_UserLib.recordCount(), 10);
    EXPECT_EQ(module->Q_UserLib.fieldByName(QStringLiteral("username"))->asString().trimmed(), QStringLiteral("系統管理員"));
}

TEST_F(ShellLogin, APlainPasswordOfAnEarlierInstallationLogsInOnceAndIsThenStoredAsItsHash)
{
    // compared exactly
    type(QStringLiteral("amy"), QStringLiteral("PLAINPW"));
    // Wrong only in upper and lower case. The attempt must fail and must also leave the plain text
    // in the column, so a failed login converts nothing.
    login->Button1Click();
    EXPECT_EQ(login->loginResult(), QStringLiteral("false"));
    EXPECT_EQ(storedMask("amy"), "plainpw");

    type(QStringLiteral("amy"), QStringLiteral("plainpw"));
    login->Button1Click();
    EXPECT_EQ(login->loginResult(), QStringLiteral("true"));
    const QString stored = QString::fromStdString(storedMask("amy"));
    // The successful login itself has replaced the plain text. The two checks after this one show
    // that the hash was made from the password exactly as typed.
    EXPECT_TRUE(core::isPasswordHash(stored)) << stored.toStdString();
    EXPECT_TRUE(core::passwordMatches(QStringLiteral("plainpw"), stored));
    EXPECT_FALSE(core::passwordMatches(QStringLiteral("PLAINPW"), stored));

    // the next login goes through the hash
    auto* again = createForm<TF_login>(module.get());
    // The same password is typed as before, but the column now holds a hash, so this login takes
    // the other way through the check.
    again->cbcode->setText(QStringLiteral("amy"));
    again->mask->setText(QStringLiteral("plainpw"));
    again->Button1Click();
    EXPECT_EQ(again->loginResult(), QStringLiteral("true"));
    delete again;
}

TEST_F(ShellLogin, APasswordStoredWhileTheDialogIsOpenCounts)
{
    // The form has existed since SetUp, so this change comes after it read its users. The old
    // password must fail and the new one work, which shows that the column is read at the click.
    db.exec("update zquser set usermask = '" + core::hashPassword(QStringLiteral("fresh")).toStdString()
            + "' where usercode = 'amy'");
    type(QStringLiteral("amy"), QStringLiteral("plainpw"));
    login->Button1Click();
    EXPECT_EQ(login->loginResult(), QStringLiteral("false"));
    type(QStringLiteral("amy"), QStringLiteral("fresh"));
    login->Button1Click();
    EXPECT_EQ(login->loginResult(), QStringLiteral("true"));
}

TEST_F(ShellLogin, AUserWithoutAStoredPasswordCannotLogIn)
{
    // Null, an empty text and blanks all count as no password. Without that rule an empty entry
    // would match an empty column and open the account.
    for (const char* stored : {"null", "''", "'   '"}) {
        SCOPED_TRACE(stored);
        db.exec(std::string("update zquser set usermask = ") + stored + " where usercode = 'ben'");
        for (const QString& typed : {QString(), QStringLiteral(" "), QStringLiteral("null")}) {
            type(QStringLiteral("ben"), typed);
            login->Button1Click();
            EXPECT_EQ(login->loginResult(), QStringLiteral("false"));
        }
        // nor through the password change
        support::ModalScript script;
        type(QStringLiteral("ben"), QString());
        login->BtMoMaskClick();
        EXPECT_TRUE(script.captions().isEmpty());
        // Each round causes 4 refusals, three logins and one password change, and a fifth would
        // close the dialog. A new form starts the count again for the next stored value.
        delete login;
        login = createForm<TF_login>(module.get());
    }
    // Three stored values with 4 refusals each make 12.
    EXPECT_EQ(prompts.texts().count(kWrong), 12);
}

TEST_F(ShellLogin, TheFourthWrongPasswordAsksAgainTheFifthCloses)
{
    type(QStringLiteral("admin"), QStringLiteral("guess"));
    for (int i = 1; i <= 4; ++i)
        login->Button1Click();
    EXPECT_EQ(login->loginResult(), QStringLiteral("false"));
    // After four refusals the dialog has no modal result yet, so the user may try once more.
    EXPECT_EQ(login->modalResult(), ui::mrNone);
    EXPECT_EQ(prompts.texts().count(kWrong), 4);
    EXPECT_EQ(prompts.texts().count(kNoRight), 0);
    // another user's password does not open this user either
    type(QStringLiteral("admin"), QStringLiteral("plainpw"));
    login->Button1Click();
    EXPECT_EQ(prompts.texts().count(kWrong), 5);
    // The fifth attempt gives both messages, the wrong password first counted as usual and then
    // the final one, and closes the dialog as cancelled.
    EXPECT_EQ(prompts.texts().count(kNoRight), 1);
    EXPECT_EQ(login->modalResult(), ui::mrCancel);
    EXPECT_EQ(login->loginResult(), QStringLiteral("false"));
    EXPECT_EQ(ReadLoginName(), QStringLiteral("admin"));
}

TEST_F(ShellLogin, ExitLeavesTheResultFalse)
{
    type(QStringLiteral("admin"), QStringLiteral("secret"));
    // The right password is in the field, so the false result comes from the button and not from a
    // failed check.
    login->Button2Click();
    EXPECT_EQ(login->loginResult(), QStringLiteral("false"));
    EXPECT_EQ(login->modalResult(), ui::mrCancel);
}

TEST_F(ShellLogin, PasswordChangeNeedsTheCurrentPassword)
{
    support::ModalScript script;
    type(QStringLiteral("admin"), QStringLiteral("wrong"));
    login->BtMoMaskClick();
    EXPECT_EQ(prompts.texts(), QStringList{kWrong});
    // No caption means that the change dialog was never opened; the current password is checked
    // before it.
    EXPECT_TRUE(script.captions().isEmpty());
}

TEST_F(ShellLogin, PasswordChangeStoresAHashThatLogsInAtOnce)
{
    // Fills both password fields and presses OK, so that one step can try two different pairs in
    // the same open dialog.
    const auto enter = [](TForm* form, const QString& one, const QString& two) {
        auto* dialog = static_cast<TF_MoMask*>(form);
        dialog->MeNewmask->setText(one);
        dialog->MeNewSenMas->setText(two);
        dialog->BtOk->click();
    };
    support::ModalScript script;
    script.then(shelltest::step([&](TForm* form) {
        auto* dialog = static_cast<TF_MoMask*>(form);
        EXPECT_EQ(dialog->EdUsername->text(), QStringLiteral("系統管理員"));
        // The field named EdOldmask holds the user's code here, not the old password.
        EXPECT_EQ(dialog->EdOldmask->text(), QStringLiteral("admin"));
        // The two entries differ, so nothing may be saved and the dialog must stay open for the
        // second pair.
        enter(form, QStringLiteral("new1"), QStringLiteral("new2"));
        EXPECT_EQ(form->modalResult(), ui::mrNone); // stays open
        enter(form, QStringLiteral("n3w pass"), QStringLiteral("n3w pass"));
    }));
    type(QStringLiteral("admin"), QStringLiteral("secret"));
    login->BtMoMaskClick();
    // The order of the messages follows the two tries: first the one for entries that differ, then
    // the one for success.
    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("錯誤,新密碼與確認新密碼的內容不一至,密碼不能修改......"),
                                          QStringLiteral("密碼修改成功......")}));
    const QString stored = QString::fromStdString(storedMask("admin"));
    EXPECT_TRUE(core::isPasswordHash(stored));
    EXPECT_TRUE(core::passwordMatches(QStringLiteral("n3w pass"), stored));

    // The same login form is used again without being rebuilt: the old password has to fail at
    // once and the new one has to work at once.
    type(QStringLiteral("admin"), QStringLiteral("secret"));
    login->Button1Click();
    EXPECT_EQ(login->loginResult(), QStringLiteral("false"));
    type(QStringLiteral("admin"), QStringLiteral("n3w pass"));
    login->Button1Click();
    EXPECT_EQ(login->loginResult(), QStringLiteral("true"));
}

TEST_F(ShellLogin, ChangingToTheOldPasswordReportsSuccessWithoutWriting)
{
    const std::string before = storedMask("admin");
    support::ModalScript script;
    script.then(shelltest::step([](TForm* form) {
        auto* dialog = static_cast<TF_MoMask*>(form);
        dialog->MeNewmask->setText(QStringLiteral("secret"));
        dialog->MeNewSenMas->setText(QStringLiteral("secret"));
        dialog->BtOk->click();
    }));
    type(QStringLiteral("admin"), QStringLiteral("secret"));
    login->BtMoMaskClick();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("密碼修改成功......")});
    // The stored text is compared as a whole, so even a new hash of the same password would count
    // as a change if its text differed.
    EXPECT_EQ(storedMask("admin"), before);
}

TEST_F(ShellLogin, ChangingAPlainPasswordToItselfStoresItsHash)
{
    support::ModalScript script;
    script.then(shelltest::step([](TForm* form) {
        auto* dialog = static_cast<TF_MoMask*>(form);
        dialog->MeNewmask->setText(QStringLiteral("plainpw"));
        dialog->MeNewSenMas->setText(QStringLiteral("plainpw"));
        dialog->BtOk->click();
    }));
    type(QStringLiteral("amy"), QStringLiteral("plainpw"));
    login->BtMoMaskClick();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("密碼修改成功......")});
    const QString stored = QString::fromStdString(storedMask("amy"));
    // Here too the password stays the same, but the column held plain text. It must be rewritten
    // as a hash, unlike a password that is already stored as one.
    EXPECT_TRUE(core::isPasswordHash(stored));
    EXPECT_TRUE(core::passwordMatches(QStringLiteral("plainpw"), stored));
}

TEST_F(ShellLogin, APasswordThatCannotBeTypedAtTheLoginIsRefused)
{
    const std::string before = storedMask("admin");
    support::ModalScript script;
    script.then(shelltest::step([](TForm* form) {
        auto* dialog = static_cast<TF_MoMask*>(form);
        // The login ignores blanks around a password, so one that begins or ends with a blank or
        // tab could be saved but never matched again. A blank inside, as in "n3w pass" above, is
        // allowed.
        for (const QString& entry : {QString(), QStringLiteral(" pw"), QStringLiteral("pw "), QStringLiteral("\tpw")}) {
            dialog->MeNewmask->setText(entry);
            dialog->MeNewSenMas->setText(entry);
            dialog->BtOk->click();
            EXPECT_EQ(form->modalResult(), ui::mrNone);
            // The refused entry stays in the field as typed, so the user can correct it.
            EXPECT_EQ(dialog->MeNewmask->text(), entry);
        }
        // The dialog is still open after the four refusals, and the modal call would not return
        // without this.
        dialog->BtCancel->click();
    }));
    type(QStringLiteral("admin"), QStringLiteral("secret"));
    login->BtMoMaskClick();
    // One message for each of the four entries; cancelling adds none.
    EXPECT_EQ(prompts.texts(), QStringList(4, QStringLiteral("密碼沒有被修改......")));
    EXPECT_EQ(storedMask("admin"), before);
}

TEST_F(ShellLogin, AFailedSaveKeepsTheOldPasswordAndTheDialogOpen)
{
    // The trigger raises an error before each update of a row in zquser, so reading the user still
    // works and only the save fails.
    db.exec("create function refuse_change() returns trigger language plpgsql as "
            "$$ begin raise exception 'locked'; end $$; "
            "create trigger refuse before update on zquser for each row execute function refuse_change()");
    const std::string before = storedMask("amy");
    support::ModalScript script;
    script.then(shelltest::step([](TForm* form) {
        auto* dialog = static_cast<TF_MoMask*>(form);
        dialog->MeNewmask->setText(QStringLiteral("other"));
        dialog->MeNewSenMas->setText(QStringLiteral("other"));
        dialog->BtOk->click();
        // A failed save must not look like success: the dialog keeps its entry and stays open
        // until it is cancelled.
        EXPECT_EQ(form->modalResult(), ui::mrNone);
        EXPECT_EQ(dialog->MeNewmask->text(), QStringLiteral("other"));
        dialog->BtCancel->click();
    }));
    type(QStringLiteral("amy"), QStringLiteral("plainpw"));
    login->BtMoMaskClick();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("密碼沒有被修改......")});
    EXPECT_EQ(storedMask("amy"), before);
}

// A plain TEST without the fixture, because the fixture's SetUp needs a database and a connected
// module.
TEST(ShellLoginOffline, WithoutAServerTheListStaysEmptyAndTheCheckFails)
{
    support::TempDirs dirs;
    support::ScriptedPrompts prompts;
    TSysDataModule module;
    // The data source is a socket path that does not exist, so the connection fails on this
    // machine without a network.
    module.SysConnect.setConnectionString(QStringLiteral("Provider=PostgreSQL;Data Source=/nonexistent/socket;Initial Catalog=erp"));
    auto* login = createForm<TF_login>(&module);
    // The message comes while the form is being created. Creation still succeeds, and the form has
    // an empty user list.
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("系統俠登陸失敗,不能連接服務器,請聯系系統管員")});
    EXPECT_TRUE(login->cbcode->items().isEmpty());
    // Deleted by hand while the module it was created on still exists.
    delete login;
}

TEST_F(ShellLogin, TheDialogsTranslateTheirLabelsOnShow)
{
    WriteLanguage(QStringLiteral("lgsimp"));
    // The form was created before the language was written, so the captions can only be right if
    // they are translated when the form is shown.
    login->show();
    EXPECT_EQ(login->User->caption(), QStringLiteral("用户代码:"));
    EXPECT_EQ(login->Password->caption(), QStringLiteral("用户密码:"));
    // colour buttons are no button class of the translation; the dialog captions them itself
    EXPECT_EQ(login->Button1->captionText(), QStringLiteral("确定"));
    EXPECT_EQ(login->BtMoMask->captionText(), QStringLiteral("修改密码"));
    EXPECT_EQ(login->caption(), QStringLiteral("系统登陆"));
    login->hide();
}

TEST_F(ShellLogin, ADamagedIniFileCostsOnlyTheRememberedName)
{
    // a name with a line break is not remembered, and the file stays readable
    WriteLoginName(QStringLiteral("amy"));
    // Written as it stands, this name would add a section and a loose line to the ini file. It is
    // dropped whole, and the name remembered before it stays.
    WriteLoginName(QStringLiteral("admin\r\n[x]\r\ny"));
    EXPECT_EQ(ReadLoginName(), QStringLiteral("amy"));

    // a file damaged otherwise: the window still lists the users and logs in
    QFile file(dirs.exe() + QStringLiteral("/sysfile/readme.ini"));
    // Truncate replaces the whole file, so the last of the three lines, which is no key with a
    // value, stands in an otherwise valid section.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[vorl]\r\nloginname=amy\r\ngarbage\r\n");
    file.close();
    // The file still contains loginname=amy, but the damaged line makes it unreadable as a whole,
    // so the default name is returned instead.
    EXPECT_EQ(ReadLoginName(), QStringLiteral("admin"));
    auto* again = createForm<TF_login>(module.get());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(again->cbcode->items().size(), 3);
    EXPECT_EQ(again->cbcode->text(), QStringLiteral("admin"));
    // Only the password is typed; the name comes from the default, so the login also proves that
    // the default is a usable user code.
    again->mask->setText(QStringLiteral("secret"));
    again->Button1Click();
    EXPECT_EQ(again->loginResult(), QStringLiteral("true"));
    EXPECT_TRUE(prompts.texts().isEmpty());
    delete again;
}
