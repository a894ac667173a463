#include "versioncheck.h"

#include "repository.h"
#include "shelllog.h"
#include "sysfiles.h"

#include "prompts.h"
#include "shellexec.h"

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

QString UpdaterProgram()
{
    return ExeDir() + QStringLiteral("/Update");
}

bool HandOverToUpdater(const QString& installed)
{
    const QString program = UpdaterProgram();
    if (core::startDetached(program))
        return true;
    qCWarning(lcShell) << "the updater" << program << "cannot be started";
    SetInstalledVersion(installed);
    ui::Prompts::showMessage(GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("UpdateCannotStart"))
                             + QLatin1Char(' ') + program);
    return false;
}
