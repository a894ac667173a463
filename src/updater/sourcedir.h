#pragma once

#include <QString>

namespace updater {

// The remembered source folder of the updater: value SourDir under HKEY_CURRENT_CONFIG. The
// key path names its root once more, so the value sits under a sub-key literally called
// HKEY_CURRENT_CONFIG; installations rely on that place, so reading and writing keep it.
QString sourDirKey();
QString readSourDir();
void writeSourDir(const QString& folder);

} // namespace updater
