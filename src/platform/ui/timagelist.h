#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>

// A list of pictures of one size that menus, tool bars and actions refer to by index.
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
    // Appends the picture of a file; -1 (and nothing added) when it cannot be read.
    int addFromFile(const QString& fileName);
    void replace(int index, const QPixmap& picture);
    void remove(int index);
    void clear();
    QPixmap picture(int index) const { return m_images.value(index); }
    QIcon icon(int index) const;

signals:
    void changed();

private:
    QList<QPixmap> m_images;
    int m_width = 16;
    int m_height = 16;
};
