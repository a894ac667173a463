#pragma once

#include "tform.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TPageControl;
class TTabSheet;

// The regional settings: date and time formats, the language and the identity-check switch.
// "確定" writes the seven formats to the user's settings (Control Panel\International) and,
// with the language and cbuser, to the client's Language key, and applies the formats at once.
// The boxes start from the saved values (the first item where nothing is saved; the language
// lgmudle).
class Tf_Arear : public TForm {
    Q_OBJECT
public:
    explicit Tf_Arear(QWidget* owner = nullptr);

    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TTabSheet* TabSheet3;
    TComboBox* cmbSimDate;
    TComboBox* cmbSimComp;
    TComboBox* cmbComDate;
    TEdit* edtSimExp;
    TComboBox* cmbTime;
    TComboBox* cmbComp;
    TComboBox* cmbMf;
    TComboBox* cmbAf;
    TEdit* EditExp;
    TComboBox* cmbLang;
    TLabel* lablangDesc;
    TCheckBox* cbUser;
    TButton* btnTest;
    TButton* btnOk;
    TButton* btnExit;

    void btnTestClick();
    void btnOkClick();
    void btnExitClick();
    void cmbLangChange();

protected:
    void doShow() override;

private:
    TComboBox* addCombo(TTabSheet* page, const char* name, const QString& label, const QStringList& items, int top);
    void loadSaved();
};
