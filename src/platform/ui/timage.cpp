/*
 * Paints a pixmap or an SVG image in a control. Both loading paths end in setPicture(), which
 * drops the earlier vector state; an SVG also leaves a still pixmap, whose size destRect() works
 * from. paintEvent() asks destRect() for the place and draws an SVG through a cached rendering.
 */
#include "timage.h"

#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QSvgRenderer>

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
}

void TImage::setPicture(const QPixmap& picture)
{
    delete m_vector;
    m_vector = nullptr;
    // Without this, a new SVG drawn at the same size would show the old image from the cache.
    m_rendered = QPixmap();
    m_picture = picture;
    update();
}

bool TImage::loadFromFile(const QString& fileName)
{
    if (QFileInfo(fileName).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        auto* vector = new QSvgRenderer(fileName, this);
        if (!vector->isValid()) {
            delete vector;
            return false;
        }
        QPixmap still(vector->defaultSize());
        still.fill(Qt::transparent);
        QPainter p(&still);
        vector->render(&p);
        p.end();
        setPicture(still);
        // Set after setPicture(), which deletes the renderer held in m_vector; set earlier, the
        // new one would be lost.
        m_vector = vector;
        return true;
    }
    QPixmap p;
    if (!p.load(fileName))
        return false;
    setPicture(p);
    return true;
}

void TImage::setStretch(bool on)
{
    if (m_stretch == on)
        return;
    m_stretch = on;
    update();
}

void TImage::setCenter(bool on)
{
    if (m_center == on)
        return;
    m_center = on;
    update();
}

void TImage::setProportional(bool on)
{
    if (m_proportional == on)
        return;
    m_proportional = on;
    update();
}

QRect TImage::destRect() const
{
    if (m_picture.isNull())
        return {};
    QSize size = m_picture.size();
    // In a 100 by 100 control, a proportional 200 by 100 picture becomes 100 by 50, and centering
    // puts its top at 25. Without stretch a picture is only shrunk: 50 by 25 keeps its size, while
    // stretch enlarges it to 100 by 50.
    if (m_stretch)
        size = m_proportional ? size.scaled(this->size(), Qt::KeepAspectRatio) : this->size();
    else if (m_proportional && (size.width() > width() || size.height() > height()))
        size = size.scaled(this->size(), Qt::KeepAspectRatio);
    QRect r(QPoint(0, 0), size);
    if (m_center)
        r.moveCenter(rect().center());
    return r;
}

void TImage::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    if (m_vector) {
        // drawn once per size and screen scale, in the screen's pixels
        const QRect dest = destRect();
        // the density of what is painted on (the screen's, or a rendering target's)
        const qreal ratio = p.paintEngine() && p.paintEngine()->paintDevice() ? p.paintEngine()->paintDevice()->devicePixelRatioF()
                                                                              : devicePixelRatioF();
        // A 100 by 50 target at ratio 2 needs 200 by 100 pixels, yet is still painted in 100 by 50
        // coordinates.
        if (m_rendered.size() != dest.size() * ratio || m_rendered.devicePixelRatio() != ratio) {
            m_rendered = QPixmap(dest.size() * ratio);
            m_rendered.setDevicePixelRatio(ratio);
            m_rendered.fill(Qt::transparent);
            QPainter render(&m_rendered);
            m_vector->render(&render, QRectF(QPointF(0, 0), QSizeF(dest.size())));
        }
        p.drawPixmap(dest.topLeft(), m_rendered);
    } else
        p.drawPixmap(destRect(), m_picture);
}
