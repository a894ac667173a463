#pragma once

#include <QString>

namespace updater {

// The folder the new client is copied into: the parent of the program's folder (for a program
// in /opt/erp/bin it is /opt/erp), without a trailing separator except for the root itself.
// A trailing separator on programDir is ignored. No length limit.
QString updateTarget(const QString& programDir);

} // namespace updater
