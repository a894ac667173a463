/*
 * Works out where the program's files lie. Locations beside the program derive from exeDir, those
 * of the user from environment variables or the home folder, and writableFolder chooses between
 * the two by what the effective user may write. Apart from the real program folder and the
 * override, nothing is remembered, so a changed environment shows at the next call.
 */
#include "paths.h"

#include "coreerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace core {

namespace {

QString& exeDirOverride()
{
    static QString folder;
    return folder;
}

QString fromEnv(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and an empty one give the same empty text, so both lead callers to their
    // fallback.
    return value ? QString::fromLocal8Bit(value) : QString();
}

// by the effective user, as the program will write
bool writable(const QString& path)
{
    // Creating or replacing entries in a folder needs search permission as well as write
    // permission.
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace

QString exeDir()
{
    if (!exeDirOverride().isEmpty())
        return exeDirOverride();
    static const QString real = [] {
        const QFileInfo self(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
        return QDir::cleanPath(self.absolutePath());
    }();
    return real;
}

void setExeDir(const QString& folder)
{
    exeDirOverride() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString installPath(const QString& relative)
{
    return exeDir() + QLatin1Char('/') + relative;
}

QString configDir()
{
    QString dir = fromEnv("ERP_CONFIG_DIR");
    if (dir.isEmpty()) {
        const QString xdg = fromEnv("XDG_CONFIG_HOME");
        dir = xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config/erp") : xdg + QStringLiteral("/erp");
    }
    return QDir::cleanPath(dir);
}

QString dataDir()
{
    QString dir = fromEnv("ERP_DATA_DIR");
    if (dir.isEmpty()) {
        const QString xdg = fromEnv("XDG_DATA_HOME");
        dir = xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share/erp") : xdg + QStringLiteral("/erp");
    }
    return QDir::cleanPath(dir);
}

bool installationReplaceable()
{
    // Links are resolved first so that the parent tested is that of the real folder. The result is
    // empty when the folder does not exist.
    const QString folder = QFileInfo(exeDir()).canonicalFilePath();
    return !folder.isEmpty() && writable(folder) && writable(QFileInfo(folder).absolutePath());
}

QString writableFolder(const QString& name)
{
    const QString installed = installPath(name);
    const QFileInfo folder(installed);
    // A plain file of that name rules the place out. A missing folder is judged by its parent, and
    // its path is then returned without the folder being created.
    const bool besideProgram = folder.exists() ? folder.isDir() && writable(installed) : writable(exeDir());
    if (besideProgram)
        return installed;
    const QString own = QDir(dataDir()).filePath(name);
    QDir().mkpath(own);
    return own;
}

QString readableFile(const QString& folder, const QString& fileName)
{
    // writableFolder may create the user's folder here even though the caller wants to read. The
    // path returned is not certain to exist.
    const QString own = QDir(writableFolder(folder)).filePath(fileName);
    return QFileInfo::exists(own) ? own : QDir(installPath(folder)).filePath(fileName);
}

void ensurePrivateDir(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return;
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("The folder %1 cannot be created.").arg(folder));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace core
