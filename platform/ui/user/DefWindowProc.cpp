// The default answers of a window to the messages its procedure leaves alone.

#include <cstring>

#include "platform/ui/user/DisplaySeam.h"
#include "platform/ui/user/Internals.h"

using namespace quillon::ui::detail;

namespace {

// Gives the standard reply to messages that a window procedure passes on, from text, icons and
// painting to dragging by the caption. Mouse presses on the frame become WM_SYSCOMMAND, whose
// close command becomes WM_CLOSE and at last DestroyWindow. Each stage is sent to the window
// again, so its own procedure can step in at any of them. Window state is read or changed under
// S().mutex, and the lock is released before a message is sent, because the receiving procedure
// may call back into code that takes it. Child windows pass some questions, such as wheel and
// cursor, up to their parent.
LRESULT CopyText(HWND window, WPARAM size, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    if (out == nullptr || size == 0) {
        return 0;
    }
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    if (w == nullptr) {
        // The buffer is known to hold at least one byte here, so the caller gets an empty string
        // even when the window is gone.
        out[0] = '\0';
        return 0;
    }
    return static_cast<LRESULT>(CopyTerminated(out, static_cast<size_t>(size), w->text));
}

// Null text is stored as an empty string, and a window that no longer exists is ignored.
void StoreText(HWND window, LPCSTR text) {
    bool topLevel = false;
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            return;
        }
        w->text = text != nullptr ? text : "";
        topLevel = w->parent == nullptr;
        InvalidateLocked(*w, nullptr, false, true, false);
    }
    // Whether the window is top-level was noted under the lock; publishing waits until the lock is
    // released.
    if (topLevel) {
        PublishTopLevel(window);
    }
}

// Only a WS_CHILD window has a parent in this sense. A window without that style gives null even
// if its parent field is set, so messages passed upwards stop there.
HWND ParentOf(HWND window) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    return w != nullptr && (w->style & WS_CHILD) ? w->parent : nullptr;
}

// Falls back to the window itself, so the caller has a target even when no top-level window is
// found.
HWND RootOf(HWND window) {
    std::lock_guard lock(S().mutex);
    HWND top = TopLevelLocked(window);
    return top != nullptr ? top : window;
}

bool FocusInside(HWND window) {
    HWND focus = GetFocus();
    return focus == window || (focus != nullptr && IsChild(window, focus));
}

} // namespace

namespace quillon::ui::detail {

// Runs a drag to its end before returning, taking input straight from this thread's queue. It ends
// on button release, on Escape, or when no more input comes. Other queued input met on the way is
// removed and dropped.
void MoveLoop(HWND window, POINT start) {
    RECT origin{};
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            return;
        }
        // The starting rectangle serves twice: as the base for each step and as the place Escape
        // returns to.
        origin = w->rect;
    }
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    for (;;) {
        MSG msg{};
        bool none = false;
        {
            std::lock_guard lock(S().mutex);
            // One message is taken under the lock and handled after it is released, since the
            // handling sends messages.
            ThreadQueue& queue = MyQueueLocked();
            none = queue.input.empty();
            if (!none) {
                msg = queue.input.front();
                queue.input.pop_front();
            }
        }
        if (none) {
            // Headless, the drag ends with the input that was queued for it; on a display it
            // lasts until the button comes up.
            if (WaitForDisplayInput()) {
                continue;
            }
            break;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == static_cast<WPARAM>(VK_ESCAPE)) {
            SetWindowPos(window, nullptr, origin.left, origin.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        // The release counts as a last move, so the window ends where the button came up.
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            // The pointer is where this input put it, for a window that reads it while moving.
            SetCursorPos(msg.pt.x, msg.pt.y);
            // Each step starts again from the origin, so steps do not add up. With an origin of
            // 100,100 to 300,200, a start at 150,110 and the pointer at 170,105, dx is 20 and dy
            // is -5, giving 120,95 to 320,195.
            RECT r = origin;
            int dx = msg.pt.x - start.x, dy = msg.pt.y - start.y;
            r.left += dx;
            r.right += dx;
            r.top += dy;
            r.bottom += dy;
            // The procedure may change the rectangle through the pointer, and the left and top it
            // leaves are what SetWindowPos uses. A change of size has no effect because of
            // SWP_NOSIZE.
            SendMessageA(window, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
            SetWindowPos(window, nullptr, r.left, r.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (msg.message == WM_LBUTTONUP) {
            break;
        }
    }
    // Each way out of the loop leads here, so WM_ENTERSIZEMOVE is matched by an exit message,
    // after Escape too.
    SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace quillon::ui::detail

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // A name that is an integer resource is not a string and is left alone. The text is set
        // directly, without the invalidation and publishing that WM_SETTEXT brings.
        if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) {
            std::lock_guard lock(S().mutex);
            if (Window* w = FindLocked(window)) {
                w->text = cs->lpszName;
            }
        }
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        // lParam points to a RECT or to NCCALCSIZE_PARAMS, depending on wParam. The latter begins
        // with a RECT, so one cast serves both. The window rectangle goes in and the client
        // rectangle comes out.
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (r != nullptr) {
            std::lock_guard lock(S().mutex);
            if (Window* w = FindLocked(window)) {
                *r = DefaultClientRect(*w, *r);
            }
        }
        return 0;
    }
    case WM_NCHITTEST:
        return HitTest(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
        PaintNonClient(window);
        return 0;
    case WM_NCACTIVATE: {
        std::lock_guard lock(S().mutex);
        if (Window* w = FindLocked(window)) {
            InvalidateLocked(*w, nullptr, false, true, false);
        }
    }
        // TRUE lets the change of activation go ahead, and is returned even if the window is not
        // found.
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Nothing is drawn, but the pair is still needed: BeginPaint clears the update region,
        // without which the window would be asked to paint again.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseBackground(window, reinterpret_cast<HDC>(wParam)) ? 1 : 0;
    case WM_SETTEXT:
        StoreText(window, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    case WM_GETTEXT:
        return CopyText(window, wParam, lParam);
    case WM_GETTEXTLENGTH: {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        // The length leaves out the terminator, so a buffer for WM_GETTEXT needs one byte more.
        return w != nullptr ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    // WM_MOVE and WM_SIZE come from here, so a procedure that handles this message without passing
    // it on does not get them from this code.
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (pos == nullptr) {
            return 0;
        }
        RECT client{};
        DWORD style = 0;
        {
            std::lock_guard lock(S().mutex);
            Window* w = FindLocked(window);
            if (w == nullptr) {
                return 0;
            }
            // Both messages below use this one snapshot, so a WM_MOVE handler that changes the
            // window does not alter the WM_SIZE that follows.
            client = w->client;
            style = w->style;
        }
        if ((pos->flags & 0x1000) == 0) { // the client area moved
            SendMessageA(window, WM_MOVE, 0,
                         MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
        }
        if ((pos->flags & 0x0800) == 0) { // the client area changed size
            // Minimised is tested first and wins if both style bits are set. A client area from
            // 4,22 to 304,222 is reported as 300 by 200.
            WPARAM kind = (style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                          : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                  : SIZE_RESTORED;
            SendMessageA(window, WM_SIZE, kind,
                         MAKELPARAM(static_cast<WORD>(client.right - client.left),
                                    static_cast<WORD>(client.bottom - client.top)));
        }
        return 0;
    }
    case WM_ACTIVATE:
        // A non-zero high word means the window is minimised, and it then gets no focus. Focus
        // already on the window or one of its children is left where it is.
        if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0 && !FocusInside(window)) {
            SetFocus(window);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        if (HWND parent = ParentOf(window)) {
            // The parent answers first, and its own default handling asks further up. 0 counts as
            // no answer, and the window is then activated.
            LRESULT answer = SendMessageA(parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (answer != 0) {
                return answer;
            }
        }
        return MA_ACTIVATE;
    case WM_MOUSEWHEEL:
        // Unhandled, the wheel goes up to the parent, as far as a window that scrolls.
        if (HWND parent = ParentOf(window)) {
            return SendMessageA(parent, WM_MOUSEWHEEL, wParam, lParam);
        }
        return 0;
    case WM_SETCURSOR:
        if (HWND parent = ParentOf(window)) {
            // A parent that returns TRUE has dealt with the cursor, and the child must leave it
            // alone.
            if (SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) {
                return TRUE;
            }
        }
        return FALSE;
    case WM_SYSCOMMAND:
        // The low four bits can carry a hit-test code and must be masked off. A caption drag sends
        // 0xF010 | 2 = 0xF012, which becomes SC_MOVE again.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessageA(window, WM_CLOSE, 0, 0);
            return 0;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(window, SW_MAXIMIZE);
            return 0;
        case SC_RESTORE:
            ShowWindow(window, SW_RESTORE);
            return 0;
        case SC_MOVE:
            MoveLoop(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        default:
            return 0;
        }
    case WM_NCLBUTTONDOWN:
        switch (wParam) {
        case HTCLOSE:
            SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, lParam);
            break;
        case HTMINBUTTON:
            // A minimised window's first box restores it; a greyed box does nothing.
            if (IsIconic(window)) {
                SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, lParam);
            } else if (GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZEBOX) {
                SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
            }
            break;
        case HTMAXBUTTON:
            if (GetWindowLongA(window, GWL_STYLE) & WS_MAXIMIZEBOX) {
                SendMessageA(window, WM_SYSCOMMAND, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE,
                             lParam);
            }
            break;
        case HTCAPTION:
            // Activation comes first because the move command does not return until the drag is
            // over.
            ActivateWindow(window, true);
            SendMessageA(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            break;
        default:
            ActivateWindow(window, true);
            break;
        }
        return 0;
    case WM_NCLBUTTONDBLCLK:
        // Minimised is tested first, so a double click restores such a window even if it has no
        // maximise box.
        if (wParam == HTCAPTION && IsIconic(window)) {
            SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, lParam);
        } else if (wParam == HTCAPTION && (GetWindowLongA(window, GWL_STYLE) & WS_MAXIMIZEBOX)) {
            SendMessageA(window, WM_SYSCOMMAND, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE,
                         lParam);
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window whichever of its children has the keyboard.
        if (wParam == static_cast<WPARAM>(VK_F4) && (HIWORD(lParam) & 0x2000)) {
            SendMessageA(RootOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_CONTEXTMENU:
    case WM_HELP:
        if (HWND parent = ParentOf(window)) {
            return SendMessageA(parent, message, wParam, lParam);
        }
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return DefaultControlColor(message, reinterpret_cast<HDC>(wParam));
    case WM_GETICON: {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            return 0;
        }
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    }
    case WM_SETICON: {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            return 0;
        }
        // Any wParam other than ICON_BIG means the small icon. The old handle goes back to the
        // sender, as nothing here destroys it.
        HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
        HICON old = slot;
        slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_NOTIFYFORMAT:
        return 1; // NFR_ANSI
    case WM_QUERYDRAGICON: {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        // This is the icon of the class, not one set through WM_SETICON.
        return w != nullptr ? reinterpret_cast<LRESULT>(w->cls->icon) : 0;
    }
    default:
        return 0;
    }
}
