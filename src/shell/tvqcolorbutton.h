#pragma once

#include "control.h"

#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <QWidget>

// An elliptical, owner-drawn button: a shaded face (ellipses shrinking towards a highlight one
// fifth in from the top left; pressed, a second series towards the lower right), a glyph and a
// caption of several lines. With a GroupIndex the button stays down when clicked and releases
// the pressed button of the same group among its siblings; AllowAllUp lets a second click raise
// it again. clicked() is emitted only while enabled; with the focus, Enter and Space click it.
//
// Not supported: the drag properties and a popup menu of its own (use the widget's context
// menu).
class TVqColorButton : public QWidget, public ui::Control<TVqColorButton> {
    Q_OBJECT
    Q_PROPERTY(QString caption READ captionText WRITE setCaptionText)
public:
    enum Layout { dxfGlyphLeft, dxfGlyphRight, dxfGlyphTop, dxfGlyphBottom };

    explicit TVqColorButton(QWidget* parent = nullptr);

    // The caption lines; captionText() joins them with line breaks.
    QStringList caption() const { return m_caption; }
    void setCaption(const QStringList& lines);
    QString captionText() const { return m_caption.join(QLatin1Char('\n')); }
    // The caption on one line (a window's title): lines of words are joined by a blank, lines
    // of Chinese characters without one.
    QString oneLineCaption() const;
    void setCaptionText(const QString& text);

    ui::TColor color() const { return m_color; }
    void setColor(ui::TColor color);
    QPixmap glyph() const { return m_glyph; }
    void setGlyph(const QPixmap& glyph);
    Layout layout() const { return m_layout; }
    void setLayout(Layout layout);
    bool allowAllUp() const { return m_allowAllUp; }
    void setAllowAllUp(bool on) { m_allowAllUp = on; }
    int groupIndex() const { return m_groupIndex; }
    void setGroupIndex(int index);
    bool down() const { return m_down; }
    void setDown(bool down);
    bool isPressed() const { return m_pressed; }

    // Presses the button from code: emits clicked() when enabled.
    void click();

    // The shading: the dark base colour and the colour of step f of n (per channel).
    static QColor darkColor(const QColor& color);
    static QColor stepColor(const QColor& dark, int f, int n);
    // Where glyph and caption block go on a button of the given size (before the one-pixel
    // shift of a pressed button).
    struct Placement {
        QPoint glyph;
        QPoint text;
        int blockWidth = 0;
        int lineHeight = 0;
    };
    Placement placement() const;

    // What the button shows of its caption: the lines as set, in its font, when they fit the
    // ellipse; otherwise a long line broken in two (at a blank, a change to a capital letter or
    // between Chinese characters), and where that is not enough a smaller font. The caption
    // itself stays as set.
    struct Shown {
        QStringList lines;
        QFont font;
    };
    Shown shown() const;
    // true when a block of that size, centred, lies inside the ellipse inscribed in the button
    static bool fitsEllipse(const QSize& block, const QSize& button);

    // Whether a point of the button lies on its ellipse: only there does it take the mouse. The
    // corners outside are transparent, drawn smooth at the screen's density (no hard mask, whose
    // edge would step by logical pixels on a scaled screen).
    bool hitsEllipse(const QPoint& point) const;

    // The faces as painted (rebuilt on resize, colour, font and screen density changes), with
    // the density of the screen the button is on.
    const QPixmap& upFace() const { return m_upFace; }
    const QPixmap& downFace() const { return m_downFace; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuildFaces();
    void pressLeft();
    void mouseEntered();
    void mouseLeft();
    void releaseLeft();
    void groupPressed(int groupIndex, TVqColorButton* sender);
    void notifyGroup();
    void setPressed(bool pressed);

    QStringList m_caption;
    ui::TColor m_color = ui::clWhite;
    QPixmap m_glyph;
    Layout m_layout = dxfGlyphLeft;
    bool m_allowAllUp = false;
    int m_groupIndex = 0;
    bool m_down = false;
    bool m_pressed = false;
    bool m_armed = false;
    bool m_inside = false;
    bool m_leftDown = false;
    QPixmap m_upFace;
    QPixmap m_downFace;
};

namespace db {
class Connection;
}

// Colour buttons are no class TranslateForm takes: a dialog's colour buttons take their captions
// from the same SysFont rows (form name, the button's name) in the current language.
void TranslateColourButtons(QWidget* form, const QString& formname, db::Connection& connection);
