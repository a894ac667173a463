#pragma once

#include "tf_showmodalbasic.h"

#include <QList>
#include <QString>

class TBitBtn;
class TDataSource;
class TVqADOQuery;
class TVqdbgrid;

// The menu picker "菜單項瀏覽" (modal): every menu item that has children, in a read-only grid with
// multiple selection; "確定" answers OK, "退出" cancel.
class TF_menuBrow : public Tf_ShowModalBasic {
    Q_OBJECT
public:
    explicit TF_menuBrow(QWidget* owner = nullptr);

    TVqADOQuery* q_brow;
    TDataSource* ds_brow;
    TVqdbgrid* dbg;
    TBitBtn* BitBtn1; // 確定
    TBitBtn* BitBtn2; // 退出

    struct Picked {
        QString name;
        int tag = 0;
    };
    // The selected rows in the grid's row order; the current row when none is selected.
    QList<Picked> PickedMenus() const;

protected:
    void doCreate() override;
};
