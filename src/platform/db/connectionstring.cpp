/*
 * Turns ADO-style connection text into an ordered list of key/value items and translates that list
 * into keyword/value pairs for libpq. Parsing feeds each pair through setValue(), so a repeated
 * key replaces the value in the item already there, and toString() writes the items back with the
 * quoting that parsing undoes. The translation first collects the items under their synonyms, then
 * splits the server text with endpoints(), and emits only the keywords that have something to say.
 * Nothing here connects; malformed text raises Error while parsing, whereas unknown keys are
 * simply left out of the translation.
 */
#include "connectionstring.h"

#include "error.h"

#include <algorithm>

namespace db {

namespace {

// Compares without regard to case but not to blanks, so it relies on keys having been through
// normalisedKey().
bool keyIs(const QString& key, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (key.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString normalisedKey(const QString& key)
{
    // Trims the ends and reduces inner runs of blanks to one, so "Data   Source" is found as "Data
    // Source".
    return key.simplified();
}

bool allDigits(const QString& text)
{
    // Empty text is not a number, which keeps "host:" from being split into a host and an empty
    // port.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

// Splits at commas and decides for each piece whether it is a server or the port of the one
// before. "db1,5433,db2:5434" gives db1 with 5433 and db2 with 5434. Empty pieces are skipped, so
// a doubled or trailing comma adds no server.
QList<ConnectionString::Endpoint> ConnectionString::endpoints(const QString& dataSource)
{
    QList<Endpoint> out;
    for (const QString& piece : dataSource.split(QLatin1Char(','))) {
        const QString part = piece.trimmed();
        if (part.isEmpty())
            continue;
        // "host,port": a number is the port of the server before it
        if (allDigits(part) && !out.isEmpty() && out.last().port.isEmpty()) {
            out.last().port = part;
            continue;
        }
        Endpoint e;
        e.host = part;
        if (part.startsWith(QLatin1Char('['))) {
            // [address]:port for an IPv6 address
            const int close = part.indexOf(QLatin1Char(']'));
            // "[::1]:5433" has its bracket at 4, giving the host "::1" and the rest ":5433".
            // Without a closing bracket the whole piece stays the host.
            if (close > 0) {
                e.host = part.mid(1, close - 1);
                const QString rest = part.mid(close + 1);
                if (rest.startsWith(QLatin1Char(':')) && allDigits(rest.mid(1)))
                    e.port = rest.mid(1);
            }
        } else if (part.count(QLatin1Char(':')) == 1) {
            // host:port (an address with more colons is IPv6 without a port)
            const int colon = part.indexOf(QLatin1Char(':'));
            // A colon at the start, or one not followed by digits only, is no port separator; the
            // piece then stays whole as the host.
            if (colon > 0 && allDigits(part.mid(colon + 1))) {
                e.host = part.left(colon).trimmed();
                e.port = part.mid(colon + 1);
            }
        }
        out.append(e);
    }
    return out;
}

namespace {

} // namespace

// Walks the text once with the index i, one "key=value" part per turn, and throws at the first
// malformed part, so the caller never gets a half-filled object.
ConnectionString ConnectionString::parse(const QString& text)
{
    ConnectionString out;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        // key up to "="; "==" is an "=" inside a key
        QString key;
        while (i < n && text.at(i) != QLatin1Char(';')) {
            if (text.at(i) == QLatin1Char('=')) {
                // "a==b=c" gives the key "a=b" and the value "c". It follows that "Key==value" is
                // all key and ends in the error for a missing value.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('=')) {
                    key += QLatin1Char('=');
                    i += 2;
                    continue;
                }
                break;
            }
            key += text.at(i++);
        }
        key = normalisedKey(key);
        // The part ended before any "=". An empty one is skipped, which allows a trailing ";" and
        // ";;"; one with text is an error.
        if (i >= n || text.at(i) == QLatin1Char(';')) {
            if (!key.isEmpty())
                throw Error(QStringLiteral("Invalid connection string: '%1' has no value").arg(key));
            ++i;
            continue;
        }
        ++i; // "="
        // Blanks are skipped before looking for a quote, so that Key= "x" is still read as a
        // quoted value.
        while (i < n && text.at(i).isSpace())
            ++i;
        QString value;
        if (i < n && (text.at(i) == QLatin1Char('"') || text.at(i) == QLatin1Char('\''))) {
            const QChar quote = text.at(i++);
            bool closed = false;
            while (i < n) {
                if (text.at(i) == quote) {
                    // Only the quote character that opened the value is doubled or closes it; the
                    // other kind is ordinary text inside.
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            if (!closed)
                throw Error(QStringLiteral("Invalid connection string: unterminated quote in the value of '%1'")
                                .arg(key));
            while (i < n && text.at(i).isSpace())
                ++i;
            // Only blanks may stand between the closing quote and the next ";", so a value cannot
            // be part quoted and part bare.
            if (i < n && text.at(i) != QLatin1Char(';'))
                throw Error(QStringLiteral("Invalid connection string: text after the quoted value of '%1'")
                                .arg(key));
        } else {
            // A bare value runs to the next ";", and an "=" inside it is plain text:
            // "Password=a=b" gives "a=b".
            while (i < n && text.at(i) != QLatin1Char(';'))
                value += text.at(i++);
            value = value.trimmed();
        }
        // At the end of the text this steps one past it, which the loop condition tolerates.
        ++i; // ";"
        if (key.isEmpty())
            throw Error(QStringLiteral("Invalid connection string: a value without a key"));
        out.setValue(key, value);
    }
    return out;
}

// A key that is present with an empty value gives the same answer as a missing one; contains()
// tells them apart.
QString ConnectionString::value(const QString& key) const
{
    for (const auto& item : m_items)
        if (item.first.compare(key, Qt::CaseInsensitive) == 0)
            return item.second;
    return {};
}

bool ConnectionString::contains(const QString& key) const
{
    for (const auto& item : m_items)
        if (item.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// An existing item keeps its position and the spelling of its key; only the value changes. The
// position matters to libpqParameters(), where the later of two synonyms wins.
void ConnectionString::setValue(const QString& key, const QString& value)
{
    for (auto& item : m_items)
        if (item.first.compare(key, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return;
        }
    m_items.append({key, value});
}

void ConnectionString::remove(const QString& key)
{
    // Runs backwards so that a removal does not shift the items still to be looked at.
    for (int i = m_items.size() - 1; i >= 0; --i)
        if (m_items.at(i).first.compare(key, Qt::CaseInsensitive) == 0)
            m_items.removeAt(i);
}

QString ConnectionString::quoteValue(const QString& value)
{
    // These are the values parse() would read differently when bare: ";" ends a value, a leading
    // quote opens one and outer blanks are trimmed. A leading "=" would join the separator, so
    // "=x" under Key would read as "Key==x", part of the key.
    const bool needs = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"'))
        || value.contains(QLatin1Char('\'')) || value.contains(QLatin1Char('='))
        || (!value.isEmpty() && (value.at(0).isSpace() || value.back().isSpace()));
    return needs ? quoted(value) : value;
}

QString ConnectionString::quoted(const QString& value)
{
    QString text = value;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString ConnectionString::toString() const
{
    QStringList parts;
    for (const auto& item : m_items) {
        QString key = item.first;
        // Doubles "=" in the key, as parse() expects, so the first single "=" is the separator
        // again.
        key.replace(QLatin1Char('='), QLatin1String("=="));
        parts << key + QLatin1Char('=') + quoteValue(item.second);
    }
    return parts.join(QLatin1Char(';'));
}

QList<QPair<QByteArray, QByteArray>> ConnectionString::libpqParameters() const
{
    QString host, database, user, password, timeout, application, sslMode, targetSession;
    bool integrated = false;
    // Synonyms are separate items, so with both Server and Data Source present the one later in
    // the list overwrites the earlier.
    for (const auto& item : m_items) {
        const QString& k = item.first;
        const QString& v = item.second;
        if (keyIs(k, {"Data Source", "Server", "Address", "Addr", "Network Address"})) {
            host = v;
        } else if (keyIs(k, {"Initial Catalog", "Database"})) {
            database = v;
        } else if (keyIs(k, {"User ID", "UID", "User"})) {
            user = v;
        } else if (keyIs(k, {"Password", "PWD"})) {
            password = v;
        } else if (keyIs(k, {"Integrated Security", "Trusted_Connection"})) {
            const QString t = v.trimmed().toLower();
            integrated = t == QLatin1String("sspi") || t == QLatin1String("true")
                || t == QLatin1String("yes");
        } else if (keyIs(k, {"Connect Timeout", "Connection Timeout", "Timeout"})) {
            timeout = v.trimmed();
        } else if (keyIs(k, {"Application Name"})) {
            application = v;
        } else if (keyIs(k, {"SSL Mode", "SslMode"})) {
            sslMode = v.trimmed();
        } else if (keyIs(k, {"Target Session Attrs", "Target_Session_Attrs"})) {
            targetSession = v.trimmed();
        }
    }
    // Both lists get one entry per server, since libpq pairs them by position. "db1,db2:5433"
    // becomes the hosts "db1,db2" and the ports ",5433", where the empty entry means the default
    // port.
    QStringList hosts, ports;
    bool anyPort = false;
    for (const Endpoint& e : endpoints(host)) {
        QString name = e.host;
        // "localhost" is a TCP host, as libpq has it, so a typed password is checked; only the
        // operating-system identity (integrated security) takes the local socket for it
        if (name.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0 || name == QLatin1String(".")
            || (integrated && e.port.isEmpty() && name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0))
            name.clear();
        hosts << name;
        ports << e.port;
        anyPort = anyPort || !e.port.isEmpty();
    }

    QList<QPair<QByteArray, QByteArray>> out;
    const QString hostList = hosts.join(QLatin1Char(','));
    // A single local server leaves an empty list and no host is sent, yet its port still is:
    // "(local),5433" sends only the port 5433.
    if (!hostList.isEmpty())
        out.append(qMakePair(QByteArray("host"), hostList.toUtf8()));
    if (anyPort)
        out.append({"port", ports.join(QLatin1Char(',')).toUtf8()});
    // several servers: the session goes to the one that takes writes (the primary), whichever
    // that is now
    if (!targetSession.isEmpty())
        out.append({"target_session_attrs", targetSession.toUtf8()});
    else if (hosts.size() > 1)
        out.append({QByteArray("target_session_attrs"), QByteArray("read-write")});
    if (!database.isEmpty())
        out.append({"dbname", database.toUtf8()});
    if (!integrated) {
        if (!user.isEmpty())
            out.append({"user", user.toUtf8()});
        if (!password.isEmpty())
            out.append({"password", password.toUtf8()});
    }
    if (!timeout.isEmpty()) {
        // Text that is no number, zero and negative values send no timeout, leaving libpq's own
        // default; "1" is raised to 2.
        bool ok = false;
        const int seconds = timeout.toInt(&ok);
        if (ok && seconds > 0)
            out.append({"connect_timeout", QByteArray::number(qMax(seconds, 2))});
    }
    if (!sslMode.isEmpty())
        out.append({"sslmode", sslMode.toUtf8()});
    out.append({"application_name",
                application.isEmpty() ? QByteArrayLiteral("erp") : application.toUtf8()});
    // The data set decodes names and values as UTF-8, so the session must deliver them in that
    // encoding.
    out.append(qMakePair(QByteArray("client_encoding"), QByteArray("UTF8")));
    return out;
}

} // namespace db
