#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>

// A list of pictures of one size that menus, tool bars and actions refer to by index.
//
// Each entry is kept as an icon, so a picture drawn from a vector image, or added with
// versions for higher pixel densities, stays sharp on a scaled screen; a plain bitmap is kept
// at the list's size. picture() answers the entry at the list's size in device-independent
// pixels.
class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(QObject* owner = nullptr);

    int width() const { return m_width; }
    int height() const { return m_height; }
    void setSize(int width, int height);

    int count() const { return m_images.size(); }
    // Appends a picture scaled to the list's size; answers its index.
    int add(const QPixmap& picture);
    // Appends an icon as it is, with all its sizes (or its vector image); answers its index.
    int add(const QIcon& icon);
    // Appends the picture of a file; -1 (and nothing added) when it cannot be read. An SVG file
    // is kept as a vector image; beside a bitmap "name.ext" a file "name@2x.ext" is taken as
    // its version for twice the pixel density.
    int addFromFile(const QString& fileName);
    void replace(int index, const QPixmap& picture);
    void remove(int index);
    void clear();
    QPixmap picture(int index) const;
    QIcon icon(int index) const { return m_images.value(index); }

signals:
    void changed();

private:
    QIcon fitted(const QPixmap& picture) const;

    QList<QIcon> m_images;
    int m_width = 16;
    int m_height = 16;
};
