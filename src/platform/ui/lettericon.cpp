/*
 * Draws the same shaded square and centred white initial once for each size and collects the
 * pixmaps in one icon, so small sizes are drawn rather than scaled down.
 */
#include "lettericon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ui {

QIcon letterIcon(const QString& initial, const QColor& top, const QColor& bottom)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // All coordinates below are on a 64 unit square: at size 16 the factor is 0.25 and the 56
        // unit face becomes 14 pixels.
        p.scale(size / 64.0, size / 64.0);
        QPainterPath face;
        face.addRoundedRect(QRectF(4, 4, 56, 56), 9, 9);
        QLinearGradient shade(0, 4, 0, 60);
        shade.setColorAt(0, top);
        shade.setColorAt(1, bottom);
        p.fillPath(face, shade);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(38);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(4, 4, 56, 56), Qt::AlignCenter, initial);
        // The painter must let go of the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace ui
