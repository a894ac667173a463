#pragma once

#include "serverlink.h"

#include "tform.h"

class TBitBtn;
class TEdit;
class TImage;
class TLabel;

// The installer's window: connects to a server with a login and password and attaches the
// system's database under a name from its data file (the installation's SQL script, a plain
// pg_dump file or a pg_dump archive), followed by an optional second file (the "log file" box,
// for instance the demo data). While it runs the window shows the wait cursor and a progress
// window whose Cancel drops the new database again. Failures show the server's or the tool's
// message through the application's error handler; a success shows nothing, unless the new
// database has users without passwords (as one built from the installation's scripts): then
// it says so and offers to set the administrator's password.
class Tf_connect : public TForm {
    Q_OBJECT
public:
    explicit Tf_connect(QWidget* owner = nullptr);

    // the filter of OpenDialog
    static QString fileFilter();

    TImage* Image1; // the background
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TEdit* etServerName;
    TEdit* etusername;
    TEdit* Etmask; // password
    TEdit* etDatabase;
    TEdit* EtMdf; // the database's script
    TEdit* EtLdf; // an optional script run after it
    TBitBtn* BitBtn3; // picks EtMdf
    TBitBtn* BitBtn4; // picks EtLdf
    TBitBtn* BitBtn5; // "應用"
    TBitBtn* BitBtn1; // "確定", hidden
    TBitBtn* BitBtn2; // "退出"

    servlink::ServerLink ADOConnection;

    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn1Click();
    void BitBtn2Click();

    // where the file dialog starts
    QString initialDir() const { return m_initialDir; }

protected:
    void doCreate() override;

private:
    void pickFile(TEdit* box, const QString& caption);
    void offerAdminPassword(const QString& database, const servlink::ServerLink::Result& result);

    QString m_initialDir;
};
