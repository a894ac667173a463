#pragma once

#include "tf_compbasic.h"

#include "field.h"

class TBitBtn;
class TCheckBox;
class TDataSource;
class TDBGrid;
class TMemo;
class TTabSet;
class TVqADOQuery;

namespace db {
class Connection;
class Query;
}

// "字段定義器": the SysFont rows of one query's fields (caption, width, read-only and
// visibility flags, edit mask) under the query's form and table keys. A query without rows gets
// one proposed row per field. Nothing is written before "replace". Restricted (the default) only
// the width can be typed in and rows cannot be deleted; EnableFullEdit() opens every column.
class Tf_field : public Tf_CompBasic {
    Q_OBJECT
public:
    explicit Tf_field(QWidget* owner = nullptr);
    ~Tf_field() override;

    void EnableFullEdit();
    bool FullEdit() const { return m_full; }
    // binds the editor to the query (not owned) and reads or proposes its rows
    void OpenOn(TVqADOQuery& query);

    void AllReadOnlyClick();
    void AllNotVisibleClick();
    // applies the pending rows; false (message shown, rows kept pending) when the server refuses
    bool ReplaceClick();
    void PreviewClick();

    // the statement of the rows, taking the two keys as parameters
    static QString FieldStatement();
    // display widths in characters: 0 (the field's own) to MaxWidth; a width typed beyond is
    // stored bounded
    static constexpr int MaxWidth = db::Field::MaxDisplayWidth;
    static bool WidthInRange(qint64 width);

    db::Query* q_field;
    db::Query* q_cap;
    TDataSource* ds_field;
    TTabSet* TabSet1;
    TDBGrid* DBGrid1;
    TMemo* Memo1;
    TCheckBox* ckbVisible;
    TCheckBox* ckbReadOnly;
    TBitBtn* BitBtn1; // 關閉
    TBitBtn* BitBtn2; // replace
    TBitBtn* BitBtn3; // 預覽

protected:
    void doShow() override;
    void doKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;

private:
    void BuildColumns();
    void SetAll(const QString& fieldName, bool on);
    void TranslateTitles(db::Connection& connection);

    TVqADOQuery* m_query = nullptr;
    QString m_formKey;
    QString m_tableKey;
    bool m_full = false;
    bool m_proposing = false; // the rows proposed for a query without any
};
