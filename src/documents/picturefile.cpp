/*
 * Turns picture files into the image and bytes to store, and writes images back out as files.
 * Reading goes through ReadStoredPicture, which checks size and format before it decodes and
 * scales down a large picture while decoding. Writing takes the format from the file name. Reading
 * and WritePictureFile report failure by throwing PictureFileError with a message ready for the
 * user.
 */
#include "picturefile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

// The base class holds only a std::string, so the QString is kept beside it for message() to
// return unconverted.
PictureFileError::PictureFileError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

namespace picturefile {

namespace {

// Answers the format name QImageWriter takes, or an empty array for any other ending;
// ExportFileName relies on the empty answer to append its own ending.
QByteArray formatOfName(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return "png";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "jpeg";
    if (suffix == QLatin1String("bmp"))
        return "bmp";
    return {};
}

// Always throws, so callers go on after their check without a return. Only the file's name is
// shown, not its path.
[[noreturn]] void refuse(const QString& fileName, const QString& why)
{
    throw PictureFileError(QStringLiteral("圖片文件") + QFileInfo(fileName).fileName() + why
                           + QStringLiteral(",圖片沒有更改......"));
}

} // namespace

StoredPicture ReadStoredPicture(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        refuse(fileName, QStringLiteral("不能打開"));
    // Checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > MaxFileBytes)
        refuse(fileName, QStringLiteral("太大(不能超過%1MB)").arg(MaxFileBytes / (1024 * 1024)));
    const QByteArray content = file.readAll();
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    // the content decides, not the name
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QByteArray format = reader.format().toLower();
    // Both spellings become "jpeg", the one name the comparisons below use.
    if (format == "jpg")
        format = "jpeg";
    if (format != "png" && format != "jpeg" && format != "bmp")
        refuse(fileName, QStringLiteral("不是PNG、JPEG或BMP圖片"));
    const QSize size = reader.size();
    // Where the header tells the size, an oversized picture is refused before any pixels are
    // decoded.
    if (size.isValid() && (size.width() > MaxSide || size.height() > MaxSide))
        refuse(fileName, QStringLiteral("太大(寬和高不能超過%1像素)").arg(MaxSide));
    // a large picture is read at the size it is kept at (a JPEG decodes scaled)
    const bool scale = size.isValid() && (size.width() > StoredSide || size.height() > StoredSide);
    // The longer side becomes StoredSide and the proportions stay: 4000×3000 is read as 2048×1536.
    if (scale)
        reader.setScaledSize(size.scaled(StoredSide, StoredSide, Qt::KeepAspectRatio));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        refuse(fileName, QStringLiteral("已經損壞,不能讀取"));
    // Catches a picture whose size the reader could not tell beforehand, which passed the first
    // check.
    if (image.width() > MaxSide || image.height() > MaxSide)
        refuse(fileName, QStringLiteral("太大(寬和高不能超過%1像素)").arg(MaxSide));
    StoredPicture picture;
    picture.original = size.isValid() ? size : image.size();
    picture.image = image;
    // An unscaled PNG or JPEG keeps the file's own bytes, so storing it loses no quality to a
    // second compression.
    if (!scale && format != "bmp") {
        picture.bytes = content;
        return picture;
    }
    // scaled, or a bitmap: kept as PNG, or as JPEG when it came as one
    QBuffer out(&picture.bytes);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, format == "jpeg" ? QByteArray("jpeg") : QByteArray("png"));
    if (format == "jpeg")
        writer.setQuality(90);
    if (!writer.write(image))
        refuse(fileName, QStringLiteral("已經損壞,不能讀取"));
    return picture;
}

QString ScaledMessage(const StoredPicture& picture)
{
    // The file's size comes first, the stored size second, for example 4000×3000 and 2048×1536.
    return QStringLiteral("圖片%1×%2像素太大,已縮小為%3×%4像素保存......")
        .arg(picture.original.width())
        .arg(picture.original.height())
        .arg(picture.image.width())
        .arg(picture.image.height());
}

QImage ReadPictureFile(const QString& fileName)
{
    return ReadStoredPicture(fileName).image;
}

QByteArray BitmapBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QString ExportFileName(const QString& chosen)
{
    // "plan.png" stays, while "plan" becomes "plan.BMP" and "plan.gif" becomes "plan.gif.BMP".
    if (!formatOfName(chosen).isEmpty())
        return chosen;
    return chosen + QStringLiteral(".BMP");
}

QString WritePictureFile(const QImage& image, const QString& chosen)
{
    if (image.isNull())
        throw PictureFileError(QStringLiteral("沒有可以導出的圖片......"));
    // After this the name has a known ending, so formatOfName(name) is not empty below.
    const QString name = ExportFileName(chosen);
    QImageWriter writer(name, formatOfName(name));
    if (formatOfName(name) == "jpeg")
        writer.setQuality(90);
    // a JPEG has no transparency: the picture goes onto white
    QImage out = image;
    if (formatOfName(name) == "jpeg" && image.hasAlphaChannel()) {
        out = QImage(image.size(), QImage::Format_RGB32);
        out.fill(Qt::white);
        // The painter is a temporary that ends with this statement, so the drawing is finished
        // before the image is written.
        QPainter(&out).drawImage(0, 0, image);
    }
    if (!writer.write(out))
        throw PictureFileError(QStringLiteral("圖片不能導出到") + name + QStringLiteral(",請檢查......"));
    return name;
}

QString OpenFilter()
{
    return QStringLiteral("圖片 (*.png *.jpg *.jpeg *.bmp);;BMP圖片 (*.bmp)");
}

QString SaveFilter()
{
    return QStringLiteral("BMP圖片 (*.bmp);;PNG圖片 (*.png);;JPEG圖片 (*.jpg *.jpeg)");
}

} // namespace picturefile
