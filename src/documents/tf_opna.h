#pragma once

#include "conditionpanel.h"
#include "tf_basic.h"

#include <QString>

class TDataSource;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TToolBar;
class TToolButton;
class TVqADOQuery;
class TVqdbgrid;
class TF_opdet;

// The approval list: the documents of a form in a read-only grid where several rows can be
// selected, and the commands that approve (OP), cancel (NA) or audit (FP) every selected row in
// one batch. Rows still open are drawn sky blue with red text, audited ones money green with
// purple text. The buttons follow the user's rights (opop, naop, fpop, detailop); the detail
// command opens the current document in TF_opdet. Above the list the condition panel; the main
// window's record count follows the list. The grid's popup carries the status commands (Ctrl+O,
// Ctrl+N), find and filter, print (Ctrl+P), show picture and the column settings (Ctrl+S); the
// filter keeps its Ctrl+F, so the audit item has no key of its own.
class TF_OpNa : public Tf_basic {
    Q_OBJECT
public:
    explicit TF_OpNa(QWidget* owner = nullptr);
    ~TF_OpNa() override;

    void InitOpNa(const QString& formName, const QString& caption);

    // the status command: "OP", "NA" or "FP" written into every selected row
    void SetStatusOfSelected(const QString& code);
    void TbOpClick() { SetStatusOfSelected(QStringLiteral("OP")); }
    void TbNaClick() { SetStatusOfSelected(QStringLiteral("NA")); }
    void TbFpClick() { SetStatusOfSelected(QStringLiteral("FP")); }
    TF_opdet* DetailClick();
    void RefreshClick();
    void tbprintClick();
    void ColumnSettingsClick();

    const QString& FormName() const { return m_formName; }
    const QString& StatusField() const { return m_statusField; }
    // the colours a row is drawn in (invalid: the grid's own)
    QColor RowBackground(int row) const;
    QColor RowForeground(int row) const;
    int RefreshCount() const { return m_refreshCount; }

    static void Register();

    TToolBar* ToolBar1;
    TToolButton* Tbrefresh;
    TToolButton* TbOp;
    TToolButton* TbNa;
    TToolButton* TbFp;
    TToolButton* tbcancel;
    TToolButton* tbprint;
    TToolButton* tbexit;
    TPanel* Panel1;
    TLabel* LbDefCon;
    TLabel* Label2;
    TLabel* LbFilter;
    TVqdbgrid* db;
    TPopupMenu* PopupMenu1;
    TMenuItem* N1; // 批準
    TMenuItem* N2; // 取消
    TMenuItem* N3; // 審核
    TMenuItem* N5; // 列印
    TMenuItem* N6; // 顯示列屬性設定
    TVqADOQuery* q_brow;
    TDataSource* Ds_Brow;
    TVqADOQuery* Q_d; // the lines of the current document, when the form names them (printing)
    db::Query q_limit;

protected:
    void doShow() override;
    // the window's captions from the repository
    void TranslateWindow();
    void doClose(CloseAction& action) override;
    void doKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;

private:
    bool runnable(const TToolButton* button) const;
    QString rowStatus(int row) const;
    void showFilterLine();

    QString m_formName;
    QString m_statusField;
    bool m_rights[5] = {false, false, false, false, false}; // opop naop fpop editop updateop
    bool m_rightsRow = false;
    int m_refreshCount = 0;
    ConditionPanel m_condition;
    bool m_filterLinePending = false;
    bool m_translated = false;
};
