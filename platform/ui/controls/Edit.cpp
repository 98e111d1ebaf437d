/*
 * Implements a single-line text field as a window procedure over a per-window record. Keyboard
 * input passes through OnChar or OnKeyDown to ReplaceSelection, DeleteRange or MoveCaret; the two
 * that edit text end in Changed, which updates the window's own copy, scrolls, repaints and
 * notifies the parent. Positions are byte offsets into the CP932 text, and Boundary, NextChar and
 * PrevChar keep them at character starts. Mouse input and painting share TextLeft, so clicks land
 * where the text is drawn. Handlers may run parent code in the middle, which is why they check
 * IsWindow before going on.
 */
#include "platform/ui/controls/Edit.h"

#include "platform/text/Cp932.h"
#include "platform/ui/controls/ControlState.h"
#include "platform/ui/controls/ControlSupport.h"

#include <algorithm>
#include <cstring>

namespace quillon::controls {
namespace {

// Also the limit that EM_LIMITTEXT restores when it is given 0.
constexpr size_t kDefaultLimit = 0x7FFFFFFE;
// Pixels kept free at both the left and the right, so a client area 100 wide leaves 96 for text.
constexpr int kMargin = 2;

// The record of one field. Anchor and caret are byte offsets, equal when nothing is selected, and
// the caret may stand before the anchor. The limit counts bytes too. The font is borrowed from
// whoever sent WM_SETFONT and is not deleted here.
struct EditState {
    std::string text;
    size_t anchor = 0; // the selection runs from anchor to caret
    size_t caret = 0;
    size_t limit = kDefaultLimit;
    int scroll = 0; // pixels of text scrolled out at the left
    HFONT font = nullptr;
    bool modified = false;
    bool focused = false;
    bool selecting = false; // mouse held down inside the field
    BYTE pendingLead = 0;   // first byte of a double-byte character typed as two WM_CHARs
};

// One map serves every field of the class and is built on first use.
StateMap<EditState>& States() {
    static StateMap<EditState> states;
    return states;
}

size_t SelStart(const EditState& st) {
    return std::min(st.anchor, st.caret);
}
size_t SelEnd(const EditState& st) {
    return std::max(st.anchor, st.caret);
}

// The start of the character that holds byte `pos` (or `pos` itself at a boundary).
size_t Boundary(const std::string& text, size_t pos) {
    // A position past the end counts as the end.
    pos = std::min(pos, text.size());
    // The walk has to begin at the start of the text: a CP932 trail byte can have the same value
    // as a lead byte or an ASCII letter, so looking backwards cannot tell them apart. With the
    // bytes 41 82 A0 42 and pos 2, i goes 0, 1, the next step would reach 3, and 1 is returned.
    size_t i = 0;
    while (i < pos) {
        const size_t next =
            (IsCp932LeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size()) ? i + 2 : i + 1;
        if (next > pos) {
            return i;
        }
        i = next;
    }
    return i;
}

// Expects pos at a character start. A lead byte that ends the text has no partner and counts as
// one byte, the same rule Boundary uses.
size_t NextChar(const std::string& text, size_t pos) {
    if (pos >= text.size()) {
        return text.size();
    }
    return (IsCp932LeadByte(static_cast<BYTE>(text[pos])) && pos + 1 < text.size()) ? pos + 2
                                                                                    : pos + 1;
}

size_t PrevChar(const std::string& text, size_t pos) {
    if (pos == 0) {
        return 0;
    }
    // One byte back is either the start of the previous character or its second byte, and Boundary
    // turns the latter into the former. With the bytes 41 82 A0, position 3 gives 2 and then 1.
    return Boundary(text, pos - 1);
}

// A password shows one star per byte, not per character, so offsets into the real text are also
// valid in the shown string.
std::string Shown(HWND hwnd, const EditState& st) {
    if (StyleOf(hwnd) & ES_PASSWORD) {
        return std::string(st.text.size(), '*');
    }
    return st.text;
}

int TextWidth(HWND hwnd, const EditState& st, const std::string& text, size_t bytes) {
    if (bytes == 0) {
        return 0;
    }
    return MeasureText(hwnd, st.font, text.data(), static_cast<int>(bytes), SIZE{0, 0}).cx;
}

// Gives the x at which the first byte is drawn. Alignment applies while the text is narrower than
// the room; longer text starts at the margin less the scroll. In a client area 100 wide the room
// is 96, so text 40 wide starts at 58 when right-aligned and at 30 when centred.
int TextLeft(HWND hwnd, const EditState& st, const std::string& shown) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const DWORD style = StyleOf(hwnd);
    const int room = rc.right - rc.left - 2 * kMargin;
    const int width = TextWidth(hwnd, st, shown, shown.size());
    if ((style & ES_RIGHT) && width < room) {
        return kMargin + room - width;
    }
    if ((style & ES_CENTER) && width < room) {
        return kMargin + (room - width) / 2;
    }
    return kMargin - st.scroll;
}

void ScrollToCaret(HWND hwnd, EditState& st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // At least 1, so a window narrower than its margins still gives a usable width.
    const int room = std::max(1, static_cast<int>(rc.right - rc.left) - 2 * kMargin);
    const std::string shown = Shown(hwnd, st);
    const int x = TextWidth(hwnd, st, shown, st.caret);
    // Scrolls just far enough to bring the caret into the room. With room 96 and scroll 0, a caret
    // at 150 sets the scroll to 54; moving it back to 20 then sets the scroll to 20.
    if (x - st.scroll > room) {
        st.scroll = x - room;
    } else if (x < st.scroll) {
        st.scroll = x;
    }
    if (st.scroll < 0) {
        st.scroll = 0;
    }
}

void SyncWindowText(HWND hwnd, const EditState& st) {
    // Calls the default procedure directly. Sending WM_SETTEXT to the window would come back
    // through EditProc, which resets the caret, the scroll and the modified flag.
    DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(st.text.c_str()));
}

// Last step of an edit by typing, deletion or EM_REPLACESEL; text and caret must be final before
// the call. The window's copy is updated before the notifications, so a parent that reads the text
// while handling them gets the new one.
void Changed(HWND hwnd, EditState& st) {
    st.modified = true;
    SyncWindowText(hwnd, st);
    ScrollToCaret(hwnd, st);
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyCommand(hwnd, EN_UPDATE);
    // The parent may destroy the field while handling EN_UPDATE. The record outlives that, but the
    // handle does not.
    if (IsWindow(hwnd)) {
        NotifyCommand(hwnd, EN_CHANGE);
    }
}

// Replaces the selection with `insert`, as much of it as the limit allows; false when nothing
// could go in.
bool ReplaceSelection(HWND hwnd, EditState& st, std::string_view insert) {
    const size_t start = SelStart(st);
    const size_t end = SelEnd(st);
    const size_t kept = st.text.size() - (end - start);
    // Room left once the selection is gone: 10 bytes with 4 selected and a limit of 8 keep 6 and
    // leave 2. The comparison comes first because WM_SETTEXT can store more than the limit, and
    // the unsigned subtraction would then wrap.
    size_t room = kept >= st.limit ? 0 : st.limit - kept;
    std::string_view fitting = insert.substr(0, Cp932PrefixLength(insert, room));
    if (fitting.size() < insert.size()) {
        NotifyCommand(hwnd, EN_MAXTEXT);
        // With a selection the edit goes on even if nothing fits, and the selected text is
        // removed.
        if (fitting.empty() && start == end) {
            return false;
        }
    }
    st.text.replace(start, end - start, fitting.data(), fitting.size());
    // The selection collapses to a caret just after the inserted bytes.
    st.caret = st.anchor = start + fitting.size();
    Changed(hwnd, st);
    return true;
}

void DeleteRange(HWND hwnd, EditState& st, size_t from, size_t to) {
    // Backspace at the start and Delete at the end arrive here with an empty range, so neither
    // marks the text modified nor notifies the parent. The read-only check is left to the callers.
    if (from >= to) {
        return;
    }
    st.text.erase(from, to - from);
    st.caret = st.anchor = from;
    Changed(hwnd, st);
}

// The style bit is the one place this is stored, so EM_SETREADONLY takes effect at the next check.
bool ReadOnly(HWND hwnd) {
    return (StyleOf(hwnd) & ES_READONLY) != 0;
}

// Takes one whole character of one or two bytes and applies the rules for typed input: read-only,
// digits only, then letter case. EM_REPLACESEL goes straight to ReplaceSelection and skips them.
void TypeCharacter(HWND hwnd, EditState& st, std::string character) {
    const DWORD style = StyleOf(hwnd);
    if (ReadOnly(hwnd)) {
        MessageBeep(0);
        return;
    }
    // A double-byte character fails the size test, so full-width digits are refused as well.
    if ((style & ES_NUMBER) &&
        !(character.size() == 1 && character[0] >= '0' && character[0] <= '9')) {
        MessageBeep(0);
        return;
    }
    // Case changes are limited to single bytes, since the second byte of a double-byte character
    // may look like an ASCII letter.
    if (character.size() == 1) {
        char& c = character[0];
        if ((style & ES_UPPERCASE) && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if ((style & ES_LOWERCASE) && c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    ReplaceSelection(hwnd, st, character);
}

void OnChar(HWND hwnd, EditState& st, WPARAM wParam) {
    if (wParam > 0xFF) {
        // A double-byte character delivered whole: lead byte high, second byte low.
        st.pendingLead = 0;
        TypeCharacter(
            hwnd, st,
            std::string{static_cast<char>((wParam >> 8) & 0xFF), static_cast<char>(wParam & 0xFF)});
        return;
    }
    const BYTE b = static_cast<BYTE>(wParam);
    // A waiting lead byte is dealt with before anything else, because its trail byte may itself
    // fall in the lead range. 82 followed by A0 types one character. If the second byte cannot be
    // a trail byte, the lead is dropped and the byte is handled below as a fresh one.
    if (st.pendingLead != 0) {
        const BYTE lead = st.pendingLead;
        st.pendingLead = 0;
        if (IsCp932TrailByte(b)) {
            TypeCharacter(hwnd, st, std::string{static_cast<char>(lead), static_cast<char>(b)});
            return;
        }
    }
    if (IsCp932LeadByte(b)) {
        st.pendingLead = b;
        return;
    }
    if (b == VK_BACK) {
        if (ReadOnly(hwnd)) {
            MessageBeep(0);
        } else if (SelStart(st) != SelEnd(st)) {
            DeleteRange(hwnd, st, SelStart(st), SelEnd(st));
        } else {
            // Without a selection this removes the whole previous character, both bytes of a
            // double-byte one.
            DeleteRange(hwnd, st, PrevChar(st.text, st.caret), st.caret);
        }
        return;
    }
    if (b < 0x20 || b == 0x7F) {
        return; // control characters (Enter, Escape, Tab, Ctrl+letters) type nothing
    }
    TypeCharacter(hwnd, st, std::string(1, static_cast<char>(b)));
}

// The target must already be a character start, as nothing is adjusted here. With extend the
// anchor stays put, so the selection grows or shrinks from it.
void MoveCaret(HWND hwnd, EditState& st, size_t to, bool extend) {
    st.caret = to;
    if (!extend) {
        st.anchor = to;
    }
    ScrollToCaret(hwnd, st);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Returns true when the key was used; for other keys EditProc calls the default procedure.
bool OnKeyDown(HWND hwnd, EditState& st, WPARAM key) {
    const bool shift = KeyHeld(VK_SHIFT);
    switch (key) {
    case VK_LEFT:
        // Without Shift, an arrow key first collapses a selection to the edge it points at. With
        // anchor 2 and caret 6, Left goes to 2 and Right to 6; with Shift, the caret moves one
        // character from 6 and the anchor stays at 2.
        MoveCaret(hwnd, st,
                  (!shift && SelStart(st) != SelEnd(st)) ? SelStart(st)
                                                         : PrevChar(st.text, st.caret),
                  shift);
        return true;
    case VK_RIGHT:
        MoveCaret(hwnd, st,
                  (!shift && SelStart(st) != SelEnd(st)) ? SelEnd(st) : NextChar(st.text, st.caret),
                  shift);
        return true;
    case VK_HOME:
        MoveCaret(hwnd, st, 0, shift);
        return true;
    case VK_END:
        MoveCaret(hwnd, st, st.text.size(), shift);
        return true;
    case VK_DELETE:
        if (ReadOnly(hwnd)) {
            MessageBeep(0);
        } else if (SelStart(st) != SelEnd(st)) {
            DeleteRange(hwnd, st, SelStart(st), SelEnd(st));
        } else {
            DeleteRange(hwnd, st, st.caret, NextChar(st.text, st.caret));
        }
        return true;
    default:
        return false;
    }
}

size_t CharFromX(HWND hwnd, const EditState& st, int x) {
    const std::string shown = Shown(hwnd, st);
    const int left = TextLeft(hwnd, st, shown);
    size_t pos = 0;
    while (pos < shown.size()) {
        // Steps are taken in the real text, not in the stars of a password, so the result is a
        // character start in both.
        const size_t next = NextChar(st.text, pos);
        const int a = TextWidth(hwnd, st, shown, pos);
        const int b = TextWidth(hwnd, st, shown, next);
        // The middle of a character decides the side. For one that spans 10 to 20 with left at 2
        // the middle is 17: x 16 gives the position before it, x 17 goes past it. Points left of
        // the text give 0, points beyond it the end.
        if (x < left + (a + b) / 2) {
            break;
        }
        pos = next;
    }
    return pos;
}

void Paint(HWND hwnd, HDC hdc, const EditState& st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const bool disabled = !IsWindowEnabled(hwnd);
    // Disabled and read-only fields ask for the static colours, as the platform's own do. The
    // request must come before the text colour is read below, because the parent may set it on the
    // DC.
    HBRUSH brush = RequestColors(
        hwnd, hdc, (disabled || ReadOnly(hwnd)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    FillRect(hdc, &rc, brush);
    HGDIOBJ oldFont = st.font ? SelectObject(hdc, st.font) : nullptr;
    const std::string shown = Shown(hwnd, st);
    SIZE line{0, 0};
    // The line height comes from a fixed sample, so an empty field still has a caret of full
    // height.
    GetTextExtentPoint32A(hdc, "Ag", 2, &line);
    const int top = rc.top + std::max(0, static_cast<int>(rc.bottom - rc.top - line.cy) / 2);
    const int left = TextLeft(hwnd, st, shown);
    // Measures on the DC being drawn to, so the runs meet exactly even when WM_PRINTCLIENT brings
    // another device.
    auto widthTo = [&](size_t bytes) {
        SIZE s{0, 0};
        if (bytes > 0) {
            GetTextExtentPoint32A(hdc, shown.data(), static_cast<int>(bytes), &s);
        }
        return static_cast<int>(s.cx);
    };
    RECT clip{rc.left + 1, rc.top, rc.right - 1, rc.bottom};
    auto drawRun = [&](size_t from, size_t to, COLORREF colour, bool highlight) {
        if (from >= to) {
            return;
        }
        RECT run{left + widthTo(from), top, left + widthTo(to), top + line.cy};
        RECT visible;
        // A run wholly outside the field is skipped, and the highlight fills just the visible
        // part.
        if (!IntersectRect(&visible, &run, &clip)) {
            return;
        }
        if (highlight) {
            HBRUSH hi = GetSysColorBrush(COLOR_HIGHLIGHT);
            FillRect(hdc, &visible, hi);
        }
        // Transparent mode keeps the highlight, or the parent's brush, visible behind the glyphs.
        const int oldMode = SetBkMode(hdc, TRANSPARENT);
        const COLORREF oldColour = SetTextColor(hdc, colour);
        DrawTextA(hdc, shown.data() + from, static_cast<int>(to - from), &run,
                  DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_NOCLIP);
        SetTextColor(hdc, oldColour);
        SetBkMode(hdc, oldMode);
    };
    const COLORREF textColour = disabled ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(hdc);
    const bool showSelection = st.focused || (StyleOf(hwnd) & ES_NOHIDESEL);
    // A hidden selection becomes the empty range 0 to 0, so the last of the three runs below draws
    // the whole text in the normal colour.
    const size_t s = showSelection ? SelStart(st) : 0;
    const size_t e = showSelection ? SelEnd(st) : 0;
    drawRun(0, s, textColour, false);
    drawRun(s, e, GetSysColor(COLOR_HIGHLIGHTTEXT), true);
    drawRun(e, shown.size(), textColour, false);
    // The caret is painted as a line one pixel wide, and not while a selection is shown.
    if (st.focused && s == e) {
        const int x = left + widthTo(st.caret);
        RECT caret{x, top, x + 1, top + line.cy};
        RECT visible;
        if (IntersectRect(&visible, &caret, &clip)) {
            FillRect(hdc, &visible, GetSysColorBrush(COLOR_WINDOWTEXT));
        }
    }
    if (oldFont) {
        SelectObject(hdc, oldFont);
    }
}

size_t ClampPos(const EditState& st, LPARAM v) {
    // A negative position means the end of the text. Others are moved back to the start of the
    // character they fall in.
    if (v < 0) {
        return st.text.size();
    }
    return Boundary(st.text, static_cast<size_t>(v));
}

} // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // The record has to exist before later messages look for it.
        auto st = States().Attach(hwnd);
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // A name that is really a resource ordinal is not a pointer and must not be read as a
        // string.
        if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) {
            st->text = cs->lpszName;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    auto st = States().Get(hwnd);
    // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no record and get default
    // handling.
    if (!st) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCDESTROY:
        // Drops the map's reference; st still holds the record until this call returns.
        States().Detach(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_GETDLGCODE:
        // Asks a dialog for characters and arrow keys. Tab and Enter are not claimed, so they keep
        // their dialog meaning.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;

    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would just cause flicker.
        return 1;

    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintOnRequest(hwnd, message, wParam, [&](HDC hdc) { Paint(hwnd, hdc, *st); });

    case WM_SETTEXT: {
        // Text set by the program is not held to the typing limit.
        const char* text = reinterpret_cast<const char*>(lParam);
        st->text = text != nullptr ? text : "";
        // Unlike an edit by the user, new text from the program puts the caret at the start and
        // clears the modified flag.
        st->anchor = st->caret = 0;
        st->scroll = 0;
        st->modified = false;
        st->pendingLead = 0;
        SyncWindowText(hwnd, *st);
        InvalidateRect(hwnd, nullptr, TRUE);
        if (!(StyleOf(hwnd) & ES_MULTILINE)) {
            NotifyCommand(hwnd, EN_UPDATE);
            if (IsWindow(hwnd)) {
                NotifyCommand(hwnd, EN_CHANGE);
            }
        }
        return TRUE;
    }

    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (buffer == nullptr || wParam == 0) {
            return 0;
        }
        return static_cast<LRESULT>(Cp932CopyBounded(buffer, wParam, st->text));
    }

    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(st->text.size());

    case WM_CHAR:
        OnChar(hwnd, *st, wParam);
        return 0;

    case WM_KEYDOWN:
        if (OnKeyDown(hwnd, *st, wParam)) {
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_LBUTTONDOWN: {
        if (GetFocus() != hwnd) {
            SetFocus(hwnd);
        }
        // SetFocus runs the parent's EN_SETFOCUS handler, which may destroy the field.
        if (!IsWindow(hwnd)) {
            return 0;
        }
        const size_t pos = CharFromX(hwnd, *st, GET_X_LPARAM(lParam));
        MoveCaret(hwnd, *st, pos, (wParam & MK_SHIFT) != 0);
        st->selecting = true;
        // Capture keeps the moves and the button release coming here while the mouse is outside
        // the field.
        SetCapture(hwnd);
        return 0;
    }

    case WM_MOUSEMOVE:
        if (st->selecting) {
            MoveCaret(hwnd, *st, CharFromX(hwnd, *st, GET_X_LPARAM(lParam)), true);
        }
        return 0;

    case WM_LBUTTONUP:
        if (st->selecting) {
            st->selecting = false;
            if (GetCapture() == hwnd) {
                ReleaseCapture();
            }
        }
        return 0;

    case WM_LBUTTONDBLCLK:
        // Selects the whole text. The selecting flag is not set, so moving the mouse before the
        // release leaves the selection alone.
        st->anchor = 0;
        st->caret = st->text.size();
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;

    case WM_SETFOCUS:
        st->focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyCommand(hwnd, EN_SETFOCUS);
        return 0;

    case WM_KILLFOCUS:
        st->focused = false;
        // A half-typed character is dropped, so it cannot join with a byte typed after focus
        // returns.
        st->pendingLead = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyCommand(hwnd, EN_KILLFOCUS);
        return 0;

    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;

    case WM_SETFONT:
        st->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) {
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;

    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st->font);

    case EM_GETSEL: {
        const size_t s = SelStart(*st);
        const size_t e = SelEnd(*st);
        if (wParam != 0) {
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s);
        }
        if (lParam != 0) {
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(e);
        }
        // Each half of the result holds 16 bits, so an offset of 70000 is reported as 65535. The
        // pointers above receive the wider values.
        return MAKELONG(static_cast<WORD>(std::min<size_t>(s, 0xFFFF)),
                        static_cast<WORD>(std::min<size_t>(e, 0xFFFF)));
    }

    case EM_SETSEL: {
        // Narrowing to 32 bits first makes FFFFFFFF read as -1 even where the parameter is 64 bits
        // wide. A start of 0 with an end of -1 selects everything and leaves the caret at the end.
        const auto start = static_cast<LONG>(static_cast<DWORD>(wParam));
        const auto end = static_cast<LONG>(static_cast<DWORD>(lParam));
        if (start == -1) {
            st->anchor = st->caret; // only the selection goes; the caret stays
        } else {
            st->anchor = ClampPos(*st, start);
            st->caret = ClampPos(*st, end);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }

    case EM_SCROLLCARET:
        ScrollToCaret(hwnd, *st);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;

    case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(lParam);
        // Null text acts as empty text, which deletes the selection. The limit still applies.
        ReplaceSelection(hwnd, *st, text != nullptr ? std::string_view(text) : std::string_view());
        return 0;
    }

    case EM_LIMITTEXT:
        // A lower limit does not shorten text already in the field.
        st->limit = wParam == 0 ? kDefaultLimit : static_cast<size_t>(wParam);
        return 0;

    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(st->limit);

    case EM_GETMODIFY:
        return st->modified ? TRUE : FALSE;

    case EM_SETMODIFY:
        st->modified = wParam != 0;
        return 0;

    case EM_SETREADONLY: {
        const DWORD style = StyleOf(hwnd);
        SetWindowLongA(hwnd, GWL_STYLE,
                       static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }

    case EM_GETLINECOUNT:
        return 1;

    case EM_LINELENGTH:
        return static_cast<LRESULT>(st->text.size());

    case EM_GETLINE: {
        // The buffer's first word gives its size; the line is copied without a terminator.
        char* buffer = reinterpret_cast<char*>(lParam);
        if (buffer == nullptr) {
            return 0;
        }
        WORD size = 0;
        // The size must be read before the copy overwrites it, and memcpy does so without needing
        // the buffer to be aligned.
        std::memcpy(&size, buffer, sizeof size);
        const size_t n = std::min<size_t>(size, st->text.size());
        std::memcpy(buffer, st->text.data(), n);
        return static_cast<LRESULT>(n);
    }

    case EM_GETRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect != nullptr) {
            GetClientRect(hwnd, rect);
            InflateRect(rect, -kMargin, 0);
        }
        return 0;
    }

    case EM_CANUNDO:
    case EM_UNDO:
        // No edit history is kept, so there is nothing to undo.
        return FALSE;

    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace quillon::controls
