#pragma once

#include "modalresult.h"
#include "tform.h"

class TBitBtn;
class TEdit;
class TLabel;
class TMemo;

// The error dialog "系統錯誤" of the error handler: the window in which the error happened, the
// operator and the message. "退出系統" ends with mrExitSystem, upon which the handler ends the
// program; "關閉" only closes it.
class TF_err : public TForm {
    Q_OBJECT
public:
    static constexpr int mrExitSystem = ui::mrAbort;

    explicit TF_err(QWidget* owner = nullptr);

    TLabel* ErrorWindow;
    TEdit* Edformname;
    TLabel* Operator;
    TEdit* Eduser;
    TLabel* ErrorCode;
    TMemo* MeError;
    TBitBtn* ExitSystem;
    TBitBtn* CloseDialog;

protected:
    void doShow() override;
};
