/*
 * Checks the data-aware controls of the form designer on their own, without a database. The resize
 * and move tests switch a control's design flag on and compare the zone it reports for given
 * points, then drag it with synthetic mouse events. The others look at default colours, the text a
 * parameter edit starts with for each field type, and the picture a date button paints. A table of
 * type-erased functions lets one loop run the same zone checks over five control classes.
 */
#include "tvqbitbtn.h"
#include "tvqdbcheckbox.h"
#include "tvqdbedit.h"
#include "tvqdbimage.h"
#include "tvqdbmemo.h"
#include "tvqlabel.h"
#include "tvqparmedit.h"
#include "tvqspparcheckbox.h"

#include "designgrip.h"
#include "formatsettings.h"
#include "parameter.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

using ui::HitZone;

// One row for each control class. The functions take a plain QWidget, so classes that offer the
// same methods can be handled in one loop.
struct Designable {
    const char* name;
    std::function<QWidget*(QWidget* parent)> make;
    std::function<void(QWidget*, bool)> setDesign;
    std::function<HitZone(QWidget*, QPoint)> hitTest;
};

template <class T>
Designable designable(const char* name)
{
    // The static casts hold only for a widget made by the same row's make; passing another row's
    // control to setDesign or hitTest would be undefined.
    return {name, [](QWidget* parent) -> QWidget* { return new T(parent); },
            [](QWidget* w, bool on) { static_cast<T*>(w)->SetShowDesign(on); },
            [](QWidget* w, QPoint p) { return static_cast<T*>(w)->HitTest(p); }};
}

const Designable kDesignables[] = {
    designable<TVqLabel>("TVqLabel"), designable<TVqdbedit>("TVqdbedit"), designable<TVqdbmemo>("TVqdbmemo"),
    designable<TVqdbimage>("TVqdbimage"), designable<TVqbitBtn>("TVqbitBtn"),
};

TEST(DesignerControls, DesignFlagGivesEightResizeZonesAndAMovingInside)
{
    // Points for a control 100 by 40. The left and top bands cover pixels 0 to 4, the right band
    // 96 to 99 and the bottom band 36 to 39; where two bands meet the corner wins. So (4, 35) is
    // Left but (4, 36) is BottomLeft, and (95, 35) lies in no band and is Caption, the part that
    // moves the control.
    const struct {
        QPoint pos;
        HitZone zone;
    } zones[] = {
        {{0, 0}, HitZone::TopLeft},     {{4, 4}, HitZone::TopLeft},      {{5, 4}, HitZone::Top},
        {{95, 0}, HitZone::Top},        {{96, 0}, HitZone::TopRight},    {{96, 4}, HitZone::TopRight},
        {{99, 39}, HitZone::BottomRight}, {{96, 36}, HitZone::BottomRight}, {{0, 39}, HitZone::BottomLeft},
        {{4, 36}, HitZone::BottomLeft}, {{4, 35}, HitZone::Left},        {{4, 20}, HitZone::Left},
        {{50, 2}, HitZone::Top},        {{97, 20}, HitZone::Right},      {{50, 38}, HitZone::Bottom},
        {{50, 35}, HitZone::Caption},   {{50, 20}, HitZone::Caption},    {{95, 35}, HitZone::Caption},
    };
    QWidget panel;
    for (const Designable& d : kDesignables) {
        SCOPED_TRACE(d.name);
        // The panel owns the control and deletes it at the end of the test.
        QWidget* control = d.make(&panel);
        control->setGeometry(10, 10, 100, 40);
        for (const auto& z : zones)
            EXPECT_EQ(d.hitTest(control, z.pos), HitZone::Client) << "without the flag: the base's answer";
        EXPECT_FALSE(ui::DesignGrip::designFlag(control));
        d.setDesign(control, true);
        EXPECT_TRUE(ui::DesignGrip::designFlag(control));
        for (const auto& z : zones)
            EXPECT_EQ(d.hitTest(control, z.pos), z.zone) << z.pos.x() << "," << z.pos.y();
        // Taking the flag off must bring back the plain answer, even at a corner.
        d.setDesign(control, false);
        EXPECT_FALSE(ui::DesignGrip::designFlag(control));
        EXPECT_EQ(d.hitTest(control, {0, 0}), HitZone::Client);
    }
}

TEST(DesignerControls, DraggingTheInsideMovesADesignedControl)
{
    QWidget panel;
    panel.resize(400, 300);
    auto* label = new TVqLabel(&panel);
    label->setGeometry(10, 10, 100, 40);
    label->SetShowDesign(true);
    auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
        // The global point is worked out from where the label stands when the event is sent, so
        // the local points are relative to its current place.
        QMouseEvent event(type, QPointF(local), QPointF(label->mapToGlobal(QPoint(0, 0)) + local), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(label, &event);
    };
    // The press lands in the Caption zone. From (50, 20) to (62, 27) is 12 right and 7 down, which
    // takes the label from (10, 10) to (22, 17) with its size unchanged.
    send(QEvent::MouseButtonPress, {50, 20}, Qt::LeftButton);
    send(QEvent::MouseMove, {62, 27}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {62, 27}, Qt::NoButton);
    EXPECT_EQ(label->geometry(), QRect(22, 17, 100, 40));
}

TEST(DesignerControls, ColoursAndDefaultsOfTheFamily)
{
    TVqdbedit edit;
    EXPECT_EQ(edit.color(), ui::clInfoBk);
    EXPECT_EQ(edit.readOnlycolor(), ui::clMoneyGreen);
    EXPECT_FALSE(edit.ShowDesign());
    TVqdbmemo memo;
    EXPECT_EQ(memo.color(), ui::clInfoBk);
    EXPECT_EQ(memo.readonlycolor(), ui::clMoneyGreen);
    TVqdbimage image;
    EXPECT_EQ(image.color(), ui::clInfoBk);
    EXPECT_EQ(image.ReadOnlyColor(), ui::clMoneyGreen);
    TVqdbcheckBox check;
    EXPECT_EQ(check.ReadOnlyColor(), ui::clMoneyGreen);
    TVqParmEdit parmEdit;
    EXPECT_EQ(parmEdit.readOnlycolor(), ui::clMoneyGreen);
    EXPECT_FALSE(parmEdit.Ctl3D());
    EXPECT_FALSE(parmEdit.ParentCtl3D());
    // The exact capitals matter: the record panel's layout rows name a control's class in this
    // spelling.
    EXPECT_EQ(QString::fromLatin1(check.metaObject()->className()), QStringLiteral("TVqdbcheckBox"));

    TVqbitBtn button;
    button.Setfieldname(QStringLiteral("cust_code"));
    EXPECT_EQ(button.fieldname(), QStringLiteral("cust_code"));
    // Declared before the check box that is given its address, so it is destroyed after it.
    db::Parameter parameter(QStringLiteral("@flag"), db::FieldType::Boolean);
    TVqSpParcheckbox parmCheck;
    parmCheck.SetParm(&parameter);
    EXPECT_EQ(parmCheck.Parm(), &parameter);
}

TEST(DesignerControls, ParameterEditStartsWithATextForItsType)
{
    const QString today = db::FormatSettings::current().formatDate(QDate::currentDate());
    // Text types start empty, the date and time types with today's date, the number types listed
    // with 0 and Boolean with false. Currency, BCD and LargeInt have no start text and leave the
    // edit as it was.
    const struct {
        db::FieldType type;
        QString text;
    } cases[] = {
        {db::FieldType::String, QString()},     {db::FieldType::FixedChar, QString()},
        {db::FieldType::Memo, QString()},       {db::FieldType::Date, today},
        {db::FieldType::Time, today},           {db::FieldType::DateTime, today},
        {db::FieldType::SmallInt, QStringLiteral("0")}, {db::FieldType::Integer, QStringLiteral("0")},
        {db::FieldType::Float, QStringLiteral("0")},    {db::FieldType::Boolean, QStringLiteral("false")},
        {db::FieldType::Currency, QStringLiteral("kept")}, {db::FieldType::BCD, QStringLiteral("kept")},
        {db::FieldType::LargeInt, QStringLiteral("kept")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(db::fieldTypeName(c.type).toStdString());
        db::Parameter parameter(QStringLiteral("@p"), c.type);
        TVqParmEdit edit;
        // A text set beforehand tells an edit that was cleared from one that was not touched.
        edit.setText(QStringLiteral("kept"));
        edit.SetParm(&parameter);
        EXPECT_EQ(edit.text(), c.text);
        EXPECT_EQ(edit.Parm(), &parameter);
    }
}

} // namespace

// A date button (caption "23") shows a calendar picture, a lookup button its "...".
TEST(DesignerControls, ADateButtonShowsACalendarInsteadOfItsCaption)
{
    // Paints the button into an image, which works without showing it, and looks for one clearly
    // red pixel. The limits on green and blue keep white and grey from counting as red.
    const auto hasCalendarRed = [](const QString& caption) {
        TVqbitBtn button;
        button.setCaption(caption);
        button.resize(17, 22);
        const QImage face = button.grab().toImage();
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                if (const QColor c = face.pixelColor(x, y); c.red() > 150 && c.green() < 90 && c.blue() < 90)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasCalendarRed(TVqbitBtn::dateCaption()));
    EXPECT_FALSE(hasCalendarRed(QStringLiteral("...")));
    TVqbitBtn date;
    date.setCaption(TVqbitBtn::dateCaption());
    // The picture replaces only what is painted; the caption can still be read back as text.
    EXPECT_EQ(date.text(), QStringLiteral("23"));
}
