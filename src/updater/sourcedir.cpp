/*
 * Keeps the updater's source folder in the registry, with reading and writing sharing one key and
 * one value name. Reading calls createKey first, so it is not a pure lookup.
 */
#include "sourcedir.h"

#include "registry.h"

namespace updater {

namespace {

const QString sourDirValue = QStringLiteral("SourDir");

} // namespace

QString sourDirKey()
{
    return QStringLiteral("HKEY_CURRENT_CONFIG\\System\\CurrentControlSet\\SERVICES\\SourDir");
}

QString readSourDir()
{
    core::Registry registry(core::RegistryRoot::CurrentConfig);
    registry.createKey(sourDirKey());
    return registry.readString(sourDirKey(), sourDirValue);
}

void writeSourDir(const QString& folder)
{
    core::Registry(core::RegistryRoot::CurrentConfig).writeString(sourDirKey(), sourDirValue, folder);
}

} // namespace updater
