/*
 * Drives the administrator password check end to end against a test database. The fixture's ask()
 * scripts the modal dialog, runs AskAdminPassword on the module's connection and returns its
 * verdict. The tests then look at three places the check leaves its traces: the prompts shown, the
 * admin column of SysInf, and the UserMask registry value that holds a remembered password.
 */
#include "modalscript.h"
#include "scriptedprompts.h"
#include "shelltesting.h"
#include "sysdatamodule.h"
#include "sysfiles.h"
#include "tempdirs.h"
#include "testdatabase.h"
#include "tf_sysmask.h"
#include "tvqcolorbutton.h"

#include "passwordhash.h"
#include "protection.h"
#include "tcheckbox.h"
#include "tmaskedit.h"

#include <gtest/gtest.h>

using core::RegistryRoot;

namespace {

const QString kRetry = QStringLiteral("密碼輸入錯誤,請重新輸入......");
const QString kRefused = QStringLiteral("你沒有系統管理員權限，不能運行此功能");

class ShellSysMask : public ::testing::Test {
protected:
    void SetUp() override { module = shelltest::connectedModule(db); }

    // The value goes into the SQL as it stands, so callers pass null or a literal with its own
    // quotes.
    void setAdmin(const std::string& value) { db.exec("update SysInf set admin = " + value); }
    QString userMask() const { return RegReadStr(RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("UserMask")); }

    // One administrator check answered by the entries, in order, with "記住密碼" as given.
    bool ask(const QStringList& entries, bool remember = true)
    {
        // The step is queued before AskAdminPassword is called, because that call opens the modal
        // dialog and has its answer only when the dialog has closed.
        support::ModalScript script;
        script.then(shelltest::step([&](TForm* form) {
            auto* dialog = static_cast<TF_sysMask*>(form);
            dialog->CheckBox1->setChecked(remember);
            for (const QString& entry : entries) {
                // An accepted entry or the last allowed failure closes the dialog; the entries
                // left over are then not typed.
                if (!dialog->isShownModal() || dialog->modalResult() != ui::mrNone)
                    break;
                dialog->SysMe->setText(entry);
                dialog->BtOk->click();
            }
            // Still open after the last entry: Cancel ends the modal run, which would otherwise
            // wait for more input.
            if (dialog->modalResult() == ui::mrNone)
                dialog->BtCancel->click();
        }));
        return AskAdminPassword(module->SysConnect);
    }

    support::TempDirs dirs;
    support::TestDatabase db;
    // Declared after dirs and db, so it is destroyed before the database and folders it works
    // with.
    std::unique_ptr<TSysDataModule> module;
    support::ScriptedPrompts prompts;
};

} // namespace

TEST_F(ShellSysMask, WithoutAStoredPasswordNoEntryPasses)
{
    for (const char* stored : {"null", "''", "'  '"}) {
        SCOPED_TRACE(stored);
        setAdmin(stored);
        EXPECT_FALSE(ask({QString(), QStringLiteral(" "), QStringLiteral("NULL"), QString(), QString()}, false));
        // Five entries fail: the first four bring the retry text, the fifth the refusal.
        EXPECT_EQ(prompts.texts().count(kRetry), 4);
        EXPECT_EQ(prompts.lastText(), kRefused);
        prompts.clear();
    }
    // With no SysInf row at all the single entry fails too, and Cancel adds no refusal text.
    db.exec("delete from SysInf");
    EXPECT_FALSE(ask({QString()}, false));
    EXPECT_EQ(prompts.texts(), QStringList{kRetry});
}

TEST_F(ShellSysMask, TheHashedPasswordIsTypedInUpperCase)
{
    // The hash is made from ADMIN while the test types admin, so it passes only if the entry is
    // upper-cased before hashing.
    setAdmin("'" + core::hashPassword(QStringLiteral("ADMIN")).toStdString() + "'");
    EXPECT_TRUE(ask({QStringLiteral("admin")}, false));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(ShellSysMask, APlainPasswordOfAnEarlierInstallationPassesInUpperCaseAndIsThenStoredAsItsHash)
{
    setAdmin("'boss'");
    EXPECT_FALSE(ask({QStringLiteral("bos")}, false));
    // A failed entry must leave the plain value alone; only a successful one replaces it by the
    // hash.
    EXPECT_EQ(db.scalar("select admin from SysInf"), "boss");
    // the entry is always upper case, so the plain value is compared upper-cased
    EXPECT_TRUE(ask({QStringLiteral("Boss")}, false));
    const QString stored = QString::fromStdString(db.scalar("select admin from SysInf"));
    EXPECT_TRUE(core::isPasswordHash(stored)) << stored.toStdString();
    EXPECT_TRUE(core::passwordMatches(QStringLiteral("BOSS"), stored));
    EXPECT_TRUE(ask({QStringLiteral("boss")}, false));
}

TEST_F(ShellSysMask, FourWrongEntriesAskAgainTheFifthEndsTheCheck)
{
    setAdmin("'" + core::hashPassword(QStringLiteral("ADMIN")).toStdString() + "'");
    EXPECT_TRUE(ask({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("admin")}));
    EXPECT_EQ(prompts.texts().count(kRetry), 4);
    EXPECT_EQ(prompts.texts().count(kRefused), 0);

    // each check counts from zero again
    prompts.clear();
    // The fifth entry closes the dialog, so the correct sixth one is never typed and cannot rescue
    // the check.
    EXPECT_FALSE(ask({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
                      QStringLiteral("admin")}));
    EXPECT_EQ(prompts.texts().count(kRetry), 4);
    EXPECT_EQ(prompts.lastText(), kRefused);
}

TEST_F(ShellSysMask, TheRememberedPasswordIsStoredProtectedAndClearedOnRequest)
{
    setAdmin("'" + core::hashPassword(QStringLiteral("S3CRET")).toStdString() + "'");
    EXPECT_TRUE(ask({QStringLiteral("s3cret")}, true));
    EXPECT_TRUE(core::isProtected(userMask()));
    // What is remembered is the upper-cased entry, not the text as typed.
    EXPECT_EQ(core::unprotect(userMask()), QStringLiteral("S3CRET"));

    // the next check starts with it
    {
        auto* dialog = createForm<TF_sysMask>(&module->SysConnect);
        EXPECT_EQ(dialog->SysMe->text(), QStringLiteral("S3CRET"));
        delete dialog;
    }
    // Passing with the box unchecked empties the stored value, so the dialog created below starts
    // blank.
    EXPECT_TRUE(ask({QStringLiteral("S3CRET")}, false));
    EXPECT_EQ(userMask(), QString());
    auto* dialog = createForm<TF_sysMask>(&module->SysConnect);
    EXPECT_EQ(dialog->SysMe->text(), QString());
    delete dialog;
}
