#pragma once

#include "thintwindow.h"

#include <QRegion>

// The client's hint window: every tool tip shows as an ellipse in the desktop's tool-tip font
// and colours (QToolTip's palette, which follows the platform theme).
// A hint's rectangle grows by the width of "WWW" plus 60 pixels and by 35 pixels in height, so
// the ellipse does not clip the text; each hint replaces the region of the one before.
class TF_HintWindow : public THintWindow {
    Q_OBJECT
public:
    explicit TF_HintWindow(QWidget* parent = nullptr);
    ~TF_HintWindow() override;

    void activateHint(const QRect& rect, const QString& hint) override;

    // The region applied last (empty before the first hint).
    QRegion appliedRegion() const { return m_region; }

    static constexpr int kExtraWidth = 60;
    static constexpr int kExtraHeight = 35;
    static constexpr int kTextTop = 18;
    // a hint moved above its point ends this far above the rectangle asked for (the rectangle
    // starts 20 pixels below the mouse)
    static constexpr int kAboveGap = 24;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRegion m_region;
};
