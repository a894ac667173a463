#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace updater {

// Copies a folder with everything below it into another folder, keeping its name: copying
// /media/new/bin into /opt/erp gives /opt/erp/bin. Files already there are replaced without
// asking, read-only ones too; files there that the source lacks stay.
//
// The installation is never changed piece by piece: the new tree is built in a staging folder
// beside it (".<name>.update-XXXXXX", the files the source does not replace linked or copied
// from the installation), and only when all of it was written is the staging folder swapped
// in for the installation in one rename. A copy that fails or is cancelled removes the staging
// folder and leaves the installation exactly as it was. A program that is running (the updater
// itself) is replaced too. Permissions and modification times of the new files come along;
// symbolic links are copied as links, never followed.
//
// The copy stops at the first failure; error() then names the file or folder (under its final
// name) and the reason. Copying a folder onto itself or into a folder below it is refused
// before anything is written. Paths have no length limit.
class FolderCopy {
public:
    // Called before each file and after each piece of a file with the bytes done so far and the
    // bytes of all files of the source, and once more with done == total just before the switch
    // (whose answer is not consulted); answering false cancels the copy.
    using Progress = std::function<bool(qint64 done, qint64 total, const QString& file)>;

    FolderCopy(const QString& source, const QString& targetFolder);

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // the size of the pieces files are copied in (tests make it small)
    void setChunkSize(qint64 bytes) { m_chunk = bytes > 0 ? bytes : m_chunk; }

    // true when everything was copied.
    bool run();

    QString source() const { return m_source; }
    // targetFolder/<name of the source folder>
    QString destination() const { return m_destination; }
    bool cancelled() const { return m_cancelled; }
    // Empty after a success or a cancel.
    QString error() const { return m_error; }

private:
    struct Entry;
    bool check();
    bool collect(const QString& folder, const QString& relative, QList<Entry>& entries, qint64* bytes);
    bool mirrorInstallation(const QString& live, const QString& staging);
    bool copyEntry(const Entry& entry, const QString& staging);
    bool copyFile(const Entry& entry, const QString& to);
    bool copyLink(const QString& from, const QString& to);
    bool makeFolder(const QString& path, int finalPermissions);
    bool switchOver(const QString& live, const QString& staging, bool liveExists);
    bool report(const QString& file);
    bool fail(const QString& message);
    // the path a staged entry will have once the copy is in place, for messages
    QString finalName(const QString& relative) const;

    QString m_source;
    QString m_target;
    QString m_destination;
    Progress m_progress;
    qint64 m_chunk = 256 * 1024;
    qint64 m_done = 0;
    qint64 m_total = 0;
    bool m_cancelled = false;
    QString m_error;
    QList<QPair<QString, int>> m_folders; // staged folders and their final permissions
};

} // namespace updater
