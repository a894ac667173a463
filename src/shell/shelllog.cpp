/*
 * Defines the logging category through which shell messages are filtered.
 */
#include "shelllog.h"

Q_LOGGING_CATEGORY(lcShell, "erp.shell")
