#pragma once

#include <QString>

// Compares the database's version with the one this machine was last updated to (registry value
// Version of HKEY_CURRENT_CONFIG System\CurrentControlSet\SERVICES\Erp), and with the version
// the installation itself carries (InstallationVersion()), which a packaged client knows for
// every user without a record of their own. Either equal: true. Otherwise the given version is
// stored at once and the answer is false, so an update that fails is not retried at the next
// start.
bool CheckVersion(const QString& version);

// The machine's recorded version, and writing it back (for an update that could not start).
QString InstalledVersion();
void SetInstalledVersion(const QString& version);

// The version of the installation: the first line of the file "version" beside the programs,
// which the build writes from the database scripts it ships; empty when there is none.
QString InstallationVersion();

// The updater beside the client: ExeDir() + "/Update".
QString UpdaterProgram();

// Hands the client over to the updater once CheckVersion has found another version: starts
// UpdaterProgram() without arguments. When it is missing or cannot be started, the machine's
// version goes back to `installed`, so the next start tries again, and the user is told which
// program could not be started (SysFont fmain/UpdateCannotStart, then its path). An installation
// that this user may not replace (one of the package manager) is not handed over: the version
// goes back the same way and the user is told to ask the administrator (fmain/UpdateNotWritable,
// then the installation's folder). True when the updater runs.
bool HandOverToUpdater(const QString& installed);
