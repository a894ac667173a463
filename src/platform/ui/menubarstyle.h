#pragma once

#include <QProxyStyle>

// The style of a menu bar whose entries show their picture and their caption side by side
// (Qt's own menu bar shows only the picture of an entry that has one). It draws and sizes the
// bar's entries itself, so a style sheet that is to keep this must leave QMenuBar::item alone;
// everything else goes to the base style.
class MenuBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

    // between the picture and the caption
    static constexpr int kGap = 4;
};
