#pragma once

#include "tf_compbasic.h"

class TBitBtn;
class TCheckBox;
class TComboBox;
class TLabel;
class TRadioGroup;

namespace db {
class Connection;
class DataSet;
}

// The record locator "數據定位器": moves the current record of the data set handed in (not a
// copy) to the first row whose chosen field equals the typed value, letters compared without
// regard to case, optionally sorting by that field first. Found: a beep, "已經成功的定位到你要的
// 記錄......" and the dialog closes; not found: nothing happens and it stays open.
class TF_loca : public Tf_CompBasic {
    Q_OBJECT
public:
    explicit TF_loca(QWidget* owner = nullptr);

    // remembers the data set (not owned) and lists its fields' display labels
    void SetDataSet(db::DataSet* dataSet);
    db::DataSet* DataSet() const { return m_dataSet; }

    // "確定": true when a row was found
    bool Locate();

    TComboBox* cbname;
    TComboBox* cbvalue;
    TCheckBox* ckbSort;
    TRadioGroup* rgSort;
    TLabel* lbcount;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;

protected:
    void doShow() override;
    void doKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;

private:
    void TranslateSortGroup(db::Connection& connection);

    db::DataSet* m_dataSet = nullptr;
};
