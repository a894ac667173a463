#include "versioncheck.h"

#include "sysfiles.h"

QString InstalledVersion()
{
    return RegReadStr(core::RegistryRoot::CurrentConfig, kErpKey, QStringLiteral("Version"));
}

void SetInstalledVersion(const QString& version)
{
    RegWriteStr(core::RegistryRoot::CurrentConfig, kErpKey, QStringLiteral("Version"), version);
}

bool CheckVersion(const QString& version)
{
    if (InstalledVersion() == version)
        return true;
    SetInstalledVersion(version);
    return false;
}
