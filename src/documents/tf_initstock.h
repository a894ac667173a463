#pragma once

#include "tf_showmodalbasic.h"

class TBitBtn;
class TDsFieldpanel;
class TMemo;
class TVqAdoStoredProc;

// The stock initialisation dialog "庫存數據初始化" (form kind "initstock"): a warehouse chosen in
// dploca (key loca_code over "select * from loca") is initialised by the database procedure
// iniistock, which takes its opening-stock documents into stock once; the answer -1 (done before)
// and 1 (done now) are told to the user. Shown modally by the dispatcher and freed when closed.
// Captions come from SysFont under the component name f_initstock.
class Tf_initstock : public Tf_ShowModalBasic {
    Q_OBJECT
public:
    explicit Tf_initstock(QWidget* owner = nullptr);

    // Runs iniistock for the warehouse in dploca and shows its answer; returns it.
    int ExecuteClick();

    TDsFieldpanel* dploca;
    TMemo* Memo1;
    TBitBtn* Execute;
    TBitBtn* Exit;
    TVqAdoStoredProc* sp_initstock;

    static QStringList WarningLines();

    // Registers the window class with the form dispatcher.
    static void Register();

protected:
    void doShow() override;
    void doClose(CloseAction& action) override;
};
