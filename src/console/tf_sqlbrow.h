#pragma once

#include "tf_showmodalbasic.h"

class TBitBtn;
class TDataSource;
class TVqADOQuery;
class TVqdbgrid;

// The SQL picker "SQL語句瀏覽器" (modal): the texts of table sql by id in a read-only grid;
// "確定" or a double click answers OK with the current row, "退出" cancel.
class TF_sqlbrow : public Tf_ShowModalBasic {
    Q_OBJECT
public:
    explicit TF_sqlbrow(QWidget* owner = nullptr);

    TVqADOQuery* q_sql;
    TDataSource* ds_sql;
    TVqdbgrid* dbg;
    TBitBtn* BitBtn1; // 確定
    TBitBtn* BitBtn2; // 退出

    // the id of the current row, -1 when there is none
    int PickedId() const;

protected:
    void doCreate() override;
};
