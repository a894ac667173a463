#pragma once

#include "tdatasource.h"
#include "query.h"
#include "tform.h"

#include <memory>

class TComboBox;
class TEdit;
class TLabel;
class TSysDataModule;
class TVqColorButton;

// The login. "確定" loads the user's rights into Q_UserLib and accepts the user whose stored
// password matches (a hash, or a plain value of an earlier installation, which is then replaced
// by its hash); a user without a stored password cannot log in. The fifth wrong password in a
// row closes the dialog. loginResult() tells the caller whether to go on.
// In a database with a login per user (serverlogin.h) the server checks the password: the list
// comes from erp_login_users (no hashes), SysConnect becomes the user's own login once the
// server accepts it, and the server counts refusals, locking the user's login at the fifth. A
// machine whose stored connection is already a user's own login (integrated security) logs that
// user in without a password.
class TF_login : public TForm {
    Q_OBJECT
public:
    explicit TF_login(TSysDataModule* module, QWidget* owner = nullptr);

    TLabel* User;
    TLabel* Password;
    TComboBox* cbcode;
    TEdit* mask;
    TVqColorButton* Button1;  // 確定
    TVqColorButton* Button2;  // 退出
    TVqColorButton* BtMoMask; // 修改密碼

    db::Query Q_log;
    TDataSource Ds_log;

    // "true" after a successful login, else "false"
    QString loginResult() const { return m_result; }
    int failures() const { return m_failures; }

    void Button1Click();
    void Button2Click();
    void BtMoMaskClick();

protected:
    void doShow() override;

private:
    // Moves Q_log to the user's row when the password matches it; false when there is none.
    bool findUser(const QString& code, const QString& password);
    // Replaces a password of the current row of Q_log stored in the clear by its hash.
    void hashPlainPassword(const QString& password);
    void fillUsers();
    // the login when the server checks passwords
    void loginAtServer(const QString& code, const QString& password);
    bool locateUser(const QString& code);
    void refuseForGood();

    TSysDataModule* m_module; // not owned
    QString m_result = QStringLiteral("false");
    int m_failures = 0;
    QString m_scope; // the installation's role scope; empty when the client checks passwords
    std::unique_ptr<db::Connection> m_userConnection; // the user's own, for the password change
};
