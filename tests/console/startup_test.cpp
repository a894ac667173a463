/*
 * Tests how the console starts, connects and logs in, and how its main window opens editors. The
 * start tests store a connection string in the registry of a temporary folder, create the data
 * module themselves and look at the start result, the prompts and the connection. The main window
 * tests begin with a connected console and work through its menu items. The login tests install
 * rights in the test database first, so that the stored string leads to a login dialog, which
 * queued steps fill in.
 */
#include "consolefixture.h"

#include "consoleentry.h"
#include "tf_about.h"
#include "tf_language.h"
#include "tf_menuedit.h"
#include "tf_login.h"
#include "tf_menugroup.h"

#include "programdatamodule.h"
#include "serverlogin.h"
#include "tvqadoquery.h"

#include "connection.h"
#include "connectionstring.h"
#include "field.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tcombobox.h"
#include "tedit.h"
#include "tlabel.h"
#include "tmenuitem.h"
#include "ttoolbutton.h"

#include <QFile>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using consoletest::kErpKey;
using consoletest::StoreServerName;

// Prepares folders, database, prompts and registry but creates no window or data module, since the
// tests here are about that creation. Members are destroyed in reverse order, so the registry
// object goes before the folder it works in.
class ConsoleStart : public ::testing::Test {
protected:
    support::TempDirs dirs;
    support::TestDatabase db;
    support::ScriptedPrompts prompts;
    // after dirs: the registry of the test's own folder
    core::Registry config{core::RegistryRoot::CurrentConfig};
};

TEST_F(ConsoleStart, ConnectsOnlyWithTheClientsStoredConnectionString)
{
    const QString good = QString::fromStdString(db.adoConnectionString());
    // erpdesk's built-in default never stands in for a missing ServerName
    qputenv("ERP_CONNECTION", good.toUtf8());
    // The cases fail at different depths: no value, an empty one, one that cannot be read back,
    // and one that reads back correctly but names a database that is not there. The user is told
    // the same in all four.
    const struct {
        const char* what;
        std::optional<QString> stored; // nullopt: the value is missing
    } cases[] = {
        {"never configured", std::nullopt},
        {"empty value", QString()},
        {"protected under another machine's key", QStringLiteral("enc1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")},
        {"a database that does not exist", core::protect(QString(good).replace(QString::fromStdString(db.name()),
                                                                       QStringLiteral("no_such_erp_database")))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A missing value and an empty one are different cases, so nullopt removes what the
        // previous pass left while an empty string is written as a value.
        if (c.stored)
            config.writeString(kErpKey, QStringLiteral("ServerName"), *c.stored);
        else
            config.removeValue(kErpKey, QStringLiteral("ServerName"));
        prompts.clear();
        // A new module for each case, destroyed at the end of the pass, so that no state of one
        // attempt reaches the next.
        Tdm_ManageDataModule module;
        EXPECT_EQ(module.DataModuleCreate(), Tdm_ManageDataModule::Start::Failed);
        EXPECT_FALSE(module.ManageConnec.isConnected());
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("聯接參數錯誤,請先執行客戶端程序......")});
    }
    // The environment belongs to the whole process, so the variable is removed before it can
    // influence the tests that follow.
    qunsetenv("ERP_CONNECTION");
    // The failed starts leave the registry key in place, even though its value was removed and
    // rewritten in between.
    EXPECT_TRUE(config.keyExists(kErpKey));

    // the value as the client's connection dialog stores it: protected, read back and opened
    StoreServerName(QString::fromStdString(db.adoConnectionString()));
    ASSERT_TRUE(core::isProtected(config.readString(kErpKey, QStringLiteral("ServerName"))));
    prompts.clear();
    {
        // The inner block ends the module's life before the last check, which expects that no
        // current data module is left behind.
        Tdm_ManageDataModule module;
        ASSERT_EQ(module.DataModuleCreate(), Tdm_ManageDataModule::Start::Connected);
        EXPECT_TRUE(prompts.texts().isEmpty());
        EXPECT_EQ(module.ManageConnec.databaseName(), QString::fromStdString(db.name()));
        // the toolkit works on the console's connection, with no user and no rights
        EXPECT_EQ(ProgramConnection(), &module.ManageConnec);
        EXPECT_EQ(ProgramUserCode(), QString());
        EXPECT_EQ(ProgramDataModule::current()->rightsSource(), nullptr);
    }
    EXPECT_EQ(ProgramDataModule::current(), nullptr);
}

TEST_F(ConsoleStart, TheProgramEndsAfterTheMessageWhenTheClientWasNeverConfigured)
{
    // The temporary registry has no ServerName, so the run ends with exit code 1 and does not stay
    // in the event loop.
    EXPECT_EQ(RunConsole(), 1);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("聯接參數錯誤,請先執行客戶端程序......")});
    // Closed windows are freed by a deferred deletion, so pending events have to run before the
    // forms are counted.
    support::flushEvents();
    EXPECT_TRUE(TApplication::forms().isEmpty()) << "the main window is gone";
}

TEST_F(ConsoleStart, AnUnreadableRegistryLeavesTheConsoleUnconnectedAndTheEditorsFail)
{
    // Replaces the whole registry file with text that is not in its format. This differs from a
    // missing value: the registry itself cannot be read.
    QFile file(config.filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a registry file");
    file.close();
    Tf_main* main = createForm<Tf_main>();
    Tdm_ManageDataModule module;
    // Unlike a missing or wrong connection string, which gives Failed and a message, this start
    // goes on without a connection and without a word.
    EXPECT_EQ(module.DataModuleCreate(), Tdm_ManageDataModule::Start::Unconnected);
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_FALSE(module.ManageConnec.isConnected());
    const int before = TApplication::formCount();
    // The error surfaces when the editor opens its query. The form was already created by then, so
    // the count afterwards shows that it does not stay behind half built.
    EXPECT_ANY_THROW(main->N6Click());
    EXPECT_EQ(TApplication::formCount(), before) << "the editor that failed is freed";
    // This fixture has no main window of its own, so the test deletes the one it created.
    delete main;
}

class ConsoleMain : public consoletest::ConsoleTest {};

TEST_F(ConsoleMain, ExitAsksAndCancelKeepsTheProgramRunning)
{
    EXPECT_EQ(main->caption(), QStringLiteral("Quenfar管理台工具"));
    // The answer is queued together with the expected question. Cancel must leave the window open,
    // and the second round with OK closes it.
    prompts.answer(ui::mrCancel, QStringLiteral("一定要退出系統嗎？"));
    main->N9->click();
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("系統提示!"));
    EXPECT_EQ(prompts.shown()[0].buttons, ui::Prompts::Buttons::OkCancel);

    prompts.answer(ui::mrOk, QStringLiteral("一定要退出系統嗎？"));
    main->N9->click();
    EXPECT_FALSE(main->isVisible());
}

TEST_F(ConsoleMain, EachMenuItemOpensANewEditorFreedWhenClosed)
{
    // Pairs each menu item with the exact title of its editor, including the leading blank in the
    // title of the SQL editor.
    const struct {
        TMenuItem* item;
        QString caption;
    } items[] = {
        {main->N2, QStringLiteral("菜單管理器")},   {main->N3, QStringLiteral(" SQL語句編輯器")},
        {main->N4, QStringLiteral("菜單模組維護")}, {main->N5, QStringLiteral("窗體編輯器")},
        {main->N6, QStringLiteral("Quenfar漢化窗體")},
    };
    for (const auto& entry : items) {
        SCOPED_TRACE(entry.caption.toStdString());
        // The editors of earlier passes stay open, so the count is taken anew each time and must
        // grow by one.
        const int before = main->mdiChildCount();
        entry.item->click();
        ASSERT_EQ(main->mdiChildCount(), before + 1);
        TForm* child = main->activeMdiChild();
        ASSERT_TRUE(child);
        EXPECT_EQ(child->caption(), entry.caption);
        EXPECT_EQ(child->formWindowState(), TForm::wsMaximized);
    }

    // two menu managers are independent windows on their own queries
    main->N2->click();
    QList<TF_menuedit*> managers;
    for (TForm* child : main->mdiChildren())
        if (auto* manager = qobject_cast<TF_menuedit*>(child))
            managers << manager;
    ASSERT_EQ(managers.size(), 2);
    EXPECT_NE(managers[0]->q_menu, managers[1]->q_menu);
    const int open = main->mdiChildCount();
    // A QPointer turns null when its object is deleted, so the test can ask about the window after
    // it is gone.
    QPointer<TF_menuedit> closed = managers[0];
    closed->close();
    // Closing schedules the deletion, and the flush carries it out.
    support::flushEvents();
    EXPECT_TRUE(closed.isNull()) << "an editor frees itself when closed";
    EXPECT_EQ(main->mdiChildCount(), open - 1);
    // Closing one manager must not close the query of the other, as it would if they shared one.
    EXPECT_TRUE(managers[1]->q_menu->isActive());
}

TEST_F(ConsoleMain, EditorsTakeTheirCaptionsInTheMachinesLanguage)
{
    const struct {
        const char* language;
        QString edit;
    } cases[] = {
        {"lgmudle", QStringLiteral("編輯")},
        {"lgsimp", QStringLiteral("编辑")},
        {"lgenglish", QStringLiteral("Edit")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The editor is opened after the language is written and takes its captions from it at
        // that point. The main window stays the same throughout, so a change of language needs no
        // restart.
        core::Registry(core::RegistryRoot::CurrentConfig)
            .writeString(QStringLiteral("System\\CurrentControlSet\\SERVICES\\Language"), QStringLiteral("Language"),
                         QString::fromLatin1(c.language));
        auto* editor = static_cast<Tf_menuGroup*>(main->N4Click());
        EXPECT_EQ(editor->tbEdit->caption(), c.edit);
        EXPECT_EQ(editor->caption(), QStringLiteral("菜單模組維護")) << "the window keeps its title";
        editor->close();
        support::flushEvents();
    }
}

TEST_F(ConsoleMain, AboutBoxShowsItsLabelsAndCloses)
{
    support::ModalScript script;
    QStringList labels;
    // The labels are collected inside the step because the dialog exists only while it is open.
    // The click on its button then lets N8Click return.
    script.then([&](TForm& form) {
        for (TLabel* label : form.findChildren<TLabel*>())
            labels << label->caption();
        form.findChild<TBitBtn*>(QStringLiteral("BitBtn1"))->click();
    });
    main->N8->click();
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("關於系統")});
    EXPECT_EQ(labels, (QStringList{QStringLiteral("ENTERPRISE "), QStringLiteral("RESOURCE "), QStringLiteral("PLANING"),
                                   QStringLiteral("VERSION (2002 1.0)")}));
}

TEST_F(ConsoleMain, CaptionTableEditsSysFontRowsAtOnce)
{
    auto* window = static_cast<TF_language*>(main->N6Click());
    TVqADOQuery* font = window->q_font;
    ASSERT_TRUE(font->isActive());
    // Compares the open list with the table itself, so a query that reads just part of SysFont
    // would be noticed.
    EXPECT_EQ(QString::number(font->recordCount()).toStdString(), scalar("select count(*) from SysFont"));
    font->append();
    font->fieldByName(QStringLiteral("formname"))->setAsString(QStringLiteral("fprobe"));
    font->fieldByName(QStringLiteral("fieldname"))->setAsString(QStringLiteral("code"));
    font->fieldByName(QStringLiteral("fieldcaption"))->setAsString(QStringLiteral("編號"));
    // There is no save step in this window: the post alone writes the row, and the next check
    // reads it from the table.
    font->post();
    EXPECT_EQ(scalar("select fieldcaption from SysFont where formname='fprobe' and fieldname='code'"), "編號");

    // a row the server refuses (no form name) stays in editing and writes nothing
    font->append();
    font->fieldByName(QStringLiteral("fieldname"))->setAsString(QStringLiteral("orphan"));
    // The refusal comes out of post() as an exception. The row stays open in the Insert state, so
    // the typed values are not lost.
    EXPECT_ANY_THROW(font->post());
    EXPECT_EQ(font->state(), db::DataSetState::Insert);
    EXPECT_EQ(scalar("select count(*) from SysFont where fieldname='orphan'"), "0");
}

} // namespace

// In a database with a login per user the machine stores only the pre-login role: the console
// asks for an implementer's own login, which the server checks, and works as it; a clerk who is
// no implementer, and a cancelled login, end the program.
class ConsoleServerLogin : public ConsoleStart {
protected:
    // Turns the test database into one with a login per user and stores a connection string that
    // holds just the shared pre-login role. The rights are installed first, because the statements
    // below set passwords for roles and users that this set-up does not create itself.
    void SetUp() override
    {
        scope = QString::fromStdString(db.name());
        db.exec("select erp_rights_install('" + db.name() + "')");
        db::Connection owner(QString::fromStdString(db.adoConnectionString()));
        owner.open();
        serverlogin::setPassword(owner, scope, QStringLiteral("admin"), QStringLiteral("secret"));
        serverlogin::setPassword(owner, scope, QStringLiteral("amy"), QStringLiteral("clerk"));
        // The role receives what verifier() makes of the password and the role name, while the
        // connection string below carries the password itself. The role name contains a colon and
        // so has to stand in double quotes.
        owner.execute(QStringLiteral("alter role \"%1:login\" password '%2'")
                          .arg(scope, serverlogin::verifier(owner, QStringLiteral("prelogin"), scope + QStringLiteral(":login"))));
        const char* host = std::getenv("PGHOST");
        db::ConnectionString text;
        text.setValue(QStringLiteral("Provider"), QStringLiteral("PostgreSQL"));
        // PGHOST is used only when it holds a host name. If it is unset, empty or begins with a
        // slash, which PostgreSQL clients take as a socket directory, the loopback address is
        // used.
        text.setValue(QStringLiteral("Data Source"),
                      host && *host && *host != '/' ? QString::fromLocal8Bit(host) : QStringLiteral("127.0.0.1"));
        text.setValue(QStringLiteral("Initial Catalog"), scope);
        text.setValue(QStringLiteral("User ID"), scope + QStringLiteral(":login"));
        text.setValue(QStringLiteral("Password"), QStringLiteral("prelogin"));
        StoreServerName(text.toString());
    }
    // PostgreSQL roles belong to the whole server and not to one database, so they would outlive
    // the test database if they were not removed here.
    void TearDown() override { db.exec("select erp_rights_uninstall()"); }

    // a login step: the user code and password typed, then "確定"
    static support::ModalScript::Step typed(const char* code, const char* password)
    {
        // The step keeps the two pointers and not copies of the text, so callers must pass strings
        // that live until the dialog runs, as literals do. If the login is refused the result is
        // still mrNone, and the click on Exit keeps the dialog from waiting for ever.
        return [code, password](TForm& form) {
            auto& login = static_cast<Tf_login&>(form);
            login.cbcode->setText(QString::fromLatin1(code));
            login.mask->setText(QString::fromLatin1(password));
            login.Login->click();
            if (login.modalResult() == ui::mrNone)
                login.Exit->click();
        };
    }

    QString scope;
};

TEST_F(ConsoleServerLogin, AnImplementerLogsInAndWorksAsTheirOwnLogin)
{
    Tdm_ManageDataModule module;
    support::ModalScript script;
    script.then([](TForm& form) {
        auto& login = static_cast<Tf_login&>(form);
        login.cbcode->setText(QStringLiteral("admin"));
        login.mask->setText(QStringLiteral("clerk")); // amy's password is not admin's
        login.Login->click();
        // A wrong password leaves the dialog open with no result, so the second attempt is made in
        // the same dialog.
        EXPECT_EQ(login.modalResult(), ui::mrNone);
        login.mask->setText(QStringLiteral("secret"));
        login.Login->click();
    });
    ASSERT_EQ(module.DataModuleCreate(), Tdm_ManageDataModule::Start::Connected);
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("系統登陸")});
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("密碼錯誤,請重新輸入.....")});
    // The console now works under the role of the user and no longer under the pre-login role: for
    // a database named erp1 it would be erp1_admin.
    EXPECT_EQ(module.ManageConnec.userName(), scope + QStringLiteral("_admin"));
    EXPECT_EQ(ProgramUserCode(), QStringLiteral("admin"));
    // the repository is the implementer's to write
    EXPECT_EQ(module.ManageConnec.execute(QStringLiteral("update sysfont set fieldcaption = fieldcaption "
                                                         "where formname = 'F_login' and fieldname = 'User'")),
              1);
}

TEST_F(ConsoleServerLogin, AClerkWhoIsNoImplementerOrACancelledLoginEndsTheProgram)
{
    {
        Tdm_ManageDataModule module;
        support::ModalScript script;
        script.then(typed("amy", "clerk"));
        // The password of amy is right, so the refusal comes after the server has accepted the
        // login. The connection must then be closed again.
        EXPECT_EQ(module.DataModuleCreate(), Tdm_ManageDataModule::Start::Refused);
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("你沒有操作此系統的權限,請聯系系統管理員或者供應商.....")});
        EXPECT_FALSE(module.ManageConnec.isConnected());
    }
    prompts.clear();
    {
        Tdm_ManageDataModule module;
        support::ModalScript script;
        // Leaving the dialog is the user's own choice, so the start is refused without a message.
        script.then([](TForm& form) { static_cast<Tf_login&>(form).Exit->click(); });
        EXPECT_EQ(module.DataModuleCreate(), Tdm_ManageDataModule::Start::Refused);
        EXPECT_TRUE(prompts.texts().isEmpty());
    }
    // the fifth wrong password in a row closes the dialog, and the server closes the login
    prompts.clear();
    {
        Tdm_ManageDataModule module;
        support::ModalScript script;
        script.then([](TForm& form) {
            auto& login = static_cast<Tf_login&>(form);
            login.cbcode->setText(QStringLiteral("admin"));
            login.mask->setText(QStringLiteral("guess"));
            // The loop ends early if the dialog closes sooner. The step does not click Exit, so
            // the dialog has to close by itself on the fifth attempt.
            for (int i = 0; i < 5 && login.modalResult() == ui::mrNone; ++i)
                login.Login->click();
        });
        EXPECT_EQ(module.DataModuleCreate(), Tdm_ManageDataModule::Start::Refused);
        EXPECT_EQ(prompts.texts().count(QStringLiteral("密碼錯誤,請重新輸入.....")), 5);
        // The server counts the failures itself, so its table must agree with the five messages
        // shown. This login had no failures earlier in the test, as the first two dialogs did not
        // try it.
        EXPECT_EQ(db.scalar("select failures from sysloginfail"), "5");
    }
}
