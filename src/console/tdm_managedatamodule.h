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
// for the whole run; instance() answers it. It is the toolkit's program data module, with no user
// and no rights.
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
    };
    // Reads ServerName and connects with it under the SQL-wait cursor.
    Start DataModuleCreate();

    // ProgramDataModule
    db::Connection* programConnection() override { return &ManageConnec; }
    QString languageCode() const override;
    QString userCode() const override { return QString(); }
    db::DataSet* rightsSource() override { return nullptr; }
};

// The message of a failed connection.
QString ConnectFailedText();
