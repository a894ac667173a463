#pragma once

#include <QIcon>

class QPushButton;

namespace ui {

// The picture of a date button: a calendar leaf, drawn from a vector image.
QIcon calendarIcon();

// Paints a push button as the style does, showing the icon in place of its caption; the
// caption stays the button's text (for code and for screen readers).
void paintIconInsteadOfText(QPushButton* button, const QIcon& icon);

} // namespace ui
