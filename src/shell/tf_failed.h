#pragma once

#include "connection.h"
#include "tform.h"

class TBitBtn;
class TComboBox;
class TEdit;
class TLabel;
class TSysDataModule;

// Asks for the connection parameters when the configured server cannot be reached. "REPLAY"
// tests them on a connection of its own, then moves SysConnect over to them and stores the
// connection string (protected) in ServerName; only then is "OK" enabled. The password is never
// shown, logged or written in the clear.
class Tf_failed : public TForm {
    Q_OBJECT
public:
    Tf_failed(TSysDataModule* module, QWidget* owner = nullptr);

    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TEdit* Edit1; // server
    TEdit* Edit2; // database
    TEdit* Edit3; // login
    TEdit* Edit4; // password
    TLabel* Label5;
    TComboBox* cbSslMode; // TLS: prefer (libpq's default), disable, require, verify-ca, verify-full
    TBitBtn* BitBtn3; // REPLAY
    TBitBtn* BitBtn1; // OK
    TBitBtn* BitBtn2; // CANCEL

    void BitBtn3Click();
    // the connection string the boxes give
    QString connectionString() const;

private:
    TSysDataModule* m_module; // not owned
    db::Connection m_testConnection;
};
