/*
 * Picks the window a new dialog should belong to and links the two through the native window
 * handles. dialogOwner() tries its sources in order, and candidate() turns down unsuitable
 * windows, so a rejected one falls through to the next source. setTransientOwner() stores the link
 * on the QWindow, where transientOwner() reads it back.
 */
#include "dialogowner.h"

#include "tapplication.h"
#include "tform.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

QWidget* candidate(QWidget* w, const QWidget* dialog)
{
    if (!w)
        return nullptr;
    w = w->window();
    if (w == dialog || !w->isVisible() || w->isMinimized())
        return nullptr;
    // a window that is itself a part of the dialog (a popup of one of its controls) is not its owner
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p == dialog)
            return nullptr;
    // Popups, tooltips and splash screens are short-lived, so a dialog must not hang on them.
    if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip || w->windowType() == Qt::SplashScreen)
        return nullptr;
    return w;
}

} // namespace

QWidget* dialogOwner(const QWidget* dialog)
{
    if (QWidget* w = candidate(QApplication::activeModalWidget(), dialog))
        return w;
    if (QWidget* w = candidate(QApplication::activeWindow(), dialog))
        return w;
    if (QWidget* w = candidate(QApplication::focusWidget(), dialog))
        return w;
    return candidate(TApplication::mainForm(), dialog);
}

void setTransientOwner(QWidget* window, const QWidget* owner)
{
    if (!window || !window->isWindow())
        return;
    const QWidget* top = owner ? owner->window() : nullptr;
    if (top == window)
        return;
    // The transient parent belongs to the QWindow, which may not exist before the first show;
    // winId() forces its creation.
    if (!window->windowHandle())
        window->winId();
    if (QWindow* handle = window->windowHandle()) {
        // Stays null without an owner, which clears an earlier link.
        QWindow* parent = nullptr;
        if (top) {
            if (!top->windowHandle())
                const_cast<QWidget*>(top)->winId();
            parent = top->windowHandle();
        }
        handle->setTransientParent(parent);
    }
}

QWidget* transientOwner(const QWidget* window)
{
    if (!window)
        return nullptr;
    const QWindow* handle = window->windowHandle();
    const QWindow* parent = handle ? handle->transientParent() : nullptr;
    if (!parent)
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == parent)
            return w;
    return nullptr;
}

} // namespace ui
