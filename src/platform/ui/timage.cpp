#include "timage.h"

#include <QPainter>

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
}

void TImage::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

bool TImage::loadFromFile(const QString& fileName)
{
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
    p.drawPixmap(destRect(), m_picture);
}
