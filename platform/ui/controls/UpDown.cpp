/*
 * Steps a position through a range with a pair of arrows and can mirror it as text in a
 * neighbouring window, the buddy. Mouse presses, the control's own Up and Down keys and those
 * caught by the procedure hooked into the buddy all end in Step. That reads the buddy's text, lets
 * the parent refuse or alter the change, writes the new text and then sends the parent a scroll
 * message. The state is attached at WM_NCCREATE and detached at WM_NCDESTROY. The range may run
 * either way: limits are sorted before comparing, while their order decides which way an arrow
 * counts.
 */
#include "platform/ui/controls/UpDown.h"

#include "platform/ui/controls/ClassicDraw.h"
#include "platform/ui/controls/ControlState.h"
#include "platform/ui/controls/ControlSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace quillon::controls {
namespace {

// WM_VSCROLL / WM_HSCROLL codes sent to the parent.
constexpr WORD kScrollThumbPosition = 4;
constexpr WORD kScrollEnd = 8;

// Properties set on the buddy's window: its former window procedure and the arrows that own it.
// The first one's presence also marks the buddy as already hooked.
constexpr const char* kBuddyProcProp = "QuillonUpDownBuddyProc";
constexpr const char* kBuddyOwnerProp = "QuillonUpDownBuddyOwner";

struct UpDownState {
    int lower = 100; // the platform's default range runs from 100 down to 0
    int upper = 0;
    int pos = 0;
    // Only 10 or 16, as UDM_SETBASE refuses other values.
    int base = 10;
    HWND buddy = nullptr;
    int pressed = 0; // +1 the up (or right) arrow held, -1 the down (or left) one
};

StateMap<UpDownState>& States() {
    static StateMap<UpDownState> states;
    return states;
}

bool Horizontal(HWND hwnd) {
    return (StyleOf(hwnd) & UDS_HORZ) != 0;
}

// Works with the limits in either order: with lower 100 and upper 0, 120 becomes 100 and -5
// becomes 0.
int Clamp(const UpDownState& st, int v) {
    const int lo = std::min(st.lower, st.upper);
    const int hi = std::max(st.lower, st.upper);
    return std::max(lo, std::min(v, hi));
}

std::string FormatPos(HWND hwnd, const UpDownState& st, int v) {
    char buffer[32];
    if (st.base == 16) {
        // Hexadecimal shows the low 16 bits in at least four digits: 255 is 0x00FF and -1 is
        // 0xFFFF.
        std::snprintf(buffer, sizeof buffer, "0x%04X", static_cast<unsigned>(v) & 0xFFFFU);
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%d", v);
    const std::string digits = buffer;
    if (StyleOf(hwnd) & UDS_NOTHOUSANDS) {
        return digits;
    }
    // A separator before every group of three digits counted from the right.
    const size_t sign = (!digits.empty() && digits[0] == '-') ? 1 : 0;
    // The sign is copied ahead of the loop and the first digit never gets a separator, so -123456
    // becomes -123,456 and not -,123,456.
    std::string text = digits.substr(0, sign);
    for (size_t i = sign; i < digits.size(); ++i) {
        if (i > sign && (digits.size() - i) % 3 == 0) {
            text += ',';
        }
        text += digits[i];
    }
    return text;
}

// Reads the buddy's text as the position; false when it holds no number.
bool ReadBuddy(HWND hwnd, UpDownState& st) {
    // True here means that no text is there to contradict the position, which stands as it is. The
    // buddy can be destroyed without this control being told, hence the IsWindow test.
    if (!(StyleOf(hwnd) & UDS_SETBUDDYINT) || st.buddy == nullptr || !IsWindow(st.buddy)) {
        return true;
    }
    std::string text = WindowText(st.buddy);
    std::string digits;
    for (char c : text) {
        // Drops the separators FormatPos puts in, so 1,234 reads as 1234.
        if (c != ',' && c != ' ') {
            digits += c;
        }
    }
    if (digits.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    // With base 16 strtol also accepts the 0x prefix that FormatPos writes.
    const long v = std::strtol(digits.c_str(), &end, st.base == 16 ? 16 : 10);
    // The whole text must be a number: 12a is refused and the position stays as it was.
    if (end == nullptr || *end != '\0' || errno == ERANGE) {
        return false;
    }
    const int lo = std::min(st.lower, st.upper);
    const int hi = std::max(st.lower, st.upper);
    if (v < lo || v > hi) {
        // Out of range counts as a failure but still moves the position to the nearer limit: 250
        // in a range of 0 to 100 leaves 100. The value is limited as a long first, so the
        // narrowing to int cannot wrap.
        st.pos = Clamp(st, static_cast<int>(std::max<long>(std::min<long>(v, hi), lo)));
        return false;
    }
    st.pos = static_cast<int>(v);
    return true;
}

void WriteBuddy(HWND hwnd, const UpDownState& st) {
    if ((StyleOf(hwnd) & UDS_SETBUDDYINT) && st.buddy != nullptr && IsWindow(st.buddy)) {
        SetWindowTextA(st.buddy, FormatPos(hwnd, st, st.pos).c_str());
    }
}

// Places the control against its buddy's right or left edge, the buddy narrowed to make room.
void Anchor(HWND hwnd, const UpDownState& st) {
    const DWORD style = StyleOf(hwnd);
    if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || st.buddy == nullptr || !IsWindow(st.buddy)) {
        return;
    }
    HWND parent = GetParent(hwnd);
    RECT buddy;
    GetWindowRect(st.buddy, &buddy);
    POINT topLeft{buddy.left, buddy.top};
    POINT bottomRight{buddy.right, buddy.bottom};
    // SetWindowPos needs the parent's client coordinates for child windows, while GetWindowRect
    // gives screen ones.
    if (parent != nullptr) {
        ScreenToClient(parent, &topLeft);
        ScreenToClient(parent, &bottomRight);
    }
    RECT self;
    GetWindowRect(hwnd, &self);
    const int width = self.right - self.left;
    const int height = bottomRight.y - topLeft.y;
    // A buddy from 100 to 200 with arrows 16 wide shrinks to 84. The arrows then start at 184 on
    // the right, or at 100 on the left with the buddy moved to 116. A buddy narrower than the
    // arrows ends at width 0.
    const int buddyWidth = std::max<int>(0, bottomRight.x - topLeft.x - width);
    if (style & UDS_ALIGNRIGHT) {
        SetWindowPos(st.buddy, nullptr, topLeft.x, topLeft.y, buddyWidth, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(hwnd, nullptr, topLeft.x + buddyWidth, topLeft.y, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(hwnd, nullptr, topLeft.x, topLeft.y, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(st.buddy, nullptr, topLeft.x + width, topLeft.y, buddyWidth, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

UINT StepMessage() {
    // A registered number cannot clash with the messages the control or its buddy already uses.
    // Sender and receiver both get it here, so they agree on it.
    static const UINT message = RegisterWindowMessageA("QuillonUpDownStep");
    return message;
}

// The buddy passes its Up and Down keys to the arrows when the arrows take arrow keys.
LRESULT CALLBACK BuddyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(hwnd, kBuddyProcProp));
    HWND owner = static_cast<HWND>(GetPropA(hwnd, kBuddyOwnerProp));
    if (previous == nullptr) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    // The hook can outlast the arrows. Once they are gone, the keys go to the buddy's former
    // procedure again.
    const bool live = owner != nullptr && IsWindow(owner) && States().Get(owner) != nullptr;
    if (live && message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
        // -1 travels as an unsigned WPARAM and is turned back into a signed direction by
        // UpDownProc. The key stops here, so the buddy's own handling does not see it.
        SendMessageA(owner, StepMessage(), wParam == VK_UP ? 1 : static_cast<WPARAM>(-1), 0);
        return 0;
    }
    if (live && message == WM_GETDLGCODE) {
        // Without this flag a dialog would use the arrow keys to move the focus, and they would
        // never arrive as WM_KEYDOWN.
        return CallWindowProcA(previous, hwnd, message, wParam, lParam) | DLGC_WANTARROWS;
    }
    if (message == WM_NCDESTROY) {
        // The former procedure was read at the top, so the last message still reaches it after the
        // properties are gone.
        RemovePropA(hwnd, kBuddyProcProp);
        RemovePropA(hwnd, kBuddyOwnerProp);
    }
    return CallWindowProcA(previous, hwnd, message, wParam, lParam);
}

void HookBuddy(HWND hwnd, HWND buddy) {
    if (buddy == nullptr || !(StyleOf(hwnd) & UDS_ARROWKEYS)) {
        return;
    }
    // A buddy already hooked only changes owner. Hooking it again would store BuddyProc as its own
    // predecessor, and each call would then lead back to itself.
    if (GetPropA(buddy, kBuddyProcProp) != nullptr) {
        SetPropA(buddy, kBuddyOwnerProp, hwnd);
        return;
    }
    const auto previous = GetWindowLongPtrA(buddy, GWLP_WNDPROC);
    if (previous == 0) {
        return;
    }
    // Both properties are in place before the procedure is swapped, so BuddyProc finds its
    // predecessor from its first message on.
    SetPropA(buddy, kBuddyProcProp, reinterpret_cast<HANDLE>(previous));
    SetPropA(buddy, kBuddyOwnerProp, hwnd);
    SetWindowLongPtrA(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc));
}

HWND SetBuddy(HWND hwnd, UpDownState& st, HWND buddy) {
    HWND old = st.buddy;
    // Stored before Anchor runs, which takes the buddy from the state. With null both helpers
    // return at once, and the control has no buddy.
    st.buddy = buddy;
    HookBuddy(hwnd, buddy);
    Anchor(hwnd, st);
    return old;
}

// The window just before this one among its siblings: a template places the buddy there.
HWND PreviousSibling(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (parent == nullptr) {
        return nullptr;
    }
    HWND previous = nullptr;
    for (HWND w = GetWindow(parent, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == hwnd) {
            return previous;
        }
        previous = w;
    }
    return previous; // not linked in yet: the last sibling so far
}

// One step of the arrows: the parent hears of it first and may change or refuse it.
void Step(HWND hwnd, UpDownState& st, int direction) {
    // Steps count from what the user typed: with 42 in the buddy, the next position is reckoned
    // from 42. Text that is no number leaves the last position in force.
    ReadBuddy(hwnd, st);
    NMUPDOWN nm{};
    nm.iPos = st.pos;
    // The up arrow moves toward the upper limit. With the default 100 down to 0 it gives -1; with
    // lower 0 and upper 100 it gives +1.
    nm.iDelta = (st.upper >= st.lower) ? direction : -direction;
    // A non-zero answer refuses the step. The parent may also have destroyed the control while
    // handling it, and then nothing further may be done with the window.
    if (NotifyParent(hwnd, &nm.hdr, UDN_DELTAPOS) != 0 || !IsWindow(hwnd)) {
        return;
    }
    // Reads the delta back from the structure, so a value the parent wrote there takes effect.
    int next = st.pos + nm.iDelta;
    const int lo = std::min(st.lower, st.upper);
    const int hi = std::max(st.lower, st.upper);
    if (next > hi || next < lo) {
        if (StyleOf(hwnd) & UDS_WRAP) {
            // Wrapping lands on the opposite limit and does not carry the excess: in 0 to 100, 98
            // plus 5 gives 0, not 2. Without UDS_WRAP it gives 100.
            next = next > hi ? lo : hi;
        } else {
            next = Clamp(st, next);
        }
    }
    if (next != st.pos) {
        st.pos = next;
        WriteBuddy(hwnd, st);
    }
    HWND parent = GetParent(hwnd);
    // Sent even when the position did not change, as at a limit. The window is tested again
    // because writing the buddy's text can run other handlers; the message carries just 16 bits of
    // the position.
    if (parent != nullptr && IsWindow(hwnd)) {
        SendMessageA(parent, Horizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL,
                     MAKEWPARAM(kScrollThumbPosition, static_cast<WORD>(st.pos)),
                     reinterpret_cast<LPARAM>(hwnd));
    }
}

void Paint(HWND hwnd, HDC hdc, const UpDownState& st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const bool horizontal = Horizontal(hwnd);
    RECT first = rc;
    RECT second = rc;
    if (horizontal) {
        first.right = second.left = rc.left + (rc.right - rc.left) / 2;
    } else {
        // Both halves share the middle line, so an odd height leaves no gap: 21 pixels split into
        // 10 and 11.
        first.bottom = second.top = rc.top + (rc.bottom - rc.top) / 2;
    }
    // A disabled buddy greys the glyphs too, even if the arrows themselves are enabled.
    const bool disabled = !IsWindowEnabled(hwnd) ||
                          (st.buddy != nullptr && IsWindow(st.buddy) && !IsWindowEnabled(st.buddy));
    const COLORREF glyph = GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    // The first part steps up (or, across, to the left).
    RECT face = DrawButtonFace(hdc, first, st.pressed == (horizontal ? -1 : 1), false);
    DrawArrowGlyph(hdc, face, horizontal ? Arrow::Left : Arrow::Up, glyph);
    face = DrawButtonFace(hdc, second, st.pressed == (horizontal ? 1 : -1), false);
    DrawArrowGlyph(hdc, face, horizontal ? Arrow::Right : Arrow::Down, glyph);
}

} // namespace

LRESULT CALLBACK UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        States().Attach(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    auto st = States().Get(hwnd);
    if (!st) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    // Tested outside the switch because the number is known only at run time and cannot be a case
    // label.
    if (message == StepMessage()) {
        Step(hwnd, *st, static_cast<int>(static_cast<INT_PTR>(wParam)));
        return 0;
    }
    switch (message) {
    case WM_CREATE:
        if (StyleOf(hwnd) & UDS_AUTOBUDDY) {
            SetBuddy(hwnd, *st, PreviousSibling(hwnd));
        }
        return 0;

    case WM_NCDESTROY:
        States().Detach(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_ERASEBKGND:
        return 1;

    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintOnRequest(hwnd, message, wParam, [&](HDC hdc) { Paint(hwnd, hdc, *st); });

    case WM_LBUTTONDOWN:
    // A quick second click arrives as a double click and must count as another step.
    case WM_LBUTTONDBLCLK: {
        if (!IsWindowEnabled(hwnd)) {
            return 0;
        }
        RECT rc;
        GetClientRect(hwnd, &rc);
        const POINT pt = PointOf(lParam);
        int direction;
        if (Horizontal(hwnd)) {
            direction = pt.x < (rc.right - rc.left) / 2 ? -1 : 1;
        } else {
            direction = pt.y < (rc.bottom - rc.top) / 2 ? 1 : -1;
        }
        if (st->buddy != nullptr && IsWindow(st->buddy) && GetFocus() != st->buddy) {
            SetFocus(st->buddy);
        }
        st->pressed = direction;
        InvalidateRect(hwnd, nullptr, FALSE);
        // Capture brings the release here even if the pointer has left the control. Step comes
        // last, since the parent may destroy the window during it.
        SetCapture(hwnd);
        Step(hwnd, *st, direction);
        return 0;
    }

    case WM_LBUTTONUP:
        // A release without a press of its own is ignored, so the parent hears the end of
        // scrolling just once for each press.
        if (st->pressed != 0) {
            st->pressed = 0;
            InvalidateRect(hwnd, nullptr, FALSE);
            if (GetCapture() == hwnd) {
                ReleaseCapture();
            }
            HWND parent = GetParent(hwnd);
            if (parent != nullptr) {
                SendMessageA(parent, Horizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL,
                             MAKEWPARAM(kScrollEnd, static_cast<WORD>(st->pos)),
                             reinterpret_cast<LPARAM>(hwnd));
            }
        }
        return 0;

    case WM_KEYDOWN:
        if ((StyleOf(hwnd) & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
            Step(hwnd, *st, wParam == VK_UP ? 1 : -1);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;

    case UDM_SETRANGE:
        // The low word is the upper limit and the high word the lower. The cast through SHORT
        // keeps the sign, so 0xFFFF is -1. The position itself is left alone here.
        st->upper = static_cast<SHORT>(LOWORD(lParam));
        st->lower = static_cast<SHORT>(HIWORD(lParam));
        return 0;

    case UDM_GETRANGE:
        return MAKELONG(static_cast<WORD>(st->upper), static_cast<WORD>(st->lower));

    case UDM_SETRANGE32:
        st->lower = static_cast<int>(static_cast<INT_PTR>(wParam));
        st->upper = static_cast<int>(lParam);
        return 0;

    case UDM_GETRANGE32:
        // Either pointer may be null when the caller wants only the other limit.
        if (wParam != 0) {
            *reinterpret_cast<int*>(wParam) = st->lower;
        }
        if (lParam != 0) {
            *reinterpret_cast<int*>(lParam) = st->upper;
        }
        return 0;

    case UDM_SETPOS: {
        const int old = st->pos;
        st->pos = Clamp(*st, static_cast<SHORT>(LOWORD(lParam)));
        WriteBuddy(hwnd, *st);
        // The answer is the low 16 bits of the former position, so -1 comes back as 65535.
        return static_cast<WORD>(old);
    }

    case UDM_GETPOS: {
        // The high word is non-zero when the buddy's text is not a position in range.
        const bool ok = ReadBuddy(hwnd, *st);
        return MAKELONG(static_cast<WORD>(st->pos), ok ? 0 : 1);
    }

    case UDM_SETBUDDY:
        return reinterpret_cast<LRESULT>(SetBuddy(hwnd, *st, reinterpret_cast<HWND>(wParam)));

    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(st->buddy);

    case UDM_SETBASE: {
        if (wParam != 10 && wParam != 16) {
            // 0 reports the refusal and cannot be mistaken for an earlier base.
            return 0;
        }
        const int old = st->base;
        st->base = static_cast<int>(wParam);
        return old;
    }

    case UDM_GETBASE:
        return st->base;

    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace quillon::controls
