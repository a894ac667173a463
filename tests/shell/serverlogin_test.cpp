// The login, the password change and the administrator check of a database with a login per
// user: the client starts with the pre-login role (the one credential a clerk's machine keeps),
// the server checks every password, and the client works as the user's own login afterwards.

#include "modalscript.h"
#include "scriptedprompts.h"
#include "serverlogin.h"
#include "shelltesting.h"
#include "sysdatamodule.h"
#include "sysfiles.h"
#include "tempdirs.h"
#include "testdatabase.h"
#include "tf_login.h"
#include "tf_momask.h"
#include "tf_sysmask.h"
#include "tvqcolorbutton.h"

#include "connectsettings.h"

#include "connection.h"
#include "connectionstring.h"
#include "tcheckbox.h"
#include "tcombobox.h"
#include "tedit.h"
#include "tmaskedit.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

#include <cstdlib>

namespace {

const QString kWrong = QStringLiteral("密碼錯誤,請重新輸入.....");
const QString kNoRight = QStringLiteral("你沒有操作此系統的權限,請聯系系統管理員或者供應商.....");

class ServerLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        scope = QString::fromStdString(db.name());
        db.exec("select erp_rights_install('" + db.name() + "')");
        db::Connection owner(shelltest::connectionString(db));
        owner.open();
        serverlogin::setPassword(owner, scope, QStringLiteral("admin"), QStringLiteral("secret"));
        serverlogin::setPassword(owner, scope, QStringLiteral("amy"), QStringLiteral("clerk"));
        owner.execute(QStringLiteral("select erp_set_admin_password('%1')")
                          .arg(serverlogin::verifier(owner, QStringLiteral("ADMIN"), serverlogin::adminRole(scope))));
        owner.execute(QStringLiteral("alter role \"%1:login\" password '%2'")
                          .arg(scope, serverlogin::verifier(owner, QStringLiteral("prelogin"), scope + QStringLiteral(":login"))));

        module = std::make_unique<TSysDataModule>();
        module->SysConnect.setConnectionString(preLogin());
        module->SysConnect.open();
        login = createForm<TF_login>(module.get());
    }
    void TearDown() override
    {
        delete login;
        module.reset();
        db.exec("select erp_rights_uninstall()");
    }

    // what a clerk's machine stores: the pre-login role over the network
    QString preLogin() const
    {
        const char* host = std::getenv("PGHOST");
        db::ConnectionString text;
        text.setValue(QStringLiteral("Provider"), QStringLiteral("PostgreSQL"));
        text.setValue(QStringLiteral("Data Source"),
                      host && *host && *host != '/' ? QString::fromLocal8Bit(host) : QStringLiteral("127.0.0.1"));
        text.setValue(QStringLiteral("Initial Catalog"), scope);
        text.setValue(QStringLiteral("User ID"), scope + QStringLiteral(":login"));
        text.setValue(QStringLiteral("Password"), QStringLiteral("prelogin"));
        return text.toString();
    }

    void type(const QString& code, const QString& password)
    {
        login->cbcode->setText(code);
        login->mask->setText(password);
    }

    support::TempDirs dirs;
    support::TestDatabase db;
    QString scope;
    std::unique_ptr<TSysDataModule> module;
    support::ScriptedPrompts prompts;
    TF_login* login = nullptr;
};

} // namespace

TEST_F(ServerLogin, TheServerChecksThePasswordAndTheClientWorksAsTheUsersOwnLogin)
{
    EXPECT_EQ(login->cbcode->items(), (QStringList{QStringLiteral("admin"), QStringLiteral("amy"), QStringLiteral("ben")}));
    EXPECT_EQ(login->Q_log.findField(QStringLiteral("usermask")), nullptr); // no password column at all

    type(QStringLiteral("amy"), QStringLiteral("secret")); // admin's password is no other user's
    login->Button1Click();
    EXPECT_EQ(login->loginResult(), QStringLiteral("false"));
    EXPECT_EQ(prompts.texts(), QStringList{kWrong});
    EXPECT_EQ(module->SysConnect.userName(), scope + QStringLiteral(":login"));

    type(QStringLiteral(" amy "), QStringLiteral("clerk "));
    login->Button1Click();
    EXPECT_EQ(login->loginResult(), QStringLiteral("true"));
    EXPECT_EQ(login->modalResult(), ui::mrOk);
    EXPECT_EQ(ReadLoginName(), QStringLiteral(" amy "));
    EXPECT_EQ(module->SysConnect.userName(), scope + QStringLiteral("_amy"));
    ASSERT_TRUE(module->Q_UserLib.isActive());
    EXPECT_GT(module->Q_UserLib.recordCount(), 5);
    EXPECT_EQ(module->Q_UserLib.fieldByName(QStringLiteral("username"))->asString().trimmed(), QStringLiteral("林美華"));
    // the refusal before is forgotten
    EXPECT_EQ(db.scalar("select count(*) from sysloginfail"), "0");
}

// integrated security: the machine connects as the user's own login (peer on the local socket,
// GSSAPI on a network); that user is believed without a password, and nobody else is
TEST_F(ServerLogin, TheUserTheServerAlreadyBelievesLogsInWithoutAPassword)
{
    delete login;
    module->SysConnect.setConnectionString(serverlogin::connectionStringFor(preLogin(), scope + QStringLiteral("_amy"),
                                                                           QStringLiteral("clerk")));
    module->SysConnect.open();
    login = createForm<TF_login>(module.get());
    type(QStringLiteral("admin"), QString());
    login->Button1Click();
    EXPECT_EQ(login->loginResult(), QStringLiteral("false"));
    EXPECT_EQ(prompts.texts(), QStringList{kWrong});
    type(QStringLiteral("amy"), QString());
    login->Button1Click();
    EXPECT_EQ(login->loginResult(), QStringLiteral("true"));
    EXPECT_EQ(module->SysConnect.userName(), scope + QStringLiteral("_amy"));
    EXPECT_EQ(module->Q_UserLib.fieldByName(QStringLiteral("username"))->asString().trimmed(), QStringLiteral("林美華"));
}

// What a clerk's machine keeps after logging in and changing the password: the stored
// connection is still the pre-login role's, and no file holds the user's password.
TEST_F(ServerLogin, TheMachineKeepsNoCredentialBeyondThePreLoginRole)
{
    WriteServerName(preLogin());
    type(QStringLiteral("amy"), QStringLiteral("clerk"));
    support::ModalScript script;
    script.then(shelltest::step([](TForm* form) {
        auto* dialog = static_cast<TF_MoMask*>(form);
        dialog->MeNewmask->setText(QStringLiteral("Brand-New-9"));
        dialog->MeNewSenMas->setText(QStringLiteral("Brand-New-9"));
        dialog->BtOk->click();
    }));
    login->BtMoMaskClick();
    type(QStringLiteral("amy"), QStringLiteral("Brand-New-9"));
    login->Button1Click();
    ASSERT_EQ(login->loginResult(), QStringLiteral("true"));

    EXPECT_EQ(ReadServerName(), preLogin());
    db::Connection stored(ReadServerName());
    stored.open();
    EXPECT_EQ(stored.userName(), scope + QStringLiteral(":login"));
    for (const QString& folder : {dirs.config(), dirs.exe()}) {
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            const QByteArray content = file.readAll();
            EXPECT_FALSE(content.contains("clerk")) << file.fileName().toStdString();
            EXPECT_FALSE(content.contains("Brand-New-9")) << file.fileName().toStdString();
        }
    }
}

TEST_F(ServerLogin, AUserWithoutAPasswordOnTheServerCannotLogIn)
{
    for (const QString& typed : {QString(), QStringLiteral("clerk")}) {
        type(QStringLiteral("ben"), typed);
        login->Button1Click();
        EXPECT_EQ(login->loginResult(), QStringLiteral("false"));
    }
    EXPECT_EQ(prompts.texts().count(kWrong), 2);
}

// From the fifth refusal in a row the server closes the user's login for a while: the window
// closes with the Part's message, a new one says how long to wait, whatever the password, and
// once the time is over the right password logs in again. An administrator may open it earlier.
TEST_F(ServerLogin, TheFifthRefusalClosesTheLoginForAWhile)
{
    type(QStringLiteral("amy"), QStringLiteral("guess"));
    for (int i = 1; i <= 5; ++i)
        login->Button1Click();
    EXPECT_EQ(prompts.texts().count(kWrong), 5);
    EXPECT_EQ(prompts.texts().count(kNoRight), 1);
    EXPECT_EQ(login->modalResult(), ui::mrCancel);

    // a new window (the program started again) does not even try the right password
    const auto again = [&](const QString& password) {
        delete login;
        prompts.clear();
        login = createForm<TF_login>(module.get());
        type(QStringLiteral("amy"), password);
        login->Button1Click();
    };
    again(QStringLiteral("clerk"));
    EXPECT_EQ(login->loginResult(), QStringLiteral("false"));
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().front() == serverlogin::waitingText(30) || prompts.texts().front() == serverlogin::waitingText(29))
        << prompts.texts().front().toStdString();
    EXPECT_EQ(login->modalResult(), ui::mrNone); // another user may still log in
    EXPECT_EQ(db.scalar("select failures from sysloginfail"), "5"); // the wait is no refusal

    // the time is over
    db.exec("update sysloginfail set waituntil = localtimestamp(0) - interval '1 second'");
    again(QStringLiteral("clerk"));
    EXPECT_EQ(login->loginResult(), QStringLiteral("true"));
    EXPECT_EQ(db.scalar("select count(*) from sysloginfail"), "0");

    // closed again, and opened by an administrator
    module->SysConnect.setConnectionString(preLogin());
    module->SysConnect.open();
    for (int i = 1; i <= 5; ++i)
        db.exec("select erp_login_failed('amy')");
    db.exec("select erp_unlock_user('amy')");
    again(QStringLiteral("clerk"));
    EXPECT_EQ(login->loginResult(), QStringLiteral("true"));
}

TEST_F(ServerLogin, ThePasswordChangeSetsTheLoginsPasswordThroughItsVerifier)
{
    support::ModalScript script;
    script.then(shelltest::step([&](TForm* form) {
        auto* dialog = static_cast<TF_MoMask*>(form);
        EXPECT_EQ(dialog->EdUsername->text(), QStringLiteral("林美華"));
        EXPECT_EQ(dialog->EdOldmask->text(), QStringLiteral("amy"));
        dialog->MeNewmask->setText(QStringLiteral("n3w pass"));
        dialog->MeNewSenMas->setText(QStringLiteral("n3w pass"));
        dialog->BtOk->click();
    }));
    type(QStringLiteral("amy"), QStringLiteral("clerk"));
    login->BtMoMaskClick();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("密碼修改成功......")});
    // nothing of it is kept in the database's own tables
    EXPECT_EQ(db.scalar("select count(*) from zquser where usermask is not null"), "0");

    type(QStringLiteral("amy"), QStringLiteral("clerk"));
    login->Button1Click();
    EXPECT_EQ(login->loginResult(), QStringLiteral("false"));
    type(QStringLiteral("amy"), QStringLiteral("n3w pass"));
    login->Button1Click();
    EXPECT_EQ(login->loginResult(), QStringLiteral("true"));
}

TEST_F(ServerLogin, TheAdministratorCheckIsALoginOfTheChecksRole)
{
    const auto ask = [&](const QString& entry) {
        support::ModalScript script;
        script.then(shelltest::step([&](TForm* form) {
            auto* dialog = static_cast<TF_sysMask*>(form);
            dialog->CheckBox1->setChecked(false);
            dialog->SysMe->setText(entry);
            dialog->BtOk->click();
            if (dialog->modalResult() == ui::mrNone)
                dialog->BtCancel->click();
        }));
        return AskAdminPassword(module->SysConnect);
    };
    EXPECT_FALSE(ask(QString()));
    EXPECT_FALSE(ask(QStringLiteral("secret")));
    EXPECT_EQ(prompts.texts().count(QStringLiteral("密碼輸入錯誤,請重新輸入......")), 2);
    EXPECT_TRUE(ask(QStringLiteral("admin"))); // typed in capitals
}
