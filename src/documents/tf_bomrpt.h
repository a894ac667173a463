#pragma once

#include "tf_calcbasic.h"

class TBitBtn;
class TDsFieldpanel;
class TVqAdoStoredProc;

// The bill-of-materials report "BOM報表" (form kind "bomrpt"): a parent item chosen in the
// lookup field dpitem (key cprn_code over "select * from bom"), "執行" explodes its bill with the
// database procedure PrGetChItem and shows the rows of the form's q_calcshow statement in the
// read-only grid; "刷新" shows them again, "列印" prints the grid's rows through the report
// manager, "退出" closes.
class TF_BomRpt : public Tf_calcbasic {
    Q_OBJECT
public:
    explicit TF_BomRpt(QWidget* owner = nullptr);

    void ExecuteClick();
    void RefreshClick();
    void PrintClick();

    TDsFieldpanel* dpitem;
    TBitBtn* Execute;
    TBitBtn* Refresh;
    TBitBtn* Print;
    TBitBtn* Exit;
    TVqAdoStoredProc* sp_explode;

    // Registers the window class and its kind with the form dispatcher.
    static void Register();

protected:
    void doShow() override;
};
