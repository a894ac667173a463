/*
 * Defines the logging category through which toolkit messages can be filtered as erp.toolkit.
 */
#include "toolkitlog.h"

Q_LOGGING_CATEGORY(lcToolkit, "erp.toolkit")
