#pragma once

#include "tf_basic.h"

class TDataSource;
class TPanel;
class TVqADOQuery;
class TVqdbgrid;

// Base of the calculation windows (the bill-of-materials report): an MDI child, maximised when
// first shown, with a top panel Panel1 for the window's own fields and buttons and the grid
// Db_show over the query Q_show. The report statement is the form's q_calcshow row, read from
// FormDefQuery when the window is created (the dispatcher loads it first); a form without the
// row shows "窗體參數錯誤,請檢查......" and the grid stays empty. Opening Q_show ignores errors.
class Tf_calcbasic : public Tf_basic {
    Q_OBJECT
public:
    explicit Tf_calcbasic(QWidget* owner = nullptr);
    ~Tf_calcbasic() override;

    // The form this window shows: its name (component name and SysFont key of the captions),
    // type and extra parameter, as the dispatcher hands them.
    void SetFormName(const QString& name);
    const QString& FormName() const { return m_formName; }
    void SetFormType(const QString& type) { m_formType = type; }
    const QString& FormType() const { return m_formType; }
    void SetExtraParam(const QString& extra) { m_extra = extra; }
    const QString& ExtraParam() const { return m_extra; }

    // The report statement read from the form's definition ("" when the row is missing).
    const QString& ShowSql() const { return m_showSql; }
    // Reopens Q_show on the report statement with the grid's controls held still meanwhile;
    // errors while opening leave the query closed.
    void ReopenShow();

    TPanel* Panel1;
    TVqADOQuery* Q_show;
    TDataSource* Ds_show;
    TVqdbgrid* Db_show;

protected:
    void doCreate() override;
    void doShow() override;

private:
    QString m_formName;
    QString m_formType;
    QString m_extra;
    QString m_showSql;
    bool m_maximised = false;
};
