// Keyboard navigation in dialogs: tab order, groups, Enter and Escape.

#include <vector>

#include "platform/ui/user/Internals.h"

using namespace quillon::ui::detail;

namespace {

// Turns keyboard messages into dialog actions: Tab and the arrows move the focus, Enter and Escape
// become WM_COMMAND. IsDialogMessageA first asks the control that has the message, through
// WM_GETDLGCODE, which keys it wants for itself, and acts only on the rest. The movement functions
// work on a snapshot of the dialog's direct children with their styles, in window order, which is
// therefore the tab order. Messages that belong to the dialog but are not used for navigation are
// translated and dispatched here, so a message loop must not dispatch them again after a TRUE
// answer.
struct Control {
    HWND window;
    DWORD style;
};

std::vector<Control> Controls(HWND dialog) {
    std::vector<Control> list;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        list.push_back(Control{child, static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE))});
    }
    return list;
}

// Reads the control's own style bits and not its real visibility, so controls of a dialog that is
// still hidden count as usable.
bool Usable(const Control& c) {
    return (c.style & WS_VISIBLE) && (c.style & WS_DISABLED) == 0;
}

int IndexOf(const std::vector<Control>& list, HWND window) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].window == window) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Sends the command as a button click would. When no control has the id, the command still goes
// out, with a null handle.
void SendCommand(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(control));
}

} // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    auto list = Controls(dialog);
    int n = static_cast<int>(list.size());
    if (n == 0) {
        return nullptr;
    }
    // A null control, or one that is not a direct child, gives -1: the search then begins at the
    // first control, or at the last when going back.
    int start = IndexOf(list, control);
    for (int step = 1; step <= n; ++step) {
        int i;
        if (start < 0) {
            i = previous ? n - step : step - 1;
        } else {
            // Adding n * 2 keeps the left side of % from going negative: with n = 4, start = 0 and
            // step = 1, going back gives 7 % 4 = 3, the last control. The final step, n, comes
            // round to the start itself.
            i = previous ? (start - step + n * 2) % n : (start + step) % n;
        }
        if (Usable(list[i]) && (list[i].style & WS_TABSTOP)) {
            return list[i].window;
        }
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    auto list = Controls(dialog);
    int n = static_cast<int>(list.size());
    int at = IndexOf(list, control);
    if (n == 0 || at < 0) {
        return control;
    }
    // A group runs from a control with WS_GROUP up to the one before the next WS_GROUP. With the
    // style on controls 0 and 3, control 1 gives first = 0 and last = 3, so the arrows cycle
    // through 0, 1 and 2.
    int first = at;
    while (first > 0 && (list[first].style & WS_GROUP) == 0) {
        --first;
    }
    int last = at + 1;
    while (last < n && (list[last].style & WS_GROUP) == 0) {
        ++last;
    }
    int size = last - first;
    for (int step = 1; step < size; ++step) {
        // The offset wraps inside the group: in a group of three, going back from its first
        // control gives (0 - 1 + 6) % 3 = 2.
        int offset = previous ? (at - first - step + size * 2) % size : (at - first + step) % size;
        const Control& c = list[first + offset];
        if (Usable(c)) {
            return c.window;
        }
    }
    return control;
}

BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
    if (msg == nullptr || dialog == nullptr) {
        return FALSE;
    }
    // Messages for other windows are left to the caller, who must dispatch them.
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) {
        return FALSE;
    }
    if (msg->message == WM_KEYDOWN) {
        LRESULT code =
            SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        if ((code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) == 0) {
            HWND focus = GetFocus();
            // The high bit of the key state means the key is down; the low bit is only its toggle
            // state.
            bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
            switch (msg->wParam) {
            case VK_TAB:
                if ((code & DLGC_WANTTAB) == 0) {
                    HWND next = GetNextDlgTabItem(dialog, focus, shift ? TRUE : FALSE);
                    if (next != nullptr) {
                        DialogSetFocus(dialog, next);
                    }
                    // Tab is consumed even when there is nowhere to go, so it never reaches the
                    // control as a key.
                    return TRUE;
                }
                break;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
                if ((code & DLGC_WANTARROWS) == 0) {
                    bool back = msg->wParam == static_cast<WPARAM>(VK_LEFT) ||
                                msg->wParam == static_cast<WPARAM>(VK_UP);
                    HWND next = GetNextDlgGroupItem(dialog, focus, back ? TRUE : FALSE);
                    if (next != nullptr && next != focus) {
                        LRESULT nextCode = SendMessageA(next, WM_GETDLGCODE, 0, 0);
                        DialogSetFocus(dialog, next);
                        if ((nextCode & DLGC_RADIOBUTTON) &&
                            (GetWindowLongA(next, GWL_STYLE) & BS_TYPEMASK) ==
                                static_cast<LONG>(BS_AUTORADIOBUTTON)) {
                            // Moving to an automatic radio button also clicks it, so the selection
                            // follows the focus and the dialog is notified. Other radio buttons
                            // only get the focus.
                            SendMessageA(next, BM_CLICK, 0, 0);
                        }
                    }
                    return TRUE;
                }
                break;
            case VK_RETURN: {
                // Enter goes to the focused push button first, then to the id that DM_GETDEFID
                // reports, and to IDOK when neither exists.
                int id = IDOK;
                LRESULT focusCode = focus != nullptr && IsChild(dialog, focus)
                                        ? SendMessageA(focus, WM_GETDLGCODE, 0, 0)
                                        : 0;
                if (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
                    id = GetDlgCtrlID(focus);
                } else {
                    LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
                    if (HIWORD(static_cast<DWORD>(def)) == DC_HASDEFID) {
                        id = LOWORD(static_cast<DWORD>(def));
                    }
                }
                HWND button = GetDlgItem(dialog, id);
                // A disabled button must not be triggered from the keyboard, so the key ends here
                // with a beep.
                if (button != nullptr && !IsWindowEnabled(button)) {
                    MessageBeep(0);
                    return TRUE;
                }
                SendCommand(dialog, id);
                return TRUE;
            }
            case VK_ESCAPE:
                SendCommand(dialog, IDCANCEL);
                return TRUE;
            default:
                break;
            }
        }
    } else if (msg->message == WM_CHAR) {
        LRESULT code =
            SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        // These characters belong to keys the dialog handles, so they are dropped unless the
        // control asked for characters.
        if ((code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE | DLGC_WANTALLKEYS)) == 0 &&
            (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B)) {
            return TRUE;
        }
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}
