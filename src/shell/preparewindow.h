#pragma once

#include <functional>

// The please-wait window "正在準備數據,請稍後" that the main window shows while it switches
// menu groups. The window itself belongs to the report library, which installs it here at
// start-up; until then the calls do nothing.
struct PrepareWindowHooks {
    std::function<void()> show;
    std::function<void()> hide;
    std::function<void()> free;
};

void SetPrepareWindowHooks(PrepareWindowHooks hooks);
void ShowPrepareWindow();
void HidePrepareWindow();
void FreePrepareWindow();

// Hides the please-wait window when the scope ends, also on an error.
class PrepareWindowGuard {
public:
    PrepareWindowGuard() { ShowPrepareWindow(); }
    ~PrepareWindowGuard() { HidePrepareWindow(); }
    PrepareWindowGuard(const PrepareWindowGuard&) = delete;
    PrepareWindowGuard& operator=(const PrepareWindowGuard&) = delete;
};
