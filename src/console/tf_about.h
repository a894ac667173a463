#pragma once

#include "tform.h"

class TBitBtn;
class TImage;
class TLabel;

// The console's About box: the picture pic/about.bmp beside the program, the labels
// "ENTERPRISE ", "RESOURCE ", "PLANING" and "VERSION (2002 1.0)"; "退出" closes it.
class Tf_about : public TForm {
    Q_OBJECT
public:
    explicit Tf_about(QWidget* owner = nullptr);

    TImage* Image1;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TBitBtn* BitBtn1;
};
