#pragma once

#include <QString>

#include <stdexcept>

namespace core {

// Base of the errors raised by the platform core. The message is a whole sentence for the user.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    QString message() const;
};

// A registry, ini or key file whose content cannot be read; the file is left as it is.
class DamagedFileError : public Error {
public:
    DamagedFileError(const QString& file, const QString& detail);
    const QString& file() const { return m_file; }

private:
    QString m_file;
};

// A protected value that does not open with this machine's key, or a key that cannot be made.
class ProtectionError : public Error {
public:
    using Error::Error;
};

} // namespace core
