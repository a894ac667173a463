#pragma once

#include "tform.h"

class TDataSource;
class TDBGrid;
class TPanel;
class TToolBar;
class TToolButton;
class TVqADOQuery;
class TVqdbgrid;

// The base of the console's master-detail editors: a title strip "數據編輯區域", the master's grid
// on the left page, a splitter, the detail's grid on the right page and the tool bar. Both queries
// keep their changes in the client (batch-optimistic); the detail takes its parameters from the
// master's current row. The four navigation buttons and "  列  印  " do nothing here; a derived
// editor binds the rest. An MDI child, maximised, freed when closed.
class TF_formbasic : public TForm {
    Q_OBJECT
public:
    explicit TF_formbasic(QWidget* owner = nullptr);

    TPanel* Panel1; // 數據編輯區域
    TPanel* PanelLeft;
    TPanel* PanelRight;
    TVqADOQuery* q_m;
    TDataSource* ds_m;
    TVqADOQuery* q_d;
    TDataSource* ds_d;
    TVqdbgrid* dbgm;
    TVqdbgrid* dbgd;
    TToolBar* ToolBar1;
    TToolButton* tbfirst;
    TToolButton* tbprior;
    TToolButton* tbnext;
    TToolButton* tblast;
    TToolButton* tbrefresh;
    TToolButton* tbinsert;
    TToolButton* tbedit;
    TToolButton* tbdelete;
    TToolButton* tbsave;
    TToolButton* tbcancel;
    TToolButton* tbprint;
    TToolButton* tbexit;

protected:
    void doShow() override;
    void doClose(CloseAction& action) override;
};
