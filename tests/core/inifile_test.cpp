/*
 * Checks an ini file kept on disk through core::IniFile. Each test places raw bytes in a folder of
 * its own, reads and writes through the class, and then compares the file byte by byte, so a
 * change to a line that was not addressed shows up as well. Two rules run through the tests: a
 * write alters only its own line, and a file that cannot be parsed or a write that could not be
 * read back throws and leaves the bytes alone.
 */
#include "coreerror.h"
#include "inifile.h"
#include "tempdirs.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty bytes, so a missing file shows up as a mismatch in
// the caller's comparison.
QByteArray contents(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The fatal assertion needs a void function and leaves only this helper; the calling test goes on
// and fails at its own checks.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(CoreIniFile, WritesKeepOtherLinesAndBlanksOfTheValue)
{
    support::TempDirs dirs;
    const QString path = dirs.exe() + QStringLiteral("/sysfile/readme.ini");
    writeFile(path, "; last user\r\n[other]\r\nx=1\r\n[VORL]\r\nloginname=admin\r\n");
    core::IniFile ini(path);

    EXPECT_EQ(ini.readString(QStringLiteral("vorl"), QStringLiteral("LoginName")), QStringLiteral("admin"));
    ini.writeString(QStringLiteral("vorl"), QStringLiteral("loginname"), QStringLiteral("  li4 "));
    ini.writeString(QStringLiteral("vorl"), QStringLiteral("lang"), QStringLiteral("x"));

    EXPECT_EQ(ini.readString(QStringLiteral("vorl"), QStringLiteral("loginname")), QStringLiteral("  li4 "));
    EXPECT_EQ(ini.readString(QStringLiteral("other"), QStringLiteral("x")), QStringLiteral("1"));
    // The value has blanks at both ends, so it is stored in quotes. The new key lands at the end
    // of its section, the header keeps its capitals although it was addressed as vorl, and the
    // line ends stay CR LF.
    EXPECT_EQ(contents(path), QByteArray("; last user\r\n[other]\r\nx=1\r\n[VORL]\r\nloginname=\"  li4 \"\r\nlang=x\r\n"));
}

TEST(CoreIniFile, MissingFileSectionOrKeyGivesTheDefault)
{
    support::TempDirs dirs;
    core::IniFile ini(dirs.exe() + QStringLiteral("/sysfile/none.ini"));
    EXPECT_EQ(ini.readString(QStringLiteral("vorl"), QStringLiteral("loginname"), QStringLiteral("admin")),
              QStringLiteral("admin"));
    // The file does not exist yet, so this write has to create it together with the section; the
    // later reads find both.
    ini.writeString(QStringLiteral("vorl"), QStringLiteral("loginname"), QStringLiteral("zhang"));
    EXPECT_EQ(ini.readString(QStringLiteral("vorl"), QStringLiteral("other"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.readString(QStringLiteral("vorl"), QStringLiteral("loginname")), QStringLiteral("zhang"));
}

TEST(CoreIniFile, DamagedFileIsReportedAndNotOverwritten)
{
    support::TempDirs dirs;
    const QString path = dirs.exe() + QStringLiteral("/sysfile/readme.ini");
    // Three kinds of damage: control bytes on a line of their own, a section header without its
    // closing bracket, and bytes that can never occur in UTF-8.
    const QByteArray damaged[] = {QByteArray("[vorl]\nloginname=a\n\x01\x02garbage\n"),
                                  QByteArray("[vorl\nloginname=a\n"), QByteArray("[vorl]\nloginname=\xff\xfe\n")};
    for (const QByteArray& bytes : damaged) {
        writeFile(path, bytes);
        core::IniFile ini(path);
        EXPECT_THROW(ini.readString(QStringLiteral("vorl"), QStringLiteral("loginname")), core::DamagedFileError);
        EXPECT_THROW(ini.writeString(QStringLiteral("vorl"), QStringLiteral("loginname"), QStringLiteral("b")),
                     core::DamagedFileError);
        EXPECT_EQ(contents(path), bytes);
    }
}

TEST(CoreIniFile, AWriteThatCouldNotReadBackIsRefusedAndTheFileStaysAsItWas)
{
    support::TempDirs dirs;
    const QString path = dirs.exe() + QStringLiteral("/sysfile/readme.ini");
    writeFile(path, "[vorl]\r\nloginname=admin\r\n");
    core::IniFile ini(path);
    const QString vorl = QStringLiteral("vorl"), login = QStringLiteral("loginname");
    // Each entry would change its meaning once written as a line. The first value would add a
    // header [x] of its own, and key a=b with value 1 would give a=b=1, which reads as key a with
    // value b=1. The others would look like a header or a comment, lose a leading blank, or have
    // no name at all.
    const struct {
        QString section, key, value;
    } refused[] = {
        {vorl, login, QStringLiteral("amy\r\n[x]\r\ny")},
        {vorl, login, QStringLiteral("amy\n")},
        {vorl, login, QStringLiteral("\ramy")},
        {vorl, QStringLiteral("a=b"), QStringLiteral("1")},
        {vorl, QStringLiteral("[k"), QStringLiteral("1")},
        {vorl, QStringLiteral(";k"), QStringLiteral("1")},
        {vorl, QStringLiteral(" k"), QStringLiteral("1")},
        {vorl, QString(), QStringLiteral("1")},
        {QStringLiteral("a\nb"), login, QStringLiteral("1")},
        {QStringLiteral(" vorl"), login, QStringLiteral("1")},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE((r.section + QLatin1Char('|') + r.key + QLatin1Char('|') + r.value).toStdString());
        EXPECT_THROW(ini.writeString(r.section, r.key, r.value), core::Error);
        EXPECT_EQ(contents(path), QByteArray("[vorl]\r\nloginname=admin\r\n"));
    }
    EXPECT_EQ(ini.readString(vorl, login), QStringLiteral("admin"));
    // what a line can carry reads back
    for (const QString& value : {QStringLiteral("\"quoted\""), QStringLiteral(" ; # [x] = y "), QStringLiteral("中文\t"),
                                 QString()}) {
        // The values come back unchanged even when they hold quotes, blanks at the ends or the
        // format's own signs. A null QString equals an empty one, so the last turn accepts either.
        ini.writeString(vorl, login, value);
        EXPECT_EQ(ini.readString(vorl, login), value);
    }
}
