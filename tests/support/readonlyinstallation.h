#pragma once

#include "tempdirs.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace support {

// The test's program folder (with its sub-folders) made read-only to the user running the
// program, as a packaged installation is, and a user's data folder (ERP_DATA_DIR) of the test's
// own. The superuser writes into read-only folders, so a run as root acts as another user
// (nobody) while the object lives: it can only use what is open already (the connections) and
// what the test's folders let everyone read or write. Everything comes back in the destructor.
class ReadOnlyInstallation {
public:
    explicit ReadOnlyInstallation(const TempDirs& dirs);
    ~ReadOnlyInstallation();
    ReadOnlyInstallation(const ReadOnlyInstallation&) = delete;
    ReadOnlyInstallation& operator=(const ReadOnlyInstallation&) = delete;

    // the user's data folder
    QString data() const { return m_data.path(); }
    // Runs what needs the test's own user (a new connection to the test server, a look at the
    // rows) as that user.
    void asOwner(const std::function<void()>& what) const;

private:
    const TempDirs& m_dirs;
    QTemporaryDir m_data;
    QByteArray m_oldData;
    bool m_hadData = false;
    bool m_asOther = false;
};

} // namespace support
