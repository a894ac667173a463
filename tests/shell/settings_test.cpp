/*
 * Checks the settings the client keeps between runs or takes from its environment: language,
 * recorded version, connection string, help file and regional formats. Stored values go through
 * registry-style keys that core::Registry keeps in a file. Tests that write such values first
 * create a TempDirs and rely on starting with nothing recorded. Environment variables and the
 * current format settings belong to the whole process, so the tests that change them put the
 * earlier state back at the end.
 */
#include "connectsettings.h"
#include "installsettings.h"
#include "language.h"
#include "programentry.h"
#include "regional.h"
#include "sysfiles.h"
#include "tempdirs.h"
#include "versioncheck.h"

#include "connectionstring.h"
#include "formatsettings.h"
#include "protection.h"
#include "tapplication.h"

#include <QFile>

#include <gtest/gtest.h>

using core::RegistryRoot;

TEST(ShellSettings, LanguageCodesCompareInLowerCaseAndEmptyOrUnknownReadAsMudle)
{
    // " LGSIMP " covers both steps of the comparison: surrounding spaces are dropped and case is
    // ignored.
    const std::pair<const char*, Language> cases[] = {
        {"lgmudle", Language::Mudle}, {"lgsimp", Language::Simp},   {"lgenglish", Language::English},
        {"lgEnglish", Language::English}, {" LGSIMP ", Language::Simp}, {"", Language::Mudle},
        {"lgfrench", Language::Mudle},
    };
    for (const auto& [code, language] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(LanguageOf(QString::fromUtf8(code)), language);
    }
    EXPECT_EQ(SysFontCaptionColumn(Language::Mudle), QStringLiteral("FieldCaption"));
    EXPECT_EQ(SysFontCaptionColumn(Language::Simp), QStringLiteral("SimpCap"));

    support::TempDirs dirs;
    EXPECT_EQ(ReadLanguage(), QString());
    WriteLanguage(QStringLiteral("lgEnglish"));
    // The code is stored as written, capitals included. Case is levelled only when it is
    // interpreted, as CurrentLanguage does on the next line.
    EXPECT_EQ(ReadLanguage(), QStringLiteral("lgEnglish"));
    EXPECT_EQ(CurrentLanguage(), Language::English);
}

TEST(ShellSettings, CheckVersionComparesExactlyAndStoresANewVersionAtOnce)
{
    support::TempDirs dirs;
    // first start: nothing recorded
    EXPECT_FALSE(CheckVersion(QStringLiteral("1.0")));
    // The failed check has already recorded the version, so the same call succeeds next time. A
    // caller gets only one false per change and must act on it then.
    EXPECT_EQ(InstalledVersion(), QStringLiteral("1.0"));
    EXPECT_TRUE(CheckVersion(QStringLiteral("1.0")));
    // The trailing space counts as a difference, and the new spelling replaces the recorded one.
    EXPECT_FALSE(CheckVersion(QStringLiteral("1.0 ")));
    EXPECT_EQ(InstalledVersion(), QStringLiteral("1.0 "));
    // An empty version is treated like any other: it differs from "1.0 ", gets stored, and
    // therefore matches on the second call.
    EXPECT_FALSE(CheckVersion(QString()));
    EXPECT_TRUE(CheckVersion(QString()));
}

TEST(ShellSettings, TypedValuesCannotAddOrChangeConnectionKeys)
{
    struct Case {
        const char* server;
        const char* database;
        const char* login;
        const char* password;
    };
    // All but the first case contain characters that mean something in a connection string.
    // Unquoted, "erp;Data Source=evil.example" would end the database value at the semicolon and
    // add a second Data Source. The fourth tries the same by closing a double quote, and the last
    // mixes both quote signs with outer spaces.
    const Case cases[] = {
        {"db1,5432", "erp", "clerk", "s3cret"},
        {"/var/run/postgresql", "erp;Data Source=evil.example", "clerk", "pw"},
        {"db1", "erp", "clerk;Integrated Security=SSPI", "x"},
        {"db1", "erp", "clerk", "x\";Integrated Security=SSPI;Initial Catalog=\"other"},
        {"db1'", "e'rp\"", " sp ace ", "'';\"\";=="},
    };
    // These are the keys in the order BuildConnectionString writes them. Comparing whole lists
    // catches an added, repeated or missing key as well as a changed order.
    const QStringList keys{QStringLiteral("Provider"), QStringLiteral("Password"), QStringLiteral("Persist Security Info"),
                           QStringLiteral("User ID"), QStringLiteral("Initial Catalog"), QStringLiteral("Data Source")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        const QString text = BuildConnectionString(QString::fromUtf8(c.server), QString::fromUtf8(c.database),
                                                   QString::fromUtf8(c.login), QString::fromUtf8(c.password));
        const db::ConnectionString parsed = db::ConnectionString::parse(text);
        QStringList found;
        for (const auto& item : parsed.items())
            found << item.first;
        EXPECT_EQ(found, keys);
        EXPECT_EQ(parsed.value(QStringLiteral("Provider")), QStringLiteral("PostgreSQL"));
        EXPECT_EQ(parsed.value(QStringLiteral("Persist Security Info")), QStringLiteral("True"));
        // From here on each value must come back exactly as typed, including the outer spaces of "
        // sp ace " and the quotes in the database name.
        EXPECT_EQ(parsed.value(QStringLiteral("Data Source")), QString::fromUtf8(c.server));
        EXPECT_EQ(parsed.value(QStringLiteral("Initial Catalog")), QString::fromUtf8(c.database));
        EXPECT_EQ(parsed.value(QStringLiteral("User ID")), QString::fromUtf8(c.login));
        EXPECT_EQ(parsed.value(QStringLiteral("Password")), QString::fromUtf8(c.password));
        EXPECT_FALSE(parsed.contains(QStringLiteral("Integrated Security")));
    }
}

TEST(ShellSettings, ServerNameIsStoredProtectedAndPlainValuesStillRead)
{
    support::TempDirs dirs;
    EXPECT_EQ(ReadServerName(), QString());
    const QString text = BuildConnectionString(QStringLiteral("db1"), QStringLiteral("erp"), QStringLiteral("clerk"),
                                               QStringLiteral("Pa55word"));
    WriteServerName(text);
    // Reads the entry directly, bypassing ReadServerName, to see the form in which it is stored.
    const QString raw = RegReadStr(RegistryRoot::CurrentConfig, kErpKey, QStringLiteral("ServerName"));
    EXPECT_TRUE(core::isProtected(raw));
    EXPECT_FALSE(raw.contains(QStringLiteral("Pa55word")));
    // The file is searched as well, because the password could also have been left under some
    // other entry.
    QFile file(core::Registry(RegistryRoot::CurrentConfig).filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("Pa55word"));
    EXPECT_EQ(ReadServerName(), text);

    // as an earlier installation wrote it
    RegWriteStr(RegistryRoot::CurrentConfig, kErpKey, QStringLiteral("ServerName"), QStringLiteral("Provider=SQLOLEDB.1;Data Source=old"));
    // A value without protection is returned unchanged, so ReadServerName has to tell the two
    // forms apart.
    EXPECT_EQ(ReadServerName(), QStringLiteral("Provider=SQLOLEDB.1;Data Source=old"));
}

TEST(ShellSettings, DefaultConnectionIsTheInstallationSetting)
{
    const QByteArray saved = qgetenv("ERP_CONNECTION");
    // Kept separately because an empty result from qgetenv does not say whether the variable was
    // unset or set to nothing.
    const bool had = qEnvironmentVariableIsSet("ERP_CONNECTION");
    // The built-in default can only be seen while the variable is absent, whatever the machine
    // running the test has set.
    qunsetenv("ERP_CONNECTION");
    const db::ConnectionString builtIn = db::ConnectionString::parse(DefaultConnectionString());
    EXPECT_EQ(builtIn.value(QStringLiteral("Data Source")), QStringLiteral("/var/run/postgresql"));
    EXPECT_EQ(builtIn.value(QStringLiteral("Initial Catalog")), QStringLiteral("erp"));
    EXPECT_EQ(builtIn.value(QStringLiteral("Integrated Security")), QStringLiteral("SSPI"));
    qputenv("ERP_CONNECTION", "Provider=PostgreSQL;Data Source=central,5433;Initial Catalog=erp2");
    // The variable's text is returned whole, without merging in built-in keys such as Integrated
    // Security. It takes effect within the running process, so the value is not fixed at the first
    // call.
    EXPECT_EQ(DefaultConnectionString(), QStringLiteral("Provider=PostgreSQL;Data Source=central,5433;Initial Catalog=erp2"));
    // The checks above are EXPECTs, which carry on after a failure, so this restoring code is
    // reached. An ASSERT would return early and leave the changed variable to later tests.
    if (had)
        qputenv("ERP_CONNECTION", saved);
    else
        qunsetenv("ERP_CONNECTION");
}

TEST(ShellSettings, ProgramEntrySetsTheTitleAndTheInstallationsHelpFile)
{
    const QByteArray saved = qgetenv("ERP_HELP_FILE");
    const bool had = qEnvironmentVariableIsSet("ERP_HELP_FILE");
    qunsetenv("ERP_HELP_FILE");
    PrepareApplication();
    EXPECT_EQ(TApplication::title(), QStringLiteral("Velmora進銷存管理系統"));
    // the help file beside the program, in its folder Help
    EXPECT_EQ(ApplicationHelpFile(), ExeDir() + QStringLiteral("/Help/HELP.HLP"));
    qputenv("ERP_HELP_FILE", "/opt/erp/doc/help.html");
    // Prepared again after the variable changed. The configured path is used as it stands, not
    // joined to the program's folder.
    PrepareApplication();
    EXPECT_EQ(ApplicationHelpFile(), QStringLiteral("/opt/erp/doc/help.html"));
    // A static call: what it clears is shared by the process and could otherwise carry over into
    // later tests.
    TApplication::clearHintWindowClass();
    if (had)
        qputenv("ERP_HELP_FILE", saved);
    else
        qunsetenv("ERP_HELP_FILE");
}

TEST(ShellSettings, RegionalValuesAreCopiedWhenSetAndDriveTheClientsFormats)
{
    support::TempDirs dirs;
    // A copy, not a reference, because the current settings are overwritten further down.
    const db::FormatSettings before = db::FormatSettings::current();
    RegWriteStr(RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("sShortDate"), QStringLiteral("yyyy-mm-dd"));
    RegWriteStr(RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("sTimeFormat"), QStringLiteral("tt h:mm:ss"));
    RegWriteStr(RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("s2359"), QStringLiteral("下午"));
    // empty: the user's own value stays
    RegWriteStr(RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("sDate"), QString());
    // The target of the copy starts with its own separator, so an empty source value that was
    // copied anyway would erase it.
    RegWriteStr(RegistryRoot::CurrentUser, kInternationalKey, QStringLiteral("sDate"), QStringLiteral("."));

    CopyRegionalValues();
    EXPECT_EQ(RegReadStr(RegistryRoot::CurrentUser, kInternationalKey, QStringLiteral("sShortDate")), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(RegReadStr(RegistryRoot::CurrentUser, kInternationalKey, QStringLiteral("sDate")), QStringLiteral("."));
    // s1159 was set on neither side, and the copy must not invent a value for it.
    EXPECT_EQ(RegReadStr(RegistryRoot::CurrentUser, kInternationalKey, QStringLiteral("s1159")), QString());

    // Has to follow the copy, so that the formats are built from the values just written for the
    // user.
    ApplyRegionalFormats();
    const db::FormatSettings& now = db::FormatSettings::current();
    EXPECT_EQ(now.formatDate(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
    // 15:04:09 on a twelve-hour clock is 15 - 12 = 3, and the single h adds no leading zero. tt is
    // replaced by the s2359 text because the time is after noon.
    EXPECT_EQ(now.formatTime(QTime(15, 4, 9)), QStringLiteral("下午 3:04:09"));
    // now refers to this same object, so the old settings may only be put back after its last use.
    db::FormatSettings::current() = before;
}
