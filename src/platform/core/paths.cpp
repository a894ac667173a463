#include "paths.h"

#include "coreerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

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
    return value ? QString::fromLocal8Bit(value) : QString();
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

void ensurePrivateDir(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return;
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("The folder %1 cannot be created.").arg(folder));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace core
