#pragma once

#include <QString>
#include <QTemporaryDir>

namespace support {

// A registry folder (ERP_CONFIG_DIR) and a program folder (core::exeDir()) of the test's own,
// with the installation's sub-folders; the previous settings come back in the destructor.
class TempDirs {
public:
    TempDirs();
    ~TempDirs();
    TempDirs(const TempDirs&) = delete;
    TempDirs& operator=(const TempDirs&) = delete;

    QString config() const { return m_config.path(); }
    QString exe() const { return m_exe.path(); }

private:
    QTemporaryDir m_config;
    QTemporaryDir m_exe;
    QByteArray m_oldConfig;
    bool m_hadConfig = false;
};

} // namespace support
