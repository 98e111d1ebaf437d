// Frames, client areas and coordinates in the classic style.

#include <algorithm>

#include "platform/base/LastError.h"
#include "platform/ui/user/Internals.h"

namespace quillon::ui::detail {

namespace {

// Works out where a window's frame, caption, menu bar and client area lie, and moves points
// between client and screen coordinates. FrameInsets turns style bits into border widths;
// DefaultClientRect uses it to shrink a window to its client area, and AdjustWindowRectEx to grow
// a client area to a window. Stored rectangles are relative to the parent's client area, so screen
// positions come from a walk up the parent chain. HitTest combines those screen rectangles with
// CaptionLayoutLocked, which works in window coordinates. Functions that look a window up by
// handle for outside callers take S().mutex first, then use the Locked helpers.
bool HasThickFrame(DWORD style, DWORD) {
    return (style & WS_THICKFRAME) != 0 && (style & (WS_DLGFRAME | WS_BORDER)) != WS_DLGFRAME;
}

// WS_CAPTION contains the WS_DLGFRAME bit, so a captioned window without WS_THICKFRAME counts as
// dialog framed.
bool HasDialogFrame(DWORD style, DWORD exStyle) {
    return (exStyle & WS_EX_DLGMODALFRAME) != 0 ||
           ((style & WS_DLGFRAME) != 0 && (style & WS_THICKFRAME) == 0);
}

// An overlapped window has no style bit of its own (WS_OVERLAPPED is zero), so it is recognised by
// having neither WS_CHILD nor WS_POPUP, and gets a border even if it did not ask for one.
bool HasThinFrame(DWORD style) {
    return (style & WS_BORDER) != 0 || (style & (WS_CHILD | WS_POPUP)) == 0;
}

} // namespace

RECT FrameInsets(DWORD style, DWORD exStyle, bool menu) {
    int edge = 0;
    // Just one basic frame applies, and the order decides: a sizing frame wins over
    // WS_EX_DLGMODALFRAME when a window has both. The client and static edges below are added to
    // whichever was chosen.
    if (HasThickFrame(style, exStyle)) {
        edge = GetSystemMetrics(SM_CXFRAME);
    } else if (HasDialogFrame(style, exStyle)) {
        edge = GetSystemMetrics(SM_CXDLGFRAME);
    } else if (HasThinFrame(style)) {
        edge = GetSystemMetrics(SM_CXBORDER);
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        edge += GetSystemMetrics(SM_CXEDGE);
    }
    if (exStyle & WS_EX_STATICEDGE) {
        edge += GetSystemMetrics(SM_CXBORDER);
    }
    RECT insets{edge, edge, edge, edge};
    // WS_CAPTION is two bits, and WS_BORDER alone is one of them, so both must be set before a
    // caption row is added.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        insets.top += (exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION)
                                                   : GetSystemMetrics(SM_CYCAPTION);
    }
    if (menu) {
        insets.top += GetSystemMetrics(SM_CYMENU);
    }
    return insets;
}

RECT DefaultClientRect(const Window& w, const RECT& windowRect) {
    // A minimised window gets an empty client area at its top left corner.
    if (w.style & WS_MINIMIZE) {
        return RECT{windowRect.left, windowRect.top, windowRect.left, windowRect.top};
    }
    // For a child the menu value is a control id in this API, so it must not reserve a menu row.
    bool menu = (w.style & WS_CHILD) == 0 && w.menu != nullptr;
    RECT insets = FrameInsets(w.style, w.exStyle, menu);
    RECT client{windowRect.left + insets.left, windowRect.top + insets.top,
                windowRect.right - insets.right, windowRect.bottom - insets.bottom};
    if (w.style & WS_VSCROLL) {
        client.right -= GetSystemMetrics(SM_CXVSCROLL);
    }
    if (w.style & WS_HSCROLL) {
        client.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    }
    // A window smaller than its frame would give a negative size. With a width of 10 and insets of
    // 8, left is 8 and right is 2; right is raised to 8 and the width becomes 0.
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    return client;
}

// Each client rectangle is relative to the parent's client area, so the offsets add up. A child
// client at (10, 20) in a top-level client at (104, 123) gives (114, 143). If a parent is no
// longer found, the sum so far is returned.
POINT ClientOriginScreenLocked(const Window& w) {
    POINT origin{w.client.left, w.client.top};
    const Window* current = &w;
    while (current->parent != nullptr) {
        const Window* parent = FindLocked(current->parent);
        if (parent == nullptr) {
            break;
        }
        origin.x += parent->client.left;
        origin.y += parent->client.top;
        current = parent;
    }
    return origin;
}

// The window rectangle is measured from the parent's client origin, not from the window's own.
// Without a parent, or with one that is not found, it is returned as stored.
RECT WindowRectScreenLocked(const Window& w) {
    RECT r = w.rect;
    if (w.parent != nullptr) {
        if (const Window* parent = FindLocked(w.parent)) {
            POINT o = ClientOriginScreenLocked(*parent);
            r.left += o.x;
            r.right += o.x;
            r.top += o.y;
            r.bottom += o.y;
        }
    }
    return r;
}

RECT ClientRectScreenLocked(const Window& w) {
    POINT o = ClientOriginScreenLocked(w);
    return RECT{o.x, o.y, o.x + (w.client.right - w.client.left),
                o.y + (w.client.bottom - w.client.top)};
}

int MinimizedFrameWidth() {
    return GetSystemMetrics(SM_CXDLGFRAME);
}

// The window's own icons come before those of its class, and a small one before a big one. The
// class is read only when the window has neither, and the result may be null.
HICON CaptionIconLocked(const Window& w) {
    return w.iconSmall != nullptr        ? w.iconSmall
           : w.iconBig != nullptr        ? w.iconBig
           : w.cls->iconSmall != nullptr ? w.cls->iconSmall
                                         : w.cls->icon;
}

bool HasCaptionIconLocked(const Window& w) {
    return CaptionIconLocked(w) != nullptr || (w.exStyle & WS_EX_DLGMODALFRAME) == 0;
}

CaptionLayout CaptionLayoutLocked(const Window& w) {
    CaptionLayout layout;
    const bool minimized = (w.style & WS_MINIMIZE) != 0;
    int width = w.rect.right - w.rect.left;
    const int bar = MinimizedFrameWidth();
    RECT insets =
        minimized ? RECT{bar, bar, bar, bar} : FrameInsets(w.style & ~WS_CAPTION, w.exStyle, false);
    int top = insets.top;
    if ((w.style & WS_CAPTION) == WS_CAPTION || minimized) {
        int height = (w.exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION)
                                                    : GetSystemMetrics(SM_CYCAPTION);
        layout.hasCaption = true;
        // The caption rectangle stops one row short of the full height; HitTest includes its
        // bottom row to make up for that.
        layout.caption = RECT{insets.left, top, width - insets.right, top + height - 1};
        // Boxes are laid out from the right. With a height of 19 and a caption ending at 200, each
        // box is 17 wide: close spans 181 to 198, maximise 162 to 179 and minimise 145 to 162,
        // with a gap of 2 beside close only.
        int button = height - 2;
        int right = layout.caption.right - 2;
        if (w.style & WS_SYSMENU) {
            layout.close = RECT{right - button, top + 2, right, top + height - 3};
            right -= button + 2;
            // Either style brings both boxes, and a minimised window gets them regardless, since
            // its minimise box is what restores it.
            if ((w.style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) || minimized) {
                layout.maximize = RECT{right - button, top + 2, right, top + height - 3};
                right -= button;
                layout.minimize = RECT{right - button, top + 2, right, top + height - 3};
                layout.maximizeEnabled = (w.style & WS_MAXIMIZEBOX) != 0;
                layout.minimizeEnabled = (w.style & WS_MINIMIZEBOX) != 0 || minimized;
                layout.minimizeRestores = minimized;
                layout.maximizeRestores = (w.style & WS_MAXIMIZE) != 0;
            }
            if ((w.exStyle & WS_EX_TOOLWINDOW) == 0 && HasCaptionIconLocked(w)) {
                layout.sysMenu =
                    RECT{insets.left + 1, top + 1, insets.left + 1 + button, top + height - 2};
            }
        }
        top += height;
    }
    if (minimized) {
        return layout;
    }
    if ((w.style & WS_CHILD) == 0 && w.menu != nullptr) {
        layout.menuBar =
            RECT{insets.left, top, width - insets.right, top + GetSystemMetrics(SM_CYMENU)};
    }
    return layout;
}

namespace {
// Right and bottom are exclusive, so an all-zero rectangle holds no point. HitTest relies on this
// to test parts that the layout left unset.
bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
} // namespace

LRESULT HitTest(HWND window, POINT screen) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    if (w == nullptr) {
        return HTERROR;
    }
    RECT wr = WindowRectScreenLocked(*w);
    if (!Inside(wr, screen)) {
        return HTNOWHERE;
    }
    const bool minimized = (w->style & WS_MINIMIZE) != 0;
    RECT cr = ClientRectScreenLocked(*w);
    if (!minimized && Inside(cr, screen)) {
        return HTCLIENT;
    }
    // The frame and caption tests below use window coordinates, as CaptionLayoutLocked does; the
    // scroll bar tests go back to screen coordinates.
    POINT p{screen.x - wr.left, screen.y - wr.top};
    int width = wr.right - wr.left;
    int height = wr.bottom - wr.top;
    if (!minimized && HasThickFrame(w->style, w->exStyle)) {
        int frame = GetSystemMetrics(SM_CXFRAME);
        // Corners reach further along the edges than the frame is thick, which makes diagonal
        // sizing easier to grab. With a frame of 4 and a corner of 19, both (10, 2) and (2, 10)
        // give HTTOPLEFT, while (2, 50) in a window 100 high gives HTLEFT.
        int corner = GetSystemMetrics(SM_CYCAPTION);
        bool left = p.x < frame, right = p.x >= width - frame;
        bool top = p.y < frame, bottom = p.y >= height - frame;
        if (left || right || top || bottom) {
            bool nearTop = p.y < corner, nearBottom = p.y >= height - corner;
            bool nearLeft = p.x < corner, nearRight = p.x >= width - corner;
            if (top || ((left || right) && nearTop)) {
                if (nearLeft) {
                    return HTTOPLEFT;
                }
                if (nearRight) {
                    return HTTOPRIGHT;
                }
                return HTTOP;
            }
            if (bottom || ((left || right) && nearBottom)) {
                if (nearLeft) {
                    return HTBOTTOMLEFT;
                }
                if (nearRight) {
                    return HTBOTTOMRIGHT;
                }
                return HTBOTTOM;
            }
            return left ? HTLEFT : HTRIGHT;
        }
    }
    CaptionLayout layout = CaptionLayoutLocked(*w);
    if (layout.hasCaption && p.y >= layout.caption.top && p.y <= layout.caption.bottom &&
        p.x >= layout.caption.left && p.x < layout.caption.right) {
        // A box is reported by its place alone, even when its enabled flag is false.
        if (Inside(layout.sysMenu, p)) {
            return HTSYSMENU;
        }
        if (Inside(layout.close, p)) {
            return HTCLOSE;
        }
        if (Inside(layout.maximize, p)) {
            return HTMAXBUTTON;
        }
        if (Inside(layout.minimize, p)) {
            return HTMINBUTTON;
        }
        return HTCAPTION;
    }
    if (minimized) {
        return HTCAPTION; // its frame as well: the whole bar moves it
    }
    if (Inside(layout.menuBar, p)) {
        return HTMENU;
    }
    // Scroll bars lie just outside the client rectangle, so they are found by comparing with its
    // edges.
    if ((w->style & WS_VSCROLL) && screen.x >= cr.right && screen.y >= cr.top &&
        screen.y < cr.bottom) {
        return HTVSCROLL;
    }
    if ((w->style & WS_HSCROLL) && screen.y >= cr.bottom && screen.x >= cr.left &&
        screen.x < cr.right) {
        return HTHSCROLL;
    }
    return HTBORDER;
}

} // namespace quillon::ui::detail

using namespace quillon::ui::detail;

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Scroll bar styles add nothing here, unlike in DefaultClientRect. With a frame of 4 and a
    // caption of 19, (0, 0, 300, 200) becomes (-4, -23, 304, 204).
    RECT insets = FrameInsets(style, exStyle, menu != FALSE);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Handled before the mutex is taken, so the lock is not held during the call to another
    // process.
    if (IsRemoteHandle(window)) {
        std::vector<LONG_PTR> none;
        LRESULT packed = 0;
        // The remote side answers with the rectangle packed into four 16-bit fields.
        if (!RemoteCommand(window, kInternalGetRect, none, &packed)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        auto value = static_cast<std::uint64_t>(packed);
        // The cast to SHORT restores the sign: 0xFFF6 becomes -10. A field can carry only -32768
        // to 32767.
        rect->left = static_cast<SHORT>(value & 0xFFFF);
        rect->top = static_cast<SHORT>((value >> 16) & 0xFFFF);
        rect->right = static_cast<SHORT>((value >> 32) & 0xFFFF);
        rect->bottom = static_cast<SHORT>((value >> 48) & 0xFFFF);
        return TRUE;
    }
    std::lock_guard lock(S().mutex);
    // The desktop handle has no process id in its upper half, so it is not taken for a remote one
    // and is answered here from the screen size.
    if (window == DesktopHandle()) {
        *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return TRUE;
    }
    Window* w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = WindowRectScreenLocked(*w);
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(S().mutex);
    if (window == DesktopHandle()) {
        *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return TRUE;
    }
    Window* w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

namespace {
// Null and the desktop both mean the screen, with origin (0, 0). The caller must hold the mutex;
// on failure the last error is set and origin is left untouched.
bool ClientOrigin(HWND window, POINT& origin) {
    if (window == nullptr || window == DesktopHandle()) {
        origin = POINT{0, 0};
        return true;
    }
    Window* w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    origin = ClientOriginScreenLocked(*w);
    return true;
}
} // namespace

BOOL ScreenToClient(HWND window, LPPOINT point) {
    std::lock_guard lock(S().mutex);
    POINT o;
    // A null window is refused here because ClientOrigin would accept it as the screen. The last
    // error is set only for an unknown window, not for a null argument.
    if (point == nullptr || window == nullptr || !ClientOrigin(window, o)) {
        return FALSE;
    }
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
    std::lock_guard lock(S().mutex);
    POINT o;
    if (point == nullptr || window == nullptr || !ClientOrigin(window, o)) {
        return FALSE;
    }
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    std::lock_guard lock(S().mutex);
    POINT a, b;
    if (!ClientOrigin(from, a) || !ClientOrigin(to, b)) {
        return 0;
    }
    // One offset serves every point: from an origin of (100, 50) to one of (30, 20) it is (70,
    // 30).
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Zero is also a valid result when both origins match, so the last error is cleared to let
    // callers tell that from failure.
    SetLastError(0);
    // The x offset goes in the low word and y in the high word. Narrowing to WORD first keeps a
    // negative x from spilling its sign bits into y.
    return static_cast<int>(static_cast<WORD>(dx) |
                            (static_cast<DWORD>(static_cast<WORD>(dy)) << 16));
}
