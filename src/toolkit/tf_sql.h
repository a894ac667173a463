#pragma once

#include "tf_compbasic.h"

#include "bookmark.h"

#include <QList>

class TBitBtn;
class TComboBox;
class TDataSource;
class TEdit;
class TLabel;
class TMemo;
class TPageControl;
class TTabSheet;
class TVqADOQuery;
class TVqdbgrid;

namespace db {
class Connection;
class DataSource;
}

// The SQL browser "數據瀏覽器": runs a lookup statement in q_tmp and lets the user choose one or
// several rows; the opener copies values from ChosenRows() after mrOk. The statement's
// parameters take their values from the parameter source's current record by name (values, not
// text spliced into the statement). Typing a prefix into EdData and Enter sorts by the chosen
// field and goes to the first row starting with it. A statement that cannot be opened leaves an
// empty grid.
class TF_sql : public Tf_CompBasic {
    Q_OBJECT
public:
    explicit TF_sql(QWidget* owner = nullptr);
    ~TF_sql() override;

    void SetConnection(db::Connection* connection); // not owned
    // not owned; nullptr goes back to the dialog's own empty source
    void SetParamSource(db::DataSource* source);
    db::DataSource* ParamSource() const { return m_paramSource; }
    void SetStatement(const QString& statement) { m_statement = statement; }
    const QString& Statement() const { return m_statement; }
    void SetMultiSelect(bool on);
    bool MultiSelect() const { return m_multiSelect; }

    // Runs the statement in q_tmp and fills the field list (what showing the dialog does).
    void RunStatement();
    // the columns without a caption take the one SysFont gives their field elsewhere
    void CaptionColumnsByName();
    // Enter in EdData: sort by the chosen field, go to the first row starting with the typed
    // text (letter case ignored), then confirm.
    void SearchAndConfirm();
    // The grid's selected rows, or the current row of q_tmp when none is selected.
    QList<db::Bookmark> ChosenRows() const;

    TVqADOQuery* q_tmp;
    TDataSource* ds_tmp;
    TVqdbgrid* dbgrid1;
    TComboBox* CbField;
    TEdit* EdData;
    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TMemo* Memo1;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TBitBtn* BitBtn3;

protected:
    void doShow() override;
    void doKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;

private:
    void Confirm();
    void ShowChosenValue();

    db::Connection* m_connection = nullptr;
    TDataSource* m_ownSource;
    db::DataSource* m_paramSource;
    QString m_statement;
    bool m_multiSelect = false;
    int m_sqlId = 0;
};
