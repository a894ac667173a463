/*
 * Compares a required version with the one recorded in the registry and the one in the
 * installation's version file, and starts the updater program when asked. CheckVersion() records
 * the new version as soon as it finds a difference, so a caller needs to read InstalledVersion()
 * beforehand and pass that value to HandOverToUpdater(), which puts it back if the update cannot
 * start.
 */
#include "versioncheck.h"

#include "repository.h"
#include "shelllog.h"
#include "sysfiles.h"

#include "prompts.h"
#include "paths.h"
#include "shellexec.h"

#include <QFile>

QString InstalledVersion()
{
    return RegReadStr(core::RegistryRoot::CurrentConfig, kErpKey, QStringLiteral("Version"));
}

void SetInstalledVersion(const QString& version)
{
    RegWriteStr(core::RegistryRoot::CurrentConfig, kErpKey, QStringLiteral("Version"), version);
}

// Takes the first line of the file; a file that cannot be opened gives an empty string, which
// CheckVersion() does not accept as a match.
QString InstallationVersion()
{
    QFile file(core::installPath(QStringLiteral("version")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readLine()).trimmed();
}

bool CheckVersion(const QString& version)
{
    if (InstalledVersion() == version)
        return true;
    if (const QString shipped = InstallationVersion(); !shipped.isEmpty() && shipped == version)
        return true;
    // With "5" recorded and "6" required, this stores "6" and returns false; a second call would
    // return true.
    SetInstalledVersion(version);
    return false;
}

QString UpdaterProgram()
{
    return ExeDir() + QStringLiteral("/Update");
}

bool HandOverToUpdater(const QString& installed)
{
    if (!core::installationReplaceable()) {
        qCInfo(lcShell) << "an update is due, but the installation" << ExeDir() << "is not this user's to replace";
        // Restoring the old value makes the next CheckVersion() report the difference again. It
        // happens before the message is shown, so it does not depend on the user closing it.
        SetInstalledVersion(installed);
        ui::Prompts::showMessage(GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("UpdateNotWritable"))
                                 + QLatin1Char(' ') + ExeDir());
        return false;
    }
    const QString program = UpdaterProgram();
    if (core::startDetached(program))
        return true;
    qCWarning(lcShell) << "the updater" << program << "cannot be started";
    SetInstalledVersion(installed);
    ui::Prompts::showMessage(GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("UpdateCannotStart"))
                             + QLatin1Char(' ') + program);
    return false;
}
