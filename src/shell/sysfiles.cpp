/*
 * Gives the windows one way to read and write string settings in the registry and to remember the
 * last login name in an ini file. The name is read from the file the lookup finds readable but
 * written to the writable folder, so the two paths can differ. Errors of the ini file end here as
 * a warning in the log; the registry functions catch nothing, so what they throw reaches the
 * caller.
 */
#include "sysfiles.h"

#include "coreerror.h"
#include "inifile.h"
#include "paths.h"
#include "shelllog.h"

namespace {

// beside the program, or in the user's data folder when the installation is read-only
core::IniFile readmeIni()
{
    return core::IniFile(core::readableFile(QStringLiteral("sysfile"), QStringLiteral("readme.ini")));
}

core::IniFile writableReadmeIni()
{
    return core::IniFile(core::writableFolder(QStringLiteral("sysfile")) + QStringLiteral("/readme.ini"));
}

} // namespace

QString RegReadStr(core::RegistryRoot root, const QString& key, const QString& value)
{
    core::Registry registry(root);
    if (const auto text = registry.value(key, value))
        return *text;
    // Reached when no value came back; the caller gets the same empty text as for a value stored
    // empty.
    registry.createKey(key);
    return QString();
}

void RegWriteStr(core::RegistryRoot root, const QString& key, const QString& value, const QString& text)
{
    core::Registry(root).writeString(key, value, text);
}

QString ExeDir()
{
    return core::exeDir();
}

QString ReadLoginName()
{
    // a damaged file costs the remembered name only, never the login
    try {
        return readmeIni().readString(QStringLiteral("vorl"), QStringLiteral("loginname"), QStringLiteral("admin"));
    } catch (const core::Error& error) {
        qCWarning(lcShell) << "the last login name cannot be read:" << error.what();
        return QStringLiteral("admin");
    }
}

void WriteLoginName(const QString& name)
{
    try {
        writableReadmeIni().writeString(QStringLiteral("vorl"), QStringLiteral("loginname"), name);
    } catch (const core::Error& error) {
        qCWarning(lcShell) << "the login name is not remembered:" << error.what();
    }
}
