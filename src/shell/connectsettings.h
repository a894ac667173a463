#pragma once

#include <QString>

// The connection string of the client's database: the registry value ServerName of
// HKEY_CURRENT_CONFIG System\CurrentControlSet\SERVICES\Erp, kept protected (core::protect),
// since it may hold a password. A plain value written by an earlier installation reads as it is.

// The installation's own connection string, used while ServerName is empty: the setting
// ERP_CONNECTION when it is set (also when set to an empty text), else the local server's
// socket with the operating-system identity and the database erp.
QString DefaultConnectionString();

// ServerName opened, empty when the key or the value is missing; throws core::ProtectionError
// when the stored value is protected under another machine's key or damaged.
QString ReadServerName();
void WriteServerName(const QString& connectionString);

// The connection string of the connection dialog, keys in this order:
//   Provider=PostgreSQL;Password=..;Persist Security Info=True;User ID=..;Initial Catalog=..;
//   Data Source=..[;SSL Mode=..]
// SSL Mode (libpq's sslmode) is left out when empty. Every typed value is written in double quotes with its quotes doubled, so no text typed into a
// box can end its value early, add a key or change another one.
QString BuildConnectionString(const QString& server, const QString& database, const QString& login,
                              const QString& password, const QString& sslMode = {});
