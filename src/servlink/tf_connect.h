#pragma once

#include "serverlink.h"

#include "tform.h"

class TBitBtn;
class TEdit;
class TImage;
class TLabel;

// The installer's window: connects to a server with a login and password and attaches the
// system's database under a name from its SQL script (the "data file"), followed by an optional
// second script (the "log file" box, for instance the demo data). Failures show the server's
// message through the application's error handler; success shows nothing.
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

    QString m_initialDir;
};
