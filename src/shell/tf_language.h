#pragma once

#include "tform.h"

class TBitBtn;
class TRadioButton;

// Asks for the client's language at the first start: "OK" stores lgsimp, lgmudle or lgenglish for
// the chosen button (an empty code when none is chosen) and closes with OK; "Cancel" stores
// nothing.
class TF_Language : public TForm {
    Q_OBJECT
public:
    explicit TF_Language(QWidget* owner = nullptr);

    TRadioButton* RbSimp;
    TRadioButton* RbMudle;
    TRadioButton* RbEnglish;
    TBitBtn* bbtOk;
    TBitBtn* bbtCancel;

    void bbtOkClick();
    void bbtCancelClick();
};
