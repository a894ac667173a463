#pragma once

#include "registry.h"

#include <QString>

// Machine settings and files beside the program, shared by every window of the client.

// The client's keys under HKEY_CURRENT_CONFIG.
inline const QString kErpKey = QStringLiteral("System\\CurrentControlSet\\SERVICES\\Erp");
inline const QString kLanguageKey = QStringLiteral("System\\CurrentControlSet\\SERVICES\\Language");
// The user's regional formats under HKEY_CURRENT_USER.
inline const QString kInternationalKey = QStringLiteral("Control Panel\\International");

// Opens the key (creating it when missing) and reads one string value; missing reads as empty.
QString RegReadStr(core::RegistryRoot root, const QString& key, const QString& value);
void RegWriteStr(core::RegistryRoot root, const QString& key, const QString& value, const QString& text);

// Folder of the running program, without a trailing separator.
QString ExeDir();

// The last login name in sysfile/readme.ini (section vorl, key loginname), default "admin" (also
// when the file is damaged).
QString ReadLoginName();
// Stores the name as it was typed, blanks included; a name the file cannot hold (a line break),
// or a damaged file, is not remembered and costs nothing else.
void WriteLoginName(const QString& name);
