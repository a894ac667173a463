#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// Every failure of the data-access layer is a db::Error carrying the server's (or the layer's)
// message, the SQLSTATE when the server gave one, and the statement that failed. The sub-types
// tell a caller whether anything can help:
//   LostConnectionError  the connection broke; the next use reconnects once, nothing is re-sent
//   ConflictError        the row was changed or deleted by another user, or a serialisation
//                        failure / deadlock: re-read and try again
//   ConstraintError      an integrity constraint refused the change (SQLSTATE class 23)
//   ConversionError      a value cannot be converted to a field's or parameter's type
//   NoRowSetError        open() of a statement that returns no row set
//   FilterError          a malformed client-side filter or sort text; position() tells where
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const QString& sqlState = {},
                   const QString& statement = {});

    QString message() const { return m_message; }
    QString sqlState() const { return m_sqlState; }
    QString statement() const { return m_statement; }

private:
    QString m_message;
    QString m_sqlState;
    QString m_statement;
};

class LostConnectionError : public Error {
public:
    using Error::Error;
};

class ConflictError : public Error {
public:
    using Error::Error;
};

class ConstraintError : public Error {
public:
    using Error::Error;
};

class ConversionError : public Error {
public:
    using Error::Error;
};

class NoRowSetError : public Error {
public:
    using Error::Error;
};

class FilterError : public Error {
public:
    FilterError(const QString& message, int position, const QString& expression);
    // 0-based character position in the expression where parsing failed
    int position() const { return m_position; }

private:
    int m_position;
};

// The SQLSTATE of a LostConnectionError raised when the connection broke during a commit: the
// server may have committed or not; only reading the rows again tells.
inline const QString kResolutionUnknown = QStringLiteral("08007");

// The text of a ConflictError raised by updateBatch when a statement touched no row.
QString rowChangedMessage();

} // namespace db
