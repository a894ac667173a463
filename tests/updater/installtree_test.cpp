/*
 * Runs the project's install step into a temporary prefix and checks the result on disk. What the
 * build and source trees hold decides what is expected: the optional program, the report templates
 * and the script names are read from there, so a new template or script needs no change here. The
 * checks move from the private program folder to the links in bin, then to the desktop entries and
 * the SQL files. All of them depend on the install at the start, so a failure there ends the test.
 */
#include "updatetarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives bare file names sorted by name, so lists from two different folders can be compared
// directly. A folder that does not exist gives an empty list, not an error.
QStringList sqlFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
}

// `cmake --install` of this build into a folder of the test's own
TEST(UpdaterInstallTree, EachProgramLiesWithItsFoldersUnderOnePrefix)
{
    // Declared before the process, so it is destroyed after it; its destructor removes the
    // installed tree.
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    install.start(QStringLiteral(ERP_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(ERP_BUILD_DIR), QStringLiteral("--prefix"), prefix.path()});
    // Waits up to 240000 ms, four minutes. The result is also false when cmake could not be
    // started, so the exit code below is read only from a process that ran.
    ASSERT_TRUE(install.waitForFinished(240000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString bin = prefix.filePath(QStringLiteral("lib/velmora-erp/bin"));
    QStringList programs{QStringLiteral("erpdesk"), QStringLiteral("Update"), QStringLiteral("servlink")};
    // modelconsole is expected only if this build produced it; the desktop entries below follow
    // the same list.
    if (QFileInfo::exists(QStringLiteral(ERP_BUILD_DIR "/bin/modelconsole")))
        programs << QStringLiteral("modelconsole");
    for (const QString& program : programs) {
        SCOPED_TRACE(program.toStdString());
        EXPECT_TRUE(QFileInfo(bin + QLatin1Char('/') + program).isExecutable());
    }
    for (const char* folder : {"sysfile", "pic", "SysForm", "Excel", "Reports"})
        EXPECT_TRUE(QFileInfo(bin + QLatin1Char('/') + QString::fromLatin1(folder)).isDir()) << folder;
    EXPECT_TRUE(QFileInfo::exists(bin + QStringLiteral("/pic/1.bmp")));
    EXPECT_TRUE(QFileInfo::exists(bin + QStringLiteral("/pic/flash.bmp")));
    // every report template of the installation
    const QStringList templates = QDir(QStringLiteral(ERP_SOURCE_TREE "/src/documents/reports"))
                                      .entryList({QStringLiteral("*.rtm")}, QDir::Files, QDir::Name);
    // Without this, a wrong source path and an empty Reports folder would compare as two equal
    // empty lists.
    EXPECT_FALSE(templates.isEmpty());
    // Whole lists are compared, so a template too many fails just like a missing one.
    EXPECT_EQ(QDir(bin + QStringLiteral("/Reports")).entryList({QStringLiteral("*.rtm")}, QDir::Files, QDir::Name), templates);

    // the updater beside the client replaces the folder "bin" of lib/velmora-erp
    EXPECT_EQ(updater::updateTarget(bin), prefix.filePath(QStringLiteral("lib/velmora-erp")));

    // on the search path, through links the programs see through to their own folder
    for (const char* program : {"erpdesk", "servlink"}) {
        const QFileInfo link(prefix.filePath(QStringLiteral("bin/") + QString::fromLatin1(program)));
        EXPECT_TRUE(link.isSymLink()) << program;
        // Both sides are resolved to their final path, so the comparison still holds if the
        // temporary folder itself is reached through a link.
        EXPECT_EQ(link.canonicalFilePath(), QFileInfo(bin + QLatin1Char('/') + QString::fromLatin1(program)).canonicalFilePath());
        EXPECT_TRUE(link.symLinkTarget().startsWith(prefix.path())) << "a relative link, valid under any prefix";
    }
    EXPECT_FALSE(QFileInfo::exists(prefix.filePath(QStringLiteral("bin/Update")))) << "the client starts it by its path";

    // desktop entries naming a command on the search path and an icon of the hicolor theme
    QStringList entries{QStringLiteral("erpdesk")};
    if (programs.contains(QStringLiteral("modelconsole")))
        entries << QStringLiteral("modelconsole");
    for (const QString& program : entries) {
        SCOPED_TRACE(program.toStdString());
        const QString file = prefix.filePath(QStringLiteral("share/applications/velmora-") + program + QStringLiteral(".desktop"));
        // QSettings reports no error for an absent file and would just return empty values, so the
        // file's existence is settled first.
        ASSERT_TRUE(QFileInfo::exists(file));
        QSettings entry(file, QSettings::IniFormat);
        entry.beginGroup(QStringLiteral("Desktop Entry"));
        EXPECT_EQ(entry.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
        // Exec has to be the bare command, for example "erpdesk" with no folder and no arguments;
        // the next check makes sure that bin really offers it.
        EXPECT_EQ(entry.value(QStringLiteral("Exec")).toString(), program);
        EXPECT_TRUE(QFileInfo(prefix.filePath(QStringLiteral("bin/") + program)).isExecutable());
        const QString icon = entry.value(QStringLiteral("Icon")).toString();
        // Icon holds a name without folder or extension; the theme folder and ".svg" are added
        // here to find the file.
        EXPECT_TRUE(QFileInfo::exists(prefix.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/") + icon + QStringLiteral(".svg"))))
            << icon.toStdString();
    }

    // the database scripts, for servlink and the central server's set-up
    const QStringList scripts = sqlFiles(prefix.filePath(QStringLiteral("share/velmora-erp/database")));
    EXPECT_FALSE(scripts.isEmpty());
    EXPECT_EQ(scripts, sqlFiles(QStringLiteral(ERP_SOURCE_TREE "/database")));
    // and joined into the two files servlink takes: the database, then its demo data
    QFile schema(prefix.filePath(QStringLiteral("share/velmora-erp/erp.sql")));
    QFile demo(prefix.filePath(QStringLiteral("share/velmora-erp/demo.sql")));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    const QByteArray schemaText = schema.readAll();
    const QByteArray demoText = demo.readAll();
    QFile first(QStringLiteral(ERP_SOURCE_TREE "/database/") + scripts.first());
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    // The first script in name order has to open the joined file byte for byte, so a header or a
    // changed line ending would fail.
    EXPECT_TRUE(schemaText.startsWith(first.readAll())) << "the scripts come in name order, unchanged";
    EXPECT_TRUE(schemaText.contains("create table SysInf"));
    // The space after the table name keeps longer names that begin with the same letters from
    // matching. The pair of checks shows that the demo rows are in the second file and not in the
    // first.
    EXPECT_FALSE(schemaText.contains("insert into po "));
    EXPECT_TRUE(demoText.contains("insert into po "));
}

} // namespace
