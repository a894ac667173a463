/*
 * Checks where the program reads and writes its folders, depending on whether its own folder is
 * writable. The fixture points the program folder and ERP_DATA_DIR into one temporary folder, and
 * the tests compare the paths that writableFolder and readableFile return. Both settings belong to
 * the whole process, so TearDown has to put them back.
 */
#include "paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// A program folder and a user's data folder of the test's own. The superuser writes into
// read-only folders, so a test run as root acts as another user while it looks.
class CoreWritableFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // QTemporaryDir opens its folder to the owner alone; after the switch to another user that
        // user must still pass through it and create the data folder inside.
        QFile::setPermissions(m_root.path(), QFile::Permissions(0x7777));
        QDir().mkpath(program());
        core::setExeDir(program());
        m_oldData = qgetenv("ERP_DATA_DIR");
        qputenv("ERP_DATA_DIR", data().toUtf8());
    }
    void TearDown() override
    {
        // Root comes back first, because the folder is removed after this method, when m_root is
        // destroyed, and holds files of both users. The switch back works since only the effective
        // user was changed.
        if (m_asOther)
            EXPECT_EQ(::seteuid(0), 0);
        core::setExeDir(QString());
        // qgetenv gives empty bytes for a variable that was not set, so there is no value to put
        // back.
        if (m_oldData.isEmpty())
            qunsetenv("ERP_DATA_DIR");
        else
            qputenv("ERP_DATA_DIR", m_oldData);
    }
    // the program's folder becomes read-only to the user running the program
    void makeReadOnly()
    {
        // The permissions change before the user does, since the other user does not own these
        // folders and could not change them. The sysfile folder must exist by now.
        QFile::setPermissions(program(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        QFile::setPermissions(program() + QStringLiteral("/sysfile"),
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        if (::geteuid() == 0) {
            ASSERT_EQ(::seteuid(65534), 0);
            m_asOther = true;
        }
    }
    QString program() const { return m_root.filePath(QStringLiteral("bin")); }
    QString data() const { return m_root.filePath(QStringLiteral("data")); }

    QTemporaryDir m_root;
    QByteArray m_oldData;
    // Set only after the switch has succeeded, so a run that was never root does not try to become
    // it in TearDown.
    bool m_asOther = false;
};

TEST_F(CoreWritableFolders, StayBesideAWritableProgram)
{
    QDir().mkpath(program() + QStringLiteral("/sysfile"));
    writeFile(program() + QStringLiteral("/sysfile/readme.ini"), "[vorl]");
    EXPECT_EQ(core::writableFolder(QStringLiteral("sysfile")), program() + QStringLiteral("/sysfile"));
    EXPECT_EQ(core::writableFolder(QStringLiteral("Excel")), program() + QStringLiteral("/Excel"))
        << "a folder still to be made goes beside the program";
    EXPECT_EQ(core::readableFile(QStringLiteral("sysfile"), QStringLiteral("readme.ini")),
              program() + QStringLiteral("/sysfile/readme.ini"));
    // Asking for paths must not create the data folder as long as the program's folder serves.
    EXPECT_FALSE(QFileInfo::exists(data()));
}

TEST_F(CoreWritableFolders, MoveToTheUsersDataFolderWhereTheInstallationIsReadOnly)
{
    QDir().mkpath(program() + QStringLiteral("/sysfile"));
    writeFile(program() + QStringLiteral("/sysfile/readme.ini"), "shipped");
    makeReadOnly();

    // Only sysfile exists beside the program; the other three are missing and cannot be made
    // there. Both cases must lead to the data folder, and the loop also creates the folder that
    // the later write of readme.ini needs.
    for (const char* name : {"sysfile", "SysForm", "Excel", "Reports"}) {
        SCOPED_TRACE(name);
        const QString folder = core::writableFolder(QString::fromLatin1(name));
        EXPECT_EQ(folder, data() + QLatin1Char('/') + QString::fromLatin1(name));
        EXPECT_TRUE(QFileInfo(folder).isDir()) << "created";
    }
    // the installation's file is read until the user has a copy of its own
    EXPECT_EQ(core::readableFile(QStringLiteral("sysfile"), QStringLiteral("readme.ini")),
              program() + QStringLiteral("/sysfile/readme.ini"));
    writeFile(data() + QStringLiteral("/sysfile/readme.ini"), "mine");
    EXPECT_EQ(core::readableFile(QStringLiteral("sysfile"), QStringLiteral("readme.ini")),
              data() + QStringLiteral("/sysfile/readme.ini"));
}

} // namespace
