/*
 * Paints the window icon in code, once for each of six pixel sizes, and collects the pixmaps in
 * one QIcon. Pixmaps need Qt's application object, so it must exist before the icon is asked for.
 */
#include "programicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap drawIcon(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined; the corners outside the rounded page show this fill.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The coordinates below are on a 64-unit grid: at size 16 the factor is 0.25 and the 56-unit
    // page is 14 pixels wide.
    p.scale(size / 64.0, size / 64.0);
    // the page
    QPainterPath page;
    page.addRoundedRect(QRectF(4, 4, 56, 56), 9, 9);
    QLinearGradient face(0, 4, 0, 60);
    face.setColorAt(0, QColor(32, 96, 176));
    face.setColorAt(1, QColor(16, 56, 120));
    p.fillPath(page, face);
    // the bars
    const QColor bar(250, 190, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(bar);
    // Both bars end at 52 (40+12 and 32+20), just above the base line at 54.
    p.drawRect(QRectF(36, 40, 6, 12));
    p.drawRect(QRectF(45, 32, 6, 20));
    // the initial
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(34);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(6, 6, 32, 50), Qt::AlignCenter, QStringLiteral("V"));
    // the base line under the bars
    p.setPen(QPen(Qt::white, 2.5));
    p.drawLine(QPointF(33, 54), QPointF(55, 54));
    return pixmap;
}

} // namespace

QIcon ClientIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(drawIcon(size));
    return icon;
}
