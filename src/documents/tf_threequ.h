#pragma once

#include "tf_moduleinsert.h"

// The master-detail window with a third query that follows the current line (the stock of the
// line's item, say), shown read-only in a grid on its own tab beside the lines.
class TF_threequ : public Tf_moduleinsert {
    Q_OBJECT
public:
    explicit TF_threequ(QWidget* owner = nullptr);
    ~TF_threequ() override;

    void InitEntry(const QString& formName, const QString& caption);

    static void Register();

    TTabSheet* TabThird;
    TVqdbgrid* dbgThird;
    TVqADOQuery* Q_third;
    TDataSource* Ds_third;
};
