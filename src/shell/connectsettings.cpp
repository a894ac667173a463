/*
 * Supplies the client's connection text from three sources: the environment or built-in default,
 * the protected registry value, and the fields of a dialog. Reading and writing the registry value
 * mirror each other, so what WriteServerName protects ReadServerName opens again.
 */
#include "connectsettings.h"

#include "connectionstring.h"
#include "protection.h"
#include "sysfiles.h"

namespace {

const QString kServerName = QStringLiteral("ServerName");

} // namespace

QString DefaultConnectionString()
{
    return qEnvironmentVariable(
        "ERP_CONNECTION",
        QStringLiteral("Provider=PostgreSQL;Integrated Security=SSPI;Persist Security Info=False;"
                       "Initial Catalog=erp;Data Source=/var/run/postgresql"));
}

QString ReadServerName()
{
    return core::unprotect(RegReadStr(core::RegistryRoot::CurrentConfig, kErpKey, kServerName));
}

void WriteServerName(const QString& connectionString)
{
    RegWriteStr(core::RegistryRoot::CurrentConfig, kErpKey, kServerName, core::protect(connectionString));
}

QString BuildConnectionString(const QString& server, const QString& database, const QString& login,
                              const QString& password, const QString& sslMode)
{
    // Each typed value must pass through this: a password a;b"c becomes "a;b""c", and its
    // semicolon does not start a new key.
    const auto quoted = &db::ConnectionString::quoted;
    QString text = QStringLiteral("Provider=PostgreSQL;") + QStringLiteral("Password=") + quoted(password)
        + QStringLiteral(";") + QStringLiteral("Persist Security Info=True;") + QStringLiteral("User ID=")
        + quoted(login) + QStringLiteral(";Initial Catalog=") + quoted(database)
        + QStringLiteral(";Data Source=") + quoted(server);
    // A mode of blanks alone counts as empty and adds no key.
    if (!sslMode.trimmed().isEmpty())
        text += QStringLiteral(";SSL Mode=") + quoted(sslMode.trimmed());
    return text;
}
