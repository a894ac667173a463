/*
 * Keeps the installed hooks in one function-local static, built at first use, and forwards each
 * call only when its hook is set.
 */
#include "preparewindow.h"

namespace {

PrepareWindowHooks& hooks()
{
    static PrepareWindowHooks h;
    return h;
}

} // namespace

void SetPrepareWindowHooks(PrepareWindowHooks h)
{
    hooks() = std::move(h);
}

void ShowPrepareWindow()
{
    if (hooks().show)
        hooks().show();
}

void HidePrepareWindow()
{
    if (hooks().hide)
        hooks().hide();
}

void FreePrepareWindow()
{
    if (hooks().free)
        hooks().free();
}
