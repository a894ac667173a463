#pragma once

#include <QString>

#include <functional>

namespace updater {

// Copies a folder with everything below it into another folder, keeping its name: copying
// /media/new/bin into /opt/erp gives /opt/erp/bin. Files already there are replaced without
// asking; files there that the source lacks stay.
//
// Each file is written beside its final name first and then renamed over it, so a program that
// is running (the updater itself) is replaced too, and a copy that fails never leaves a
// half-written file under the real name. Permissions and modification times come along;
// symbolic links are copied as links, never followed.
//
// The copy stops at the first failure; error() then names the file or folder and the reason.
// Copying a folder onto itself or into a folder below it is refused before anything is written.
// Paths have no length limit.
class FolderCopy {
public:
    // Called before each file with the files done so far, their total and the file's path
    // relative to the source, and once more at the end with done == total; answering false
    // cancels the copy.
    using Progress = std::function<bool(int done, int total, const QString& file)>;

    FolderCopy(const QString& source, const QString& targetFolder);

    void setProgress(Progress progress) { m_progress = std::move(progress); }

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
    bool collect(const QString& folder, const QString& relative, QList<Entry>& entries);
    bool copyEntry(const Entry& entry);
    bool copyFile(const QString& from, const QString& to);
    bool copyLink(const QString& from, const QString& to);
    bool fail(const QString& message);

    QString m_source;
    QString m_target;
    QString m_destination;
    Progress m_progress;
    bool m_cancelled = false;
    QString m_error;
};

} // namespace updater
