#pragma once

#include "tform.h"

class TDataSource;
class TDBNavigator;
class TVqADOQuery;
class TVqdbgrid;

// The caption table "Quenfar漢化窗體": every row and column of SysFont in a grid with a navigator
// below; a posted change is written at once. An MDI child, maximised, freed when closed.
class TF_language : public TForm {
    Q_OBJECT
public:
    explicit TF_language(QWidget* owner = nullptr);

    TVqADOQuery* q_font;
    TDataSource* ds_font;
    TVqdbgrid* dbg;
    TDBNavigator* DBNavigator1;

protected:
    void doCreate() override;
    void doShow() override;
    void doClose(CloseAction& action) override;
};
