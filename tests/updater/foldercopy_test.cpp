/*
 * Runs updater::FolderCopy on real files in a temporary folder and compares the installation
 * before and after. Each test builds a source tree and an installed tree with writeFile(), runs
 * the copy, then reads the result back with readFile() and listing(). The rule behind the tests is
 * that the source folder lands inside the target under its own name, replacing files of the same
 * name and leaving other files alone. A copy that fails or is cancelled must leave the installed
 * files and the list of names as they were.
 */
#include "foldercopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <unistd.h>

namespace {

// Creates the parent folders too, so tests can name deep paths directly. It cannot rewrite a file
// that lacks write permission, so tests take rights away only after writing. A failed ASSERT_TRUE
// leaves this helper but not the test that called it.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A marker instead of an empty result keeps a file that is absent apart from one that is there
    // but empty.
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// Everything below a folder, relative, sorted; leftover temporary files of a copy show up here.
QStringList listing(const QString& folder)
{
    QStringList out;
    // The iterator also returns folders and hidden files, and it does not descend into linked
    // folders.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.toStdString()))
        out << QDir(folder).relativeFilePath(QString::fromStdString(entry.path().string()));
    out.sort();
    return out;
}

class UpdaterFolderCopy : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return QDir(m_root.path()).filePath(relative); }

    QTemporaryDir m_root;
};

TEST_F(UpdaterFolderCopy, CopiesTheTreeIntoTheTargetUnderItsOwnName)
{
    // Two folders of 110 characters each push the path well past 220 characters, while each single
    // name stays within the usual limit of 255.
    const QString longName(110, QLatin1Char('x'));
    writeFile(path("new/bin/erpdesk"), "new client");
    writeFile(path("new/bin/sysfile/readme.ini"), "[user]");
    writeFile(path("new/bin/.hidden"), "dot");
    writeFile(path("new/bin/Reports/") + longName + "/" + longName + "/deep.rtm", "deep");
    QFile::setPermissions(path("new/bin/erpdesk"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(path("new/bin/empty"));
    // The link text is relative, so the same text resolves inside whichever folder holds the link;
    // that is why the copy is expected to point into install/bin.
    std::filesystem::create_symlink("sysfile/readme.ini", path("new/bin/readme.link").toStdString());

    // The old content is longer on purpose: writing over it without truncating would leave its
    // tail behind the new text.
    writeFile(path("install/bin/erpdesk"), "old client, longer than the new one");
    writeFile(path("install/bin/local.txt"), "stays");

    QList<qint64> done;
    // Starts at a value no real total can have, so a callback that never ran cannot pass for a
    // total.
    qint64 total = -1;
    QStringList files;
    updater::FolderCopy copy(path("new/bin"), path("install"));
    copy.setProgress([&](qint64 d, qint64 t, const QString& file) {
        done << d;
        total = t;
        files << file;
        return true;
    });
    ASSERT_TRUE(copy.run()) << copy.error().toStdString();
    EXPECT_TRUE(copy.error().isEmpty());
    EXPECT_EQ(copy.destination(), path("install/bin"));

    EXPECT_EQ(readFile(path("install/bin/erpdesk")), "new client");
    EXPECT_TRUE(QFileInfo(path("install/bin/erpdesk")).isExecutable());
    EXPECT_EQ(readFile(path("install/bin/sysfile/readme.ini")), "[user]");
    EXPECT_EQ(readFile(path("install/bin/.hidden")), "dot");
    EXPECT_EQ(readFile(path("install/bin/Reports/") + longName + "/" + longName + "/deep.rtm"), "deep");
    EXPECT_TRUE(QFileInfo(path("install/bin/empty")).isDir());
    EXPECT_EQ(QFileInfo(path("install/bin/readme.link")).symLinkTarget(), path("install/bin/sysfile/readme.ini"))
        << "a link is copied as a link, pointing inside the copy";
    EXPECT_EQ(readFile(path("install/bin/local.txt")), "stays");
    EXPECT_EQ(QFileInfo(path("install/bin/erpdesk")).lastModified(),
              QFileInfo(path("new/bin/erpdesk")).lastModified());

    // by bytes of the files: "new client", "[user]", "dot", "deep"; the last call has all of them
    EXPECT_EQ(total, 23);
    // The count may repeat from one call to the next but must not go back.
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.last(), 23);
    EXPECT_TRUE(files.contains(QStringLiteral("sysfile/readme.ini")));
    // The closing call reports the full count with no file name.
    EXPECT_EQ(files.last(), QString());

    // The source listing plus local.txt is the whole expected result, because the other installed
    // file, erpdesk, also exists in the source.
    QStringList expected = listing(path("new/bin"));
    expected << QStringLiteral("local.txt");
    expected.sort();
    EXPECT_EQ(listing(path("install/bin")), expected) << "no temporary file is left behind";
    EXPECT_EQ(QDir(path("install")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("bin")})
        << "no staging folder is left beside the installation";
}

TEST_F(UpdaterFolderCopy, ReadOnlyFilesAndFoldersAreReplacedAndKeepTheirRights)
{
    writeFile(path("install/bin/erpdesk"), "old");
    writeFile(path("install/bin/sysfile/readme.ini"), "old ini");
    writeFile(path("install/bin/sysfile/local.ini"), "stays");
    QFile::setPermissions(path("install/bin/erpdesk"), QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(path("install/bin/sysfile/readme.ini"), QFile::ReadOwner);
    // Without write permission on the folder, an ordinary user cannot create, rename or remove
    // entries in it, so readme.ini cannot simply be swapped. This comes after the files inside
    // have been written.
    QFile::setPermissions(path("install/bin/sysfile"), QFile::ReadOwner | QFile::ExeOwner);
    writeFile(path("new/bin/erpdesk"), "new");
    writeFile(path("new/bin/sysfile/readme.ini"), "new ini");

    // the superuser writes anything: as root the copy runs as another user, who owns the files
    const bool asOther = ::geteuid() == 0;
    if (asOther) {
        // The iterator below does not return the root folder itself, so the root is handed over
        // separately. All of this has to happen before seteuid(), while the process may still give
        // files away.
        ASSERT_EQ(::chown(m_root.path().toLocal8Bit().constData(), 65534, 65534), 0);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_root.path().toStdString()))
            ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0);
        ASSERT_EQ(::seteuid(65534), 0);
    }
    updater::FolderCopy copy(path("new/bin"), path("install"));
    // The result is kept rather than asserted here, because an ASSERT that fails would return
    // before the rights and the user are restored.
    const bool copied = copy.run();
    // Write permission comes back so that the temporary folder can be removed at the end of the
    // test.
    QFile::setPermissions(path("install/bin/sysfile"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Only the effective user was changed, so the process can switch back to root; otherwise later
    // tests in the same process would run as the other user.
    if (asOther)
        ASSERT_EQ(::seteuid(0), 0);
    ASSERT_TRUE(copied) << copy.error().toStdString();
    EXPECT_EQ(readFile(path("install/bin/erpdesk")), "new");
    EXPECT_EQ(readFile(path("install/bin/sysfile/readme.ini")), "new ini");
    EXPECT_EQ(readFile(path("install/bin/sysfile/local.ini")), "stays");
}

TEST_F(UpdaterFolderCopy, ProgressRunsThroughALargeFileAndCancelLeavesTheInstallationAsItWas)
{
    writeFile(path("install/bin/erpdesk"), "old client");
    writeFile(path("install/bin/sysfile/readme.ini"), "[old]");
    const QStringList before = listing(path("install"));
    writeFile(path("new/bin/a.txt"), "a");
    writeFile(path("new/bin/big.bin"), QByteArray(10000, 'x'));
    writeFile(path("new/bin/erpdesk"), "new client");

    // pieces of 1000 bytes: the big file reports ten times, and the cancel comes in its middle
    QList<qint64> during;
    updater::FolderCopy copy(path("new/bin"), path("install"));
    copy.setChunkSize(1000);
    copy.setProgress([&](qint64 done, qint64 total, const QString& file) {
        // 1 byte of a.txt, 10000 of big.bin and 10 of erpdesk make 10011.
        EXPECT_EQ(total, 10011);
        if (file == QLatin1String("big.bin"))
            during << done;
        // False asks for the cancel. 4001 is still below 5000, so the first refusal comes at 5001.
        return done < 5000;
    });
    EXPECT_FALSE(copy.run());
    EXPECT_TRUE(copy.cancelled());
    // A cancel is not an error: run() returns false, but only cancelled() tells why.
    EXPECT_TRUE(copy.error().isEmpty());
    // The first value is 1 because a.txt is already counted and big.bin is reported once before
    // any of its own bytes.
    EXPECT_EQ(during, (QList<qint64>{1, 1001, 2001, 3001, 4001, 5001}));
    EXPECT_EQ(listing(path("install")), before);
    EXPECT_EQ(readFile(path("install/bin/erpdesk")), "old client");
    EXPECT_EQ(readFile(path("install/bin/sysfile/readme.ini")), "[old]");
}

TEST_F(UpdaterFolderCopy, AFolderNamedDifferentlyGoesBesideTheProgramFolder)
{
    writeFile(path("media/client/erpdesk"), "new");
    writeFile(path("install/bin/erpdesk"), "old");

    // The slash at the end of the source must not hide its name: the copy still goes to
    // install/client.
    updater::FolderCopy copy(path("media/client/"), path("install"));
    ASSERT_TRUE(copy.run()) << copy.error().toStdString();
    EXPECT_EQ(readFile(path("install/client/erpdesk")), "new");
    EXPECT_EQ(readFile(path("install/bin/erpdesk")), "old");
}

TEST_F(UpdaterFolderCopy, ReplacesAProgramThatIsRunning)
{
    // A real executable is needed here, as the test starts it from the installed path.
    writeFile(path("install/bin/Update"), readFile(QStringLiteral("/bin/sleep")));
    QFile::setPermissions(path("install/bin/Update"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(path("new/bin/Update"), "the new updater");

    QProcess running;
    // Sleeping for 30 seconds keeps the program running while the copy works. Linux refuses to
    // open a running executable for writing, so the new content has to arrive as a new file under
    // the old name.
    running.start(path("install/bin/Update"), {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());

    updater::FolderCopy copy(path("new/bin"), path("install"));
    // Kept in a variable so that the process is stopped before an assertion can end the test.
    const bool copied = copy.run();
    running.kill();
    running.waitForFinished();
    ASSERT_TRUE(copied) << copy.error().toStdString();
    EXPECT_EQ(readFile(path("install/bin/Update")), "the new updater");
}

// One copy that must fail, with the text its error has to contain. The paths are relative because
// the temporary root differs from run to run.
struct FailureCase {
    const char* what;
    QString source;        // relative to the test's folder
    QString target;
    QString named;         // a part of the message: the file or folder at fault
};

TEST_F(UpdaterFolderCopy, FailuresNameTheFileAndSpoilNothing)
{
    writeFile(path("install/bin/erpdesk"), "installed");
    writeFile(path("new/bin/erpdesk"), "new");
    writeFile(path("new/bin/sysfile"), "a file where the installation has a folder");
    QDir().mkpath(path("install/bin/sysfile"));
    writeFile(path("install/bin/sysfile/readme.ini"), "kept");

    // Copying install/bin into install gives install/bin again, the source itself. Copying install
    // into install/bin gives install/bin/install, a folder inside its own source. The last case
    // meets the folder sysfile where the source has a file of that name.
    const FailureCase cases[] = {
        {"missing source", QStringLiteral("nowhere/bin"), QStringLiteral("install"), QStringLiteral("nowhere/bin")},
        {"empty source", QString(), QStringLiteral("install"), QStringLiteral("\"\"")},
        {"missing target", QStringLiteral("new/bin"), QStringLiteral("gone"), QStringLiteral("gone")},
        {"onto itself", QStringLiteral("install/bin"), QStringLiteral("install"), QStringLiteral("install/bin")},
        {"into itself", QStringLiteral("install"), QStringLiteral("install/bin"), QStringLiteral("install/bin/install")},
        {"file over a folder", QStringLiteral("new/bin"), QStringLiteral("install"), QStringLiteral("install/bin/sysfile")},
    };
    const QStringList before = listing(path("install"));
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty source is passed on as it is, since path() would turn it into the test's root
        // folder.
        const QString source = c.source.isEmpty() ? QString() : path(c.source);
        updater::FolderCopy copy(source, path(c.target));
        EXPECT_FALSE(copy.run());
        EXPECT_FALSE(copy.cancelled());
        EXPECT_TRUE(copy.error().contains(c.named)) << copy.error().toStdString();
        // erpdesk comes before sysfile and was copied already: the installation still has the old one
        EXPECT_EQ(readFile(path("install/bin/erpdesk")), "installed");
        // The cases share one tree, so it is checked after each of them; a change left by one
        // would otherwise disturb the next.
        EXPECT_EQ(listing(path("install")), before);
    }
    EXPECT_FALSE(QFileInfo::exists(path("install/bin/install")));
}

} // namespace
