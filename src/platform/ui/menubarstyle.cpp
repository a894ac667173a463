/*
 * Makes room for, and draws, menu bar entries that have both a picture and a caption; whatever
 * else is asked goes to the base style unchanged. Sizing and drawing use the same icon extent, gap
 * and caption measure, so a change to one must be made in the other or captions will no longer fit
 * their entries.
 */
#include "menubarstyle.h"

#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QWidget>

namespace {

// Answers null unless the option is a menu item with both parts, which is how both overrides
// choose between their own work and the base style.
const QStyleOptionMenuItem* pictureAndCaption(const QStyleOption* option)
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    return item && !item->icon.isNull() && !item->text.isEmpty() ? item : nullptr;
}

} // namespace

QSize MenuBarStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                     const QWidget* widget) const
{
    const QStyleOptionMenuItem* item = type == CT_MenuBarItem ? pictureAndCaption(option) : nullptr;
    if (!item)
        return QProxyStyle::sizeFromContents(type, option, contents, widget);
    // the bar measures an entry with a picture by the picture alone
    const int extent = pixelMetric(PM_SmallIconSize, option, widget);
    // Measured with TextShowMnemonic, so the & that marks the shortcut letter adds no width.
    const QSize caption = item->fontMetrics.size(Qt::TextShowMnemonic, item->text);
    // A 16 pixel icon and a caption of 50 by 15 need 16 + 4 + 50 = 70 by 16.
    const QSize both(extent + kGap + caption.width(), qMax(extent, caption.height()));
    // The base style still adds its own margins, and expandedTo keeps the entry from getting
    // smaller than the bar asked for.
    return QProxyStyle::sizeFromContents(type, option, both.expandedTo(contents), widget);
}

void MenuBarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    const QStyleOptionMenuItem* item = element == CE_MenuBarItem ? pictureAndCaption(option) : nullptr;
    if (!item) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // the entry's background and selection as the base style draws them, then both parts
    QStyleOptionMenuItem background(*item);
    // With text and picture both removed, the base style paints only the background; leaving
    // either would draw it twice.
    background.text.clear();
    background.icon = QIcon();
    QProxyStyle::drawControl(element, &background, painter, widget);

    const bool enabled = item->state & State_Enabled;
    const bool selected = enabled && (item->state & (State_Selected | State_Sunken));
    const int extent = pixelMetric(PM_SmallIconSize, option, widget);
    const QSize caption = item->fontMetrics.size(Qt::TextShowMnemonic, item->text);
    const QRect area = item->rect;
    // Centres the pair: in an entry 100 wide, a pair of 70 starts 15 from the left. One too wide
    // starts at the left edge.
    const int left = area.x() + qMax(0, (area.width() - (extent + kGap + caption.width())) / 2);
    // The pixmap is requested at the screen's ratio so that it stays sharp on a scaled display.
    const qreal ratio = widget ? widget->devicePixelRatioF() : painter->device()->devicePixelRatioF();
    const QPixmap picture = item->icon.pixmap(QSize(extent, extent), ratio, enabled ? QIcon::Normal : QIcon::Disabled);
    drawItemPixmap(painter, QRect(left, area.y(), extent, area.height()), Qt::AlignCenter, picture);
    int alignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
    // Hides the underline of the shortcut letter when the style does not want it shown; the &
    // itself is not drawn in either case.
    if (!styleHint(SH_UnderlineShortcut, item, widget))
        alignment |= Qt::TextHideMnemonic;
    drawItemText(painter, QRect(left + extent + kGap, area.y(), caption.width(), area.height()), alignment,
                 item->palette, enabled, item->text, selected ? QPalette::HighlightedText : QPalette::ButtonText);
}
