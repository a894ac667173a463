#include "foldercopy.h"

#include "updaterlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace updater {

namespace fs = std::filesystem;

namespace {

fs::path nativePath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString systemMessage(const std::error_code& code)
{
    return QString::fromLocal8Bit(code.message());
}

// The folder's canonical path, or that of the nearest existing parent with the rest appended.
QString resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString parent = info.absolutePath();
    if (parent == info.absoluteFilePath())
        return parent;
    return QDir(resolvedPath(parent)).filePath(info.fileName());
}

} // namespace

struct FolderCopy::Entry {
    enum Kind { Folder, File, Link };
    Kind kind;
    QString relative;
    QString sourcePath;
};

FolderCopy::FolderCopy(const QString& source, const QString& targetFolder)
    : m_source(source)
    , m_target(targetFolder)
{
    const QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(source));
    const QString name = QFileInfo(cleaned).fileName();
    m_destination = QDir(QDir::cleanPath(QDir::fromNativeSeparators(targetFolder))).filePath(name);
}

bool FolderCopy::fail(const QString& message)
{
    m_error = message;
    qCWarning(lcUpdater) << "copy stopped:" << message;
    return false;
}

bool FolderCopy::check()
{
    const QFileInfo source(m_source);
    if (m_source.trimmed().isEmpty() || !source.isDir())
        return fail(QStringLiteral("找不到源資料夾 \"%1\"").arg(m_source));
    if (m_target.trimmed().isEmpty() || !QFileInfo(m_target).isDir())
        return fail(QStringLiteral("找不到目標資料夾 \"%1\"").arg(m_target));

    QString from = source.canonicalFilePath();
    const QString to = resolvedPath(m_destination);
    if (!from.endsWith(QLatin1Char('/')))
        from += QLatin1Char('/');
    if ((to + QLatin1Char('/')).startsWith(from))
        return fail(QStringLiteral("無法複製 \"%1\": 目標資料夾 \"%2\" 就是源資料夾或位於其中")
                        .arg(m_source, m_destination));
    return true;
}

bool FolderCopy::collect(const QString& folder, const QString& relative, QList<Entry>& entries)
{
    QDir dir(folder);
    if (!dir.isReadable())
        return fail(QStringLiteral("無法讀取 \"%1\"").arg(folder));
    const QFileInfoList children = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& child : children) {
        const QString rel = relative.isEmpty() ? child.fileName() : relative + QLatin1Char('/') + child.fileName();
        if (child.isSymLink()) {
            entries.append({Entry::Link, rel, child.filePath()});
        } else if (child.isDir()) {
            entries.append({Entry::Folder, rel, child.filePath()});
            if (!collect(child.filePath(), rel, entries))
                return false;
        } else if (child.isFile()) {
            entries.append({Entry::File, rel, child.filePath()});
        } else {
            qCInfo(lcUpdater) << "not a file, left out:" << child.filePath();
        }
    }
    return true;
}

bool FolderCopy::run()
{
    m_cancelled = false;
    m_error.clear();
    if (!check())
        return false;

    QList<Entry> entries;
    if (!collect(m_source, QString(), entries))
        return false;
    int total = 0;
    for (const Entry& e : entries)
        if (e.kind != Entry::Folder)
            ++total;

    const QFileInfo destination(m_destination);
    if (destination.exists() && !destination.isDir())
        return fail(QStringLiteral("無法建立資料夾 \"%1\": 已有同名的文件").arg(m_destination));
    if (!destination.exists()) {
        if (!QDir().mkpath(m_destination))
            return fail(QStringLiteral("無法建立資料夾 \"%1\"").arg(m_destination));
        QFile::setPermissions(m_destination, QFileInfo(m_source).permissions());
    }

    int done = 0;
    for (const Entry& entry : entries) {
        if (entry.kind != Entry::Folder) {
            if (m_progress && !m_progress(done, total, entry.relative)) {
                m_cancelled = true;
                qCInfo(lcUpdater) << "copy cancelled after" << done << "of" << total << "files";
                return false;
            }
        }
        if (!copyEntry(entry))
            return false;
        if (entry.kind != Entry::Folder)
            ++done;
    }
    if (m_progress)
        m_progress(done, total, QString());
    return true;
}

bool FolderCopy::copyEntry(const Entry& entry)
{
    const QString to = QDir(m_destination).filePath(entry.relative);
    switch (entry.kind) {
    case Entry::Folder: {
        const QFileInfo info(to);
        if (info.isDir() && !info.isSymLink())
            return true;
        if (info.exists() || info.isSymLink())
            return fail(QStringLiteral("無法建立資料夾 \"%1\": 已有同名的文件").arg(to));
        if (!QDir().mkdir(to))
            return fail(QStringLiteral("無法建立資料夾 \"%1\"").arg(to));
        QFile::setPermissions(to, QFileInfo(entry.sourcePath).permissions());
        return true;
    }
    case Entry::File:
        return copyFile(entry.sourcePath, to);
    case Entry::Link:
        return copyLink(entry.sourcePath, to);
    }
    return true;
}

bool FolderCopy::copyFile(const QString& from, const QString& to)
{
    const QFileInfo target(to);
    if (target.isSymLink()) {
        // the link itself is replaced, never the file it points to
        if (!QFile::remove(to))
            return fail(QStringLiteral("無法複製文件 \"%1\": 無法移除原有的連結").arg(to));
    } else if (target.isDir()) {
        return fail(QStringLiteral("無法複製文件 \"%1\": 已有同名的資料夾").arg(to));
    }

    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("無法讀取文件 \"%1\": %2").arg(from, in.errorString()));
    QSaveFile out(to);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("無法複製文件 \"%1\": %2").arg(to, out.errorString()));
    constexpr qint64 chunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray data = in.read(chunk);
        if (data.isEmpty() && in.error() != QFileDevice::NoError)
            return fail(QStringLiteral("無法讀取文件 \"%1\": %2").arg(from, in.errorString()));
        if (out.write(data) != data.size())
            return fail(QStringLiteral("無法複製文件 \"%1\": %2").arg(to, out.errorString()));
    }
    if (!out.commit())
        return fail(QStringLiteral("無法複製文件 \"%1\": %2").arg(to, out.errorString()));

    QFile::setPermissions(to, in.permissions());
    std::error_code code;
    const auto stamp = fs::last_write_time(nativePath(from), code);
    if (!code)
        fs::last_write_time(nativePath(to), stamp, code);
    if (code)
        qCInfo(lcUpdater) << "modification time not kept:" << to << systemMessage(code);
    return true;
}

bool FolderCopy::copyLink(const QString& from, const QString& to)
{
    std::error_code code;
    const fs::path link = fs::read_symlink(nativePath(from), code);
    if (code)
        return fail(QStringLiteral("無法讀取 \"%1\": %2").arg(from, systemMessage(code)));
    const QFileInfo target(to);
    if (target.isDir() && !target.isSymLink())
        return fail(QStringLiteral("無法複製文件 \"%1\": 已有同名的資料夾").arg(to));
    if (target.exists() || target.isSymLink()) {
        if (!QFile::remove(to))
            return fail(QStringLiteral("無法複製文件 \"%1\": 無法移除原有的文件").arg(to));
    }
    fs::create_symlink(link, nativePath(to), code);
    if (code)
        return fail(QStringLiteral("無法複製文件 \"%1\": %2").arg(to, systemMessage(code)));
    return true;
}

} // namespace updater
