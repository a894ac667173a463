/*
 * Exercises a small panel made of a label, a text box and a lookup button. The button stays hidden
 * until a statement is set; a lookup then opens a modal browser on that statement and copies the
 * key field of the chosen row into the text box, while a date field opens a date picker instead.
 * Modal forms are answered by steps queued in a script before the call that opens them. The layout
 * checks measure from the text box's actual height, since that depends on the font.
 */
#include "tdsfieldpanel.h"
#include "tf_pickdate.h"
#include "tf_sql.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "toolkitfixture.h"

#include "formatsettings.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tlabel.h"
#include "tspeedbutton.h"

#include <QApplication>
#include <QFocusEvent>

#include <gtest/gtest.h>

namespace {

class DesignerFieldPanel : public toolkit_test::DatabaseFixture {
protected:
    void SetUp() override
    {
        // The base prepares the database and connection used in the lines below, so it has to run
        // first.
        DatabaseFixture::SetUp();
        db.exec("create table toolkit_part (part_no char10 primary key, name char30);"
                "insert into toolkit_part values ('M-1','Motor'),('B-2','Bearing'),('S-3','Shaft')");
        panel.SetConnection(&conn);
    }

    // A member of the derived class, so it is destroyed before the base part whose connection it
    // was given.
    TDsFieldpanel panel;
};

TEST_F(DesignerFieldPanel, LaysOutLabelTextBoxAndTheLookupButton)
{
    // 27 high where the text box fits in 21 pixels; else as high as the text box and its frame
    const int editHeight = panel.Edit()->height();
    EXPECT_GE(editHeight, panel.Edit()->sizeHint().height());
    // The text box has 3 pixels above and below it: a box 21 high gives 27, a box 25 high gives
    // 31.
    EXPECT_EQ(panel.size(), QSize(190, qMax(27, editHeight + 6)));
    EXPECT_GE(editHeight, 21);
    // the focus frame around the text box is whole: 3 pixels on every side within the panel
    EXPECT_TRUE(panel.rect().adjusted(0, 0, 0, -3).contains(panel.Edit()->geometry().adjusted(0, -3, 0, 0)));
    EXPECT_EQ(panel.bevelOuter(), TPanel::bvNone);
    EXPECT_EQ(panel.Label()->geometry(), QRect(2, 3, 63, editHeight + 2));
    EXPECT_FALSE(panel.Label()->autoSize());
    EXPECT_EQ(panel.Edit()->geometry(), QRect(64, 3, 121, editHeight));
    EXPECT_EQ(panel.Edit()->color(), ui::clInfoBk);
    EXPECT_TRUE(panel.Button()->isHidden());
    EXPECT_EQ(panel.Button()->width(), 0);
    EXPECT_EQ(panel.Button()->x(), 184);
    EXPECT_EQ(panel.Button()->caption(), QStringLiteral("..."));
    EXPECT_TRUE(panel.Button()->flat());

    panel.SetSqlText(QString()); // nothing changes without a statement
    EXPECT_TRUE(panel.Button()->isHidden());
    panel.SetSqlText(QStringLiteral("select part_no,name from toolkit_part"));
    EXPECT_FALSE(panel.Button()->isHidden());
    // Showing the button takes 13 pixels from the text box, 121 down to 108, and moves the button
    // left by the same 13, from 184 to 171.
    EXPECT_EQ(panel.Button()->width(), 17);
    EXPECT_EQ(panel.Edit()->width(), 108);
    EXPECT_EQ(panel.Button()->x(), 171);

    panel.SetLabCap(QStringLiteral("料號"));
    panel.SetText(QStringLiteral("M-1"));
    EXPECT_EQ(panel.Label()->caption(), QStringLiteral("料號"));
    EXPECT_EQ(panel.Edit()->text(), QStringLiteral("M-1"));
    EXPECT_EQ(panel.Text(), QStringLiteral("M-1"));
}

TEST_F(DesignerFieldPanel, FocusFramesTheTextBox)
{
    auto focus = [&](QEvent::Type type) {
        // The event goes straight to the text box, so the panel need not be shown or active.
        QFocusEvent event(type, Qt::TabFocusReason);
        QApplication::sendEvent(panel.Edit(), &event);
    };
    focus(QEvent::FocusIn);
    // The frame is the panel's own background showing around the text box, so the label must keep
    // its own colour.
    EXPECT_EQ(panel.color(), ui::clRed);
    EXPECT_EQ(panel.Label()->color(), ui::clBtnFace);
    EXPECT_FALSE(panel.Button()->flat());
    focus(QEvent::FocusOut);
    EXPECT_EQ(panel.color(), ui::clBtnFace);
    EXPECT_TRUE(panel.Button()->flat());

    // A read-only text box gets no red frame and takes the grey of the panel instead.
    panel.Edit()->setReadOnly(true);
    focus(QEvent::FocusIn);
    EXPECT_EQ(panel.Edit()->color(), ui::clBtnFace);
    EXPECT_EQ(panel.color(), ui::clBtnFace);
}

TEST_F(DesignerFieldPanel, LookupTakesTheKeyFieldOfTheChosenRow)
{
    panel.SetKeyField(QStringLiteral("part_no"));
    panel.SetSqlText(QStringLiteral("select part_no,name from toolkit_part order by part_no"));
    support::ModalScript script;
    // Queued before the click, because the click does not return until the modal form is closed.
    script.then([&](TForm& modal) {
        TForm* form = &modal;
        auto* browser = qobject_cast<TF_sql*>(form);
        ASSERT_NE(browser, nullptr);
        EXPECT_FALSE(browser->dbgrid1->hasOption(TDBGrid::dgMultiSelect));
        for (const auto option : {TDBGrid::dgEditing, TDBGrid::dgTitles, TDBGrid::dgIndicator, TDBGrid::dgColumnResize,
                                  TDBGrid::dgColLines, TDBGrid::dgRowLines, TDBGrid::dgTabs, TDBGrid::dgRowSelect,
                                  TDBGrid::dgConfirmDelete, TDBGrid::dgCancelOnExit})
            EXPECT_TRUE(browser->dbgrid1->hasOption(option)) << int(option);
        // The statement sorts B-2 first, so the M-1 expected below proves that the chosen row is
        // used and not the first one. The search ignores case: motor finds Motor.
        browser->q_tmp->locate(QStringLiteral("name"), QStringLiteral("motor"), db::LocateCaseInsensitive);
        browser->BitBtn1->click();
    });
    panel.Button()->click();
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("數據瀏覽器")});
    EXPECT_EQ(panel.Text(), QStringLiteral("M-1"));

    // a key field the result lacks leaves the text alone
    panel.SetKeyField(QStringLiteral("nosuch"));
    // Here the browser is accepted on whatever row it opened with.
    script.then([](TForm& form) { static_cast<TF_sql&>(form).BitBtn1->click(); });
    panel.Lookup();
    EXPECT_EQ(panel.Text(), QStringLiteral("M-1"));
}

TEST_F(DesignerFieldPanel, DateFieldsPickADateAndOthersNeedAStatement)
{
    support::ModalScript script;
    script.then([&](TForm& modal) {
        TForm* form = &modal;
        // Only a date picker is answered. The first Lookup opens nothing, so this step is still
        // waiting when the date field opens its form.
        if (auto* picker = qobject_cast<TF_pickdate*>(form))
            picker->findChild<TBitBtn*>(QStringLiteral("OK"))->click();
    });
    panel.Lookup(); // a string field without a statement: nothing opens
    EXPECT_TRUE(script.captions().isEmpty());
    // A date field needs neither a statement nor a key field.
    panel.SetDataType(db::FieldType::Date);
    panel.Lookup();
    EXPECT_EQ(script.captions(), QStringList{QStringLiteral("系統日期")});
    EXPECT_EQ(panel.Text(), db::FormatSettings::current().formatDate(QDate::currentDate()));
}

} // namespace
