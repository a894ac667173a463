#pragma once

#include "connection.h"
#include "query.h"
#include "tform.h"

class TCheckBox;
class TLabel;
class TMaskEdit;
class TVqColorButton;

namespace db {
class Connection;
}

// The administrator check. The typed password (always upper case) is compared with SysInf.admin
// (a hash, or a plain value of an earlier installation compared in upper case, which is then
// replaced by the hash of the entry); with no row or no stored password no entry passes. The
// fifth wrong entry ends the check with Cancel. "記住密碼" remembers the accepted password,
// protected, in UserMask.
class TF_sysMask : public TForm {
    Q_OBJECT
public:
    explicit TF_sysMask(db::Connection* connection, QWidget* owner = nullptr);

    TLabel* AdminPassword;
    TMaskEdit* SysMe;
    TCheckBox* CheckBox1;
    TVqColorButton* BtOk;
    TVqColorButton* BtCancel;

    db::Query Q_sysinfo;

    int failures() const { return m_failures; }

    void BtOkClick();
    void BtCancelClick();

protected:
    void doShow() override;

private:
    // a wrong password: asks again, or ends the check at the fifth
    void refuse();
    int m_failures = 0;
};

// Asks for the administrator password on the connection; true when it was accepted.
bool AskAdminPassword(db::Connection& connection);
