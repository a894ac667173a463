#pragma once

#include <QString>
#include <QTemporaryDir>

#include <string>

namespace servlinktest {

// Where the test server is, as typed into the server box: host[,port] or a socket folder.
QString serverName();

inline constexpr struct Exact {} exact{};

// A database name of the test's own (erp_sl_<pid>_<tag>, or a name given exactly), dropped
// when the object goes.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const char* tag);
    ScratchDatabase(Exact, const QString& name);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const QString& name() const { return m_name; }
    bool exists() const;
    // runs a query in that database; first column of the first row
    std::string scalar(const std::string& sql) const;

private:
    void drop() const;

    QString m_name;
};

// The smallest repository that servlink takes for the system's: its menus, forms, SQL texts and
// captions beside SysInf and zquser; repository() adds these two (a version, users without one).
QByteArray repositoryWithoutUsers();
QByteArray repository();

// The database dumped by pg_dump in the given format ("-Fc", "-Ft", "-Fp").
QByteArray dump(const QString& database, const char* format);

// Script files of a test.
class Scripts {
public:
    QString write(const char* name, const QByteArray& text);
    QString path(const char* name) const;

private:
    QTemporaryDir m_dir;
};

} // namespace servlinktest
