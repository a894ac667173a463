#pragma once

#include "connection.h"
#include "query.h"
#include "tform.h"

class TEdit;
class TLabel;
class TMaskEdit;
class TVqColorButton;

namespace db {
class DataSource;
}

// Changes the password of the user on the current row of the login dialog's user list. The new
// password is stored as a hash; typing the old one again reports success without writing (a
// plain value of an earlier installation is still replaced by its hash). An empty new password,
// or one that begins or ends with a blank, is refused.
class TF_MoMask : public TForm {
    Q_OBJECT
public:
    // master: the login dialog's user list, whose current usercode the dialog follows
    // scope: the installation's role scope when the server checks passwords (serverlogin.h);
    // the connection is then the user's own login, and the password is set as a SCRAM verifier
    TF_MoMask(db::Connection* connection, db::DataSource* master, QWidget* owner = nullptr,
              const QString& scope = QString());

    TLabel* UserName;
    TLabel* UserCode;
    TLabel* NewPassword;
    TLabel* ConfirmPassword;
    TEdit* EdUsername;
    TEdit* EdOldmask;
    TMaskEdit* MeNewmask;
    TMaskEdit* MeNewSenMas;
    TVqColorButton* BtOk;
    TVqColorButton* BtCancel;

    db::Query Q_modMask;

    // Reads the user's row and shows name and code.
    void Load();
    void BtOkClick();
    void BtCancelClick();

protected:
    void doShow() override;

private:
    QString m_scope;
};
