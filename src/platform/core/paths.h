#pragma once

#include <QString>

namespace core {

// Folder of the running program, without a trailing separator. The installation's folders
// (sysfile, pic, SysForm, Excel, Reports) and the other programs lie beside it.
QString exeDir();

// Makes exeDir() answer the given folder (tests); an empty text returns to the real one.
void setExeDir(const QString& folder);

// exeDir() + "/" + relative.
QString installPath(const QString& relative);

// Folder of the registry files and the machine key: $ERP_CONFIG_DIR, else $XDG_CONFIG_HOME/erp,
// else ~/.config/erp. Not created here.
QString configDir();

// The user's data folder: $ERP_DATA_DIR, else $XDG_DATA_HOME/erp, else ~/.local/share/erp. Not
// created here.
QString dataDir();

// Whether the effective user may replace the installation: write its folder and the folder that
// holds it (a package manager's installation under /usr is not).
bool installationReplaceable();

// One of the installation's writable folders (sysfile, SysForm, Excel, Reports): the one beside
// the program, as in a plain build/bin installation, while it (or, when it is missing, the
// program's folder) can be written; otherwise, as for a packaged installation in a read-only
// folder, the folder of that name under dataDir(), created when missing.
QString writableFolder(const QString& name);

// A file of such a folder that the user may have a copy of: the one in writableFolder(folder)
// when it exists, else the installation's own (templates and layouts shipped with the program).
QString readableFile(const QString& folder, const QString& fileName);

// Creates a folder (and its parents) readable by the owner only; throws core::Error on failure.
void ensurePrivateDir(const QString& folder);

} // namespace core
