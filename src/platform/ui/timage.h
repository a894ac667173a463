#pragma once

#include "control.h"

#include <QPixmap>
#include <QWidget>

class QSvgRenderer;

// A picture. With stretch it fills the control; otherwise it is drawn at its own size, at the
// top left or (center) in the middle; proportional keeps the aspect ratio when it is scaled.
// A picture loaded from an SVG file is drawn from its vector image at whatever size and screen
// scale it is shown; picture() answers it rendered at its own size.
class TImage : public QWidget, public ui::Control<TImage> {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap& picture);
    // false (and the picture unchanged) when the file cannot be read
    bool loadFromFile(const QString& fileName);
    bool isVector() const { return m_vector != nullptr; }
    bool stretch() const { return m_stretch; }
    void setStretch(bool on);
    bool center() const { return m_center; }
    void setCenter(bool on);
    bool proportional() const { return m_proportional; }
    void setProportional(bool on);
    // where the picture is drawn, in the control's coordinates
    QRect destRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QSvgRenderer* m_vector = nullptr; // owned (a child)
    QPixmap m_rendered;               // the vector image as last drawn
    bool m_stretch = false;
    bool m_center = false;
    bool m_proportional = false;
};
