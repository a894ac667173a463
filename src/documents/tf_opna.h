#pragma once

#include "tf_basic.h"

#include <QString>

class TDataSource;
class TLabel;
class TPanel;
class TToolBar;
class TToolButton;
class TVqADOQuery;
class TVqdbgrid;
class TF_opdet;

// The approval list: the documents of a form in a read-only grid where several rows can be
// selected, and the commands that approve (OP), cancel (NA) or audit (FP) every selected row in
// one batch. Rows still open are drawn sky blue with red text, audited ones money green with
// purple text. The buttons follow the user's rights (opop, naop, fpop, detailop); the detail
// command opens the current document in TF_opdet.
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
    TVqADOQuery* q_brow;
    TDataSource* Ds_Brow;
    db::Query q_limit;

protected:
    void doShow() override;

private:
    bool runnable(const TToolButton* button) const;
    QString rowStatus(int row) const;

    QString m_formName;
    QString m_statusField;
    bool m_rights[5] = {false, false, false, false, false}; // opop naop fpop editop updateop
    bool m_rightsRow = false;
    int m_refreshCount = 0;
};
