/*
 * Drives the updater's window against a small installation built in a temporary tree. The fixture
 * writes an old and a new client and makes the old one's folder the program's folder; a test then
 * opens the form, clicks its buttons and looks at the files, the recorded prompts and the stored
 * source folder. The stored folder and the language are set before the form is opened, and answers
 * to prompts are queued before the click that asks for them. The language test at the end reuses
 * the same fixture.
 */
#include "tf_vorlupdate.h"

#include "sourcedir.h"

#include "paths.h"
#include "registry.h"
#include "scriptedprompts.h"
#include "tbitbtn.h"
#include "tcheckbox.h"
#include "tedit.h"
#include "tlabel.h"
#include "tempdirs.h"
#include "tmemo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Returns void because ASSERT_TRUE needs that; a failed assertion leaves only this helper, not the
// calling test. Missing parent folders are created first, and the file is flushed and closed when
// the QFile goes out of scope.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The marker "<missing>" keeps an absent file apart from an empty one in a comparison.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An installation in <exe>/install/bin (the program's folder) and a newer client in <exe>/new/bin.
class UpdaterWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(path("install/bin/erpdesk"), "old client");
        writeFile(path("new/bin/erpdesk"), "new client");
        // Has no counterpart in the old installation, so a copy has to create the sub-folder as
        // well as replace a file.
        writeFile(path("new/bin/sysfile/readme.ini"), "[user]");
        core::setExeDir(path("install/bin"));
    }

    QString path(const QString& relative) const { return QDir(m_dirs.exe()).filePath(relative); }

    // The caller owns the form. As a local of the test body it is destroyed before the fixture's
    // prompts and folders.
    std::unique_ptr<Tf_VorlUpdate> open()
    {
        std::unique_ptr<Tf_VorlUpdate> form(createForm<Tf_VorlUpdate>());
        // A child widget counts as visible only while its window is shown, so the Memo checks
        // depend on this.
        form->show();
        return form;
    }

    support::TempDirs m_dirs;
    support::ScriptedPrompts m_prompts;
};

TEST_F(UpdaterWindow, StartsWithTheRememberedFolderAndTheNoteHidden)
{
    updater::writeSourDir(path("new/bin"));
    auto form = open();
    EXPECT_EQ(form->caption(), QStringLiteral("系統更新程式"));
    EXPECT_EQ(form->Edit->text(), path("new/bin"));
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->height(), Tf_VorlUpdate::noteHiddenHeight);
    EXPECT_FALSE(form->Memo->isVisible());

    // BitBtn2 is a toggle: one click shows the note and grows the window to noteShownHeight, the
    // next one restores both.
    form->BitBtn2->click();
    EXPECT_EQ(form->height(), Tf_VorlUpdate::noteShownHeight);
    EXPECT_TRUE(form->Memo->isVisible());
    EXPECT_TRUE(form->Memo->isReadOnly());
    EXPECT_TRUE(form->Memo->text().contains(
        QStringLiteral("1.註冊表位置為:HKEY_CURRENT_CONFIG\\System\\CurrentControlSet\\SERVICES\\SourDir")));
    form->BitBtn2->click();
    EXPECT_EQ(form->height(), Tf_VorlUpdate::noteHiddenHeight);
    EXPECT_FALSE(form->Memo->isVisible());
}

TEST_F(UpdaterWindow, TheChooserStartsAtTheRememberedFolder)
{
    updater::writeSourDir(path("new"));
    auto form = open();
    m_prompts.folderAnswer(path("new/bin"));
    form->BitBtn1->click();
    EXPECT_EQ(form->Edit->text(), path("new/bin"));

    m_prompts.cancelChooser();
    form->BitBtn1->click();
    EXPECT_EQ(form->Edit->text(), path("new/bin")) << "a cancelled choice keeps the text";
    // Both queued answers were used up, so each click really opened the chooser.
    EXPECT_EQ(m_prompts.pendingAnswers(), 0);
}

TEST_F(UpdaterWindow, OkCopiesOverTheInstallationAndEnds)
{
    auto form = open();
    form->Edit->setText(path("new/bin"));
    form->Ok->click();

    EXPECT_EQ(readFile(path("install/bin/erpdesk")), "new client");
    EXPECT_EQ(readFile(path("install/bin/sysfile/readme.ini")), "[user]");
    EXPECT_TRUE(m_prompts.shown().isEmpty()) << m_prompts.texts().join('\n').toStdString();
    EXPECT_FALSE(form->isVisible());
    // Nothing was stored before; the folder is kept because CheckBox1 starts checked.
    EXPECT_EQ(updater::readSourDir(), path("new/bin"));
}

TEST_F(UpdaterWindow, AFailedCopySaysSoAndStillRemembersTheFolder)
{
    auto form = open();
    form->Edit->setText(path("missing/bin"));
    form->Ok->click();

    // Two prompts are expected, first one naming the folder, then the general failure message. The
    // assertion also guards the at(0) below.
    ASSERT_EQ(m_prompts.shown().size(), 2) << m_prompts.texts().join('\n').toStdString();
    EXPECT_TRUE(m_prompts.shown().at(0).text.contains(path("missing/bin")));
    EXPECT_EQ(m_prompts.lastText(), QStringLiteral("系統更新失敗......"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(readFile(path("install/bin/erpdesk")), "old client");
    // Remembering the folder does not depend on the copy's success.
    EXPECT_EQ(updater::readSourDir(), path("missing/bin"));
}

TEST_F(UpdaterWindow, CancelInTheProgressWindowLeavesTheInstallationAsItWas)
{
    // a file of several pieces, so the progress window answers while it is copied
    writeFile(path("new/bin/Reports/big.bin"), QByteArray(3 << 20, 'x'));
    auto form = open();
    form->Edit->setText(path("new/bin"));
    int cancels = 0;
    // Queued before the click because click() returns only when the update is over. The timer
    // fires as soon as events are processed during the copy, and the captured references outlive
    // it.
    QTimer::singleShot(0, [&] {
        for (QProgressDialog* progress : form->findChildren<QProgressDialog*>()) {
            progress->cancel();
            ++cancels;
        }
    });
    form->Ok->click();

    // Exactly one progress window was found, as a child of the form, while the copy ran. With 0
    // the cancel would never have happened and the checks below would mean nothing.
    EXPECT_EQ(cancels, 1);
    // A cancelled copy shows just the general message, without the one naming a folder that a
    // failed copy adds.
    EXPECT_EQ(m_prompts.texts(), QStringList{QStringLiteral("系統更新失敗......")});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(readFile(path("install/bin/erpdesk")), "old client");
    EXPECT_FALSE(QFileInfo::exists(path("install/bin/Reports")));
    // Hidden entries are listed too, so no working or backup folder may remain beside "bin".
    EXPECT_EQ(QDir(path("install")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("bin")});
}

TEST_F(UpdaterWindow, WithoutRememberThePathTheStoredFolderStays)
{
    updater::writeSourDir(path("new"));
    auto form = open();
    form->CheckBox1->setChecked(false);
    form->Edit->setText(path("new/bin"));
    form->Ok->click();
    EXPECT_EQ(readFile(path("install/bin/erpdesk")), "new client");
    // The copy came from new/bin, yet the store still holds the folder written before the form was
    // opened.
    EXPECT_EQ(updater::readSourDir(), path("new"));
}

} // namespace

namespace {

// The updater follows the clerk's language: its window, its note and what it says of a failed copy.
class UpdaterLanguage : public UpdaterWindow {};

// The Han script covers traditional and simplified characters alike; full-width punctuation
// belongs to no single script and does not count.
bool hasChinese(const QString& text)
{
    for (const QChar c : text)
        if (c.script() == QChar::Script_Han)
            return true;
    return false;
}

TEST_F(UpdaterLanguage, EveryTextFollowsTheMachinesLanguage)
{
    // The empty code stands for a machine with no language chosen and gives the same traditional
    // texts as "lgmudle".
    const struct Case {
        const char* code;
        const char* caption;
        const char* failed;
    } cases[] = {
        {"lgmudle", "系統更新程式", "系統更新失敗......"},
        {"lgsimp", "系统更新程序", "系统更新失败......"},
        {"lgenglish", "Program Update", "The update failed......"},
        {"", "系統更新程式", "系統更新失敗......"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Written before the form is created, with a new form for each round. Unlike the source
        // folder, this key lies directly under the root, without the root's name repeated.
        core::Registry(core::RegistryRoot::CurrentConfig)
            .writeString(QStringLiteral("System\\CurrentControlSet\\SERVICES\\Language"), QStringLiteral("Language"),
                         QString::fromLatin1(c.code));
        auto form = open();
        EXPECT_EQ(form->caption(), QString::fromUtf8(c.caption));
        QStringList shown{form->Label1->caption(), form->CheckBox1->caption(), form->Ok->caption(),
                          form->Exit->caption(), form->BitBtn2->caption(), form->Memo->text()};
        // The prompts live as long as the test, so without this the English round would also
        // collect the Chinese messages of the rounds before it.
        m_prompts.clear();
        form->Edit->setText(path("missing/bin"));
        form->Ok->click();
        EXPECT_EQ(m_prompts.lastText(), QString::fromUtf8(c.failed));
        shown << m_prompts.texts();
        // Wrapped in QByteArray to compare the text; two plain char pointers would be compared by
        // address.
        if (QByteArray(c.code) == "lgenglish") {
            for (const QString& text : shown)
                EXPECT_FALSE(hasChinese(text)) << text.toStdString();
        }
        // The simplified form of the caption differs from the traditional one, so this fails if
        // the window falls back to the default language.
        if (QByteArray(c.code) == "lgsimp")
            EXPECT_EQ(form->Ok->caption(), QStringLiteral("确定"));
    }
}

} // namespace
