/*
 * Defines the logging category "erp.servlink", by default quiet below warnings.
 */
#include "servlinklog.h"

Q_LOGGING_CATEGORY(lcServlink, "erp.servlink", QtWarningMsg)
