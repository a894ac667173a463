#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace db {

// An ADO-style connection string: "Key=value;Key=value". Keys compare without regard to case
// and surrounding blanks; a value holding ";", a quote or leading/trailing blanks is written in
// double (or single) quotes with the quote doubled inside. When a key appears twice the last
// one counts.
//
// Keys understood: Provider (PostgreSQL; SQLOLEDB and other SQL Server tokens are accepted as
// the same), Data Source / Server / Address (host[,port], or a socket folder starting with "/";
// "(local)", "." and "localhost" without a port mean the local socket; several servers separated
// by commas, each host, host:port, [IPv6]:port or host,port, which libpq tries in turn: the
// session goes to the first that takes writes, target_session_attrs=read-write), Initial Catalog /
// Database, User ID / UID, Password / PWD, Integrated Security (SSPI/true/yes: the
// operating-system identity, PostgreSQL peer authentication; user and password are then not
// sent), Connect Timeout / Connection Timeout (seconds), Application Name, SSL Mode (libpq's
// sslmode: disable, prefer, require, verify-ca, verify-full; not sent when empty), Target Session
// Attrs (libpq's target_session_attrs, instead of read-write). Others (Persist Security Info, ...)
// are kept but not sent.
class ConnectionString {
public:
    ConnectionString() = default;
    // throws db::Error on an unterminated quote or a part without "="
    static ConnectionString parse(const QString& text);

    QString value(const QString& key) const; // empty when missing
    bool contains(const QString& key) const;
    void setValue(const QString& key, const QString& value);
    void remove(const QString& key);
    const QList<QPair<QString, QString>>& items() const { return m_items; }

    // the text again, with values quoted where needed
    QString toString() const;
    static QString quoteValue(const QString& value);
    // the value always in double quotes (quotes doubled inside), for texts typed by a user
    static QString quoted(const QString& value);

    // The libpq keyword/value pairs for PQconnectdbParams (never a libpq conninfo text, so no
    // value can add or change a parameter).
    QList<QPair<QByteArray, QByteArray>> libpqParameters() const;

    // The servers of a Data Source value, in order; port empty for the default.
    struct Endpoint {
        QString host;
        QString port;
    };
    static QList<Endpoint> endpoints(const QString& dataSource);

private:
    QList<QPair<QString, QString>> m_items;
};

} // namespace db
