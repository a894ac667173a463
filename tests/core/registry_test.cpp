/*
 * Checks a registry kept in files, one for each root, with keys addressed by backslash paths and
 * values by name. Tests write through one Registry object and look at the result through the same
 * object, another root or the file itself. The rules under test are that names ignore case, a
 * damaged file is never overwritten, and writers in several processes do not undo each other's
 * values.
 */
#include "coreerror.h"
#include "registry.h"
#include "tempdirs.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using core::Registry;
using core::RegistryRoot;

namespace {

const QString kErp = QStringLiteral("System\\CurrentControlSet\\SERVICES\\Erp");

} // namespace

TEST(CoreRegistry, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    support::TempDirs dirs;
    Registry reg(RegistryRoot::CurrentConfig);
    reg.writeString(kErp, QStringLiteral("ServerName"), QStringLiteral("one"));
    // Path and name differ from the first write only in case, so this replaces the value; the list
    // below still holds one name, in its first spelling.
    reg.writeString(kErp.toLower(), QStringLiteral("SERVERNAME"), QStringLiteral("two"));

    EXPECT_EQ(reg.readString(kErp.toUpper(), QStringLiteral("servername")), QStringLiteral("two"));
    EXPECT_EQ(reg.valueNames(kErp), QStringList{QStringLiteral("ServerName")});
    // value tells a missing entry from an empty one by an optional without content, while
    // readString gives an empty text for a missing one.
    EXPECT_FALSE(reg.value(kErp, QStringLiteral("Version")).has_value());
    EXPECT_EQ(reg.readString(QStringLiteral("No\\Such\\Key"), QStringLiteral("x")), QString());
}

TEST(CoreRegistry, TheUnnamedValueAndAnEmptyKeyPathReadBackLikeAnyOther)
{
    support::TempDirs dirs;
    Registry reg(RegistryRoot::CurrentUser);
    reg.writeString(kErp, QString(), QStringLiteral("default"));
    reg.writeString(QString(), QStringLiteral("x"), QStringLiteral("at the root"));
    EXPECT_EQ(reg.value(kErp, QString()), std::optional<QString>(QStringLiteral("default")));
    EXPECT_EQ(reg.value(QString(), QStringLiteral("X")), std::optional<QString>(QStringLiteral("at the root")));
    EXPECT_TRUE(reg.keyExists(QString()));
    // The unnamed value is listed under an empty name, which equals the null QString used to write
    // it.
    EXPECT_EQ(reg.valueNames(kErp), QStringList{QString()});
    reg.writeString(kErp, QString(), QStringLiteral("changed"));
    EXPECT_EQ(reg.readString(kErp, QString()), QStringLiteral("changed"));
    reg.removeValue(kErp, QString());
    EXPECT_FALSE(reg.value(kErp, QString()).has_value());
    // Removing the last value does not remove its key.
    EXPECT_TRUE(reg.keyExists(kErp));
}

TEST(CoreRegistry, RootsAreSeparateFilesReadableByTheOwnerOnly)
{
    support::TempDirs dirs;
    Registry config(RegistryRoot::CurrentConfig);
    Registry user(RegistryRoot::CurrentUser);
    config.writeString(QStringLiteral("A"), QStringLiteral("v"), QStringLiteral("config"));
    // A key made without values must still exist afterwards, so keys cannot be derived from the
    // stored values alone.
    user.createKey(QStringLiteral("Control Panel\\International"));

    EXPECT_TRUE(user.keyExists(QStringLiteral("control panel\\international")));
    EXPECT_FALSE(user.value(QStringLiteral("A"), QStringLiteral("v")).has_value());
    EXPECT_NE(config.filePath(), user.filePath());
    EXPECT_EQ(QFileInfo(config.filePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_TRUE(config.filePath().startsWith(dirs.config()));
}

TEST(CoreRegistry, DamagedFileIsReportedAndLeftAsItIs)
{
    support::TempDirs dirs;
    Registry reg(RegistryRoot::CurrentConfig);
    QFile file(reg.filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The JSON breaks off where a value should follow, so it cannot be parsed. The file is closed
    // before the registry looks at it, which makes sure the bytes have left the buffer.
    file.write("{\"keys\": {\"Erp\": ");
    file.close();

    // A plain try block instead of EXPECT_THROW, because the path carried by the exception is
    // checked too.
    try {
        reg.writeString(kErp, QStringLiteral("Version"), QStringLiteral("2"));
        FAIL() << "a damaged registry file was overwritten";
    } catch (const core::DamagedFileError& e) {
        EXPECT_EQ(e.file(), reg.filePath());
        EXPECT_TRUE(e.message().contains(reg.filePath()));
    }
    EXPECT_THROW(reg.readString(kErp, QStringLiteral("Version")), core::DamagedFileError);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{\"keys\": {\"Erp\": "));
}

TEST(CoreRegistry, ConcurrentWritersFromTwoProcessesLoseNothing)
{
    support::TempDirs dirs;
    constexpr int kWrites = 60;
    // The fork comes after the folders are set up, so both processes write to the same file. Each
    // builds its own Registry afterwards and shares no object with the other.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    const char* who = child == 0 ? "child" : "parent";
    {
        Registry reg(RegistryRoot::CurrentConfig);
        for (int i = 0; i < kWrites; ++i)
            reg.writeString(kErp, QStringLiteral("%1_%2").arg(QLatin1String(who)).arg(i), QString::number(i));
    }
    // The child leaves without running destructors; otherwise its copy of dirs would clean up
    // folders that the parent still uses, and the child would go on through the remaining tests.
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));

    Registry reg(RegistryRoot::CurrentConfig);
    // The names differ by process and number, child_0 to child_59 and parent_0 to parent_59, so
    // 120 values remain only if no write was based on an outdated copy of the file.
    EXPECT_EQ(reg.valueNames(kErp).size(), 2 * kWrites);
    EXPECT_EQ(reg.readString(kErp, QStringLiteral("child_59")), QStringLiteral("59"));
    EXPECT_EQ(reg.readString(kErp, QStringLiteral("parent_0")), QStringLiteral("0"));
}
