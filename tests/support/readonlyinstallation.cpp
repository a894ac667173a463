/*
 * Changes folder permissions, ERP_DATA_DIR and, for root, the effective user, and undoes this in
 * the destructor. The order matters: permissions are set before root is given up, and root is
 * taken back before they are restored, since the other user may not change them. The TempDirs
 * object is held by reference and has to outlive this one.
 */
#include "readonlyinstallation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdlib>

#include <unistd.h>

namespace support {

namespace {

constexpr QFile::Permissions kReadOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                         | QFile::ReadOther | QFile::ExeOther;
constexpr QFile::Permissions kEveryone = QFile::Permissions(0x7777);

// the folder and everything in it
void setPermissions(const QString& folder, QFile::Permissions folders, QFile::Permissions files)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile::setPermissions(path, it.fileInfo().isDir() ? folders : files);
    }
    QFile::setPermissions(folder, folders);
}

} // namespace

ReadOnlyInstallation::ReadOnlyInstallation(const TempDirs& dirs)
    : m_dirs(dirs)
{
    const char* old = std::getenv("ERP_DATA_DIR");
    m_hadData = old != nullptr;
    if (old)
        m_oldData = old;
    ::setenv("ERP_DATA_DIR", QFile::encodeName(m_data.path()).constData(), 1);
    setPermissions(m_data.path(), kEveryone, kEveryone);
    // the registry stays the user's to read and write
    setPermissions(m_dirs.config(), kEveryone, kEveryone);
    setPermissions(m_dirs.exe(), kReadOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // Only the effective id changes; the real one stays root, which is what lets asOwner and the
    // destructor switch back.
    if (::geteuid() == 0)
        m_asOther = ::seteuid(65534) == 0;
}

void ReadOnlyInstallation::asOwner(const std::function<void()>& what) const
{
    // Going on as the wrong user would make the test's results meaningless, so the process ends.
    if (m_asOther && ::seteuid(0) != 0)
        std::abort();
    // A destructor does the switch back, so it also happens when what() throws.
    struct Back {
        bool asOther;
        ~Back()
        {
            if (asOther && ::seteuid(65534) != 0)
                std::abort();
        }
    } back{m_asOther};
    what();
}

ReadOnlyInstallation::~ReadOnlyInstallation()
{
    if (m_asOther && ::seteuid(0) != 0)
        std::abort();
    setPermissions(m_dirs.exe(), QFile::Permissions(0x7700), QFile::ReadOwner | QFile::WriteOwner);
    setPermissions(m_dirs.config(), QFile::Permissions(0x7700), QFile::ReadOwner | QFile::WriteOwner);
    if (m_hadData)
        ::setenv("ERP_DATA_DIR", m_oldData.constData(), 1);
    else
        ::unsetenv("ERP_DATA_DIR");
}

} // namespace support
