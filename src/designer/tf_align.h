#pragma once

#include "tcolor.h"
#include "tf_showmodalbasic.h"

#include <QFont>

class QSpinBox;
class TBitBtn;
class TButton;
class TEdit;
class TLabel;

// "Align": the place, size, password character, colour and font colour of one control of a
// panel in design mode. Ok answers mrOk; the caller takes the values.
class Tf_Align : public Tf_ShowModalBasic {
    Q_OBJECT
public:
    explicit Tf_Align(QWidget* owner = nullptr);

    // starts the spin edits and the sample from a control
    void SetBounds(const QRect& bounds);
    QRect Bounds() const; // left, top, width, height as typed
    void SetSample(ui::TColor color, ui::TColor fontColor);
    ui::TColor SampleColor() const { return m_color; }
    ui::TColor SampleFontColor() const { return m_fontColor; }
    // the sample's whole font (the font dialog changes it)
    void SetSampleFont(const QFont& font);
    QFont SampleFont() const;
    void SetPasswordChar(QChar c);
    QChar PasswordChar() const; // the first character typed, null when the box is empty

    void ColorClick();
    void FontClick();

    QSpinBox* edTop;
    QSpinBox* edLeft;
    QSpinBox* edHeight;
    QSpinBox* edWidth;
    TEdit* edPassword;
    TButton* btColor;
    TButton* btFont;
    TLabel* lbSample;
    TBitBtn* btOk;
    TBitBtn* btCancel;

private:
    ui::TColor m_color = ui::clMoneyGreen;
    ui::TColor m_fontColor = ui::clWindowText;
};
