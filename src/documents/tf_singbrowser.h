#pragma once

#include "conditionpanel.h"
#include "tf_browbasic.h"

class QTimer;
class TLabel;

// The window of the singbrowser forms: the form's list q_m in the read-only grid, with the
// default condition and current filter above it. When the form has a q_d statement, it is the
// list's linked-document statement and its rows for the current list row show in the detail
// grid Dbgd below the list.
//
// Created by the form dispatcher: Init(form name, caption) once FormDefQuery holds the form's
// rows, then shown. What Init reads from the repository comes ahead, with the form's definition
// (ReadInitAhead), and nothing is read after the list's open: a long list streams its rows
// while the window shows the first ones. The detail lines open once the list's rows have all
// arrived, or sooner when the user moves to another row of the list (after the detail's follow
// delay): until then the detail grid stays hidden and nothing waits for the list's last row.
class Tf_singbrowser : public TF_browbasic {
    Q_OBJECT
public:
    explicit Tf_singbrowser(QWidget* owner = nullptr);
    ~Tf_singbrowser() override;

    void Init(const QString& formName, const QString& caption);
    void ReadInitAhead(const QString& formName, db::ReadAhead& ahead);
    // true while the detail lines wait for the list's rows
    bool DetailPending() const { return m_detailPending; }
    void tbprintClick() override;

    TPanel* Panel1;
    TLabel* LbDefCon; // first line: the default condition
    TLabel* Label2;   // "過濾條件："
    TLabel* LbFilter; // second line: the current filter
    TVqADOQuery* Q_d;
    TDataSource* ds_d;
    TVqdbgrid* Dbgd;

    static void Register();

protected:
    void doShow() override;
    void doClose(CloseAction& action) override;
    void doKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void Q_mAfterOpen() override;
    void Q_mFilterRecord() override;

private:
    void showFilterLine();
    void setNames(const QString& formName);
    void translateWindow();
    void openDetail();

    ConditionPanel m_condition;
    bool m_filterLinePending = false;
    bool m_translated = false;
    bool m_detailPending = false;
    QTimer* m_detailTimer = nullptr;
};
