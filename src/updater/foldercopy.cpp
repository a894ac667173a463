/*
 * Installs a source folder into a target folder by building the complete result in a staging
 * folder beside the installation and then switching the two. run() checks the paths, lists the
 * source, mirrors the present installation into staging, lays the source entries over it and calls
 * switchOver. Files that exist only in the old installation are therefore kept. Until the switch
 * the installation's names are left as they are, so an error or a cancel only has to remove
 * staging. The helpers return false to stop the run: fail() leaves a message in m_error, while a
 * cancel sets m_cancelled without one.
 */
#include "foldercopy.h"
#include "updatertexts.h"

#include "updaterlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace updater {

namespace fs = std::filesystem;

namespace {

// Uses Qt's file name encoding, so that std::filesystem and QFile address the same name on disk.
fs::path nativePath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString systemMessage(const std::error_code& code)
{
    return QString::fromLocal8Bit(code.message());
}

QString errnoMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The folder's canonical path, or that of the nearest existing parent with the rest appended.
QString resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString parent = info.absolutePath();
    // At the root the parent equals the path itself, which ends the recursion. As an example, with
    // /x/link pointing to /y and nothing below it, /x/link/new/app resolves to /y/new/app.
    if (parent == info.absoluteFilePath())
        return parent;
    return QDir(resolvedPath(parent)).filePath(info.fileName());
}

// Gives the owner full rights on every folder below (and including) dir, so that nothing in a
// read-only folder stands in the way of removing the tree.
void makeRemovable(const fs::path& dir)
{
    std::error_code code;
    // The rights are added before the listing, because a folder without read and execute rights
    // could not be listed.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, code);
    for (fs::directory_iterator it(dir, code), end; !code && it != end; it.increment(code)) {
        std::error_code kind;
        // Links to folders are not followed, otherwise rights would be changed outside the tree.
        if (it->is_directory(kind) && !it->is_symlink(kind))
            makeRemovable(it->path());
    }
}

bool removeTree(const QString& path)
{
    const fs::path root = nativePath(path);
    std::error_code code;
    // Looks at the name itself without following a link, so a dangling link still counts as
    // present. A path that does not exist counts as removed.
    if (!fs::exists(fs::symlink_status(root, code)))
        return true;
    makeRemovable(root);
    fs::remove_all(root, code);
    if (code)
        qCWarning(lcUpdater) << "could not remove" << path << systemMessage(code);
    return !code;
}

// A failure is only logged and the copied file stays, with the time at which it was written.
void keepModificationTime(const QString& from, const QString& to)
{
    std::error_code code;
    const auto stamp = fs::last_write_time(nativePath(from), code);
    if (!code)
        fs::last_write_time(nativePath(to), stamp, code);
    if (code)
        qCInfo(lcUpdater) << "modification time not kept:" << to << systemMessage(code);
}

const QFile::Permissions ownerAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

} // namespace

// One item of the source listing. The relative path uses '/' and starts below the source folder;
// size is filled in for files only and stays 0 for folders and links.
struct FolderCopy::Entry {
    enum Kind { Folder, File, Link };
    Kind kind;
    QString relative;
    QString sourcePath;
    qint64 size = 0;
};

// Creates one folder in staging and records the permissions it is to have in the end. An existing
// folder makes mkdir fail, so callers look for one first where that can happen.
bool FolderCopy::makeFolder(const QString& path, int finalPermissions)
{
    if (!QDir().mkdir(path))
        return false;
    // The owner's rights are added for now, so that a folder that ends up read-only can still be
    // filled.
    QFile::setPermissions(path, QFile::Permissions(finalPermissions) | ownerAll);
    m_folders.append({path, finalPermissions});
    return true;
}

FolderCopy::FolderCopy(const QString& source, const QString& targetFolder)
    : m_source(source)
    , m_target(targetFolder)
{
    // Cleaning drops a trailing slash, which would otherwise leave an empty file name: "/a/app/"
    // becomes "/a/app", and with the target "/b" the destination is "/b/app".
    const QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(source));
    const QString name = QFileInfo(cleaned).fileName();
    m_destination = QDir(QDir::cleanPath(QDir::fromNativeSeparators(targetFolder))).filePath(name);
}

// Always returns false, so a caller can record the message and leave in one statement.
bool FolderCopy::fail(const QString& message)
{
    m_error = message;
    qCWarning(lcUpdater) << "copy stopped:" << message;
    return false;
}

// The progress callback steers the run: a false from it cancels the copy. Without a callback the
// copy cannot be cancelled here.
bool FolderCopy::report(const QString& file)
{
    if (m_progress && !m_progress(m_done, m_total, file)) {
        m_cancelled = true;
        qCInfo(lcUpdater) << "copy cancelled after" << m_done << "of" << m_total << "bytes";
        return false;
    }
    return true;
}

// Messages show the path the user knows, not the one in the staging folder.
QString FolderCopy::finalName(const QString& relative) const
{
    return relative.isEmpty() ? m_destination : QDir(m_destination).filePath(relative);
}

bool FolderCopy::check()
{
    const QFileInfo source(m_source);
    if (m_source.trimmed().isEmpty() || !source.isDir())
        return fail(updater::text(QStringLiteral("找不到源資料夾 \"%1\"")).arg(m_source));
    if (m_target.trimmed().isEmpty() || !QFileInfo(m_target).isDir())
        return fail(updater::text(QStringLiteral("找不到目標資料夾 \"%1\"")).arg(m_target));

    // Both sides are resolved first, so a link cannot hide that they are the same place. The
    // closing slash on each keeps mere name prefixes apart: /a/app2/ does not start with /a/app/,
    // but /a/app/ and /a/app/sub/ do.
    QString from = source.canonicalFilePath();
    const QString to = resolvedPath(m_destination);
    if (!from.endsWith(QLatin1Char('/')))
        from += QLatin1Char('/');
    if ((to + QLatin1Char('/')).startsWith(from))
        return fail(updater::text(QStringLiteral("無法複製 \"%1\": 目標資料夾 \"%2\" 就是源資料夾或位於其中"))
                        .arg(m_source, m_destination));
    return true;
}

// Lists depth first, with each folder entered before its contents, so that copyEntry finds the
// parent folder already made. Adds the file sizes to bytes, which gives run() the total for the
// progress.
bool FolderCopy::collect(const QString& folder, const QString& relative, QList<Entry>& entries, qint64* bytes)
{
    QDir dir(folder);
    if (!dir.isReadable())
        return fail(updater::text(QStringLiteral("無法讀取 \"%1\"")).arg(folder));
    const QFileInfoList children = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& child : children) {
        const QString rel = relative.isEmpty() ? child.fileName() : relative + QLatin1Char('/') + child.fileName();
        // Tested first, because isDir() and isFile() follow links; a link to a folder would
        // otherwise be walked into and copied as a folder.
        if (child.isSymLink()) {
            entries.append({Entry::Link, rel, child.filePath()});
        } else if (child.isDir()) {
            entries.append({Entry::Folder, rel, child.filePath()});
            if (!collect(child.filePath(), rel, entries, bytes))
                return false;
        } else if (child.isFile()) {
            entries.append({Entry::File, rel, child.filePath(), child.size()});
            *bytes += child.size();
        } else {
            qCInfo(lcUpdater) << "not a file, left out:" << child.filePath();
        }
    }
    return true;
}

bool FolderCopy::run()
{
    // Everything left from an earlier run is reset, so the same object can run again.
    m_cancelled = false;
    m_error.clear();
    m_done = 0;
    m_total = 0;
    if (!check())
        return false;

    QList<Entry> entries;
    if (!collect(m_source, QString(), entries, &m_total))
        return false;

    // the folder that is replaced: the installation itself, also when its name is a link to it
    const QFileInfo destination(m_destination);
    QString live = m_destination;
    if (destination.isSymLink()) {
        // exists() follows the link, so a link that leads nowhere is refused just like one to a
        // file.
        if (!destination.exists() || !destination.isDir())
            return fail(updater::text(QStringLiteral("無法建立資料夾 \"%1\": 已有同名的文件")).arg(m_destination));
        // Replacing the folder behind the link leaves the link itself alone. If /opt/app points to
        // /data/app, staging is made in /data.
        live = destination.canonicalFilePath();
    } else if (destination.exists() && !destination.isDir()) {
        return fail(updater::text(QStringLiteral("無法建立資料夾 \"%1\": 已有同名的文件")).arg(m_destination));
    }
    const bool liveExists = QFileInfo(live).isDir();
    const QFileInfo liveInfo(live);

    // Made in the same parent folder as the installation, because a rename works only within one
    // file system. The template lets QTemporaryDir choose an unused name.
    QTemporaryDir stagingDir(QDir(liveInfo.absolutePath()).filePath(
        QLatin1Char('.') + liveInfo.fileName() + QStringLiteral(".update-XXXXXX")));
    // The switch gives the staging name to another folder or away altogether, so removal is done
    // explicitly through removeTree and not by the destructor.
    stagingDir.setAutoRemove(false);
    if (!stagingDir.isValid())
        // a staging folder that could not be made has no path: name the folder it was to go in
        return fail(updater::text(QStringLiteral("無法建立資料夾 \"%1\": %2")).arg(liveInfo.absolutePath(), stagingDir.errorString()));
    const QString staging = stagingDir.path();

    // folders get their final permissions only at the end, so read-only ones can be filled first
    m_folders.clear();
    // The staging folder itself takes the rights of the present installation, or of the source for
    // a first one. Being first in the list, it is restored last.
    m_folders.append({staging, int(QFileInfo(liveExists ? live : m_source).permissions())});
    // The order matters: the old files go in first, so that the new ones then replace them.
    bool ok = !liveExists || mirrorInstallation(live, staging);
    for (int i = 0; ok && i < entries.size(); ++i)
        ok = copyEntry(entries.at(i), staging);

    if (ok) {
        // Runs backwards so that subfolders are done before their parents; a parent that lost its
        // execute right first would bar the way to them.
        for (auto it = m_folders.crbegin(); it != m_folders.crend(); ++it)
            QFile::setPermissions(it->first, QFile::Permissions(it->second));
        // Reports the full total even if nothing had to be copied. The answer is ignored, so a
        // cancel can no longer take effect from here on.
        if (m_progress)
            m_progress(m_total, m_total, QString());
        ok = switchOver(live, staging, liveExists);
    }
    if (!ok) {
        // Reached after a failed copy, a cancel and a failed switch alike.
        removeTree(staging);
        return false;
    }
    return true;
}

// Rebuilds the folder tree with real folders and gives the files second names through hard links.
// Where linking fails, for instance on a file system without hard links, the file is copied.
bool FolderCopy::mirrorInstallation(const QString& live, const QString& staging)
{
    QDir dir(live);
    if (!dir.isReadable())
        return fail(updater::text(QStringLiteral("無法讀取 \"%1\"")).arg(live));
    const QFileInfoList children = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& child : children) {
        // Allows a cancel between entries. The name is empty and m_done does not move, since only
        // bytes from the source are counted.
        if (!report(QString()))
            return false;
        const QString to = QDir(staging).filePath(child.fileName());
        if (child.isSymLink()) {
            if (!copyLink(child.filePath(), to))
                return false;
        } else if (child.isDir()) {
            if (!makeFolder(to, int(child.permissions())))
                return fail(updater::text(QStringLiteral("無法建立資料夾 \"%1\"")).arg(to));
            if (!mirrorInstallation(child.filePath(), to))
                return false;
        } else if (child.isFile()) {
            // a second name for the file costs nothing; the new files replace names, never contents
            const QByteArray from = QFile::encodeName(child.filePath());
            const QByteArray name = QFile::encodeName(to);
            if (::link(from.constData(), name.constData()) == 0)
                continue;
            if (!QFile::copy(child.filePath(), to))
                return fail(updater::text(QStringLiteral("無法讀取文件 \"%1\"")).arg(child.filePath()));
            // Needed only for a real copy; a hard link shares permissions and time with the
            // original.
            QFile::setPermissions(to, child.permissions());
            keepModificationTime(child.filePath(), to);
        }
    }
    return true;
}

// Puts one source entry over what the mirror has left in staging. A file or link may replace a
// file or link, but a folder is not exchanged for either, nor the reverse.
bool FolderCopy::copyEntry(const Entry& entry, const QString& staging)
{
    const QString to = QDir(staging).filePath(entry.relative);
    switch (entry.kind) {
    case Entry::Folder: {
        const QFileInfo info(to);
        // A folder that the installation already has is reused and keeps its installed
        // permissions, not those of the source.
        if (info.isDir() && !info.isSymLink())
            return true;
        // isSymLink() is asked as well, because exists() is false for a link whose target is
        // missing.
        if (info.exists() || info.isSymLink())
            return fail(updater::text(QStringLiteral("無法建立資料夾 \"%1\": 已有同名的文件")).arg(finalName(entry.relative)));
        if (!makeFolder(to, int(QFileInfo(entry.sourcePath).permissions())))
            return fail(updater::text(QStringLiteral("無法建立資料夾 \"%1\"")).arg(finalName(entry.relative)));
        return true;
    }
    case Entry::File:
        if (!report(entry.relative))
            return false;
        return copyFile(entry, to);
    case Entry::Link:
        if (!report(entry.relative))
            return false;
        {
            const QFileInfo target(to);
            if (target.isDir() && !target.isSymLink())
                return fail(updater::text(QStringLiteral("無法複製文件 \"%1\": 已有同名的資料夾")).arg(finalName(entry.relative)));
        }
        return copyLink(entry.sourcePath, to);
    }
    return true;
}

// The file in staging may be a hard link to the installed one, so writing into it would change the
// live installation. The data therefore goes into a separate part file, and the rename replaces
// just the name.
bool FolderCopy::copyFile(const Entry& entry, const QString& to)
{
    const QString shown = finalName(entry.relative);
    const QFileInfo target(to);
    if (target.isDir() && !target.isSymLink())
        return fail(updater::text(QStringLiteral("無法複製文件 \"%1\": 已有同名的資料夾")).arg(shown));

    QFile in(entry.sourcePath);
    if (!in.open(QIODevice::ReadOnly))
        return fail(updater::text(QStringLiteral("無法讀取文件 \"%1\": %2")).arg(entry.sourcePath, in.errorString()));
    // written under a name of its own first, then renamed over whatever the staging folder has
    const QString part = QDir(target.absolutePath()).filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".part"));
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(updater::text(QStringLiteral("無法複製文件 \"%1\": %2")).arg(shown, out.errorString()));
    // Removes the part file and records the message. The cancel branch below does its own cleaning
    // up, because a cancel must not leave an error text.
    const auto abandon = [&](const QString& message) {
        out.close();
        QFile::remove(part);
        return fail(message);
    };
    // Kept so that the count can be corrected after the loop. A file listed with 1000 bytes that
    // yields only 600 still moves m_done by 1000, which keeps the sum in step with m_total.
    const qint64 start = m_done;
    while (!in.atEnd()) {
        const QByteArray data = in.read(m_chunk);
        if (data.isEmpty() && in.error() != QFileDevice::NoError)
            return abandon(updater::text(QStringLiteral("無法讀取文件 \"%1\": %2")).arg(entry.sourcePath, in.errorString()));
        // Empty data without an error means the end of the file.
        if (data.isEmpty())
            break;
        if (out.write(data) != data.size())
            return abandon(updater::text(QStringLiteral("無法複製文件 \"%1\": %2")).arg(shown, out.errorString()));
        m_done += data.size();
        if (!report(entry.relative)) {
            out.close();
            QFile::remove(part);
            return false;
        }
    }
    // QFile buffers its writes, so a full disk may show only here; checked before the part file
    // can replace anything.
    if (!out.flush())
        return abandon(updater::text(QStringLiteral("無法複製文件 \"%1\": %2")).arg(shown, out.errorString()));
    out.close();
    // a file that grew or shrank while it was read still counts as its listed size
    m_done = start + entry.size;

    // Permissions and time are set after the last write, as writing would change the time again.
    QFile::setPermissions(part, in.permissions());
    keepModificationTime(entry.sourcePath, part);
    std::error_code code;
    // std::filesystem::rename replaces an existing file, which QFile::rename refuses to do.
    fs::rename(nativePath(part), nativePath(to), code);
    if (code) {
        QFile::remove(part);
        return fail(updater::text(QStringLiteral("無法複製文件 \"%1\": %2")).arg(shown, systemMessage(code)));
    }
    return true;
}

// Copies the link's stored text unchanged and not what it points to, so a relative link resolves
// from its new place.
bool FolderCopy::copyLink(const QString& from, const QString& to)
{
    std::error_code code;
    const fs::path link = fs::read_symlink(nativePath(from), code);
    if (code)
        return fail(updater::text(QStringLiteral("無法讀取 \"%1\": %2")).arg(from, systemMessage(code)));
    const QFileInfo target(to);
    // An existing name must go first, since create_symlink does not overwrite. The second test
    // finds links whose target is missing.
    if (target.exists() || target.isSymLink()) {
        if (!QFile::remove(to))
            return fail(updater::text(QStringLiteral("無法複製文件 \"%1\": 無法移除原有的文件")).arg(to));
    }
    fs::create_symlink(link, nativePath(to), code);
    if (code)
        return fail(updater::text(QStringLiteral("無法複製文件 \"%1\": %2")).arg(to, systemMessage(code)));
    return true;
}

// Puts the finished staging folder under the live name. A plain rename is enough for a first
// installation; otherwise the two folders are exchanged, or moved in two steps where the exchange
// is not supported.
bool FolderCopy::switchOver(const QString& live, const QString& staging, bool liveExists)
{
    const QByteArray from = QFile::encodeName(staging);
    const QByteArray to = QFile::encodeName(live);
    if (!liveExists) {
        if (::rename(from.constData(), to.constData()) != 0)
            return fail(updater::text(QStringLiteral("無法建立資料夾 \"%1\": %2")).arg(m_destination, errnoMessage(errno)));
        return true;
    }

    // one step: the staging folder becomes the installation, the old one takes the staging name
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        // After the exchange the staging name holds the old installation. If it cannot be removed,
        // that is logged and the update still counts as done.
        removeTree(staging);
        return true;
    }
    // Saved at once, because later calls may overwrite errno. The three codes tested next stand
    // for an exchange that is not available; any other one is a real failure.
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return fail(updater::text(QStringLiteral("無法替換資料夾 \"%1\": %2")).arg(m_destination, errnoMessage(error)));

    // a file system without the exchange: move the old one aside, then the new one in
    const QByteArray aside = QFile::encodeName(staging + QStringLiteral("-old"));
    // From here until the second rename the live name does not exist.
    if (::rename(to.constData(), aside.constData()) != 0)
        return fail(updater::text(QStringLiteral("無法替換資料夾 \"%1\": %2")).arg(m_destination, errnoMessage(errno)));
    if (::rename(from.constData(), to.constData()) != 0) {
        // Keeps the reason of the failed move, since the rename that puts the old installation
        // back may set errno again.
        const int moveError = errno;
        ::rename(aside.constData(), to.constData());
        return fail(updater::text(QStringLiteral("無法替換資料夾 \"%1\": %2")).arg(m_destination, errnoMessage(moveError)));
    }
    removeTree(QFile::decodeName(aside));
    return true;
}

} // namespace updater
