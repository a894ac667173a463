#pragma once

#include "tform.h"

class TAction;
class TActionList;
class TDataSetAction;
class TImageList;
class TMainMenu;
class TMenuItem;

// The console's MDI frame "Quenfar管理台工具". Its menu opens the editors, each as a new MDI
// child owned by the application (several of one kind may be open); "退出系統" ends the program
// after "一定要退出系統嗎？". The action list ActionList is shared by the editors' tool bars: the
// four navigation actions and the locate and filter actions work on the data set of the focused
// (else the first visible) data-aware control of the active child.
class Tf_main : public TForm {
    Q_OBJECT
public:
    explicit Tf_main(QWidget* owner = nullptr);
    ~Tf_main() override;

    // the frame of this run, nullptr when there is none
    static Tf_main* instance();

    TMainMenu* MainMenu1;
    TMenuItem* N1;  // 工具選項
    TMenuItem* N2;  // 菜單定義
    TMenuItem* N3;  // Sql語句定義
    TMenuItem* N4;  // 菜單組定義
    TMenuItem* N5;  // 窗體定義
    TMenuItem* N6;  // 系統字庫
    TMenuItem* N7;  // 關於系統
    TMenuItem* N8;  // 關於系統
    TMenuItem* N9;  // 退出系統
    TImageList* imag;
    TActionList* ActionList;
    TDataSetAction* DataSetFirst;
    TDataSetAction* DataSetPrior;
    TDataSetAction* DataSetNext;
    TDataSetAction* DataSetLast;
    TDataSetAction* DataSetFielter;
    TDataSetAction* DataSetFind;

    // The menu's commands; each editor is answered shown.
    TForm* N2Click(); // TF_menuedit
    TForm* N3Click(); // TF_sqledit
    TForm* N4Click(); // Tf_menuGroup
    TForm* N5Click(); // Tf_form
    TForm* N6Click(); // TF_language
    void N8Click();   // the About box, modal
    // Asks, and on OK closes the frame; answers whether it closed.
    bool N9Click();

private:
    void buildActions();
    TForm* showChild(TForm* child);
};
