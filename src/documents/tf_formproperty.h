#pragma once

#include "tf_showmodalbasic.h"

class TBitBtn;
class TCheckBox;
class TPageControl;
class TTabSheet;

// The window-properties dialog of the entry windows: four options of the window and whether
// they are kept for the user. "確定" copies the check boxes into the values and closes with OK;
// "退出" closes with Cancel.
class TF_FormProperty : public Tf_ShowModalBasic {
    Q_OBJECT
public:
    explicit TF_FormProperty(QWidget* owner = nullptr);

    void BitBtn1Click();

    // the values taken by "確定"
    bool SaveAfPrint = false;
    bool SaveAfRef = false;
    bool DeleAfRef = false;
    bool INShowForm = false;

    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TCheckBox* cbSaveAfPrint;
    TCheckBox* cbSaveAfRef;
    TCheckBox* cbDeleAfRef;
    TCheckBox* cbINShowForm;
    TCheckBox* cbSaveSetting; // "保存設定"
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;

protected:
    void doShow() override;
};
