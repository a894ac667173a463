#pragma once

#include "tform.h"

class TBitBtn;
class TCheckBox;
class TEdit;
class TLabel;
class TMemo;

// The updater's one window: asks for the folder holding the new client and copies it over the
// installation (into the parent of the program's folder, keeping the folder's name). The chosen
// folder is remembered in SourDir when "記住路徑" is ticked, after a failed copy too.
class Tf_VorlUpdate : public TForm {
    Q_OBJECT
public:
    explicit Tf_VorlUpdate(QWidget* owner = nullptr);

    static constexpr int noteHiddenHeight = 238;
    static constexpr int noteShownHeight = 325;

    TLabel* Label1;
    TEdit* Edit; // the source folder
    TBitBtn* BitBtn1; // "..."
    TCheckBox* CheckBox1; // "記住路徑"
    TBitBtn* Ok;
    TBitBtn* Exit;
    TBitBtn* BitBtn2; // "備註"
    TMemo* Memo;

    void BitBtn1Click();
    void BitBtn2Click();
    void OkClick();
    void ExitClick();

    // the folder read from SourDir when the window was created
    QString rememberedFolder() const { return m_remembered; }

protected:
    void doCreate() override;

private:
    QString m_remembered;
};
