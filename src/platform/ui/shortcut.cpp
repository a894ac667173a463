/*
 * Converts menu shortcuts between the stored integer and a QKeySequence, in both directions. The
 * low byte goes through qtKey() or virtualKey(), which handle letters, digits and function keys by
 * arithmetic and search kKeys for the rest; the modifier bits are then mapped one by one. Input
 * that has no counterpart ends as an empty sequence or 0 instead of a partial shortcut.
 */
#include "shortcut.h"

#include <array>
#include <utility>

namespace ui {

namespace {

// virtual-key code, Qt key, for the keys that are not letters, digits or function keys
constexpr std::array<std::pair<int, int>, 33> kKeys{{
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab}, {0x0D, Qt::Key_Return}, {0x13, Qt::Key_Pause},
    {0x1B, Qt::Key_Escape}, {0x20, Qt::Key_Space}, {0x21, Qt::Key_PageUp}, {0x22, Qt::Key_PageDown},
    {0x23, Qt::Key_End}, {0x24, Qt::Key_Home}, {0x25, Qt::Key_Left}, {0x26, Qt::Key_Up},
    {0x27, Qt::Key_Right}, {0x28, Qt::Key_Down}, {0x2C, Qt::Key_Print}, {0x2D, Qt::Key_Insert},
    {0x2E, Qt::Key_Delete}, {0x6A, Qt::Key_Asterisk}, {0x6B, Qt::Key_Plus}, {0x6D, Qt::Key_Minus},
    {0x6F, Qt::Key_Slash}, {0xBA, Qt::Key_Semicolon}, {0xBB, Qt::Key_Equal}, {0xBC, Qt::Key_Comma},
    {0xBD, Qt::Key_Minus}, {0xBE, Qt::Key_Period}, {0xBF, Qt::Key_Slash}, {0xC0, Qt::Key_QuoteLeft},
    {0xDB, Qt::Key_BracketLeft}, {0xDC, Qt::Key_Backslash}, {0xDD, Qt::Key_BracketRight},
    {0xDE, Qt::Key_Apostrophe}, {0x6E, Qt::Key_Period},
}};

} // namespace

int ShortCut::qtKey(int vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return vk; // Qt::Key_0.. and Qt::Key_A.. share the ASCII codes
    // Keypad digits become plain digits: 0x65 gives Qt::Key_5, which virtualKey() turns into 0x35,
    // so the stored number can change in a round trip.
    if (vk >= 0x60 && vk <= 0x69)
        return Qt::Key_0 + (vk - 0x60);
    // F1 to F24 are consecutive in both numberings: 0x74 is 4 past 0x70 and gives F5.
    if (vk >= 0x70 && vk <= 0x87)
        return Qt::Key_F1 + (vk - 0x70);
    for (const auto& [code, key] : kKeys)
        if (code == vk)
            return key;
    return Qt::Key_unknown;
}

int ShortCut::virtualKey(int key)
{
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    // Return is found in the table; the keypad's Enter is a separate Qt key and shares its code.
    if (key == Qt::Key_Enter)
        return 0x0D;
    // The first match wins, so the order of kKeys matters for keys listed twice: Qt::Key_Minus
    // comes back as 0x6D, not 0xBD, and Qt::Key_Period as 0xBE, not 0x6E.
    for (const auto& [code, k] : kKeys)
        if (k == key)
            return code;
    return 0;
}

QKeySequence ShortCut::toKeySequence(int shortCut)
{
    if (shortCut <= 0)
        return {};
    // For 16449 (0x4041) the low byte 0x41 is A, and the bit 0x4000 adds Ctrl below.
    const int key = qtKey(shortCut & 0xFF);
    if (key == Qt::Key_unknown)
        return {};
    int mods = 0;
    if (shortCut & Shift)
        mods |= Qt::SHIFT;
    if (shortCut & Ctrl)
        mods |= Qt::CTRL;
    if (shortCut & Alt)
        mods |= Qt::ALT;
    return QKeySequence(key | mods);
}

int ShortCut::fromKeySequence(const QKeySequence& sequence)
{
    if (sequence.isEmpty())
        return 0;
    // Only the first key combination of a sequence is stored.
    const QKeyCombination combo = sequence[0];
    const int vk = virtualKey(combo.key());
    if (vk == 0)
        return 0;
    int result = vk;
    const Qt::KeyboardModifiers mods = combo.keyboardModifiers();
    if (mods & Qt::ShiftModifier)
        result |= Shift;
    if (mods & Qt::ControlModifier)
        result |= Ctrl;
    if (mods & Qt::AltModifier)
        result |= Alt;
    return result;
}

} // namespace ui
