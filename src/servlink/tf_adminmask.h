#pragma once

#include "tform.h"

class TBitBtn;
class TEdit;
class TLabel;

// Asks for the administrator's password of a newly attached database, twice, masked. "確定"
// ends with mrOk only when both boxes agree and are not empty; otherwise a message says why and
// the dialog stays. The typed text is never shown or logged.
class Tf_AdminMask : public TForm {
    Q_OBJECT
public:
    explicit Tf_AdminMask(QWidget* owner = nullptr);

    TLabel* Label1;
    TLabel* Label2;
    TEdit* Edit1; // the new password
    TEdit* Edit2; // the same again
    TBitBtn* BitBtn1; // "確定"
    TBitBtn* BitBtn2; // "取消"

    void BitBtn1Click();
    QString password() const;
};
