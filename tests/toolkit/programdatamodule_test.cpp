#include "programdatamodule.h"
#include "translateform.h"

#include "toolkitfixture.h"

#include "tform.h"
#include "tlabel.h"

#include <gtest/gtest.h>

namespace {

class ToolkitProgramDataModule : public toolkit_test::DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        db.exec("insert into SysFont (formname, tablename, fieldname, fieldcaption, SimpCap) values"
                " ('ftkprobe', 'Code', 'Code', '編號', '编号')");
    }
};

TEST_F(ToolkitProgramDataModule, CaptionsFollowTheLanguageOfTheProgramsDataModule)
{
    EXPECT_EQ(ProgramFieldCaption(QStringLiteral("ftkprobe"), QStringLiteral("Code")), QString())
        << "no program data module, no connection";
    toolkit_test::TestDataModule module;
    module.connection = &conn;
    EXPECT_EQ(ProgramConnection(), &conn);
    const struct {
        const char* language;
        QString caption;
    } cases[] = {{"lgmudle", QStringLiteral("編號")}, {"LGSIMP ", QStringLiteral("编号")}, {"lgenglish", QStringLiteral("Code")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(ProgramFieldCaption(QStringLiteral("ftkprobe"), QStringLiteral("Code")), c.caption);
        TForm form;
        auto* label = new TLabel(form.client());
        label->setObjectName(QStringLiteral("Code"));
        TranslateForm(&form, QStringLiteral("ftkprobe"), conn);
        EXPECT_EQ(label->caption(), c.caption);
    }
    EXPECT_EQ(ProgramFieldCaption(QStringLiteral("ftkprobe"), QStringLiteral("Missing")), QString());
}

} // namespace
