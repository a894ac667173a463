/*
 * Checks that captions and input refusals come from the SysFont table in the language currently
 * set, through the connection of the program's data module. Creating a TestDataModule and giving
 * it a connection makes lookups possible; setLanguage() then decides which text the next lookup
 * returns.
 */
#include "programdatamodule.h"
#include "translateform.h"

#include "inputrefusal.h"
#include "query.h"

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

// The English text is the field name itself, but only for a stored row: "Missing" gives an empty
// string even though English is still set after the loop.
TEST_F(ToolkitProgramDataModule, CaptionsFollowTheLanguageOfTheProgramsDataModule)
{
    // Has to run before the module below exists.
    EXPECT_EQ(ProgramFieldCaption(QStringLiteral("ftkprobe"), QStringLiteral("Code")), QString())
        << "no program data module, no connection";
    toolkit_test::TestDataModule module;
    module.connection = &conn;
    EXPECT_EQ(ProgramConnection(), &conn);
    const struct {
        const char* language;
        // "LGSIMP " shows that the language code is matched regardless of case and of a trailing
        // blank.
        QString caption;
    } cases[] = {{"lgmudle", QStringLiteral("編號")}, {"LGSIMP ", QStringLiteral("编号")}, {"lgenglish", QStringLiteral("Code")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(ProgramFieldCaption(QStringLiteral("ftkprobe"), QStringLiteral("Code")), c.caption);
        TForm form;
        auto* label = new TLabel(form.client());
        label->setObjectName(QStringLiteral("Code"));
        // The label is matched by its object name, so a form and a direct lookup must agree.
        TranslateForm(&form, QStringLiteral("ftkprobe"), conn);
        EXPECT_EQ(label->caption(), c.caption);
    }
    EXPECT_EQ(ProgramFieldCaption(QStringLiteral("ftkprobe"), QStringLiteral("Missing")), QString());
}

// The English wording serves as the lookup key under the form name "fdbinput". Changing an
// englishText() without its stored row breaks the lookup in every language.
TEST_F(ToolkitProgramDataModule, RefusalsOfTypedInputReadTheInstallationsTextsInEachLanguage)
{
    toolkit_test::TestDataModule module;
    module.connection = &conn;
    using Kind = ui::InputRefusal::Kind;
    for (const Kind kind : {Kind::Number, Kind::WholeNumber, Kind::Date, Kind::Time, Kind::DateTime, Kind::YesNo,
                            Kind::Value, Kind::TooLong}) {
        const QString english = ui::InputRefusal::englishText(kind);
        SCOPED_TRACE(english.toStdString());
        // the built-in text is the installation's traditional one, and every language has its text
        setLanguage(QStringLiteral("lgmudle"));
        EXPECT_EQ(ProgramFieldCaption(QStringLiteral("fdbinput"), english), ui::InputRefusal::builtInText(kind));
        setLanguage(QStringLiteral("lgsimp"));
        const QString simplified = ProgramFieldCaption(QStringLiteral("fdbinput"), english);
        EXPECT_FALSE(simplified.isEmpty());
        EXPECT_NE(simplified, ui::InputRefusal::builtInText(kind));
        setLanguage(QStringLiteral("lgenglish"));
        EXPECT_EQ(ProgramFieldCaption(QStringLiteral("fdbinput"), english), english);
    }

    // the program's text reaches the message, with the caption, the text typed and the width
    db.exec("create table tk_lot (code char10)");
    db::Query lot(&conn);
    lot.setSql(QStringLiteral("select code from tk_lot"));
    lot.open();
    db::Field* code = lot.fieldByName(QStringLiteral("code"));
    code->setDisplayLabel(QStringLiteral("批號"));
    setLanguage(QStringLiteral("lgsimp"));
    // The typed text has 13 characters against a width of 10, so the too-long refusal applies. Its
    // "%1" looks like a QString::arg placeholder and must not disturb the message.
    EXPECT_EQ(ui::InputRefusal::text(*code, QStringLiteral("ABCDEFGHIJK%1")), QStringLiteral("批號:最多只能输入10个字符,请缩短后再保存......"));
}

} // namespace
