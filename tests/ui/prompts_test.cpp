/*
 * Checks that message boxes, file choices and modal forms can be answered from a plan, with nobody
 * at the screen. While a ScriptedPrompts object lives it is the current ui::Prompts, so questions
 * asked through the static calls reach it, are recorded and take the next planned answer. Modal
 * forms are driven in a similar way by the steps of a ModalScript. Answers and steps have to be
 * planned before the call that uses them, and a mismatch shows up as a test failure.
 */
#include "modalscript.h"
#include "scriptedprompts.h"
#include "tbutton.h"
#include "tform.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using support::ScriptedPrompts;
using Buttons = ui::Prompts::Buttons;
using Kind = ui::Prompts::Kind;

TEST(UiPrompts, RecordsEveryTextAndAnswersAsPlanned)
{
    ScriptedPrompts prompts;
    prompts.answer(ui::mrYes, QStringLiteral("刪除")).answer(ui::mrCancel).openFileAnswer(QStringLiteral("/tmp/a.bmp"));
    // A plain message takes no answer, so the planned mrYes is still there for the question that
    // follows.
    ui::Prompts::information(QStringLiteral("完成......"));
    EXPECT_EQ(ui::Prompts::ask(Kind::Information, QStringLiteral("確定要刪除當前記錄嗎....?"), Buttons::YesNo), ui::mrYes);
    EXPECT_EQ(ui::Prompts::confirm(QStringLiteral("確定要退出本系統嗎?"), Buttons::OkCancel, QStringLiteral("Erp管理系統")), ui::mrCancel);
    EXPECT_EQ(ui::Prompts::current().openFile(QStringLiteral("picture"), {}, QStringLiteral("All (*.BMP)|*.bmp")),
              std::optional<QString>(QStringLiteral("/tmp/a.bmp")));
    ui::Prompts::current().beep();

    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("完成......"), QStringLiteral("確定要刪除當前記錄嗎....?"),
                                            QStringLiteral("確定要退出本系統嗎?")}));
    // Entries count from 0, so the confirmation is entry 2.
    EXPECT_EQ(prompts.shown().at(2).caption, QStringLiteral("Erp管理系統"));
    EXPECT_EQ(prompts.shown().at(1).kind, Kind::Information);
    EXPECT_EQ(prompts.beeps(), 1);
    EXPECT_EQ(prompts.pendingAnswers(), 0);
}

TEST(UiPrompts, UnplannedOrMismatchedQuestionsFailTheTest)
{
    // EXPECT_NONFATAL_FAILURE wants exactly one failure, so the inner EXPECT_EQ has to hold: an
    // unplanned question still returns mrNo.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts prompts;
            EXPECT_EQ(ui::Prompts::confirm(QStringLiteral("Delete record?")), ui::mrNo);
        },
        "unplanned question");
    // The mismatched answer must be used up as well, or the "never asked" failure would come as a
    // second one.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts prompts;
            prompts.answer(ui::mrYes, QStringLiteral("保存"));
            ui::Prompts::confirm(QStringLiteral("Delete record?"));
        },
        "does not contain");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts prompts;
            prompts.answer(ui::mrYes);
            ui::Prompts::current().folder(QStringLiteral("folder"), {});
        },
        "folder choice");
    EXPECT_NONFATAL_FAILURE({ ScriptedPrompts prompts; prompts.answer(ui::mrOk, QStringLiteral("x")); }, "never asked");
}

TEST(UiPrompts, InstallingAndRemovingRestoresThePrevious)
{
    ui::Prompts* before = &ui::Prompts::current();
    {
        ScriptedPrompts outer;
        {
            ScriptedPrompts inner;
            EXPECT_EQ(&ui::Prompts::current(), &inner);
        }
        EXPECT_EQ(&ui::Prompts::current(), &outer);
    }
    EXPECT_EQ(&ui::Prompts::current(), before);
    // A description that already shows its pattern does not get it twice; otherwise the pattern is
    // added in brackets, with ";" turned into a space and the pairs joined by ";;".
    EXPECT_EQ(ui::Prompts::qtFilter(QStringLiteral("BMP File (*.bmp)|*.bmp")), QStringLiteral("BMP File (*.bmp)"));
    EXPECT_EQ(ui::Prompts::qtFilter(QStringLiteral("Text|*.txt;*.log|All|*.*")),
              QStringLiteral("Text (*.txt *.log);;All (*.*)"));
}

TEST(UiPrompts, ModalFormsAnsweredThroughTheScript)
{
    support::ModalScript script;
    auto* dialog = new TForm;
    dialog->setCaption(QStringLiteral("Field Define"));
    auto* ok = new TButton(dialog->client());
    ok->setModalResult(ui::mrOk);
    // Planned first, because showModal() returns only after the form has closed; the step runs
    // inside that call.
    script.then([&](TForm& form) {
        EXPECT_TRUE(form.isShownModal());
        ok->click();
    });
    EXPECT_EQ(dialog->showModal(), ui::mrOk);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("Field Define")});

    // The same form runs again, and the mrOk of the first run must not come back.
    script.then([](TForm& form) { form.close(); });
    EXPECT_EQ(dialog->showModal(), ui::mrCancel); // closed without a result
    delete dialog;

    EXPECT_NONFATAL_FAILURE(
        {
            TForm unplanned;
            EXPECT_EQ(unplanned.showModal(), ui::mrCancel);
        },
        "unplanned modal form");
}
