// X keysyms as the platform's virtual-key codes, for a US keyboard layout.

#include "platform/ui/user/X11Display.h"

namespace quillon::ui::x11 {

namespace {

// Turns an X keycode and its modifier state into one virtual-key code and an extended flag,
// keeping no state between calls. VirtualKey first settles on a single keysym from the keymap's
// two columns. Letters, digits, F1-F12 and keypad digits are then computed by offset, and what
// remains is looked up in the table of KeyEntry rows.
struct KeyEntry {
    xcb_keysym_t sym;
    int key;
    // Tells apart keys that share a code, such as right Control from left; OnKey puts it in bit 24
    // of lParam.
    bool extended;
};

// Keypad keysyms lie in 0xFF80-0xFFBD; with Num Lock on, a keypad key gives its second column.
bool IsKeypad(xcb_keysym_t sym) {
    return sym >= 0xFF80 && sym <= 0xFFBD;
}

// Searched from the top for an exact keysym; each keysym has one row, so row order does not affect
// the result.
constexpr KeyEntry kKeys[] = {
    {0xFF08, VK_BACK, false},
    {0xFF09, VK_TAB, false},
    {0xFE20, VK_TAB, false},
    {0xFF0D, VK_RETURN, false},
    {0xFF13, VK_PAUSE, false},
    {0xFF14, VK_SCROLL, false},
    {0xFF1B, VK_ESCAPE, false},
    {0xFFFF, VK_DELETE, true},
    {0xFF50, VK_HOME, true},
    {0xFF51, VK_LEFT, true},
    {0xFF52, VK_UP, true},
    {0xFF53, VK_RIGHT, true},
    {0xFF54, VK_DOWN, true},
    {0xFF55, VK_PRIOR, true},
    {0xFF56, VK_NEXT, true},
    {0xFF57, VK_END, true},
    {0xFF61, VK_SNAPSHOT, true},
    {0xFF63, VK_INSERT, true},
    {0xFF67, VK_APPS, true},
    {0xFF7F, VK_NUMLOCK, true},
    {0xFFE5, VK_CAPITAL, false},
    {0xFFE1, VK_SHIFT, false},
    {0xFFE2, VK_SHIFT, false},
    {0xFFE3, VK_CONTROL, false},
    {0xFFE4, VK_CONTROL, true},
    {0xFFE9, VK_MENU, false},
    {0xFFEA, VK_MENU, true},
    {0xFFE7, VK_MENU, false},
    {0xFFE8, VK_MENU, true},
    {0xFE03, VK_MENU, true},
    {0xFFEB, VK_LWIN, true},
    {0xFFEC, VK_RWIN, true},
    // The keypad: digits and operators with Num Lock on, the moving keys without it.
    {0xFFAA, VK_MULTIPLY, false},
    {0xFFAB, VK_ADD, false},
    {0xFFAC, VK_SEPARATOR, false},
    {0xFFAD, VK_SUBTRACT, false},
    {0xFFAE, VK_DECIMAL, false},
    {0xFFAF, VK_DIVIDE, true},
    {0xFF8D, VK_RETURN, true},
    {0xFF95, VK_HOME, false},
    {0xFF96, VK_LEFT, false},
    {0xFF97, VK_UP, false},
    {0xFF98, VK_RIGHT, false},
    {0xFF99, VK_DOWN, false},
    {0xFF9A, VK_PRIOR, false},
    {0xFF9B, VK_NEXT, false},
    {0xFF9C, VK_END, false},
    {0xFF9D, VK_CLEAR, false},
    {0xFF9E, VK_INSERT, false},
    {0xFF9F, VK_DELETE, false},
    // Punctuation: the platform's OEM codes for a US layout.
    {';', 0xBA, false},
    {'=', 0xBB, false},
    {',', 0xBC, false},
    {'-', 0xBD, false},
    {'.', 0xBE, false},
    {'/', 0xBF, false},
    {'`', 0xC0, false},
    {'[', 0xDB, false},
    {'\\', 0xDC, false},
    {']', 0xDD, false},
    {'\'', 0xDE, false},
};

} // namespace

// Returns 0 for a key with no mapping, which OnKey drops. The flag is cleared first because only a
// table match sets it.
int VirtualKey(const Keymap& keymap, xcb_keycode_t code, std::uint16_t state, bool* extended) {
    *extended = false;
    const xcb_keysym_t shifted = keymap.Sym(code, 1);
    const bool numLock = (state & XCB_MOD_MASK_2) != 0;
    // Shift is not consulted, so Shift+1 still gives '1'. The keypad test keeps Num Lock from
    // changing other keys. A key with 0xFF95 and 0xFFB7 gives VK_HOME without Num Lock and
    // VK_NUMPAD0 + 7 with it.
    const xcb_keysym_t sym = (numLock && IsKeypad(shifted)) ? shifted : keymap.Sym(code, 0);
    // Letter codes are the capitals' ASCII values: 'c' gives 0x63 - 0x61 + 0x41 = 0x43.
    if (sym >= 'a' && sym <= 'z') {
        return static_cast<int>(sym - 'a' + 'A');
    }
    if ((sym >= 'A' && sym <= 'Z') || (sym >= '0' && sym <= '9')) {
        return static_cast<int>(sym);
    }
    if (sym == ' ') {
        return VK_SPACE;
    }
    if (sym >= 0xFFBE && sym <= 0xFFC9) { // F1-F12
        // For example, 0xFFC2 is 4 past the start and gives VK_F5.
        return VK_F1 + static_cast<int>(sym - 0xFFBE);
    }
    if (sym >= 0xFFB0 && sym <= 0xFFB9) { // keypad digits
        return VK_NUMPAD0 + static_cast<int>(sym - 0xFFB0);
    }
    for (const KeyEntry& entry : kKeys) {
        if (entry.sym == sym) {
            *extended = entry.extended;
            return entry.key;
        }
    }
    return 0;
}

} // namespace quillon::ui::x11
