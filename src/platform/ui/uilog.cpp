#include "uilog.h"

namespace ui {

Q_LOGGING_CATEGORY(lcUi, "erp.ui", QtWarningMsg)

} // namespace ui
