#pragma once

#include "tf_showmodalbasic.h"

#include <QString>

class TBitBtn;
class TComboBox;
class TEdit;
class TLabel;

namespace db {
class Connection;
}

// The console's login in a database with a login per user (serverlogin.h): the implementer
// picks their user code and types their password, and the server checks it, as at the client's
// login (the same captions, the rows of F_login). "確定" with an accepted password switches the
// connection to the implementer's own login and closes the dialog with OK; a refused one says
// so and the dialog stays, until the fifth in a row (or a login the server has closed or
// locked), which closes it with Cancel. The user list comes from erp_login_users.
class Tf_login : public Tf_ShowModalBasic {
    Q_OBJECT
public:
    Tf_login(db::Connection* connection, const QString& scope, QWidget* owner = nullptr);

    TLabel* User;
    TLabel* Password;
    TComboBox* cbcode;
    TEdit* mask;
    TBitBtn* Login;
    TBitBtn* Exit;

    // the trimmed code of the user logged in, empty before
    QString loggedInUser() const { return m_user; }

    void LoginClick();

private:
    void refuseForGood();

    db::Connection* m_connection; // not owned
    QString m_scope;
    QString m_user;
    int m_failures = 0;
};
