#pragma once

#include <QKeySequence>

namespace ui {

// The stored integer form of a menu shortcut: the key's virtual-key code in the low byte,
// plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt (Ctrl+A is 16449). 0 is no shortcut.
// Keys without a virtual-key code map to 0; unknown codes map to an empty sequence.
class ShortCut {
public:
    static constexpr int Shift = 0x2000;
    static constexpr int Ctrl = 0x4000;
    static constexpr int Alt = 0x8000;

    static QKeySequence toKeySequence(int shortCut);
    static int fromKeySequence(const QKeySequence& sequence);
    // Qt key code of a virtual-key code, Qt::Key_unknown when there is none.
    static int qtKey(int virtualKey);
    static int virtualKey(int qtKey);
};

} // namespace ui
