#include "timagelist.h"

TImageList::TImageList(QObject* owner)
    : QObject(owner)
{
}

void TImageList::setSize(int width, int height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    emit changed();
}

int TImageList::add(const QPixmap& picture)
{
    m_images.append(picture.isNull() ? picture : picture.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    emit changed();
    return m_images.size() - 1;
}

int TImageList::addFromFile(const QString& fileName)
{
    QPixmap p;
    if (!p.load(fileName))
        return -1;
    return add(p);
}

void TImageList::replace(int index, const QPixmap& picture)
{
    if (index < 0 || index >= m_images.size())
        return;
    m_images[index] = picture.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    emit changed();
}

void TImageList::remove(int index)
{
    if (index < 0 || index >= m_images.size())
        return;
    m_images.removeAt(index);
    emit changed();
}

void TImageList::clear()
{
    if (m_images.isEmpty())
        return;
    m_images.clear();
    emit changed();
}

QIcon TImageList::icon(int index) const
{
    const QPixmap p = m_images.value(index);
    return p.isNull() ? QIcon() : QIcon(p);
}
