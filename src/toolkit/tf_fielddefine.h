#pragma once

#include "tf_compbasic.h"

class TBitBtn;
class TEdit;
class TGroupBox;
class TRadioButton;

// "Field Define": the field name of a control added to a designable panel, and whether the
// control is a button only or includes one (the caller's meaning); neither is chosen at first.
class Tf_fielddefine : public Tf_CompBasic {
    Q_OBJECT
public:
    explicit Tf_fielddefine(QWidget* owner = nullptr);

    // "Ok": closes with OK when the trimmed field name is not empty, else says so
    bool OkClick();
    QString FieldName() const;

    TEdit* etFieldName;
    TGroupBox* GroupBox1;
    TRadioButton* rbOnlyButton;
    TRadioButton* rbIncludeButton;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
};
