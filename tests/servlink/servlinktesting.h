#pragma once

#include <QString>
#include <QTemporaryDir>

#include <string>

namespace servlinktest {

// Where the test server is, as typed into the server box: host[,port] or a socket folder.
QString serverName();

// A database name of the test's own (erp_sl_<pid>_<tag>), dropped when the object goes.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const char* tag);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const QString& name() const { return m_name; }
    bool exists() const;
    // runs a query in that database; first column of the first row
    std::string scalar(const std::string& sql) const;

private:
    QString m_name;
};

// Script files of a test.
class Scripts {
public:
    QString write(const char* name, const QByteArray& text);
    QString path(const char* name) const;

private:
    QTemporaryDir m_dir;
};

} // namespace servlinktest
