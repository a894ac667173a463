#pragma once

class QWidget;

namespace ui {

// The window a dialog (or another secondary window) about to show belongs to: the modal window
// in front, else the active window, else the window of the focused control, else the
// application's main form. Only visible top-level windows count, never `dialog` itself;
// nullptr when there is none (the first window of a program).
QWidget* dialogOwner(const QWidget* dialog = nullptr);

// Makes a top-level window transient for the window of `owner`: the window manager keeps it in
// front of its owner (and of nothing else) and moves it with it. The owner does not own it:
// freeing the owner leaves the window alive. A window already created gets the new owner too.
void setTransientOwner(QWidget* window, const QWidget* owner);

// The window `window` is transient for, nullptr when none.
QWidget* transientOwner(const QWidget* window);

} // namespace ui
