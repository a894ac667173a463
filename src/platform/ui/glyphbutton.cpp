/*
 * Draws a push button through its style with an icon where the caption would be, and supplies the
 * calendar icon.
 */
#include "glyphbutton.h"

#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace ui {

QIcon calendarIcon()
{
    static const QIcon icon(QStringLiteral(":/icons/calendar.svg"));
    return icon;
}

void paintIconInsteadOfText(QPushButton* button, const QIcon& icon)
{
    QStylePainter painter(button);
    QStyleOptionButton option;
    option.initFrom(button);
    option.features = button->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    if (button->isDown())
        option.state |= QStyle::State_Sunken;
    else if (!button->isFlat())
        option.state |= QStyle::State_Raised;
    option.text.clear();
    option.icon = icon;
    // Leaves 3 pixels on each side: a 30 by 18 button gets a 12 pixel icon. The icon stays between
    // 8 and 16 pixels.
    const int side = qMax(8, qMin(button->width(), button->height()) - 6);
    option.iconSize = QSize(qMin(16, side), qMin(16, side));
    painter.drawControl(QStyle::CE_PushButton, option);
}

} // namespace ui
