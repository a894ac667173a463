#pragma once

#include "tf_basic.h"

#include <QStringList>

class TDataSource;
class TDsFieldpanel;
class TToolBar;
class TToolButton;
class TVqADOQuery;
class TVqdbgrid;

// The grid and lookup tool window (form kind "tkgrid"): a list query q_brow in the read-only
// grid Db, the detail query q_d of the current list row in the grid dbgd with the lookups of the
// form's "dbgd" rows (F9 or the "..." button), the Shift+Delete server delete and a running line
// number, and two lookup fields above: a customer (the form's "dpcust" row; its choice moves the
// list to that customer's first order) and a date. Everything comes from the form's definition
// rows, SysFont and the user's default SQL and column visibility, as in the other data windows.
class Tftkgrid : public Tf_basic {
    Q_OBJECT
public:
    explicit Tftkgrid(QWidget* owner = nullptr);
    ~Tftkgrid() override;

    const QString& FormName() const { return m_formName; }
    void SetFormName(const QString& name);
    // Reads the definition rows (FormDefQuery, loaded by the dispatcher) and opens the queries.
    void OpenBrowse();

    // the tool bar's commands
    void ColumnsClick();
    void LocateClick();
    void SaveClick();
    void CancelClick();
    // the customer field's lookup: the list goes to the customer's first order
    void CustomerChosen();

    TToolBar* ToolBar1;
    TToolButton* tbcolumns;
    TToolButton* tblocate;
    TToolButton* tbsave;
    TToolButton* tbcancel;
    TToolButton* tbexit;
    TDsFieldpanel* dpcust;
    TDsFieldpanel* dpdate;
    TVqADOQuery* q_brow;
    TDataSource* Ds_Brow;
    TVqdbgrid* Db;
    TVqADOQuery* q_d;
    TDataSource* Ds_d;
    TVqdbgrid* dbgd;

    // Registers the window class and its kind with the form dispatcher.
    static void Register();

protected:
    void doShow() override;

private:
    QString m_formName;
    QString m_userCode;
};
