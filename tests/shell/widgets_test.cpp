/*
 * Checks the client's own widgets and small dialogs: the elliptical colour button, the language
 * and regional dialogs, and the splash window. The button tests cover group state, the hit area,
 * the painted faces and the layout of glyph and caption, mostly through the geometry and pixmaps
 * the button reports. The dialog tests press the real buttons and then read back the registry
 * values, the stored language and the process-wide format settings. Tests that touch stored
 * settings hold a TempDirs, and the one that changes the format settings puts them back at its
 * end.
 */
#include "language.h"
#include "regional.h"
#include "repository.h"
#include "shelltesting.h"
#include "sysdatamodule.h"
#include "sysfiles.h"
#include "tempdirs.h"
#include "testdatabase.h"
#include "tf_arear.h"
#include "tf_flash.h"
#include "tf_language.h"
#include "tvqcolorbutton.h"

#include "formatsettings.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tcheckbox.h"
#include "tcombobox.h"
#include "tedit.h"
#include "tlabel.h"
#include "tprogressbar.h"
#include "tradiobutton.h"
#include "tpagecontrol.h"
#include "ttabsheet.h"

#include <QElapsedTimer>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

using core::RegistryRoot;

namespace {

// Three buttons of group 1 under one parent. The parent owns and deletes them, so the array holds
// plain pointers.
struct Group {
    Group()
    {
        // A reference to the pointer, so that the assignment fills the array and not a loop copy.
        for (auto*& b : buttons) {
            b = new TVqColorButton(&parent);
            b->setGroupIndex(1);
        }
    }
    QWidget parent;
    TVqColorButton* buttons[3];
};

// Clicks the centre, which lies inside the ellipse at any size; a corner would not count as a
// click.
void clickAt(TVqColorButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
}

// The coordinates are those of the picture's own pixels, counted from its top left.
int lightness(const QPixmap& face, int x, int y)
{
    return face.toImage().pixelColor(x, y).lightness();
}

} // namespace

TEST(ShellColorButton, GroupButtonsStayDownAndReleaseEachOther)
{
    Group g;
    clickAt(g.buttons[0]);
    EXPECT_TRUE(g.buttons[0]->down());
    clickAt(g.buttons[1]);
    EXPECT_TRUE(g.buttons[1]->down());
    EXPECT_FALSE(g.buttons[0]->down());
    // The released button must not keep its pressed look either.
    EXPECT_FALSE(g.buttons[0]->isPressed());
    // a second click leaves it down without AllowAllUp ...
    clickAt(g.buttons[1]);
    EXPECT_TRUE(g.buttons[1]->down());
    // ... and raises it with AllowAllUp
    g.buttons[1]->setAllowAllUp(true);
    clickAt(g.buttons[1]);
    EXPECT_FALSE(g.buttons[1]->down());
    // setting Down in code releases the others of the group, not those of another group
    g.buttons[2]->setGroupIndex(2);
    g.buttons[2]->setDown(true);
    g.buttons[0]->setDown(true);
    EXPECT_TRUE(g.buttons[2]->down());
    g.buttons[1]->setDown(true);
    EXPECT_FALSE(g.buttons[0]->down());
    EXPECT_TRUE(g.buttons[1]->down());
}

TEST(ShellColorButton, WithoutAGroupItNeverStaysDownAndClicksOnlyWhenEnabled)
{
    TVqColorButton button;
    QSignalSpy clicks(&button, &TVqColorButton::clicked);
    clickAt(&button);
    EXPECT_FALSE(button.down());
    EXPECT_FALSE(button.isPressed());
    // The group index is left at its default here, and without a group setDown(true) has no
    // effect. It does not emit clicked either, so the count below comes from the mouse alone.
    button.setDown(true);
    EXPECT_FALSE(button.down());
    EXPECT_EQ(clicks.count(), 1);
    button.setEnabled(false);
    clickAt(&button);
    // A disabled button ignores a click made in code just as it ignores the mouse.
    button.click();
    EXPECT_EQ(clicks.count(), 1);
    button.setEnabled(true);
    button.setFocus();
    // Return counts as a click like the mouse does, which brings the count to two.
    QTest::keyClick(&button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 2);
}

TEST(ShellColorButton, AShadedEllipseLitFromTheTopLeftAndPressedFromTheLowerRight)
{
    TVqColorButton button;
    EXPECT_EQ(button.size(), QSize(100, 40));
    EXPECT_EQ(button.color(), ui::clWhite);
    // Each channel is taken at three fifths: 255 gives 153, and 200, 100, 10 give 120, 60, 6.
    EXPECT_EQ(TVqColorButton::darkColor(Qt::white), QColor(153, 153, 153));
    EXPECT_EQ(TVqColorButton::darkColor(QColor(200, 100, 10)), QColor(120, 60, 6));
    // 100 x 40: 54 rings, the last one at [54 * 102 / 65 + 153]
    EXPECT_EQ(TVqColorButton::stepColor(QColor(153, 153, 153), 0, 54), QColor(153, 153, 153));
    // 54 * 102 / 65 is 84.74, and adding 153 gives 237.74. The expected 238 therefore needs
    // rounding, as cutting off the fraction would give 237. The last ring stays short of full
    // white.
    EXPECT_EQ(TVqColorButton::stepColor(QColor(153, 153, 153), 54, 54), QColor(238, 238, 238));

    // only the ellipse takes the mouse and paints; the corners show what lies behind
    EXPECT_FALSE(button.hitsEllipse(QPoint(0, 0)));
    EXPECT_FALSE(button.hitsEllipse(QPoint(99, 39)));
    EXPECT_TRUE(button.hitsEllipse(QPoint(50, 20)));
    // One pixel in from the left edge still hits, because at half height the ellipse reaches
    // almost the full width.
    EXPECT_TRUE(button.hitsEllipse(QPoint(1, 20)));
    // No widget mask is set, so it is hitsEllipse that has to turn away the mouse in the corners.
    EXPECT_TRUE(button.mask().isEmpty()); // no hard edge
    EXPECT_EQ(button.upFace().toImage().pixelColor(0, 0).alpha(), 0);
    // 153 is the dark colour of the default white, checked above.
    EXPECT_NEAR(lightness(button.upFace(), 1, 20), 153, 8); // the dark rim
    // Raised, the upper left is lighter than the lower right.
    EXPECT_GT(lightness(button.upFace(), 20, 8), lightness(button.upFace(), 80, 32));
    // The same spot is compared in both faces: pressing darkens the upper left here and lightens
    // the lower right in the next check, so the light seems to change sides.
    EXPECT_GT(lightness(button.upFace(), 30, 12), lightness(button.downFace(), 30, 12));
    EXPECT_GT(lightness(button.downFace(), 74, 30), lightness(button.upFace(), 74, 30));
    QSignalSpy clicks(&button, &TVqColorButton::clicked);
    // Inside the widget's rectangle but outside the ellipse, so no click may be counted.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(clicks.count(), 1);

    button.resize(120, 60);
    button.show();
    EXPECT_EQ(button.upFace().size(), QSize(120, 60));
    // y = 55 lies below the old height of 40, so this passes only if the hit test follows the new
    // size.
    EXPECT_TRUE(button.hitsEllipse(QPoint(60, 55)));
}

// On a scaled screen the faces are drawn at the screen's density: the ellipse's edge is smooth
// there (pixels between the face and the background), not a staircase of logical pixels.
TEST(ShellColorButton, AtAScaledScreenTheEdgeIsDrawnAtTheScreensDensity)
{
    TVqColorButton button;
    button.resize(100, 40);
    button.show();
    const qreal dpr = button.devicePixelRatioF();
    EXPECT_DOUBLE_EQ(button.upFace().devicePixelRatio(), dpr);
    // The pixmap grows with the ratio while the button keeps its logical size: at a ratio of 1.5,
    // 100 x 40 becomes 150 x 60 pixels.
    EXPECT_EQ(button.upFace().size(), QSize(qRound(100 * dpr), qRound(40 * dpr)));
    // the edge blends: along the top row some pixels are neither background nor face
    const QImage face = button.upFace().toImage();
    int blended = 0;
    for (int x = 0; x < face.width(); ++x) {
        const int alpha = face.pixelColor(x, 0).alpha();
        // The comparison adds one for each partly transparent pixel; fully clear and fully opaque
        // ones add nothing.
        blended += alpha > 0 && alpha < 255;
    }
    EXPECT_GT(blended, 0);
    // the corners are left to the background under the button
    EXPECT_FALSE(button.testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST(ShellColorButton, GlyphAndCaptionBlockAreCentredByLayout)
{
    TVqColorButton button;
    button.resize(200, 80);
    // The 16 x 12 of the glyph and the gap of 4 recur as plain numbers in the expected positions
    // below.
    QPixmap glyph(16, 12);
    glyph.fill(Qt::red);
    button.setGlyph(glyph);
    button.setCaption({QStringLiteral("修改"), QStringLiteral("密碼 password")});
    const QFontMetrics metrics(button.font());
    // The caption block is as wide as its longest line, here the second.
    const int block = metrics.horizontalAdvance(QStringLiteral("密碼 password"));

    TVqColorButton::Placement left = button.placement();
    EXPECT_EQ(left.blockWidth, block);
    // By default the glyph stands left of the text and both are centred together as one row. With
    // a block 80 wide the glyph would start at (200 - 16 - 4 - 80) / 2 = 50 and the text at 70.
    EXPECT_EQ(left.glyph.x(), (200 - 16 - 4 - block) / 2);
    EXPECT_EQ(left.text.x(), left.glyph.x() + 16 + 4);
    // Vertically each part is centred by its own height: the glyph at (80 - 12) / 2 = 34, the text
    // by its two lines.
    EXPECT_EQ(left.glyph.y(), (80 - 12) / 2);
    EXPECT_EQ(left.text.y(), (80 - 2 * metrics.height()) / 2);

    button.setLayout(TVqColorButton::dxfGlyphBottom);
    TVqColorButton::Placement bottom = button.placement();
    // With the glyph below, the text is centred across the width without it, and the glyph follows
    // 4 pixels under the second line.
    EXPECT_EQ(bottom.text.x(), (200 - block) / 2);
    EXPECT_EQ(bottom.glyph.y(), bottom.text.y() + 2 * metrics.height() + 4);
    // painting works in every state
    button.setDown(true);
    button.setEnabled(false);
    EXPECT_FALSE(button.grab().isNull());
}

TEST(ShellLanguageDialog, OkStoresTheChosenCodeAndCancelNothing)
{
    support::TempDirs dirs;
    // Radio button to choose and code expected in storage. The null entry presses OK with nothing
    // chosen, which stores an empty code.
    const std::pair<const char*, const char*> cases[] = {
        {"RbSimp", "lgsimp"}, {"RbMudle", "lgmudle"}, {"RbEnglish", "lgenglish"}, {nullptr, ""},
    };
    for (const auto& [radio, code] : cases) {
        SCOPED_TRACE(code);
        // A value that is none of the codes: no radio button may start checked, and any code found
        // afterwards was written by OK, the empty one included.
        WriteLanguage(QStringLiteral("before"));
        auto* dialog = createForm<TF_Language>();
        EXPECT_FALSE(dialog->RbSimp->isChecked() || dialog->RbMudle->isChecked() || dialog->RbEnglish->isChecked());
        // each language in its own script
        EXPECT_EQ(dialog->RbSimp->caption() + dialog->RbMudle->caption() + dialog->RbEnglish->caption(),
                  QStringLiteral("简体中文繁體中文English"));
        if (radio)
            shelltest::part<TRadioButton>(dialog, radio)->setChecked(true);
        dialog->bbtOk->click();
        EXPECT_EQ(dialog->modalResult(), ui::mrOk);
        EXPECT_EQ(ReadLanguage(), QString::fromUtf8(code));
        delete dialog;
    }
    // The last case above left the stored language empty, so reading it back empty after Cancel
    // shows that the English choice was not saved.
    auto* dialog = createForm<TF_Language>();
    dialog->RbEnglish->setChecked(true);
    dialog->bbtCancel->click();
    EXPECT_EQ(dialog->modalResult(), ui::mrCancel);
    EXPECT_EQ(ReadLanguage(), QString());
    delete dialog;
}

TEST(ShellRegionalDialog, OkWritesBothKeysAndSwitchesFormatsAndLanguageAtOnce)
{
    support::TempDirs dirs;
    support::TestDatabase db;
    auto module = shelltest::connectedModule(db);
    // A copy, because current() is shared by the whole process and OK changes it. The last line of
    // the test puts the copy back for the tests that follow.
    const db::FormatSettings before = db::FormatSettings::current();
    WriteLanguage(QStringLiteral("lgmudle"));
    // Makes the check box start checked, so that its later change to N is a real one.
    RegWriteStr(RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("cbuser"), QStringLiteral("Y"));

    auto* dialog = createForm<Tf_Arear>();
    EXPECT_EQ(dialog->caption(), QStringLiteral("區域變數設定"));
    EXPECT_EQ(dialog->cmbSimDate->text(), QStringLiteral("yyyy/mm/dd"));
    // each language named in its own script
    EXPECT_EQ(dialog->cmbLang->text(), QStringLiteral("繁體中文"));
    EXPECT_EQ(dialog->cmbLang->items(), (QStringList{QStringLiteral("简体中文"), QStringLiteral("繁體中文"), QStringLiteral("English")}));
    EXPECT_TRUE(dialog->cbUser->isChecked());
    // The sample is today's date in the chosen format. The dialog writes months as mm, where Qt
    // needs MM.
    EXPECT_EQ(dialog->edtSimExp->text(), QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));

    // The description follows the selection at once, but its words stay in the language the dialog
    // was opened in.
    dialog->cmbLang->setItemIndex(2);
    EXPECT_EQ(dialog->lablangDesc->caption(), QStringLiteral("系統語系:英文"));
    dialog->cmbSimDate->setText(QStringLiteral("yyyy-mm-dd"));
    dialog->cmbTime->setText(QStringLiteral("tt h:mm:ss"));
    dialog->btnTestClick();
    EXPECT_EQ(dialog->edtSimExp->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // English was only tried out. Back on the first entry, OK has to store the simplified code.
    dialog->cmbLang->setItemIndex(0);
    dialog->cbUser->setChecked(false);
    dialog->btnOk->click();
    delete dialog;

    EXPECT_EQ(RegReadStr(RegistryRoot::CurrentUser, kInternationalKey, QStringLiteral("sShortDate")), QStringLiteral("yyyy-mm-dd"));
    // The test never sets this word; the dialog supplies it, and formatTime below shows it for tt.
    EXPECT_EQ(RegReadStr(RegistryRoot::CurrentUser, kInternationalKey, QStringLiteral("s2359")), QStringLiteral("下午"));
    EXPECT_EQ(RegReadStr(RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("sTimeFormat")), QStringLiteral("tt h:mm:ss"));
    EXPECT_EQ(RegReadStr(RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("cbuser")), QStringLiteral("N"));
    // Stored here as lgSimp, where the language dialog writes lgsimp. Code comparing the stored
    // language must ignore case, as the simplified caption in the next check confirms.
    EXPECT_EQ(ReadLanguage(), QStringLiteral("lgSimp"));
    EXPECT_EQ(GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("panel4")), QStringLiteral("当前记录数:"));
    EXPECT_EQ(db::FormatSettings::current().formatDate(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
    // With tt h:mm:ss, 15:04:09 becomes 下午, then the hour 3 without a leading zero, then padded
    // minutes and seconds.
    EXPECT_EQ(db::FormatSettings::current().formatTime(QTime(15, 4, 9)), QStringLiteral("下午 3:04:09"));

    // the next opening starts from what was saved; 退出 writes nothing
    dialog = createForm<Tf_Arear>();
    EXPECT_EQ(dialog->cmbSimDate->text(), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(dialog->cmbLang->text(), QStringLiteral("简体中文"));
    // day first and month first, as the platform's locales write them
    const QDate today = QDate::currentDate();
    // Each pair holds the dialog's format and the same format for Qt, where lower-case mm would
    // mean minutes.
    for (const auto& [format, qt] : {std::pair{"dd/mm/yyyy", "dd/MM/yyyy"}, std::pair{"m/d/yyyy", "M/d/yyyy"},
                                     std::pair{"dd.mm.yyyy", "dd.MM.yyyy"}}) {
        // The format must be one the list offers; setText alone would not show that.
        ASSERT_GE(dialog->cmbSimDate->findText(QString::fromLatin1(format)), 0) << format;
        dialog->cmbSimDate->setText(QString::fromLatin1(format));
        // The separator has its own field and is set to agree with the format: a point for
        // dd.mm.yyyy, a slash for the other two.
        dialog->cmbSimComp->setText(QString::fromLatin1(format).contains(QLatin1Char('.')) ? QStringLiteral(".") : QStringLiteral("/"));
        dialog->btnTestClick();
        EXPECT_EQ(dialog->edtSimExp->text(), today.toString(QString::fromLatin1(qt))) << format;
    }
    dialog->cmbSimDate->setText(QStringLiteral("yyyy/m/d"));
    dialog->btnExit->click();
    delete dialog;
    // The value OK saved earlier is still there and not yyyy/m/d. This is the second of the two
    // keys; the check after OK read the date from CurrentUser.
    EXPECT_EQ(RegReadStr(RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("sShortDate")), QStringLiteral("yyyy-mm-dd"));

    // in English: English labels and words, the code stored for the language chosen
    WriteLanguage(QStringLiteral("lgenglish"));
    dialog = createForm<Tf_Arear>();
    dialog->show();
    EXPECT_EQ(dialog->caption(), QStringLiteral("Regional Settings"));
    EXPECT_EQ(shelltest::part<TLabel>(dialog, "lbSimDate")->caption(), QStringLiteral("Short date:"));
    EXPECT_EQ(dialog->TabSheet3->caption(), QStringLiteral("Language"));
    EXPECT_EQ(dialog->btnTest->caption(), QStringLiteral("Test"));
    EXPECT_EQ(dialog->cmbMf->items(), QStringList{QStringLiteral("AM")});
    EXPECT_EQ(dialog->cmbLang->text(), QStringLiteral("English"));
    // The list keeps its order in every display language, so index 1 is traditional Chinese here
    // too and stores lgmudle.
    dialog->cmbLang->setItemIndex(1);
    dialog->btnOk->click();
    delete dialog;
    EXPECT_EQ(ReadLanguage(), QStringLiteral("lgmudle"));
    db::FormatSettings::current() = before;
}

// The splash window is painted, picture and bar, and the bar is painted at many positions on its
// way to the end while the second passes.
TEST(ShellSplash, TheProgressRunsAboutASecondToTheEnd)
{
    support::TempDirs dirs;
    // Watches paint events and notes where the bar stands at each one, so the test judges what
    // reached the screen and not merely the values that were set.
    struct PaintLog : QObject {
        QList<int> barPositions;
        int picturePaints = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                if (auto* bar = qobject_cast<TProgressBar*>(watched); bar && bar->objectName() == QLatin1String("ProgressBar"))
                    barPositions << bar->position();
                else if (watched->objectName() == QLatin1String("Image1"))
                    ++picturePaints;
            }
            // False lets the event go on to its widget; true would swallow the painting under
            // test.
            return false;
        }
    } log;
    // Installed on the application, the filter sees the events of every widget, including a splash
    // window that is created only inside RunSplashProgress.
    qApp->installEventFilter(&log);
    QElapsedTimer clock;
    clock.start();
    RunSplashProgress();
    qApp->removeEventFilter(&log);
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_GT(log.picturePaints, 0);
    // Collapses repeated paints at one position, so 0, 0, 30000, 30000 becomes 0, 30000. Only
    // neighbours are compared, so a bar that jumped back would remain visible to the sorting
    // check.
    QList<int> distinct;
    for (int position : log.barPositions)
        if (distinct.isEmpty() || distinct.last() != position)
            distinct << position;
    // 1290000 in steps of 30000 makes 43 steps. Ten painted positions are enough, as Qt may merge
    // several updates into one paint.
    EXPECT_GE(distinct.size(), 10) << "the bar must be seen moving";
    EXPECT_TRUE(std::is_sorted(distinct.begin(), distinct.end()));
    // Stops the test here if nothing was painted, since last() may not be called on an empty list.
    ASSERT_FALSE(distinct.isEmpty());
    EXPECT_EQ(distinct.last(), 1290000);
    TF_flash* splash = SplashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->caption(), QStringLiteral("歡迎使用Tarnis進銷存管理系統"));
    // The run leaves the window on screen at its full position; hiding and freeing it are separate
    // calls.
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->ProgressBar->max(), 1290000);
    EXPECT_EQ(splash->ProgressBar->step(), 30000);
    EXPECT_EQ(splash->ProgressBar->position(), 1290000);
    // in front of nothing but its owner, like every window of the client
    EXPECT_FALSE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    // the second run reuses the window
    RunSplashProgress();
    EXPECT_EQ(SplashWindow(), splash);
    // Hiding keeps the window alive, so the pointer can still be asked. After FreeSplash it must
    // not be used, and SplashWindow returns null.
    HideSplash();
    EXPECT_FALSE(splash->isVisible());
    FreeSplash();
    EXPECT_EQ(SplashWindow(), nullptr);
}

// A caption that passes the ellipse is shown broken in two at a blank, a capital or between
// Chinese characters, and where that is not enough in a smaller font; one that fits is shown
// as it is. The caption itself stays as set.
TEST(ShellColorButton, ACaptionTooWideForTheEllipseIsBrokenOrShrunk)
{
    TVqColorButton button;
    // A fixed 12 points, so that a smaller size in the result can only mean that the caption was
    // shrunk.
    QFont font = button.font();
    font.setPointSize(12);
    button.setFont(font);
    // Either marks captions whose broken lines may or may not still need a smaller font, depending
    // on the fonts installed; for these only the lines and the fit are checked. The row of W's is
    // one unbroken run of capitals and has to shrink on a single line.
    const struct Case {
        const char* caption;
        QSize size;
        QStringList lines;
        enum { Keeps, Shrinks, Either } font;
    } cases[] = {
        {"採購訂單", QSize(120, 50), {QStringLiteral("採購訂單")}, Case::Keeps},
        {"MonthEndClosing", QSize(120, 50), {QStringLiteral("MonthEnd"), QStringLiteral("Closing")}, Case::Either},
        {"Change Password", QSize(120, 50), {QStringLiteral("Change"), QStringLiteral("Password")}, Case::Either},
        {"MonthEndClosing", QSize(200, 60), {QStringLiteral("MonthEndClosing")}, Case::Keeps},
        {"WWWWWWWWWWWW", QSize(120, 50), {QStringLiteral("WWWWWWWWWWWW")}, Case::Shrinks},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        button.resize(c.size);
        button.setCaptionText(QString::fromUtf8(c.caption));
        const TVqColorButton::Shown shown = button.shown();
        EXPECT_EQ(shown.lines, c.lines);
        if (c.font != Case::Either)
            EXPECT_EQ(shown.font.pointSize() < 12, c.font == Case::Shrinks);
        // Measured in the font actually shown and not the button's own, as the block must fit
        // after any shrinking.
        const QFontMetrics metrics(shown.font);
        int widest = 0;
        for (const QString& line : shown.lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        EXPECT_TRUE(TVqColorButton::fitsEllipse(QSize(widest, metrics.height() * int(shown.lines.size())), c.size));
        EXPECT_EQ(button.captionText(), QString::fromUtf8(c.caption));
        // The placement has to work with the broken lines, not with the caption as it was set.
        EXPECT_EQ(button.placement().blockWidth, widest);
    }
    // the ellipse: a block's corners inside it
    EXPECT_TRUE(TVqColorButton::fitsEllipse(QSize(80, 20), QSize(120, 50)));
    // A centred block fits when (w/W)² + (h/H)² is at most 1. 80 x 20 in 120 x 50 gives 0.44 +
    // 0.16 = 0.60 and fits; 116 x 20 gives 0.93 + 0.16 = 1.09 and 60 x 48 gives 0.25 + 0.92 =
    // 1.17, so each fails although it is smaller than the button both ways.
    EXPECT_FALSE(TVqColorButton::fitsEllipse(QSize(116, 20), QSize(120, 50)));
    EXPECT_FALSE(TVqColorButton::fitsEllipse(QSize(60, 48), QSize(120, 50)));
}

TEST(ShellColorButton, ACaptionOnSeveralLinesReadsOnOneLineForTheWindowItOpens)
{
    // A break between two Chinese characters disappears, and any other becomes one blank, also
    // where only one side is Chinese. Blanks around a break are not doubled, and a break at the
    // end leaves nothing behind.
    const struct {
        const char* caption;
        const char* oneLine;
    } cases[] = {
        {"採購\n訂單", "採購訂單"},
        {"Purchase\nOrders", "Purchase Orders"},
        {"Month-End\n Closing\n", "Month-End Closing"},
        {"庫存\nInquiry", "庫存 Inquiry"},
        {"Items", "Items"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        TVqColorButton button;
        button.setCaptionText(QString::fromUtf8(c.caption));
        EXPECT_EQ(button.oneLineCaption(), QString::fromUtf8(c.oneLine));
    }
}
