#pragma once

#include "control.h"
#include "fieldcontrol.h"

#include <QPixmap>
#include <QWidget>

// A picture kept in a blob field, stored as a bitmap (BMP) file's bytes, or as the bytes of the
// file it came from (loadPictureBytes); any picture Qt reads is shown. stretch fills the control, otherwise the picture keeps its size (centred with center).
// loadFromFile() puts the data set into edit state and stores the picture in the field;
// saveToFile() writes the picture shown as a bitmap file.
class TDBImage : public QWidget, public ui::Control<TDBImage>, public ui::FieldControl {
    Q_OBJECT
public:
    explicit TDBImage(QWidget* parent = nullptr);

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }
    bool stretch() const { return m_stretch; }
    void setStretch(bool on);
    bool center() const { return m_center; }
    void setCenter(bool on);
    QPixmap picture() const { return m_picture; }

    // Throws db::Error when the file is no picture, the control is read-only or the data set
    // cannot be edited; the field is unchanged then.
    void loadFromFile(const QString& fileName);
    void loadPicture(const QPixmap& picture);
    // Stores the bytes of a picture file (PNG, JPEG, BMP: what Qt reads) in the field as they
    // are, in their own compressed form; throws db::Error as loadFromFile when they hold no
    // picture or the field cannot be edited.
    void loadPictureBytes(const QByteArray& encoded);
    // Throws db::Error when there is no picture or the file cannot be written.
    void saveToFile(const QString& fileName) const;
    // Empties the field (edit state as for loading).
    void clearPicture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showField();
    void requireEditing();

    QPixmap m_picture;
    bool m_readOnly = false;
    bool m_stretch = false;
    bool m_center = true;
};
