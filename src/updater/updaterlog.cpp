/*
 * Defines the log category; its info and debug messages are off by default.
 */
#include "updaterlog.h"

Q_LOGGING_CATEGORY(lcUpdater, "erp.updater", QtWarningMsg)
