/*
 * Checks the stored login name and the registry string helpers, each test under its own TempDirs,
 * so defaults can be read before a write replaces them.
 */
#include "sysfiles.h"
#include "tempdirs.h"

#include <QFile>

#include <gtest/gtest.h>

using core::RegistryRoot;

TEST(ShellSysFiles, LoginNameDefaultsToAdminAndKeepsItsBlanks)
{
    support::TempDirs dirs;
    EXPECT_EQ(ReadLoginName(), QStringLiteral("admin"));
    WriteLoginName(QStringLiteral(" wang5  "));
    EXPECT_EQ(ReadLoginName(), QStringLiteral(" wang5  "));
    EXPECT_TRUE(QFile::exists(dirs.exe() + QStringLiteral("/sysfile/readme.ini")));
    EXPECT_EQ(ExeDir(), dirs.exe());
}

TEST(ShellSysFiles, RegistryReadCreatesTheKeyAndMissingValuesReadEmpty)
{
    support::TempDirs dirs;
    // The read itself has to create the key, so it comes before the keyExists check.
    EXPECT_EQ(RegReadStr(RegistryRoot::CurrentConfig, kErpKey, QStringLiteral("Version")), QString());
    EXPECT_TRUE(core::Registry(RegistryRoot::CurrentConfig).keyExists(kErpKey));
    RegWriteStr(RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("language"), QStringLiteral("lgsimp"));
    // Written as "language" and read as "Language": case does not matter in value names.
    EXPECT_EQ(RegReadStr(RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("Language")), QStringLiteral("lgsimp"));
    EXPECT_EQ(RegReadStr(RegistryRoot::CurrentUser, kLanguageKey, QStringLiteral("Language")), QString());
}
