#pragma once

#include "programdatamodule.h"

#include "connection.h"

#include <QObject>
#include <QString>

// The console's data module: its one connection ManageConnec, on which every window of the
// console runs its queries. The connection string is only ever the client's stored ServerName
// (HKEY_CURRENT_CONFIG System\CurrentControlSet\SERVICES\Erp, protected on the machine): the
// console has no login and no connection dialog of its own, and an empty or unreadable value is
// a failed connection, never the server's defaults. Created once after the main window and alive
// for the whole run; instance() answers it. It is the toolkit's program data module, with no
// rights of its own.
// In a database with a login per user (serverlogin.h) the stored connection is the pre-login
// role, which reads only what a login needs: the console then asks for an implementer's user
// code and password (Tf_login), checked by the server, and works as that implementer's own
// login, whose group the server checks for every change of the repository. A stored login that
// is already an implementer's own (integrated security) needs no dialog. A user who is no
// implementer, a cancelled dialog or a locked login end the program.
class Tdm_ManageDataModule : public QObject, public ProgramDataModule {
    Q_OBJECT
public:
    explicit Tdm_ManageDataModule(QObject* parent = nullptr);
    ~Tdm_ManageDataModule() override;

    static Tdm_ManageDataModule* instance();

    db::Connection ManageConnec;

    enum class Start {
        Connected,
        // the registry key could not be opened: the console runs without a connection
        Unconnected,
        // the connection failed: "聯接參數錯誤,請先執行客戶端程序......" was shown, the program ends
        Failed,
        // the login was cancelled or refused (its message shown): the program ends
        Refused,
    };
    // Reads ServerName and connects with it under the SQL-wait cursor.
    Start DataModuleCreate();

    // ProgramDataModule
    db::Connection* programConnection() override { return &ManageConnec; }
    QString languageCode() const override;
    QString userCode() const override { return m_userCode; }
    db::DataSet* rightsSource() override { return nullptr; }

private:
    // the implementer's login at the server; false when the program is to end
    bool logInAtServer();

    QString m_userCode;
};

// The message of a failed connection.
QString ConnectFailedText();
