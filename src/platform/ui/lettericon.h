#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace ui {

// A program's icon drawn at the usual sizes: a rounded square shaded from top to bottom with a
// white initial on it.
QIcon letterIcon(const QString& initial, const QColor& top, const QColor& bottom);

} // namespace ui
