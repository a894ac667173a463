/*
 * Drives the shell's start against a real database: choosing the connection, the connection and
 * language dialogs, the version check with its hand-over to Update, the first menus and the login.
 * A test first stores settings, then calls ConnectAtStart or StartMain or works a form directly,
 * and reads the outcome from the module, the stored values and the windows. ModalScript steps
 * answer modal dialogs, so a script has to be filled before the call that opens one.
 * ScriptedPrompts records the messages shown meanwhile.
 */
#include "connectsettings.h"
#include "language.h"
#include "modalscript.h"
#include "scriptedprompts.h"
#include "shelltesting.h"
#include "sysdatamodule.h"
#include "sysfiles.h"
#include "tempdirs.h"
#include "testdatabase.h"
#include "tf_failed.h"
#include "tf_language.h"
#include "tf_flash.h"
#include "tf_login.h"
#include "tmain.h"
#include "tpic.h"
#include "tvqcontrol.h"
#include "tvqcolorbutton.h"
#include "versioncheck.h"

#include "connectionstring.h"
#include "formatsettings.h"
#include "protection.h"
#include "tapplication.h"
#include "passwordhash.h"
#include "tbitbtn.h"
#include "tcombobox.h"
#include "tedit.h"
#include "tmainmenu.h"
#include "tmenuitem.h"
#include "tradiobutton.h"
#include "ttoolbar.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <QRandomGenerator>

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <unistd.h>

using core::RegistryRoot;

namespace {

// Well formed, but it names a database that does not exist, so it gets through parsing and fails
// only when connecting.
const QString kBadConnection =
    QStringLiteral("Provider=PostgreSQL;Integrated Security=SSPI;Initial Catalog=erp_no_such_db;Data Source=/var/run/postgresql");

// Members are destroyed in reverse order, so the module and its SysConnect go before the test
// database and the directories they were used with.
class ShellStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With the failing string as default, a test that connects must have got its parameters
        // from the stored value, the dialog or a default it set itself.
        module = std::make_unique<TSysDataModule>();
        module->setDefaultConnectionString(kBadConnection);
    }

    // answers the connection dialog with the test database's parameters, then OK
    support::ModalScript::Step replayGood()
    {
        // The cast is unchecked, so this step may only be scripted where the connection dialog
        // comes up. BitBtn3 tries the parameters and has to come first, because OK (BitBtn1) stays
        // disabled until a try succeeds. The step holds the fixture's this and must not outlive
        // the test.
        return [this](TForm& form) {
            auto* dialog = static_cast<Tf_failed*>(&form);
            dialog->Edit1->setText(shelltest::dataSource(db));
            dialog->Edit2->setText(shelltest::catalog(db));
            dialog->BitBtn3->click();
            EXPECT_TRUE(dialog->BitBtn1->isEnabled());
            dialog->BitBtn1->click();
        };
    }
    static void cancel(TForm& form) { form.setModalResult(ui::mrCancel); }

    support::TempDirs dirs;
    support::TestDatabase db;
    std::unique_ptr<TSysDataModule> module;
    support::ScriptedPrompts prompts;
};

} // namespace

TEST_F(ShellStartup, StoredConnectionConnectsAndTheFirstStartAsksForALanguage)
{
    // The stored string wins over the fixture's default; the database name checked below proves
    // it, since the default names another one.
    WriteServerName(shelltest::connectionString(db));
    // Written under CurrentConfig and expected under CurrentUser at the end: the start copies the
    // regional format from one to the other.
    RegWriteStr(RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("sShortDate"), QStringLiteral("yyyy-mm-dd"));
    support::ModalScript script;
    // No language is stored yet, which is what brings up this dialog. Choosing RbSimp and pressing
    // OK stores "lgsimp".
    script.then(shelltest::step([](TForm* form) {
        EXPECT_EQ(form->objectName(), QStringLiteral("F_Language"));
        auto* dialog = static_cast<TF_Language*>(form);
        dialog->RbSimp->setChecked(true);
        dialog->bbtOk->click();
    }));
    EXPECT_TRUE(module->ConnectAtStart());
    EXPECT_EQ(module->SysConnect.databaseName(), shelltest::catalog(db));
    EXPECT_TRUE(module->Q_SysInf.isActive());
    EXPECT_TRUE(module->q_menugroup.isActive());
    EXPECT_TRUE(module->Q_SysFactory.isActive());
    EXPECT_EQ(ReadLanguage(), QStringLiteral("lgsimp"));
    EXPECT_EQ(RegReadStr(RegistryRoot::CurrentUser, kInternationalKey, QStringLiteral("sShortDate")), QStringLiteral("yyyy-mm-dd"));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(ShellStartup, AnEmptyServerNameLeavesTheDefaultInPlace)
{
    // A stored language keeps the language dialog away, so the script below needs no step.
    WriteLanguage(QStringLiteral("lgmudle"));
    module->setDefaultConnectionString(shelltest::connectionString(db));
    support::ModalScript script;
    EXPECT_TRUE(module->ConnectAtStart());
    EXPECT_EQ(module->SysConnect.databaseName(), shelltest::catalog(db));
}

TEST_F(ShellStartup, UnusableStoredValuesEndInTheConnectionDialog)
{
    WriteLanguage(QStringLiteral("lgmudle"));
    // The values fail at different points: the first can be read but does not connect, the other
    // two give no usable connection string at all. The outcome has to be the same for each.
    const QString stored[] = {
        core::protect(kBadConnection),
        // protected under another machine's key, or damaged: never replaced by the default silently
        QStringLiteral("enc1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"),
        // a plain value that is no connection string
        QStringLiteral("Provider=PostgreSQL;Data Source=\"unterminated"),
    };
    for (const QString& value : stored) {
        SCOPED_TRACE(value.toStdString());
        // Written directly instead of through WriteServerName, so that the registry holds exactly
        // the listed text.
        RegWriteStr(RegistryRoot::CurrentConfig, kErpKey, QStringLiteral("ServerName"), value);
        // The default would connect here. A silent fallback to it would therefore succeed, and
        // only the missing dialog caption would give it away. The module is shared by the rounds,
        // so from the second value on the start runs on one that has connected before.
        module->setDefaultConnectionString(shelltest::connectionString(db));
        support::ModalScript script;
        script.then(replayGood());
        EXPECT_TRUE(module->ConnectAtStart());
        EXPECT_EQ(script.captions(), QStringList{QStringLiteral("INPUT CONNECT DATABASE PARAMETER")});
        EXPECT_EQ(module->SysConnect.databaseName(), shelltest::catalog(db));
        EXPECT_TRUE(module->Q_SysInf.isActive());
        // the dialog's parameters are stored for the next start
        EXPECT_EQ(db::ConnectionString::parse(ReadServerName()).value(QStringLiteral("Initial Catalog")), shelltest::catalog(db));
    }
}

TEST_F(ShellStartup, CancellingTheConnectionDialogEndsTheStart)
{
    // Stored value and default both name the missing database, so only the dialog could still lead
    // to a connection. A single caption afterwards shows that cancelling is final and the dialog
    // does not come back.
    WriteServerName(kBadConnection);
    WriteLanguage(QStringLiteral("lgmudle"));
    support::ModalScript script;
    script.then(cancel);
    EXPECT_FALSE(module->ConnectAtStart());
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("INPUT CONNECT DATABASE PARAMETER")});
}

TEST_F(ShellStartup, AnEmptyConnectionStringAsksAtOnceAndSkipsLanguageAndRegionalSteps)
{
    // Nothing is stored as server name either, so there is no string to try and the dialog is the
    // first step.
    module->setDefaultConnectionString(QString());
    // The same entry is copied to CurrentUser on a start with a stored connection. Here it serves
    // as a probe: its absence there at the end shows that the regional step was skipped.
    RegWriteStr(RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("sShortDate"), QStringLiteral("yyyy-mm-dd"));
    support::ModalScript script;
    script.then(replayGood());
    // the language is still empty, but no language dialog follows
    EXPECT_TRUE(module->ConnectAtStart());
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("INPUT CONNECT DATABASE PARAMETER")});
    EXPECT_EQ(ReadLanguage(), QString());
    EXPECT_EQ(RegReadStr(RegistryRoot::CurrentUser, kInternationalKey, QStringLiteral("sShortDate")), QString());
}

TEST_F(ShellStartup, TheConnectionDialogCarriesTheChosenTlsMode)
{
    // No connection is made in this test; it only reads the string the dialog builds from its
    // fields. The local pointer deletes the dialog before the fixture's module goes.
    std::unique_ptr<Tf_failed> dialog(createForm<Tf_failed>(module.get()));
    EXPECT_EQ(dialog->cbSslMode->text(), QStringLiteral("prefer")) << "libpq's own default";
    // Server and port share one box, separated by a comma, and the pair must come back unchanged
    // as the Data Source.
    dialog->Edit1->setText(QStringLiteral("db1.example,5432"));
    for (const char* mode : {"disable", "require", "verify-full"}) {
        SCOPED_TRACE(mode);
        dialog->cbSslMode->setText(QString::fromLatin1(mode));
        const db::ConnectionString parsed = db::ConnectionString::parse(dialog->connectionString());
        EXPECT_EQ(parsed.value(QStringLiteral("SSL Mode")), QString::fromLatin1(mode));
        EXPECT_EQ(parsed.value(QStringLiteral("Data Source")), QStringLiteral("db1.example,5432"));
        // The key in the ADO string alone changes nothing on the wire. libpq has to receive the
        // mode as its own sslmode parameter, so the translated list is searched too.
        bool sent = false;
        for (const auto& p : parsed.libpqParameters())
            sent = sent || (p.first == "sslmode" && p.second == mode);
        EXPECT_TRUE(sent);
    }
}

TEST_F(ShellStartup, ReplayRefusesInjectedKeysAndStoresOnlyWorkingParameters)
{
    // Held by a plain pointer and deleted at the end of the test, while the module it was created
    // with still exists.
    auto* dialog = createForm<Tf_failed>(module.get());
    EXPECT_FALSE(dialog->BitBtn1->isEnabled());
    EXPECT_EQ(dialog->Edit4->echoMode(), QLineEdit::Password);

    // a database box that tries to switch the server and the identity
    dialog->Edit1->setText(QStringLiteral("/nonexistent/socket"));
    // Were the semicolons read as separators, Data Source would point to the real server and the
    // try could succeed. Kept as plain text of the catalog, they leave the server at
    // /nonexistent/socket and the try fails.
    dialog->Edit2->setText(shelltest::catalog(db) + QStringLiteral(";Data Source=") + shelltest::dataSource(db)
                           + QStringLiteral(";Integrated Security=SSPI"));
    dialog->Edit3->setText(QStringLiteral("nobody"));
    // The same check for the password box: its quote must not close the value and let the rest be
    // read as further keys.
    dialog->Edit4->setText(QStringLiteral("Pw\";Integrated Security=SSPI;x=\""));
    dialog->BitBtn3->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("系統登陸失敗......")});
    EXPECT_FALSE(dialog->BitBtn1->isEnabled());
    // A failed try leaves no trace: nothing is stored, and SysConnect stays closed.
    EXPECT_EQ(RegReadStr(RegistryRoot::CurrentConfig, kErpKey, QStringLiteral("ServerName")), QString());
    EXPECT_FALSE(module->SysConnect.isConnected());

    // good parameters: tested, SysConnect moved over, stored protected
    prompts.clear();
    dialog->Edit1->setText(shelltest::dataSource(db));
    dialog->Edit2->setText(shelltest::catalog(db));
    dialog->Edit3->clear();
    // The semicolon makes this password depend on correct quoting, which the comparison of the
    // stored string with the dialog's own string checks below.
    dialog->Edit4->setText(QStringLiteral("Xy!9;pw"));
    dialog->BitBtn3->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("系統登陸成功......")});
    EXPECT_TRUE(dialog->BitBtn1->isEnabled());
    // BitBtn3 alone has moved SysConnect and opened the queries; OK has not been clicked at this
    // point.
    EXPECT_EQ(module->SysConnect.databaseName(), shelltest::catalog(db));
    EXPECT_TRUE(module->q_menugroup.isActive());
    const QString raw = RegReadStr(RegistryRoot::CurrentConfig, kErpKey, QStringLiteral("ServerName"));
    EXPECT_TRUE(core::isProtected(raw));
    EXPECT_EQ(ReadServerName(), dialog->connectionString());
    // The file is read as raw bytes, because ReadServerName returns the readable string and would
    // not show how it lies on disk. The search uses "Xy!9", the part before the semicolon, so
    // quoting of the rest cannot hide a match.
    QFile registry(core::Registry(RegistryRoot::CurrentConfig).filePath());
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly));
    EXPECT_FALSE(registry.readAll().contains("Xy!9"));
    for (const QString& text : prompts.texts())
        EXPECT_FALSE(text.contains(QStringLiteral("Xy!9")));

    // a database without the system's tables: the test connects, SysConnect cannot open its
    // queries, so OK is taken away again and the stored value stays the working one
    prompts.clear();
    // Kept for comparison, since the next try must not overwrite it.
    const QString working = ReadServerName();
    dialog->Edit2->setText(QStringLiteral("postgres"));
    dialog->BitBtn3->click();
    // The two messages come from two stages: the try itself connects, then opening the module's
    // queries on the new database fails.
    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("系統登陸成功......"), QStringLiteral("系統登陸失敗......")}));
    EXPECT_FALSE(dialog->BitBtn1->isEnabled());
    EXPECT_FALSE(module->SysConnect.isConnected());
    EXPECT_EQ(ReadServerName(), working);
    delete dialog;
}

// "localhost" in the connection dialog is a TCP host: the typed password is checked by the server,
// a wrong one fails and is not stored.
TEST_F(ShellStartup, LocalhostChecksTheTypedPassword)
{
    // a role of its own with a password; where the test's login may not create roles, its own
    // login gets a password for the test's time (any role may set its own)
    std::string role = "erp_tcp_" + std::to_string(QRandomGenerator::global()->bounded(1000000));
    // The random numbers lower the chance that two runs on one server meet in the same role.
    const std::string password = "Tcp-Pw-" + std::to_string(QRandomGenerator::global()->bounded(1000000));
    // PostgreSQL roles belong to the whole server and would outlast the test database. The
    // clean-up therefore has to know whether to drop the role or only to take a password back.
    bool ownRole = true;
    try {
        // The select right is needed because a successful try also opens the module's queries,
        // which read the system's tables as this role.
        db.exec("create role " + role + " login password '" + password + "';"
                "grant select on all tables in schema public to " + role);
    } catch (const std::exception&) {
        ownRole = false;
        role = db.scalar("select current_user");
        try {
            db.exec("alter role current_user password '" + password + "'");
        } catch (const std::exception& error) {
            GTEST_SKIP() << "the test server gives no role a password: " << error.what();
        }
    }
    // A destructor does the clean-up because the skip below leaves the test early. Owned rights go
    // first, as PostgreSQL refuses to drop a role that still holds grants. Exceptions are
    // swallowed, since one leaving a destructor would end the whole test program. The referenced
    // database belongs to the fixture and outlives this local.
    struct DropRole {
        const support::TestDatabase& db;
        std::string role;
        bool own;
        ~DropRole()
        {
            try {
                db.exec(own ? "drop owned by " + role + "; drop role " + role : std::string("alter role current_user password null"));
            } catch (const std::exception&) {
            }
        }
    } dropRole{db, role, ownRole};
    const char* envPort = std::getenv("PGPORT");
    // An unset and an empty PGPORT both mean 5432.
    const QString port = envPort && *envPort ? QString::fromLatin1(envPort) : QStringLiteral("5432");
    // the server must take password logins over TCP on this machine for the test to say anything
    const std::string probe = "host=localhost port=" + port.toStdString() + " dbname=" + db.name() + " user=" + role
        + " password=" + password + " connect_timeout=5";
    PGconn* raw = PQconnectdb(probe.c_str());
    const bool tcp = PQstatus(raw) == CONNECTION_OK;
    // The message lives inside the connection object, so it is copied before PQfinish frees it.
    // PQfinish is due after a failed connect as well.
    const std::string why = PQerrorMessage(raw);
    PQfinish(raw);
    if (!tcp)
        GTEST_SKIP() << "no password login over TCP on localhost: " << why;

    // The port is added only when it differs from the default: 5433 gives "localhost,5433", 5432
    // gives plain "localhost".
    const QString server = port == QLatin1String("5432") ? QStringLiteral("localhost") : QStringLiteral("localhost,") + port;
    auto* dialog = createForm<Tf_failed>(module.get());
    dialog->Edit1->setText(server);
    dialog->Edit2->setText(shelltest::catalog(db));
    dialog->Edit3->setText(QString::fromStdString(role));
    // The probe has just signed in with this server, database and role, so the password is the
    // only thing wrong here.
    dialog->Edit4->setText(QStringLiteral("not-the-password"));
    dialog->BitBtn3->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("系統登陸失敗......")});
    EXPECT_FALSE(dialog->BitBtn1->isEnabled());
    EXPECT_EQ(RegReadStr(RegistryRoot::CurrentConfig, kErpKey, QStringLiteral("ServerName")), QString());

    prompts.clear();
    dialog->Edit4->setText(QString::fromStdString(password));
    dialog->BitBtn3->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("系統登陸成功......")});
    EXPECT_TRUE(dialog->BitBtn1->isEnabled());
    EXPECT_EQ(module->SysConnect.userName(), QString::fromStdString(role));
    // Ends the session signed in as the role before dropRole removes it at the end of the scope.
    module->SysConnect.close();
    delete dialog;
}

TEST_F(ShellStartup, StartMainBuildsTheFirstGroupsTopMenu)
{
    WriteServerName(shelltest::connectionString(db));
    WriteLanguage(QStringLiteral("lgmudle"));
    // With the database's own version recorded, StartMain goes on to build the menu; a different
    // one would hand over to Update and return false.
    SetInstalledVersion(QString::fromStdString(db.scalar("select trim(version) from SysInf")));
    RegWriteStr(RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("sShortDate"), QStringLiteral("yyyy-mm-dd"));
    RegWriteStr(RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("sTimeFormat"), QStringLiteral("hh:mm:ss"));
    // The format settings are shared by the whole process and the start changes them, so they are
    // saved here and put back at the end for the tests that follow.
    const db::FormatSettings before = db::FormatSettings::current();

    auto* main = createForm<Tmain>();
    EXPECT_TRUE(main->StartMain());
    EXPECT_EQ(main->caption(), QStringLiteral("Velmora進銷存管理系統"));
    EXPECT_FALSE(main->cb->isVisibleTo(main));
    EXPECT_EQ(main->panelText(Tmain::RecordCountPanel), QStringLiteral("當前記錄數: 0"));

    // The expectation comes from the same tables the menu is built from, so it follows the
    // database's contents. Ordering by line makes the comparison cover the sequence of the items
    // too.
    const std::string firstGroup = db.scalar("select mode from SysMenuGroup order by ord limit 1");
    const std::string expected = db.scalar(
        "select string_agg(trim(m.caption), ',' order by s.line) from Sysmenu m join Sysmodname s on s.menutag = m.tag "
        "where s.mode = '" + firstGroup + "'");
    // An empty list would equal the captions of an empty menu, and the test would pass without
    // checking anything.
    ASSERT_FALSE(expected.empty());
    QStringList captions;
    for (TMenuItem* item : main->mm->items()->items()) {
        captions << item->caption();
        // Before the login the top items have no entries below them; they are filled when the
        // control panel is first shown.
        EXPECT_EQ(item->count(), 0);
    }
    EXPECT_EQ(captions.join(QLatin1Char(',')), QString::fromStdString(expected));

    // the clock reads the user's regional formats on idle
    TApplication::doIdle();
    // Only the date is compared, because the time moves on between the two calls. The stored
    // "yyyy-mm-dd" becomes "yyyy-MM-dd" here, as mm means minutes to Qt.
    EXPECT_TRUE(main->panelText(Tmain::ClockPanel).startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    delete main;
    db::FormatSettings::current() = before;
}

TEST_F(ShellStartup, ADifferentDatabaseVersionHandsOverToTheUpdater)
{
    WriteServerName(shelltest::connectionString(db));
    WriteLanguage(QStringLiteral("lgmudle"));
    const QString version = QString::fromStdString(db.scalar("select trim(version) from SysInf"));
    const QString marker = dirs.exe() + QStringLiteral("/update-ran");

    // no Update beside the client, or one that cannot run: the user is told which program, and
    // the next start tries again
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "not executable" : "missing");
        if (present) {
            QFile file(dirs.exe() + QStringLiteral("/Update"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n");
            file.close();
            // Readable and writable but without the execute right, so the file is found and still
            // cannot be started.
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        prompts.clear();
        auto* main = createForm<Tmain>();
        EXPECT_FALSE(main->StartMain());
        // No version may be recorded when the hand-over fails. The record would otherwise match
        // the database and the next start would skip the update.
        EXPECT_EQ(InstalledVersion(), QString());
        ASSERT_EQ(prompts.shown().size(), 1) << prompts.texts().join('\n').toStdString();
        EXPECT_EQ(prompts.lastText(), QStringLiteral("無法啟動更新程式: ") + dirs.exe() + QStringLiteral("/Update"));
        delete main;
    }

    QFile update(dirs.exe() + QStringLiteral("/Update"));
    ASSERT_TRUE(update.open(QIODevice::WriteOnly));
    update.write(QByteArray("#!/bin/sh\ntouch '") + marker.toUtf8() + "'\n");
    // Closed before the start, because Unix systems can refuse to run a file that is still open
    // for writing.
    update.close();
    update.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    prompts.clear();
    auto* main = createForm<Tmain>();
    // False again, but now for the opposite reason: Update is running, and this client has to end
    // without building its menu. The version counts as installed from here on.
    EXPECT_FALSE(main->StartMain());
    EXPECT_EQ(InstalledVersion(), version);
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.texts().join('\n').toStdString();
    EXPECT_TRUE(main->mm->items()->items().isEmpty());
    QElapsedTimer waited;
    waited.start();
    // Update is a process of its own and may finish after StartMain has returned, so the marker is
    // polled every 20 ms for up to ten seconds.
    while (!QFile::exists(marker) && waited.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(marker));
    delete main;
}

TEST_F(ShellStartup, AnInstallationAsNewAsItsDatabaseStartsForANewUserAndOneTheUserMayNotReplaceIsNotHandedOver)
{
    WriteServerName(shelltest::connectionString(db));
    WriteLanguage(QStringLiteral("lgmudle"));
    const QString version = QString::fromStdString(db.scalar("select trim(version) from SysInf"));
    // The added newline must not count as part of the version, or the equal one shipped below
    // would be taken as different. An ASSERT in here leaves only the lambda, not the test.
    const auto ship = [this](const QString& shipped) {
        QFile file(dirs.exe() + QStringLiteral("/version"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(shipped.toUtf8() + "\n");
    };
    const QString marker = dirs.exe() + QStringLiteral("/update-ran");
    QFile update(dirs.exe() + QStringLiteral("/Update"));
    ASSERT_TRUE(update.open(QIODevice::WriteOnly));
    update.write(QByteArray("#!/bin/sh\ntouch '") + marker.toUtf8() + "'\n");
    update.close();
    // Other users may read and run Update, so a later refusal cannot be put down to the program
    // being out of reach.
    update.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);

    // a user without a record of their own: the installation's version is the machine's
    ship(version);
    // Makes sure that only the shipped version file can explain the successful start.
    ASSERT_EQ(InstalledVersion(), QString());
    auto* main = createForm<Tmain>();
    EXPECT_TRUE(main->StartMain());
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.texts().join('\n').toStdString();
    EXPECT_FALSE(main->mm->items()->items().isEmpty());

    // an older installation, which this user may not write (as a clerk may not write /usr): the
    // test takes another user's identity for the file system, which needs root
    if (::geteuid() != 0) {
        // GTEST_SKIP returns from the test, so the window has to be deleted before it.
        delete main;
        GTEST_SKIP() << "not root: cannot act as a user who may not write the installation";
    }
    // Now the installation differs from the database and, with no record of the user's own,
    // CheckVersion has to report it.
    ship(QStringLiteral("0.9"));
    EXPECT_FALSE(CheckVersion(version));
    // A group of -1 tells chown to leave the group as it is.
    const auto own = [](const QString& path, uid_t user) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), user, gid_t(-1)), 0) << path.toStdString();
    };
    // The settings directory and its files go to user 65534, so the settings stay usable under
    // that identity and the installation folder is the only thing it cannot write.
    QStringList configFiles{dirs.config()};
    for (const QString& name : QDir(dirs.config()).entryList(QDir::Files | QDir::Hidden))
        configFiles << dirs.config() + QLatin1Char('/') + name;
    for (const QString& path : configFiles)
        own(path, 65534);
    // Others may list and enter the folder but not write to it, which is the condition under test.
    QFile::setPermissions(dirs.exe(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                          | QFile::ExeOther);
    // Only the effective user changes. The real one stays root, which is what allows the way back
    // two lines on. Nothing but the hand-over runs in between, and its result is checked once root
    // is restored.
    ASSERT_EQ(::seteuid(65534), 0);
    const bool handedOver = HandOverToUpdater(QString());
    ASSERT_EQ(::seteuid(0), 0);
    for (const QString& path : configFiles)
        own(path, 0);
    EXPECT_FALSE(handedOver);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("系統需要更新, 但你不能寫入安裝資料夾, 請聯絡系統管理員更新本系統: ")
                                           + dirs.exe()});
    EXPECT_EQ(InstalledVersion(), QString()) << "the next start tells the user again";
    // Gives an Update started against expectation time to create its marker; checking at once
    // could miss it.
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(marker));
    delete main;
}

TEST_F(ShellStartup, TheControlPanelsFirstShowingRunsTheLogin)
{
    // The user's mask column holds a hash, so the known password has to be stored in that form for
    // the login to accept it.
    db.exec("update zquser set usermask = '" + core::hashPassword(QStringLiteral("secret")).toStdString()
            + "' where usercode = 'amy'");
    WriteServerName(shelltest::connectionString(db));
    WriteLanguage(QStringLiteral("lgmudle"));
    SetInstalledVersion(QString::fromStdString(db.scalar("select trim(version) from SysInf")));
    auto* main = createForm<Tmain>();
    ASSERT_TRUE(main->StartMain());
    main->show();

    // The step runs long after this call has returned, so it captures by value; the pointers it
    // copies refer to string literals. With exit set it fills in the fields as well, so leaving
    // must count even when the entries are valid.
    const auto answer = [](const char* code, const char* password, bool exit) {
        return [=](TForm& form) {
            auto* login = static_cast<TF_login*>(&form);
            login->cbcode->setText(QString::fromUtf8(code));
            login->mask->setText(QString::fromUtf8(password));
            (exit ? login->Button2 : login->Button1)->click();
        };
    };
    {
        // leaving the login ends the program before anything else is built
        support::ModalScript script;
        script.then(answer("amy", "secret", true));
        // Brings up the splash first, so that the null SplashWindow below shows FirstShow has
        // taken it down, here even though the login was left.
        RunSplashProgress();
        auto* pic = createForm<Tpic>(main);
        EXPECT_FALSE(pic->FirstShow());
        EXPECT_FALSE(pic->loggedIn());
        EXPECT_EQ(SplashWindow(), nullptr);
        EXPECT_EQ(main->panelText(Tmain::UserPanel), QStringLiteral("登陸人員:"));
        // no menu built: only the flat top level of the start, and no panel buttons
        for (TMenuItem* item : main->mm->items()->items())
            EXPECT_EQ(item->count(), 0);
        EXPECT_TRUE(pic->panelButtons().isEmpty());
        // The panel goes but the main window stays, so the second login starts with a new panel on
        // the same window.
        delete pic;
    }
    // The first script ended with its block, so this one alone answers the second login.
    support::ModalScript script;
    script.then(answer("amy", "secret", false));
    RunSplashProgress();
    auto* pic = createForm<Tpic>(main);
    EXPECT_TRUE(pic->FirstShow());
    EXPECT_TRUE(pic->loggedIn());
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("系統登陸")});
    EXPECT_EQ(main->panelText(Tmain::UserPanel), QStringLiteral("登陸人員:  林美華"));
    EXPECT_EQ(SplashWindow(), nullptr);

    // the group bar, the menus of the first group to their leaves, the start page's buttons
    EXPECT_TRUE(main->cb->isVisibleTo(main));
    EXPECT_EQ(main->cb->buttons().size(), std::stoi(db.scalar("select count(*) from SysMenuGroup")));
    EXPECT_TRUE(main->cb->styleSheet().contains(QStringLiteral("white")));
    const std::string firstGroup = db.scalar("select trim(mode) from SysMenuGroup order by ord limit 1");
    EXPECT_EQ(main->currentGroupMode().toStdString(), firstGroup);
    ASSERT_GT(main->mm->items()->count(), 0);
    EXPECT_GT(main->mm->items()->item(0)->count(), 0);
    QStringList buttons;
    for (TVqColorButton* button : pic->panelButtons())
        buttons << button->objectName();
    // Qt sorts by code unit and the query by the C collation, so both lists have the same order
    // for plain ASCII names whatever the database's locale.
    buttons.sort();
    EXPECT_EQ(buttons.join(QLatin1Char(',')).toStdString(),
              db.scalar("select string_agg(trim(menuname), ',' order by trim(menuname) collate \"C\") from SysConBtn "
                        "where usercode = 'amy' and curindex = 0"));
    delete pic;
    delete main;
}

TEST_F(ShellStartup, LeavingTheLoginEndsTheProgramWithoutTheExitQuestion)
{
    WriteServerName(shelltest::connectionString(db));
    WriteLanguage(QStringLiteral("lgmudle"));
    SetInstalledVersion(QString::fromStdString(db.scalar("select trim(version) from SysInf")));
    auto* main = createForm<Tmain>();
    ASSERT_TRUE(main->StartMain());
    main->show();

    support::ModalScript script;
    // Becomes null if closing the program already deletes the panel; the delete at the end then
    // does nothing.
    QPointer<Tpic> pic = createForm<Tpic>(main);
    // Starts as a value the check below does not accept, so a login step that never ran cannot
    // pass unnoticed.
    TForm::WindowState behindLogin = TForm::wsNormal;
    script.then([&](TForm& form) {
        behindLogin = pic->formWindowState();
        static_cast<TF_login*>(&form)->Button2->click();
    });
    // the first showing runs the login once the message loop runs, as at program entry
    pic->show();
    // a question left unanswered would keep the loop running: it ends with 99 then
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    stuck.start(10000);
    // The result is the code given to exit: 0 means that leaving the login ended the loop by
    // itself before the timer fired.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    // the maximised panel stands behind the login dialog
    EXPECT_EQ(behindLogin, TForm::wsMaximized);
    EXPECT_FALSE(pic->loggedIn());
    EXPECT_FALSE(prompts.texts().contains(QStringLiteral("確定要退出本系統嗎?")));
    // The start may have built the flat top level or nothing yet; both are fine as long as no item
    // has entries. The empty test comes first so that item(0) is read only when it exists.
    EXPECT_TRUE(main->mm->items()->items().isEmpty() || main->mm->items()->item(0)->count() == 0);
    delete pic.data();
    delete main;
}
