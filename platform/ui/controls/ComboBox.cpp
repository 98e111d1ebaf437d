/*
 * Implements a drop-down list: a field showing the current entry and a popup window listing the
 * entries. ComboBoxProc serves the field and ComboListProc the popup; both work on one ComboState,
 * looked up by the field's window handle. Drop shows the popup and posts the message that starts
 * the nested loop in Track; CloseUp clears `dropped`, which ends that loop. User choices go
 * through Choose and send notifications, while selection messages from the program set `current`
 * directly. A notification handler may destroy the control, which is why IsWindow is tested after
 * several of them.
 */
#include "platform/ui/controls/ComboBox.h"

#include "platform/text/Cp932.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/ClassicDraw.h"
#include "platform/ui/controls/ControlState.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/user/Display.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace quillon::controls {
namespace {

// `data` is the program's own value: CB_SETITEMDATA stores it, CB_GETITEMDATA hands it back, and
// the control does not interpret it.
struct Entry {
    std::string text;
    ULONG_PTR data = 0;
};

struct ComboState {
    std::vector<Entry> entries;
    // Index into entries, or -1 for no selection. Insert and CB_DELETESTRING shift it so that it
    // keeps naming the same entry.
    int current = -1;
    int top = 0; // first entry shown in the dropped list
    bool dropped = false;
    bool tracking = false; // the nested loop of the dropped list is running
    bool focused = false;
    bool extendedUi = false;
    // Created by the first ShowList, then hidden and shown again until WM_NCDESTROY destroys it.
    HWND list = nullptr;
    HFONT font = nullptr;
    int itemHeight = 0;  // 0 until measured
    int fieldHeight = 0; // 0 until measured
    int totalHeight = 0; // the height asked for, field and dropped list together
    // A least width for the list; at 0 the list is as wide as the field.
    int droppedWidth = 0;
};

StateMap<ComboState>& States() {
    static StateMap<ComboState> states;
    return states;
}

// Registered at run time, so the value is no compile-time constant and ComboBoxProc has to test it
// with an if before its switch.
UINT TrackMessage() {
    static const UINT message = RegisterWindowMessageA("QuillonComboTrack");
    return message;
}

// Rows shown when the height asked for leaves room for fewer, as long as there are that many
// entries.
constexpr int kMinimumShown = 5;

// Two pixels are added to the text height, and the result is never below 8, so code that divides
// by the row height never meets zero.
int MeasureItemHeight(HWND hwnd, const ComboState& st) {
    return std::max<int>(MeasureText(hwnd, st.font, "Ag", 2, SIZE{0, 12}).cy + 2, 8);
}

// Replaces both heights, including values set through CB_SETITEMHEIGHT. A text height of 12 gives
// rows of 14 and a field of 20.
void Measure(HWND hwnd, ComboState& st) {
    st.itemHeight = MeasureItemHeight(hwnd, st);
    st.fieldHeight = st.itemHeight + 6;
}

int ItemHeight(HWND hwnd, ComboState& st) {
    if (st.itemHeight == 0) {
        Measure(hwnd, st);
    }
    return st.itemHeight;
}

// The row count comes from the height left under the field, raised to kMinimumShown and then
// capped by the number of entries. With totalHeight 160, a field of 20 and rows of 14, 140 / 14
// gives 10 rows; three entries give 3. An empty list still counts one row, so the popup has some
// height.
int ShownCount(HWND hwnd, ComboState& st) {
    const int count = static_cast<int>(st.entries.size());
    const int fromHeight = std::max(0, st.totalHeight - st.fieldHeight) / ItemHeight(hwnd, st);
    return std::max(1, std::min(count, std::max(fromHeight, kMinimumShown)));
}

RECT ButtonRect(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Steps inside the two-pixel sunken edge that PaintField draws.
    InflateRect(&rc, -2, -2);
    // In a field narrower than a scroll bar, the button shrinks to the field instead of sticking
    // out on the left.
    rc.left = std::max(rc.left, rc.right - GetSystemMetrics(SM_CXVSCROLL));
    return rc;
}

// Moves `top` just far enough to bring the current entry into view. With 5 rows shown, top 0 and
// current 7, top becomes 7 - 5 + 1 = 3.
void ScrollIntoList(HWND hwnd, ComboState& st) {
    const int shown = ShownCount(hwnd, st);
    if (st.current >= 0) {
        if (st.current < st.top) {
            st.top = st.current;
        } else if (st.current >= st.top + shown) {
            st.top = st.current - shown + 1;
        }
    }
    // Keeps the last page full where it can; with fewer entries than rows the difference is
    // negative and top becomes 0.
    st.top = std::max(0, std::min(st.top, static_cast<int>(st.entries.size()) - shown));
}

void Repaint(HWND hwnd, ComboState& st) {
    // No erase is asked for, since both window procedures paint their whole client area and answer
    // WM_ERASEBKGND themselves.
    InvalidateRect(hwnd, nullptr, FALSE);
    if (st.list != nullptr) {
        InvalidateRect(st.list, nullptr, FALSE);
    }
}

void ShowList(HWND hwnd, ComboState& st) {
    RECT window;
    GetWindowRect(hwnd, &window);
    const int width = std::max<int>(st.droppedWidth, window.right - window.left);
    // The extra 2 makes room for the one-pixel WS_BORDER above and below the rows.
    const int height = ShownCount(hwnd, st) * ItemHeight(hwnd, st) + 2;
    if (st.list == nullptr) {
        st.list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kComboListClass, "",
                                  WS_POPUP | WS_BORDER, window.left, window.bottom, width, height,
                                  hwnd, nullptr, nullptr, nullptr);
        if (st.list == nullptr) {
            return;
        }
        // This link is how ComboListProc finds the combo's state. Messages sent during
        // CreateWindowExA arrive before it is set, so that procedure must cope with a null combo.
        SetWindowLongPtrA(st.list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hwnd));
    }
    // Runs on each opening, because the field may have moved and the entry count may have changed
    // since the last one. SWP_NOACTIVATE leaves the focus with the field, which handles the keys.
    SetWindowPos(st.list, HWND_TOPMOST, window.left, window.bottom, width, height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void HideList(ComboState& st) {
    if (st.list != nullptr) {
        SetWindowPos(st.list, nullptr, 0, 0, 0, 0,
                     SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
        // Undoes the hold that Drop set up, so that presses outside go their usual way once the
        // list is hidden.
        quillon::ui::HoldPointerOutside(st.list, false);
    }
}

void Drop(HWND hwnd, ComboState& st) {
    if (st.dropped || !IsWindowEnabled(hwnd)) {
        return;
    }
    // Sent before anything is measured, so a handler can fill the list now and the popup is sized
    // for the new entries.
    NotifyCommand(hwnd, CBN_DROPDOWN);
    // The handler may have destroyed the control or opened the list itself; in either case nothing
    // is left to do here.
    if (!IsWindow(hwnd) || st.dropped) {
        return;
    }
    st.dropped = true;
    ScrollIntoList(hwnd, st);
    ShowList(hwnd, st);
    if (st.list != nullptr) {
        // A click on the bare screen or another program's window closes the list as one on our
        // own windows can, and reaches nothing else.
        quillon::ui::HoldPointerOutside(st.list, true);
    }
    Repaint(hwnd, st);
    // The nested loop starts once the caller's own handling is done, so that what it does
    // right after opening the list (choosing the entry shown first) takes effect first.
    PostMessageA(hwnd, TrackMessage(), 0, 0);
}

// Closes the dropped list: the choice is accepted (ok) or abandoned.
void CloseUp(HWND hwnd, ComboState& st, bool ok) {
    if (!st.dropped) {
        return;
    }
    // Cleared before the first notification: a handler that leads back here returns at the top,
    // and the loop in Track sees its end condition.
    st.dropped = false;
    NotifyCommand(hwnd, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    // If the handler destroyed the control, WM_NCDESTROY has already dealt with the popup.
    if (!IsWindow(hwnd)) {
        return;
    }
    HideList(st);
    Repaint(hwnd, st);
    NotifyCommand(hwnd, CBN_CLOSEUP);
}

// Runs in answer to the message posted by Drop. The state is held by shared_ptr, here and in the
// loop's condition, because the control can be destroyed and detached while the loop runs.
void Track(HWND hwnd, std::shared_ptr<ComboState> st) {
    // The list may have closed again before the posted message arrived. If it was closed and
    // reopened inside a running loop, that loop carries on and no second one is nested in it.
    if (!st->dropped || st->tracking) {
        return;
    }
    st->tracking = true;
    const bool ended =
        quillon::ui::RunModalLoop([hwnd, st] { return !st->dropped || !IsWindow(hwnd); });
    st->tracking = false;
    if (!ended && IsWindow(hwnd)) {
        CloseUp(hwnd, *st, false); // the program is quitting
    }
}

// Makes `index` the current entry as the user's choice, with CBN_SELCHANGE when it changed.
void Choose(HWND hwnd, ComboState& st, int index, bool closedChoice) {
    const int count = static_cast<int>(st.entries.size());
    if (count == 0) {
        return;
    }
    // Callers may pass an index beyond either end, as OnKey does for paging; the move then stops
    // at the first or last entry.
    index = std::max(0, std::min(index, count - 1));
    // Choosing the current entry again sends nothing, for example Up on the first entry.
    if (index == st.current) {
        return;
    }
    // The new index is stored before any notification goes out, so a handler that asks for the
    // selection gets the new entry.
    st.current = index;
    ScrollIntoList(hwnd, st);
    Repaint(hwnd, st);
    if (closedChoice) {
        // With the list closed, each choice is final at once.
        NotifyCommand(hwnd, CBN_SELENDOK);
        if (!IsWindow(hwnd)) {
            return;
        }
    }
    NotifyCommand(hwnd, CBN_SELCHANGE);
}

// Searches in a circle from the entry following `after`, which is itself tried last. With 5
// entries and after = 3 the order is 4, 0, 1, 2, 3; an `after` out of range starts at 0. Case is
// ignored in both modes, and without `exact` only the first bytes of each entry, as many as the
// text has, are compared.
int FindEntry(const ComboState& st, int after, const char* text, bool exact) {
    const int count = static_cast<int>(st.entries.size());
    if (text == nullptr || count == 0) {
        return static_cast<int>(CB_ERR);
    }
    const size_t length = std::strlen(text);
    const int start = (after < 0 || after >= count) ? 0 : after + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (start + n) % count;
        const std::string& entry = st.entries[static_cast<size_t>(i)].text;
        if (exact) {
            if (lstrcmpiA(entry.c_str(), text) == 0) {
                return i;
            }
        } else if (entry.size() >= length &&
                   lstrcmpiA(entry.substr(0, length).c_str(), text) == 0) {
            return i;
        }
    }
    return static_cast<int>(CB_ERR);
}

// Returns the position of the new entry. A negative index appends, an index equal to the count
// does too, and a larger one is refused with CB_ERR. With `sorted` the index is ignored. A null
// text is stored as an empty one.
LRESULT Insert(HWND hwnd, ComboState& st, int index, const char* text, bool sorted) {
    Entry entry;
    entry.text = text != nullptr ? text : "";
    int at = static_cast<int>(st.entries.size());
    if (sorted) {
        // After every entry that sorts before it or equal to it.
        at = 0;
        while (at < static_cast<int>(st.entries.size()) &&
               lstrcmpiA(st.entries[static_cast<size_t>(at)].text.c_str(), entry.text.c_str()) <=
                   0) {
            ++at;
        }
    } else if (index >= 0) {
        if (index > static_cast<int>(st.entries.size())) {
            return CB_ERR;
        }
        at = index;
    }
    st.entries.insert(st.entries.begin() + at, std::move(entry));
    // An insertion at or before the selection pushes it down by one: current 2 with a new entry at
    // 1 becomes 3. With no selection, -1 is below every position and stays.
    if (st.current >= at) {
        ++st.current;
    }
    Repaint(hwnd, st);
    return at;
}

void PaintField(HWND hwnd, HDC hdc, ComboState& st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const bool disabled = !IsWindowEnabled(hwnd);
    RECT inner = DrawSunkenEdge(hdc, rc);
    // Must come before the text colour is read: for an enabled field that colour is taken from hdc
    // afterwards.
    HBRUSH brush = RequestColors(hwnd, hdc, WM_CTLCOLORLISTBOX);
    const COLORREF textColour = disabled ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(hdc);
    RECT button = ButtonRect(hwnd);
    RECT field = inner;
    // The entry's area ends where the button begins, so the two fills do not overlap.
    field.right = button.left;
    FillRect(hdc, &field, disabled ? GetSysColorBrush(COLOR_BTNFACE) : brush);
    RECT face = DrawButtonFace(hdc, button, st.dropped, false);
    DrawArrowGlyph(hdc, face, Arrow::Down, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    RECT text = field;
    InflateRect(&text, -1, -1);
    // While the list is down, the highlight is shown on the row in the popup instead.
    const bool highlighted = st.focused && !st.dropped;
    if (highlighted) {
        FillRect(hdc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    if (st.current >= 0 && st.current < static_cast<int>(st.entries.size())) {
        HGDIOBJ old = st.font ? SelectObject(hdc, st.font) : nullptr;
        RECT label = text;
        label.left += 2;
        const int oldMode = SetBkMode(hdc, TRANSPARENT);
        const COLORREF oldColour =
            SetTextColor(hdc, highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColour);
        DrawTextA(hdc, st.entries[static_cast<size_t>(st.current)].text.c_str(), -1, &label,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        SetTextColor(hdc, oldColour);
        SetBkMode(hdc, oldMode);
        if (old) {
            SelectObject(hdc, old);
        }
    }
    // Drawn last because DrawFocusRect inverts the pixels beneath it; a later fill would cover it.
    if (st.focused) {
        DrawFocusRect(hdc, &text);
    }
}

void PaintList(HWND list, HDC hdc, HWND combo, ComboState& st) {
    RECT rc;
    GetClientRect(list, &rc);
    FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ old = st.font ? SelectObject(hdc, st.font) : nullptr;
    // Sizes are asked for with the combo's handle, not the popup's, so painting uses the same row
    // height as ShowList and the click handling.
    const int height = ItemHeight(combo, st);
    const int shown = ShownCount(combo, st);
    for (int n = 0; n < shown; ++n) {
        const int i = st.top + n;
        // CB_SETTOPINDEX can leave fewer entries below `top` than rows shown: with 10 entries, 5
        // rows and top 8, only entries 8 and 9 are drawn.
        if (i >= static_cast<int>(st.entries.size())) {
            break;
        }
        RECT item{rc.left, rc.top + n * height, rc.right, rc.top + (n + 1) * height};
        const bool selected = i == st.current;
        if (selected) {
            FillRect(hdc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        RECT label = item;
        label.left += 2;
        const int oldMode = SetBkMode(hdc, TRANSPARENT);
        const COLORREF oldColour =
            SetTextColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawTextA(hdc, st.entries[static_cast<size_t>(i)].text.c_str(), -1, &label,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SetTextColor(hdc, oldColour);
        SetBkMode(hdc, oldMode);
    }
    if (old) {
        SelectObject(hdc, old);
    }
}

// Returns true when the key was used up; otherwise the caller passes it to DefWindowProcA. Keys
// that open or close the list are tried first, then those that move the selection.
bool OnKey(HWND hwnd, ComboState& st, WPARAM key, bool alt) {
    const bool closed = !st.dropped;
    // F4 and Alt with Up or Down toggle the list. With the extended interface, plain Down opens a
    // closed list instead of moving the selection.
    if ((key == VK_F4 && !alt) || (alt && (key == VK_DOWN || key == VK_UP)) ||
        (closed && st.extendedUi && key == VK_DOWN)) {
        if (closed) {
            Drop(hwnd, st);
        } else {
            CloseUp(hwnd, st, true);
        }
        return true;
    }
    if (!closed && key == VK_RETURN) {
        CloseUp(hwnd, st, true);
        return true;
    }
    if (!closed && key == VK_ESCAPE) {
        CloseUp(hwnd, st, false);
        return true;
    }
    const int count = static_cast<int>(st.entries.size());
    // One row less than a full page, so a row of the old page stays in view; at least 1, or paging
    // would not move in a list of one row.
    const int page = std::max(1, ShownCount(hwnd, st) - 1);
    int target = st.current;
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        // With nothing selected, Up and Down both land on entry 0: Up by this test, Down because
        // -1 + 1 is 0.
        target = st.current < 0 ? 0 : st.current - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        target = st.current + 1;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count - 1;
        break;
    case VK_PRIOR:
        target = st.current - page;
        break;
    case VK_NEXT:
        target = st.current + page;
        break;
    default:
        return false;
    }
    // Targets past the ends, such as -1 from Up on the first entry, are clamped there. With the
    // list closed, each move counts as a final choice.
    Choose(hwnd, st, target, closed);
    return true;
}

} // namespace

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        States().Attach(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    // This local shared_ptr keeps the state alive to the end of the message, even if a handler
    // called on the way destroys the window and detaches it.
    auto st = States().Get(hwnd);
    // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no state and get the
    // default handling.
    if (!st) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    if (message == TrackMessage()) {
        Track(hwnd, st);
        return 0;
    }
    switch (message) {
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        Measure(hwnd, *st);
        if (cs != nullptr && cs->cy > st->fieldHeight) {
            // The height asked for holds the dropped list too; the window is the field alone.
            st->totalHeight = cs->cy;
            // Passes through WM_WINDOWPOSCHANGING below, which leaves totalHeight alone because
            // the new height does not exceed the field's.
            SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, st->fieldHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }

    case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // A resize taller than the field is taken as a new height for field and list together:
        // with a field of 20, asking for 160 stores 160 and leaves the window 20 high. Before
        // WM_CREATE has measured the field, fieldHeight is 0 and sizes pass unchanged.
        if (pos != nullptr && !(pos->flags & SWP_NOSIZE) && st->fieldHeight > 0 &&
            pos->cy > st->fieldHeight) {
            st->totalHeight = pos->cy;
            pos->cy = st->fieldHeight;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    case WM_NCDESTROY:
        // As a window owned by the combo, the popup may already have been destroyed, hence the
        // IsWindow test.
        if (st->list != nullptr && IsWindow(st->list)) {
            quillon::ui::HoldPointerOutside(st->list, false);
            DestroyWindow(st->list);
        }
        st->list = nullptr;
        // Lets a loop still running in Track come to its end; that loop holds its own reference to
        // the state beyond Detach.
        st->dropped = false;
        States().Detach(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_GETDLGCODE:
        // While the list is down, Enter and Escape belong to it rather than to the dialog.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (st->dropped ? DLGC_WANTALLKEYS : 0);

    case WM_ERASEBKGND:
        return 1;

    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintOnRequest(hwnd, message, wParam, [&](HDC hdc) { PaintField(hwnd, hdc, *st); });

    case WM_SETFOCUS:
        st->focused = true;
        Repaint(hwnd, *st);
        NotifyCommand(hwnd, CBN_SETFOCUS);
        return 0;

    case WM_KILLFOCUS:
        // wParam is the window gaining the focus. The control's own popup does not count as
        // leaving.
        if (reinterpret_cast<HWND>(wParam) != nullptr &&
            reinterpret_cast<HWND>(wParam) == st->list) {
            return 0;
        }
        CloseUp(hwnd, *st, false);
        if (!IsWindow(hwnd)) {
            return 0;
        }
        st->focused = false;
        Repaint(hwnd, *st);
        NotifyCommand(hwnd, CBN_KILLFOCUS);
        return 0;

    case WM_ENABLE:
        // Drop refuses a disabled control, so a list already open is closed here to match.
        if (!wParam) {
            CloseUp(hwnd, *st, false);
        }
        Repaint(hwnd, *st);
        return 0;

    case WM_SHOWWINDOW:
        // The popup is a window of its own and would stay on the screen when the field is hidden.
        if (!wParam) {
            CloseUp(hwnd, *st, false);
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_LBUTTONDOWN:
    // Handled like a single press, so the second of two quick clicks toggles the list too.
    case WM_LBUTTONDBLCLK:
        if (GetFocus() != hwnd) {
            SetFocus(hwnd);
        }
        // Changing the focus runs other windows' handlers, and one of them may have destroyed this
        // control.
        if (!IsWindow(hwnd)) {
            return 0;
        }
        if (st->dropped) {
            // A press on the field with the list down accepts the current entry.
            CloseUp(hwnd, *st, true);
        } else {
            Drop(hwnd, *st);
        }
        return 0;

    case WM_KEYDOWN:
        if (OnKey(hwnd, *st, wParam, false)) {
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_SYSKEYDOWN:
        // Only Alt with Up or Down is of interest; other system keys, Alt+F4 among them, keep
        // their default meaning.
        if ((wParam == VK_DOWN || wParam == VK_UP) && OnKey(hwnd, *st, wParam, true)) {
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_CHAR: {
        // A typed character chooses the next entry that begins with it.
        const char typed[2] = {static_cast<char>(wParam & 0xFF), '\0'};
        // Enter, Escape and Tab arrive here as characters as well and are dropped. Without the
        // cast, bytes from 0x80 up could be negative and be dropped with them.
        if (static_cast<BYTE>(typed[0]) < 0x20) {
            return 0;
        }
        // Starting after the current entry makes repeated presses of one letter step through the
        // entries that begin with it, then wrap round.
        const int found = FindEntry(*st, st->current, typed, false);
        if (found != CB_ERR) {
            Choose(hwnd, *st, found, !st->dropped);
        }
        return 0;
    }

    case WM_SETFONT:
        st->font = reinterpret_cast<HFONT>(wParam);
        // The row height depends on the font, so it is measured anew. The font handle is only
        // kept, never deleted here.
        Measure(hwnd, *st);
        if (LOWORD(lParam)) {
            Repaint(hwnd, *st);
        }
        return 0;

    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st->font);

    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (buffer == nullptr || wParam == 0) {
            return 0;
        }
        const std::string empty;
        const std::string& text =
            (st->current >= 0 && st->current < static_cast<int>(st->entries.size()))
                ? st->entries[static_cast<size_t>(st->current)].text
                : empty;
        // The copy is bounded by the wParam bytes of the caller's buffer.
        return static_cast<LRESULT>(Cp932CopyBounded(buffer, wParam, text));
    }

    case WM_GETTEXTLENGTH:
        return (st->current >= 0 && st->current < static_cast<int>(st->entries.size()))
                   ? static_cast<LRESULT>(st->entries[static_cast<size_t>(st->current)].text.size())
                   : 0;

    case WM_SETTEXT: {
        // A drop-down list shows only its entries: the text chooses the entry it names.
        const int found = FindEntry(*st, -1, reinterpret_cast<const char*>(lParam), true);
        if (found == CB_ERR) {
            return CB_ERR;
        }
        st->current = found;
        Repaint(hwnd, *st);
        return TRUE;
    }

    case CB_ADDSTRING:
        // Only this message honours CBS_SORT; CB_INSERTSTRING below puts the entry where it is
        // told.
        return Insert(hwnd, *st, -1, reinterpret_cast<const char*>(lParam),
                      (StyleOf(hwnd) & CBS_SORT) != 0);

    case CB_INSERTSTRING:
        return Insert(hwnd, *st, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam),
                      false);

    case CB_DELETESTRING: {
        const int i = static_cast<int>(wParam);
        if (i < 0 || i >= static_cast<int>(st->entries.size())) {
            return CB_ERR;
        }
        st->entries.erase(st->entries.begin() + i);
        // Deleting the selected entry leaves no selection; deleting one above it moves the index
        // down, so current 4 becomes 3 when entry 2 goes.
        if (st->current == i) {
            st->current = -1;
        } else if (st->current > i) {
            --st->current;
        }
        Repaint(hwnd, *st);
        return static_cast<LRESULT>(st->entries.size());
    }

    case CB_RESETCONTENT:
        st->entries.clear();
        st->current = -1;
        st->top = 0;
        Repaint(hwnd, *st);
        return CB_OKAY;

    case CB_GETCOUNT:
        return static_cast<LRESULT>(st->entries.size());

    case CB_GETCURSEL:
        return st->current;

    case CB_SETCURSEL: {
        const int i = static_cast<int>(wParam);
        // An index out of range clears the selection, so passing -1 is the way to clear it, and
        // the answer is CB_ERR even then.
        if (i < 0 || i >= static_cast<int>(st->entries.size())) {
            st->current = -1;
            Repaint(hwnd, *st);
            return CB_ERR;
        }
        st->current = i;
        ScrollIntoList(hwnd, *st);
        Repaint(hwnd, *st);
        return i;
    }

    case CB_GETLBTEXT: {
        // The caller's buffer must hold CB_GETLBTEXTLEN bytes and the terminator.
        const int i = static_cast<int>(wParam);
        char* buffer = reinterpret_cast<char*>(lParam);
        if (i < 0 || i >= static_cast<int>(st->entries.size()) || buffer == nullptr) {
            return CB_ERR;
        }
        const std::string& text = st->entries[static_cast<size_t>(i)].text;
        // The extra byte is the terminator; the returned length leaves it out.
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }

    case CB_GETLBTEXTLEN: {
        const int i = static_cast<int>(wParam);
        if (i < 0 || i >= static_cast<int>(st->entries.size())) {
            return CB_ERR;
        }
        return static_cast<LRESULT>(st->entries[static_cast<size_t>(i)].text.size());
    }

    case CB_FINDSTRING:
        return FindEntry(*st, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam),
                         false);

    case CB_FINDSTRINGEXACT:
        return FindEntry(*st, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam),
                         true);

    case CB_SELECTSTRING: {
        const int found =
            FindEntry(*st, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), false);
        // When nothing matches, the selection stays as it was.
        if (found != CB_ERR) {
            st->current = found;
            ScrollIntoList(hwnd, *st);
            Repaint(hwnd, *st);
        }
        return found;
    }

    case CB_GETITEMDATA: {
        const int i = static_cast<int>(wParam);
        if (i < 0 || i >= static_cast<int>(st->entries.size())) {
            return CB_ERR;
        }
        return static_cast<LRESULT>(st->entries[static_cast<size_t>(i)].data);
    }

    case CB_SETITEMDATA: {
        const int i = static_cast<int>(wParam);
        if (i < 0 || i >= static_cast<int>(st->entries.size())) {
            return CB_ERR;
        }
        st->entries[static_cast<size_t>(i)].data = static_cast<ULONG_PTR>(lParam);
        return TRUE;
    }

    case CB_SHOWDROPDOWN:
        if (wParam) {
            Drop(hwnd, *st);
        } else {
            // Closing by message counts as a cancel, so CBN_SELENDCANCEL is sent.
            CloseUp(hwnd, *st, false);
        }
        return TRUE;

    case CB_GETDROPPEDSTATE:
        return st->dropped ? TRUE : FALSE;

    case CB_GETDROPPEDCONTROLRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr) {
            return CB_ERR;
        }
        GetWindowRect(hwnd, rect);
        // The field's own rectangle is widened and lengthened to take in the list, with the same
        // row count and border allowance as ShowList, whether or not the list is down. A field
        // from 100 to 300 with droppedWidth 250 gives a right edge of 350.
        rect->right = std::max<LONG>(rect->right, rect->left + st->droppedWidth);
        rect->bottom += ShownCount(hwnd, *st) * ItemHeight(hwnd, *st) + 2;
        return TRUE;
    }

    case CB_SETITEMHEIGHT:
        if (static_cast<int>(lParam) <= 0 || static_cast<int>(lParam) > 255) {
            return CB_ERR;
        }
        // An index of -1 means the field. Any other index sets the one height that all rows share.
        if (static_cast<int>(wParam) == -1) {
            st->fieldHeight = static_cast<int>(lParam);
        } else {
            st->itemHeight = static_cast<int>(lParam);
        }
        Repaint(hwnd, *st);
        return CB_OKAY;

    case CB_GETITEMHEIGHT:
        if (static_cast<int>(wParam) == -1) {
            if (st->fieldHeight == 0) {
                Measure(hwnd, *st);
            }
            return st->fieldHeight;
        }
        return ItemHeight(hwnd, *st);

    case CB_SETEXTENDEDUI:
        st->extendedUi = wParam != 0;
        return CB_OKAY;

    case CB_GETEXTENDEDUI:
        return st->extendedUi ? TRUE : FALSE;

    case CB_GETTOPINDEX:
        return st->top;

    case CB_SETTOPINDEX:
        // Any existing entry may become the top one, even the last; the next ScrollIntoList pulls
        // `top` back to a full page.
        if (static_cast<int>(wParam) < 0 ||
            static_cast<int>(wParam) >= static_cast<int>(st->entries.size())) {
            return CB_ERR;
        }
        st->top = static_cast<int>(wParam);
        Repaint(hwnd, *st);
        return CB_OKAY;

    case CB_GETDROPPEDWIDTH: {
        RECT rc;
        GetWindowRect(hwnd, &rc);
        return std::max<LRESULT>(st->droppedWidth, rc.right - rc.left);
    }

    case CB_SETDROPPEDWIDTH:
        st->droppedWidth = static_cast<int>(wParam);
        // A width smaller than the field's is stored, but ShowList and CB_GETDROPPEDWIDTH use the
        // larger of the two.
        return std::max<LRESULT>(st->droppedWidth, 0);

    case CB_LIMITTEXT:
        // There is no edit field whose text could be limited, so the request is accepted without
        // effect.
        return TRUE;

    case CB_INITSTORAGE:
        // wParam counts the entries to come, on top of those already held.
        st->entries.reserve(st->entries.size() + wParam);
        return static_cast<LRESULT>(st->entries.capacity());

    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND combo = reinterpret_cast<HWND>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Null until ShowList has stored the link, and again once the combo's state is detached; each
    // case below tests it before use.
    auto st = combo != nullptr ? States().Get(combo) : nullptr;
    switch (message) {
    case WM_MOUSEACTIVATE:
        // Keeps a click on the list from activating it, so the focus stays with the field and its
        // WM_KILLFOCUS does not close the list before the button is released.
        return MA_NOACTIVATE;

    case WM_ERASEBKGND:
        return 1;

    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintOnRequest(hwnd, message, wParam, [&](HDC hdc) {
            if (st) {
                PaintList(hwnd, hdc, combo, *st);
            }
        });

    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
        if (wParam == HTNOWHERE && st && st->dropped) {
            // A press outside our windows, held for the dropped list (see Drop): it abandons
            // the choice, as a click that takes the focus elsewhere does.
            CloseUp(combo, *st, false);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);

    case WM_LBUTTONUP:
        if (st && st->dropped) {
            // A click on an entry chooses it and closes the list.
            const int row = GET_Y_LPARAM(lParam) / std::max(1, ItemHeight(combo, *st));
            // With rows of 14 and top 3, a release at y = 30 is row 2 and so entry 5.
            const int i = st->top + row;
            // The sign of y is tested by itself because division rounds toward zero: -5 / 14 is
            // row 0, and a release just above the list would otherwise choose the top row.
            if (GET_Y_LPARAM(lParam) >= 0 && i < static_cast<int>(st->entries.size())) {
                // Sends CBN_SELCHANGE if the entry changed; CloseUp then adds CBN_SELENDOK and
                // CBN_CLOSEUP. A click on the current entry just closes the list.
                Choose(combo, *st, i, false);
                if (IsWindow(combo)) {
                    CloseUp(combo, *st, true);
                }
            }
        }
        return 0;

    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace quillon::controls

// Returns FALSE for a window without combo state or for a null info. hwndList is null until the
// list has first been opened, and afterwards stays set while the list is hidden.
BOOL GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info) {
    auto st = quillon::controls::States().Get(combo);
    if (!st || info == nullptr) {
        return FALSE;
    }
    info->hwndCombo = combo;
    GetClientRect(combo, &info->rcItem);
    info->rcButton = quillon::controls::ButtonRect(combo);
    // The item area ends at the button and is then inset by 2 on each side. With a client area of
    // 100 by 20 and a 17-pixel button, the button starts at 81 and the item runs from 2 to 79.
    info->rcItem.right = info->rcButton.left;
    InflateRect(&info->rcItem, -2, -2);
    info->stateButton = st->dropped ? 0x00000008 : 0; // STATE_SYSTEM_PRESSED
    // The field is painted by the control itself, so there is no child window to report.
    info->hwndItem = nullptr;
    info->hwndList = st->list;
    return TRUE;
}
