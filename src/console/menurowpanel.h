#pragma once

#include "tf_showmodalbasic.h"

class TBitBtn;
class TDataSource;
class TDBEdit;
class TDBImage;
class TDBNavigator;
class TLabel;
class TVqADOQuery;

// What the two menu-item editors share: a navigator (first to cancel) over their query, the
// fields 菜單名稱, 菜單標題(繁), 菜單標題(簡), 排序碼 and the picture with "選擇" and "刪除", and
// "確定 " / "退出". Rows are written when posted; a row the server refuses shows the server's
// message and stays in editing.
class MenuRowEditor : public Tf_ShowModalBasic {
    Q_OBJECT
public:
    explicit MenuRowEditor(QWidget* owner = nullptr);

    TVqADOQuery* q_menu;
    TDataSource* ds_menu;
    TDBNavigator* DBNavigator1;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* LabelEng;
    TDBEdit* DBEdit1; // name
    TDBEdit* DBEdit2; // caption
    TDBEdit* DBEdit3; // simpcap
    TDBEdit* DBEditEng; // engcap (empty: the name)
    TDBEdit* DBEdit4; // height
    TDBImage* DBImage1;
    TBitBtn* BitBtn3; // 選擇
    TBitBtn* BitBtn4; // 刪除
    TBitBtn* BitBtn1; // 確定
    TBitBtn* BitBtn2; // 退出

    // "選擇": while the row is being inserted or edited, a picture file chosen through the
    // prompts goes into the Image field.
    void BitBtn3Click();
    // "刪除": while the row is being inserted or edited, the picture is cleared.
    void BitBtn4Click();

protected:
    // the place below the fields for what a derived editor adds
    int extraTop() const { return 178; }
    void okClick();
    bool isEditing() const;

private:
    TLabel* label(const char* name, const QString& caption, int top);
    TDBEdit* edit(const char* name, const char* field, int top);
};
