#pragma once

#include <QImage>
#include <QString>

#include <stdexcept>

// Reading and writing the picture files of the picture windows. A picture comes from a PNG,
// JPEG or BMP file and is kept in table image in the compressed form it came in (a bitmap as
// PNG), scaled down to fit StoredSide pixels when it is larger; pictures stored as bitmaps before
// are read as they are. It goes out as PNG, JPEG or BMP.
//
// ReadPictureFile refuses, with the system's message, a file that cannot be opened, one larger
// than MaxFileBytes, one that holds no picture of those formats, one whose picture is damaged, and
// a picture wider or higher than MaxSide pixels. The caller's stored picture stays as it was.
class PictureFileError : public std::runtime_error {
public:
    explicit PictureFileError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

namespace picturefile {

constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;
constexpr int MaxSide = 4096;
constexpr int StoredSide = 2048;

struct StoredPicture {
    QImage image;     // as shown
    QByteArray bytes; // as stored: the file's own, or the scaled picture in the file's format
    QSize original;   // the file's size in pixels
    bool scaled() const { return image.size() != original; }
};

// The picture of a file as it is stored (refusals as above).
StoredPicture ReadStoredPicture(const QString& fileName);
// The message telling that a picture was scaled down to be stored.
QString ScaledMessage(const StoredPicture& picture);
QImage ReadPictureFile(const QString& fileName);
// The picture as the bytes of a bitmap file, the form table image keeps.
QByteArray BitmapBytes(const QImage& image);
// The file name an export writes: a name ending in .png, .jpg, .jpeg or .bmp (any letter case)
// as it is, any other name with ".BMP" appended.
QString ExportFileName(const QString& chosen);
// Writes the picture in the format its name says (ExportFileName decides the name); answers
// the name written. Raises PictureFileError when there is no picture or the file cannot be
// written.
QString WritePictureFile(const QImage& image, const QString& chosen);

// The filter of the file dialogs.
QString OpenFilter();
QString SaveFilter();

} // namespace picturefile
