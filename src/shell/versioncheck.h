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
