#pragma once

#include "control.h"

#include <QPixmap>
#include <QToolButton>

// A flat button that can stay down. Buttons with the same non-zero group index under one parent
// are exclusive: pressing one raises the others; with allowAllUp a down button can be raised.
// With group index 0 a button never stays down.
class TSpeedButton : public QToolButton, public ui::Control<TSpeedButton> {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    bool flat() const { return autoRaise(); }
    void setFlat(bool on) { setAutoRaise(on); }
    QPixmap glyph() const { return m_glyph; }
    void setGlyph(const QPixmap& glyph);
    int groupIndex() const { return m_groupIndex; }
    void setGroupIndex(int index);
    bool down() const { return m_down; }
    void setDown(bool down);
    bool allowAllUp() const { return m_allowAllUp; }
    void setAllowAllUp(bool on) { m_allowAllUp = on; }

protected:
    void nextCheckState() override;

private:
    void raiseGroup();
    QPixmap m_glyph;
    int m_groupIndex = 0;
    bool m_down = false;
    bool m_allowAllUp = false;
};
