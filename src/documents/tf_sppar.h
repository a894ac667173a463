#pragma once

#include "tf_compbasic.h"

#include "query.h"

class TButton;
class TDBGrid;
class TDataSource;
class TMemo;
class TTabSet;
class TVqAdoStoredProc;

// "存儲過程參數定義": the SysFont rows of one procedure's parameters (form = the procedure's
// FontName, table = its component name): caption, read-only and visible flags, edit mask. A
// procedure without rows is offered one row per parameter, the return value included. Nothing
// reaches the database before REPLACE.
class TF_sppar : public Tf_CompBasic {
    Q_OBJECT
public:
    explicit TF_sppar(QWidget* owner = nullptr);
    ~TF_sppar() override;

    void SetProcedure(TVqAdoStoredProc* proc);
    void ReplaceClick();

    db::Query Q_font;
    TDataSource* Ds_font;
    TTabSet* TabSet1;
    TDBGrid* DBGrid1;
    TMemo* Memo1;
    TButton* BtnReplace;
    TButton* BtnClose;

private:
    TVqAdoStoredProc* m_proc = nullptr;
};
