/*
 * Keeps a list of icons and the one size at which bitmaps are stored. Bitmaps go through fitted(),
 * which scales them to that size times their own density, while icons and vector files are stored
 * as they come. Each edit that takes effect emits changed(), and removing an entry shifts the
 * indexes after it down by one. An index out of range is ignored by replace() and remove() and
 * gives an empty picture from picture().
 */
#include "timagelist.h"

#include <QFileInfo>
#include <QSvgRenderer>

TImageList::TImageList(QObject* owner)
    : QObject(owner)
{
}

void TImageList::setSize(int width, int height)
{
    // An equal size emits nothing. A new one applies to pictures added later and to what picture()
    // asks for; the stored entries are not scaled again.
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    emit changed();
}

QIcon TImageList::fitted(const QPixmap& picture) const
{
    if (picture.isNull())
        return {};
    // a picture made for a higher density keeps its pixels: it is scaled to the list's size
    // times its own density
    const qreal ratio = picture.devicePixelRatio();
    // For a 16 x 16 list, a picture of density 2 becomes 32 x 32 pixels and one of density 1
    // becomes 16 x 16. The proportions are not kept, so each picture fills the whole size.
    QPixmap scaled = picture.scaled(qRound(m_width * ratio), qRound(m_height * ratio), Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation);
    // scaled() sizes in pixels; setting the density again makes 32 x 32 pixels at density 2 count
    // as 16 x 16.
    scaled.setDevicePixelRatio(ratio);
    return QIcon(scaled);
}

int TImageList::add(const QPixmap& picture)
{
    m_images.append(fitted(picture));
    emit changed();
    return m_images.size() - 1;
}

int TImageList::add(const QIcon& icon)
{
    m_images.append(icon);
    emit changed();
    return m_images.size() - 1;
}

namespace {

bool isVector(const QFileInfo& file)
{
    return file.suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0
        || file.suffix().compare(QLatin1String("svgz"), Qt::CaseInsensitive) == 0;
}

} // namespace

int TImageList::addFromFile(const QString& fileName)
{
    const QFileInfo file(fileName);
    if (isVector(file)) {
        // QIcon reads the file only when it is drawn: check here that it can be read
        if (!QSvgRenderer(fileName).isValid())
            return -1;
        return add(QIcon(fileName));
    }
    QPixmap picture;
    if (!picture.load(fileName))
        return -1;
    QIcon icon = fitted(picture);
    const QString doubled = file.path() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral("@2x.") + file.suffix();
    if (QPixmap sharper; QFileInfo::exists(doubled) && sharper.load(doubled)) {
        // The density must be set before fitted(), which would otherwise shrink the picture to the
        // pixels of a plain one.
        sharper.setDevicePixelRatio(2);
        icon.addPixmap(fitted(sharper).pixmap(QSize(m_width, m_height), 2));
    }
    // The icon is already fitted, so it goes to the icon overload, which stores it with both
    // densities and emits changed() once.
    return add(icon);
}

void TImageList::replace(int index, const QPixmap& picture)
{
    if (index < 0 || index >= m_images.size())
        return;
    m_images[index] = fitted(picture);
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

QPixmap TImageList::picture(int index) const
{
    const QIcon icon = m_images.value(index);
    if (icon.isNull())
        return {};
    // Density 1.0 asks for a pixmap in the list's own pixels, whatever the screen's scaling.
    return icon.pixmap(QSize(m_width, m_height), 1.0);
}
