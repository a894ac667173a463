/*
 * Runs one modal dialog from setup to close. Caption rows go into SysFont first, then a scripted
 * step, run while the dialog is shown, copies the captions and sends the key that ends showModal.
 * The checks come after showModal returns and work on those copies.
 */
#include "tf_showmodalbasic.h"

#include "toolkitfixture.h"

#include "tbitbtn.h"
#include "tlabel.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

class ToolkitModalBase : public toolkit_test::DatabaseFixture {
};

TEST_F(ToolkitModalBase, TranslatesUnderItsOwnNameOnShowAndEscCloses)
{
    // The fother row names Label1, a control this dialog also has, so a lookup by control name
    // alone would change the label.
    db.exec("insert into SysFont (formname,tablename,fieldname,fieldcaption) values"
            " ('ftk_modal','','ftk_modal','欄位設定'),('ftk_modal','','BitBtn1','確定'),"
            " ('fother','','Label1','別的')");
    Tf_ShowModalBasic dialog;
    dialog.setObjectName(QStringLiteral("ftk_modal"));
    auto* button = new TBitBtn(dialog.client());
    button->setObjectName(QStringLiteral("BitBtn1"));
    button->setCaption(QStringLiteral("ok"));
    auto* label = new TLabel(dialog.client());
    label->setObjectName(QStringLiteral("Label1"));
    label->setCaption(QStringLiteral("label"));
    dialog.SetTranslateConnection(&conn);
    EXPECT_TRUE(dialog.keyPreview());
    EXPECT_EQ(button->caption(), QStringLiteral("ok")) << "nothing is translated before the dialog shows";

    QString caption;
    QString buttonCaption;
    QString labelCaption;
    support::ModalScript script;
    script.then([&](TForm& form) {
        caption = form.caption();
        buttonCaption = button->caption();
        labelCaption = label->caption();
        button->setFocus();
        // The key goes to the focused button and not to the form, so closing depends on the dialog
        // handling keys sent to its child controls.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(button, &escape);
    });
    EXPECT_EQ(dialog.showModal(), ui::mrCancel);
    EXPECT_EQ(script.captions().size(), 1);
    EXPECT_EQ(caption, QStringLiteral("欄位設定"));
    EXPECT_EQ(buttonCaption, QStringLiteral("確定"));
    EXPECT_EQ(labelCaption, QStringLiteral("label")) << "rows of another form name stay out";
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
