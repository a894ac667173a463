/*
 * Draws a picture held in a data field and moves pictures between that field, files and memory.
 * The field link calls showField() on a data change, which decodes the field's bytes into the
 * pixmap that paintEvent() draws. Loading and clearing go the other way: they ask for edit state
 * through requireEditing(), write the field, then decode it again, so what is shown is what the
 * field gives back.
 */
#include "tdbimage.h"

#include "dataset.h"
#include "error.h"
#include "field.h"

#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

TDBImage::TDBImage(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    m_link.onDataChange = [this] { showField(); };
}

void TDBImage::setStretch(bool on)
{
    if (m_stretch == on)
        return;
    m_stretch = on;
    update();
}

void TDBImage::setCenter(bool on)
{
    if (m_center == on)
        return;
    m_center = on;
    update();
}

void TDBImage::showField()
{
    db::Field* f = m_link.field();
    QPixmap p;
    // A missing or null field, or bytes Qt cannot decode, leaves p null, so the picture of the
    // record before is replaced by a blank.
    if (f && !f->isNull())
        p.loadFromData(f->asBytes());
    m_picture = p;
    update();
}

void TDBImage::requireEditing()
{
    if (m_readOnly)
        throw db::Error(QStringLiteral("The picture is read-only"));
    if (!m_link.edit())
        throw db::Error(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDBImage::loadFromFile(const QString& fileName)
{
    QPixmap p;
    if (!p.load(fileName))
        throw db::Error(QStringLiteral("'%1' is not a picture that can be read").arg(fileName));
    loadPicture(p);
}

void TDBImage::loadPicture(const QPixmap& picture)
{
    db::Field* f = m_link.field();
    if (!f)
        throw db::Error(QStringLiteral("The picture has no field"));
    requireEditing();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The pixmap is encoded again as BMP whatever format it came from; loadPictureBytes() is the
    // way to keep the original bytes.
    picture.toImage().save(&buffer, "BMP");
    f->setValue(bytes);
    showField();
}

void TDBImage::loadPictureBytes(const QByteArray& encoded)
{
    db::Field* f = m_link.field();
    if (!f)
        throw db::Error(QStringLiteral("The picture has no field"));
    // Decoded only as a test, and before edit state is asked for, so bad data leaves the data set
    // as it was.
    QPixmap check;
    if (!check.loadFromData(encoded))
        throw db::Error(QStringLiteral("The data is not a picture that can be read"));
    requireEditing();
    f->setValue(encoded);
    showField();
}

void TDBImage::saveToFile(const QString& fileName) const
{
    if (m_picture.isNull())
        throw db::Error(QStringLiteral("There is no picture to save"));
    if (!m_picture.toImage().save(fileName, "BMP"))
        throw db::Error(QStringLiteral("Cannot write the file '%1'").arg(fileName));
}

void TDBImage::clearPicture()
{
    db::Field* f = m_link.field();
    if (!f)
        return;
    requireEditing();
    f->clear();
    showField();
}

void TDBImage::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    QRect r(QPoint(0, 0), m_stretch ? size() : m_picture.size());
    // A 100 by 50 picture in a 300 by 200 control is drawn at 100, 75; a picture larger than the
    // control gets a negative origin and is cut on both sides.
    if (!m_stretch && m_center)
        r.moveCenter(rect().center());
    p.drawPixmap(r, m_picture);
}

void TDBImage::keyPressEvent(QKeyEvent* event)
{
    if (keyDown(this, event) == 0)
        return;
    QWidget::keyPressEvent(event);
}
