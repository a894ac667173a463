/*
 * Defines the Qt logging category whose messages are filtered as erp.console.
 */
#include "consolelog.h"

Q_LOGGING_CATEGORY(lcConsole, "erp.console")
