#include "serverlink.h"

#include "servlinklog.h"

#include "connectionstring.h"
#include "error.h"

#include <QFile>
#include <QStringList>

#include <libpq-fe.h>

namespace servlink {

QString maintenanceDatabase()
{
    return QStringLiteral("postgres");
}

QString connectionString(const QString& server, const QString& login, const QString& password,
                         const QString& catalog)
{
    const auto quoted = &db::ConnectionString::quoted;
    return QStringLiteral("Provider=") + quoted(QStringLiteral("PostgreSQL")) + QLatin1Char(';')
        + QStringLiteral("Password=") + quoted(password) + QLatin1Char(';')
        + QStringLiteral("Persist Security Info=") + quoted(QStringLiteral("True")) + QLatin1Char(';')
        + QStringLiteral("User ID=") + quoted(login)
        + QStringLiteral(";Initial Catalog=") + quoted(catalog)
        + QStringLiteral(";Data Source=") + quoted(server);
}

void ServerLink::connectTo(const QString& server, const QString& login, const QString& password)
{
    const QString text = connectionString(server, login, password);
    if (m_connection.isConnected() && m_connection.connectionString() == text)
        return;
    m_connection.setConnectionString(text);
    m_connection.open();
    m_server = server;
    m_login = login;
    m_password = password;
    qCInfo(lcServlink) << "connected to" << m_connection.host() << m_connection.port() << "as"
                       << m_connection.userName();
}

QString ServerLink::readScript(const QString& fileName)
{
    QFile file(fileName);
    if (fileName.trimmed().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        const QString reason = fileName.trimmed().isEmpty() ? QStringLiteral("沒有選擇文件") : file.errorString();
        throw db::Error(QStringLiteral("無法打開文件 \"%1\": %2").arg(fileName, reason));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw db::Error(QStringLiteral("無法讀取文件 \"%1\": %2").arg(fileName, file.errorString()));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

QString ServerLink::quotedIdentifier(const QString& name)
{
    PGconn* conn = m_connection.handle();
    const QByteArray utf8 = name.toUtf8();
    char* escaped = PQescapeIdentifier(conn, utf8.constData(), size_t(utf8.size()));
    if (!escaped)
        throw db::Error(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    const QString out = QString::fromUtf8(escaped);
    PQfreemem(escaped);
    return out;
}

void ServerLink::attach(const QString& database, const QString& dataFile, const QString& extraFile)
{
    if (!m_connection.isConnected())
        throw db::Error(QStringLiteral("Not connected to a server"));
    const QString data = readScript(dataFile);
    const bool hasExtra = !extraFile.trimmed().isEmpty();
    const QString extra = hasExtra ? readScript(extraFile) : QString();

    const QString name = quotedIdentifier(database);
    m_connection.execute(QStringLiteral("create database ") + name);
    qCInfo(lcServlink) << "created database" << database;
    try {
        runScripts(database, dataFile, data, hasExtra ? extraFile : QString(), extra);
    } catch (const std::exception&) {
        try {
            m_connection.execute(QStringLiteral("drop database ") + name);
            qCInfo(lcServlink) << "dropped database" << database << "after a failed script";
        } catch (const std::exception& dropError) {
            qCWarning(lcServlink) << "the half-loaded database" << database
                                  << "could not be dropped:" << dropError.what();
        }
        throw;
    }
}

void ServerLink::runScripts(const QString& database, const QString& dataFile, const QString& data,
                            const QString& extraFile, const QString& extra)
{
    db::Connection target(connectionString(m_server, m_login, m_password, database));
    target.open();
    const auto run = [&target](const QString& file, const QString& script) {
        try {
            target.execute(script);
        } catch (const db::Error& error) {
            throw db::Error(QStringLiteral("%1: %2").arg(file, error.message()), error.sqlState());
        }
    };
    run(dataFile, data);
    if (!extraFile.isEmpty())
        run(extraFile, extra);
    target.close();
}

} // namespace servlink
