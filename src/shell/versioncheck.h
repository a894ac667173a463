#pragma once

#include <QString>

// Compares the database's version with the one this machine was last updated to (registry value
// Version of HKEY_CURRENT_CONFIG System\CurrentControlSet\SERVICES\Erp). Equal texts: true.
// Otherwise the given version is stored at once and the answer is false, so an update that
// fails is not retried at the next start.
bool CheckVersion(const QString& version);

// The machine's recorded version, and writing it back (for an update that could not start).
QString InstalledVersion();
void SetInstalledVersion(const QString& version);

// The updater beside the client: ExeDir() + "/Update".
QString UpdaterProgram();

// Hands the client over to the updater once CheckVersion has found another version: starts
// UpdaterProgram() without arguments. When it is missing or cannot be started, the machine's
// version goes back to `installed`, so the next start tries again, and the user is told which
// program could not be started (SysFont fmain/UpdateCannotStart, then its path). True when the
// updater runs.
bool HandOverToUpdater(const QString& installed);
