/*
 * Checks how the updater derives the folder it replaces from the program's folder, and where it
 * stores the source folder between runs.
 */
#include "sourcedir.h"
#include "updatetarget.h"

#include "registry.h"
#include "tempdirs.h"

#include <gtest/gtest.h>

namespace {

struct TargetCase {
    const char* programDir;
    QString expected;
};

TEST(UpdaterTarget, IsTheParentOfTheProgramFolder)
{
    // 5 + 140 + 4 characters, so 149 in all, and 153 once "/bin" is added below.
    const QString deep = QStringLiteral("/srv/") + QString(140, QLatin1Char('d')) + QStringLiteral("/erp");
    // A trailing slash, a doubled slash and a "." are cleaned away before the last part is
    // dropped. "/bin" gives "/" and not an empty path.
    const TargetCase cases[] = {
        {"/opt/erp/bin", QStringLiteral("/opt/erp")},
        {"/opt/erp/bin/", QStringLiteral("/opt/erp")},
        {"/opt//erp/./bin", QStringLiteral("/opt/erp")},
        {"/bin", QStringLiteral("/")},
    };
    for (const TargetCase& c : cases)
        EXPECT_EQ(updater::updateTarget(QString::fromUtf8(c.programDir)), c.expected) << c.programDir;
    // no limit of the path's length
    EXPECT_EQ(updater::updateTarget(deep + QStringLiteral("/bin")), deep);
}

TEST(UpdaterSourDir, SitsUnderTheKeyThatRepeatsItsRoot)
{
    support::TempDirs dirs;
    // Expects an empty string, so nothing may be stored before this line.
    EXPECT_EQ(updater::readSourDir(), QString());
    core::Registry registry(core::RegistryRoot::CurrentConfig);
    const QString stored = QStringLiteral("HKEY_CURRENT_CONFIG\\System\\CurrentControlSet\\SERVICES\\SourDir");
    EXPECT_TRUE(registry.keyExists(stored)) << "reading creates the key";

    updater::writeSourDir(QStringLiteral("/media/update/bin"));
    EXPECT_EQ(updater::readSourDir(), QStringLiteral("/media/update/bin"));
    // where earlier installations stored it: one level below a sub-key named after the root
    EXPECT_EQ(registry.readString(stored, QStringLiteral("sourdir")), QStringLiteral("/media/update/bin"));
    // The root is already CurrentConfig, so the stored key has that name twice in its full path;
    // the plain path without the repetition must stay empty.
    EXPECT_FALSE(registry.value(QStringLiteral("System\\CurrentControlSet\\SERVICES\\SourDir"),
                                QStringLiteral("SourDir")));
}

} // namespace
