#pragma once

#include <QLoggingCategory>

namespace ui {

// Trace of the user-interface layer: QT_LOGGING_RULES="erp.ui.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcUi)

} // namespace ui
