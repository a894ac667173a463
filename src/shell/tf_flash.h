#pragma once

#include "tform.h"

class TImage;
class TLabel;
class TProgressBar;

// The splash window: a picture above a progress bar that fills in about a second. It is shown
// at start and again after the login, hidden before the login dialog and freed once the control
// panel has been built.
class TF_flash : public TForm {
    Q_OBJECT
public:
    explicit TF_flash(QWidget* owner = nullptr);

    TImage* Image1;
    TProgressBar* ProgressBar;
    TLabel* Label1;
    TLabel* Label2;

    // Shows the window and runs the bar from where it stands to its end (busy for about a
    // second, without handling events).
    void RunProgress();
};

// The splash window of this run, nullptr when there is none.
TF_flash* SplashWindow();
// Shows the splash window (creating it when missing) and runs its progress.
void RunSplashProgress();
void HideSplash();
void FreeSplash();
