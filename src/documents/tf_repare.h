#pragma once

#include "tform.h"

class TPanel;
class TProgressBar;

// The please-wait window "正在準備數據,請稍後" that the list windows show while they prepare their
// data: one per process, created on first use and owned by the application.
class Tf_repare : public TForm {
    Q_OBJECT
public:
    explicit Tf_repare(QWidget* owner = nullptr);

    // Shows the one window (creating it first), starts its animation and paints it at once.
    static void ShowPrepareWindow();
    static void HidePrepareWindow(); // stops the animation
    static void FreePrepareWindow();
    static Tf_repare* instance(); // nullptr until the first showing
    // Enters the window into the shell's please-wait hooks.
    static void Register();

    bool animating() const;

    TPanel* Panel1;
    TProgressBar* Animate1;
};
