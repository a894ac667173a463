#include "tf_connect.h"

#include "servlinktesting.h"
#include "tf_adminmask.h"

#include "modalscript.h"
#include "passwordhash.h"
#include "paths.h"
#include "scriptedprompts.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tempdirs.h"
#include "timage.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using servlinktest::ScratchDatabase;
using servlinktest::Scripts;

class ServlinkWindow : public ::testing::Test {
protected:
    std::unique_ptr<Tf_connect> open()
    {
        std::unique_ptr<Tf_connect> form(createForm<Tf_connect>());
        form->show();
        return form;
    }

    support::TempDirs m_dirs;
    support::ScriptedPrompts m_prompts;
    Scripts m_scripts;
};

TEST_F(ServlinkWindow, ShowsItsBoxesAndPicksTheScripts)
{
    auto form = open();
    EXPECT_EQ(form->caption(), QStringLiteral("Connect To Server"));
    EXPECT_EQ(form->Etmask->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(form->BitBtn1->isVisible());
    EXPECT_EQ(form->BitBtn5->caption(), QStringLiteral("應用"));
    EXPECT_EQ(form->Image1->geometry(), form->client()->rect()) << "the picture covers the window";
    EXPECT_EQ(form->initialDir(), core::exeDir());

    // the dialog offers the scripts, plain dumps and archives
    for (const char* pattern : {"*.sql", "*.dump", "*.backup", "*.tar"})
        EXPECT_TRUE(Tf_connect::fileFilter().contains(QString::fromLatin1(pattern))) << pattern;

    m_prompts.openFileAnswer(QStringLiteral("/media/erp/erp.sql"));
    form->BitBtn3->click();
    m_prompts.openFileAnswer(QStringLiteral("/media/erp/demo.sql"));
    form->BitBtn4->click();
    EXPECT_EQ(form->EtMdf->text(), QStringLiteral("/media/erp/erp.sql"));
    EXPECT_EQ(form->EtLdf->text(), QStringLiteral("/media/erp/demo.sql"));
    EXPECT_EQ(m_prompts.choosers(), (QStringList{QStringLiteral("數據庫主文件名"), QStringLiteral("數據庫日誌文件名")}));

    m_prompts.cancelChooser();
    form->BitBtn3->click();
    EXPECT_EQ(form->EtMdf->text(), QStringLiteral("/media/erp/erp.sql")) << "a cancelled choice keeps the text";
}

TEST_F(ServlinkWindow, ApplyAttachesSilentlyAndASecondApplyShowsTheServersMessage)
{
    ScratchDatabase target("window");
    auto form = open();
    form->etServerName->setText(servlinktest::serverName());
    form->etDatabase->setText(target.name());
    form->EtMdf->setText(m_scripts.write("erp.sql", servlinktest::repositoryWithoutUsers()
        + "create table zquser (usercode text, usermask text);"
          "create table sysinf (version text, admin text); insert into sysinf values ('7', 'x');"));

    form->BitBtn5->click();
    EXPECT_TRUE(m_prompts.shown().isEmpty()) << m_prompts.texts().join('\n').toStdString();
    EXPECT_EQ(target.scalar("select version from sysinf"), "7");

    form->BitBtn5->click();
    ASSERT_EQ(m_prompts.shown().size(), 1);
    EXPECT_EQ(m_prompts.shown().at(0).kind, ui::Prompts::Kind::Error);
    EXPECT_TRUE(m_prompts.lastText().contains(QStringLiteral("already exists"))) << m_prompts.lastText().toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(target.scalar("select count(*) from sysinf"), "1");

    form->BitBtn2->click();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ServlinkWindow, WhileTheScriptRunsTheWindowWaitsAndTheNameIsTrimmed)
{
    ScratchDatabase target("trimmed");
    auto form = open();
    form->etServerName->setText(servlinktest::serverName());
    form->etDatabase->setText(QStringLiteral("  ") + target.name() + QStringLiteral("  "));
    form->EtMdf->setText(m_scripts.write("erp.sql", servlinktest::repository() + "select pg_sleep(0.3);"));

    // runs while the attach goes on, from the events the progress lets through
    bool sawWaitCursor = false;
    bool sawProgress = false;
    QTimer::singleShot(100, [&] {
        sawWaitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(w))
                sawProgress = sawProgress || progress->labelText().contains(QStringLiteral("erp.sql"));
    });
    form->BitBtn5->click();
    EXPECT_TRUE(m_prompts.shown().isEmpty()) << m_prompts.texts().join('\n').toStdString();
    EXPECT_TRUE(sawWaitCursor);
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(target.exists());
    EXPECT_EQ(form->etDatabase->text(), target.name());
}

TEST_F(ServlinkWindow, ADatabaseWithoutPasswordsOffersToSetTheAdministrators)
{
    ScratchDatabase target("nopass");
    auto form = open();
    form->etServerName->setText(servlinktest::serverName());
    form->etDatabase->setText(target.name());
    form->EtMdf->setText(m_scripts.write("erp.sql", servlinktest::repositoryWithoutUsers() +
        "create table zquser (usercode text, usermask text); insert into zquser values ('admin', null), ('amy', '');"
        "create table sysinf (version text, admin text); insert into sysinf values ('1', null);"));

    m_prompts.answer(ui::mrYes, QStringLiteral("這些用戶還沒有密碼: admin, amy"));
    support::ModalScript script;
    script.then([this](TForm& dialog) {
        auto* mask = static_cast<Tf_AdminMask*>(&dialog);
        EXPECT_EQ(mask->Edit1->echoMode(), QLineEdit::Password);
        mask->Edit1->setText(QStringLiteral("Pa55"));
        mask->Edit2->setText(QStringLiteral("Pa56"));
        mask->BitBtn1->click();
        EXPECT_EQ(m_prompts.lastText(), QStringLiteral("兩次輸入的密碼不一致......"));
        mask->Edit2->setText(QStringLiteral("Pa55"));
        mask->BitBtn1->click();
    });
    form->BitBtn5->click();
    EXPECT_EQ(m_prompts.lastText(), QStringLiteral("系統管理員 admin 的密碼已設定......"));
    const QString mask = QString::fromStdString(target.scalar("select usermask from zquser where usercode = 'admin'"));
    EXPECT_TRUE(core::passwordMatches(QStringLiteral("Pa55"), mask)) << mask.toStdString();
    EXPECT_TRUE(core::passwordMatches(QStringLiteral("PA55"),
                                      QString::fromStdString(target.scalar("select admin from sysinf"))));
    EXPECT_EQ(target.scalar("select coalesce(usermask, '-') from zquser where usercode = 'amy'"), "");

    // answered No, nothing is set
    ScratchDatabase second("nopass2");
    form->etDatabase->setText(second.name());
    m_prompts.answer(ui::mrNo, QStringLiteral("admin 的密碼"));
    form->BitBtn5->click();
    EXPECT_EQ(second.scalar("select coalesce(usermask, '-') from zquser where usercode = 'admin'"), "-");
}

} // namespace
