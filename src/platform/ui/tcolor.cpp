/*
 * Translates between TColor integers and QColor and applies them to widgets through their
 * palettes. A TColor is either a plain colour with red in the low byte or, with the top bit set,
 * an index into the system colours, which are looked up in the application palette. The setters
 * also store the original TColor as a widget property, because the palette holds only the resolved
 * colour; the getters read that property and fall back to a default.
 */
#include "tcolor.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace ui {

namespace {

// Dynamic property names shared by the setters and getters; both sides must use the same one.
const char* const kColor = "erpColor";
const char* const kFontColor = "erpFontColor";

// Maps a system colour index to the nearest palette role. Several indexes share a role, and one
// without a case, such as 25, gets the window colour.
QColor systemQColor(int index)
{
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 0: return pal.color(QPalette::Mid);
    case 1: return pal.color(QPalette::Window);
    case 2: return pal.color(QPalette::Highlight);
    case 3: return pal.color(QPalette::Mid);
    case 4: return pal.color(QPalette::Window);
    case 5: return pal.color(QPalette::Base);
    case 6: return pal.color(QPalette::Shadow);
    case 7: return pal.color(QPalette::WindowText);
    case 8: return pal.color(QPalette::Text);
    case 9: return pal.color(QPalette::HighlightedText);
    case 10:
    case 11: return pal.color(QPalette::Button);
    case 12: return pal.color(QPalette::Mid);
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);
    case 16: return pal.color(QPalette::Dark);
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: return pal.color(QPalette::ButtonText);
    case 19: return pal.color(QPalette::Disabled, QPalette::WindowText);
    case 20: return pal.color(QPalette::Light);
    case 21: return pal.color(QPalette::Shadow);
    case 22: return pal.color(QPalette::Midlight);
    case 23: return pal.color(QPalette::ToolTipText);
    case 24: return pal.color(QPalette::ToolTipBase);
    case 26: return pal.color(QPalette::Link);
    default: return pal.color(QPalette::Window);
    }
}

// Widgets that show content on a Base background. They default to clWindow instead of clBtnFace,
// and setColor() leaves their auto-fill setting alone.
bool isEditLike(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractScrollArea*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w);
}

} // namespace

QColor toQColor(TColor color)
{
    // Unsigned, so that the top bit can be tested and the shifts below do not carry a sign.
    const quint32 v = quint32(color);
    if (v & 0x80000000u)
        return systemQColor(int(v & 0xFF));
    // An invalid QColor means no colour of its own; setColor() and setFontColor() then take the
    // application's.
    if (color == clNone || color == clDefault)
        return QColor();
    // Red is the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The result is a plain colour: alpha is dropped, and a system colour does not get its index back.
TColor fromQColor(const QColor& color)
{
    return rgb(color.red(), color.green(), color.blue());
}

void setColor(QWidget* widget, TColor color)
{
    widget->setProperty(kColor, color);
    QPalette pal = widget->palette();
    const QColor c = toQColor(color);
    if (c.isValid()) {
        // Widgets paint their background from different roles, so all three are set to cover plain
        // widgets, edits and buttons.
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
            pal.setColor(role, c);
    } else {
        // Puts back the application's palette for this widget's class, which undoes a colour set
        // earlier.
        const QPalette app = QApplication::palette(widget);
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
            pal.setColor(role, app.color(role));
    }
    widget->setPalette(pal);
    // A plain widget does not paint its Window colour unless it fills its background; with no
    // colour of its own the fill is turned off again.
    if (!isEditLike(widget))
        widget->setAutoFillBackground(c.isValid());
}

TColor color(const QWidget* widget)
{
    const QVariant v = widget->property(kColor);
    if (v.isValid())
        return v.toInt();
    return isEditLike(widget) ? clWindow : clBtnFace;
}

void setFontColor(QWidget* widget, TColor color)
{
    widget->setProperty(kFontColor, color);
    QPalette pal = widget->palette();
    QColor c = toQColor(color);
    // Without a colour of its own, the text takes the application's WindowText for all three roles
    // below.
    if (!c.isValid())
        c = QApplication::palette(widget).color(QPalette::WindowText);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(role, c);
    widget->setPalette(pal);
}

TColor fontColor(const QWidget* widget)
{
    const QVariant v = widget->property(kFontColor);
    // A widget whose font colour was not set through setFontColor() reports clWindowText, whatever
    // its palette holds.
    return v.isValid() ? v.toInt() : clWindowText;
}

} // namespace ui
