#include "tf_connect.h"

#include "servlinktesting.h"

#include "paths.h"
#include "scriptedprompts.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tempdirs.h"
#include "timage.h"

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
    form->EtMdf->setText(m_scripts.write("erp.sql", "create table sysinf (version text); insert into sysinf values ('7');"));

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

} // namespace
