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

// Creates a folder (and its parents) readable by the owner only; throws core::Error on failure.
void ensurePrivateDir(const QString& folder);

} // namespace core
