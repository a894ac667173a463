/*
 * Points ERP_CONFIG_DIR and the program folder at temporary folders while the object lives.
 */
#include "tempdirs.h"

#include "paths.h"

#include <QDir>

#include <cstdlib>

namespace support {

TempDirs::TempDirs()
{
    const char* old = std::getenv("ERP_CONFIG_DIR");
    // Keeps a variable that was set but empty apart from one that was not set, so the destructor
    // knows whether to restore or unset it.
    m_hadConfig = old != nullptr;
    if (old)
        m_oldConfig = old;
    ::setenv("ERP_CONFIG_DIR", QFile::encodeName(m_config.path()).constData(), 1);
    core::setExeDir(m_exe.path());
    for (const char* dir : {"sysfile", "pic", "SysForm", "Excel", "Reports"})
        QDir(m_exe.path()).mkdir(QString::fromLatin1(dir));
}

TempDirs::~TempDirs()
{
    core::setExeDir(QString());
    if (m_hadConfig)
        ::setenv("ERP_CONFIG_DIR", m_oldConfig.constData(), 1);
    else
        ::unsetenv("ERP_CONFIG_DIR");
}

} // namespace support
