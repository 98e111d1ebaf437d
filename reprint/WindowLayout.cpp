// Layout helpers the dialogs share: fonts for whole window trees, scaling a dialog to a client
// size, and keeping a window on its monitor.

#include "reprint/ReprintApp.h"

namespace {

// Goes depth first through all descendants; the starting window itself gets no message, which is
// what sets SetDialogFont apart from SetFontRecursive.
void SendFontToTree(HWND window, HFONT font, BOOL redraw) {
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
        SendFontToTree(child, font, redraw);
    }
}

// Multiplies in 64 bits so that a large product does not overflow, then drops the fraction: 33
// scaled from 200 to 300 gives 49. from must not be 0.
LONG Scale(LONG value, int to, int from) {
    return static_cast<LONG>(static_cast<long long>(value) * to / from);
}

} // namespace

void CReprintApp::SetFontRecursive(CWnd* window, CFont* font, BOOL redraw) {
    if (window == nullptr || font == nullptr)
        return;
    SetFontRecursive(window->GetSafeHwnd(), static_cast<HFONT>(*font), redraw);
}

void CReprintApp::SetDialogFont(CDialog* dialog, CFont* font, BOOL redraw) {
    if (dialog == nullptr || font == nullptr)
        return;
    SetDialogFont(dialog->GetSafeHwnd(), static_cast<HFONT>(*font), redraw);
}

void CReprintApp::FitDialog(CDialog* dialog, int cx, int cy, BOOL caption) {
    if (dialog == nullptr)
        return;
    FitDialog(dialog->GetSafeHwnd(), cx, cy, caption);
}

void CReprintApp::SetFontRecursive(HWND window, HFONT font, BOOL redraw) {
    if (window == nullptr || font == nullptr)
        return;
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
    SendFontToTree(window, font, redraw);
}

// Only the controls get the font; the dialog window keeps its own.
void CReprintApp::SetDialogFont(HWND dialog, HFONT font, BOOL redraw) {
    if (dialog == nullptr || font == nullptr)
        return;
    SendFontToTree(dialog, font, redraw);
}

void CReprintApp::FitDialog(HWND dialog, int cx, int cy, BOOL caption) {
    if (dialog == nullptr)
        return;
    // Measured before the dialog is resized, because the old client size is the base for scaling
    // the children.
    RECT client{};
    GetClientRect(dialog, &client);
    int w = client.right - client.left;
    int h = client.bottom - client.top;
    // Nothing to scale from: a zero width or height would divide by zero.
    if (w <= 0 || h <= 0)
        return;
    if (w == cx && h == cy)
        return;
    // cx and cy are client sizes, so the frame on both sides and the optional caption are added.
    // With a frame of 3 and a caption of 19, a client area of 400 by 300 needs a window of 406 by
    // 325. The dialog also moves to 0, 0.
    MoveWindow(dialog, 0, 0, cx + 2 * GetSystemMetrics(SM_CXDLGFRAME),
               cy + 2 * GetSystemMetrics(SM_CYDLGFRAME) +
                   (caption ? GetSystemMetrics(SM_CYCAPTION) : 0),
               TRUE);
    // Only direct children are moved; windows nested deeper keep their size and their place within
    // their parent.
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        GetWindowRect(child, &rect);
        POINT topLeft{rect.left, rect.top};
        POINT bottomRight{rect.right, rect.bottom};
        ScreenToClient(dialog, &topLeft);
        ScreenToClient(dialog, &bottomRight);
        // Edges are scaled instead of widths, so controls that touch still touch: with a factor of
        // 3/2, spans 0 to 33 and 33 to 66 become 0 to 49 and 49 to 99.
        LONG left = Scale(topLeft.x, cx, w);
        LONG right = Scale(bottomRight.x, cx, w);
        LONG top = Scale(topLeft.y, cy, h);
        LONG bottom = Scale(bottomRight.y, cy, h);
        MoveWindow(child, left, top, right - left, bottom - top, TRUE);
    }
}

// Bit 0x1 centers the rectangle instead of clipping it, and bit 0x2 uses the work area, without
// the taskbar, instead of the full screen. The rectangle keeps its width and height in either
// case.
void CReprintApp::ClipOrCenterRectToMonitor(RECT* rect, UINT flags) const {
    if (rect == nullptr)
        return;
    const bool center = (flags & 0x1) != 0;
    const bool work = (flags & 0x2) != 0;
    LONG w = rect->right - rect->left;
    LONG h = rect->bottom - rect->top;
    RECT area{};
    bool found = false;
    if ((m_version.IsWin98() || m_version.IsNT5OrLater()) && GetSystemMetrics(SM_CMONITORS) > 1) {
        if (HMONITOR monitor = MonitorFromRect(rect, MONITOR_DEFAULTTONEAREST)) {
            MONITORINFO info{};
            // GetMonitorInfoA fails unless the size is filled in beforehand.
            info.cbSize = sizeof info;
            if (GetMonitorInfoA(monitor, &info)) {
                area = work ? info.rcWork : info.rcMonitor;
                found = true;
            }
        }
    }
    // Reached with a single monitor, on other systems, or when the monitor query failed; the
    // primary screen is used then.
    if (!found) {
        if (work) {
            if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0))
                GetWindowRect(GetDesktopWindow(), &area);
        } else {
            area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        }
    }
    LONG left = 0;
    LONG top = 0;
    if (center) {
        // On an area from 0 to 1280, a width of 400 gives a left edge of 440.
        left = area.left + (area.right - area.left - w) / 2;
        top = area.top + (area.bottom - area.top - h) / 2;
    } else {
        // The right limit is applied first and the left one last. On an area from 0 to 1280, left
        // 1100 with width 400 moves to 880; with width 1400 the limit would be -120, so the left
        // edge stays at 0 and the overhang falls on the right.
        left = std::max(area.left, std::min(rect->left, area.right - w));
        top = std::max(area.top, std::min(rect->top, area.bottom - h));
    }
    *rect = RECT{left, top, left + w, top + h};
}

void CReprintApp::ClipOrCenterWindowToMonitor(HWND window, UINT flags) const {
    RECT rect{};
    GetWindowRect(window, &rect);
    ClipOrCenterRectToMonitor(&rect, flags);
    // SWP_NOSIZE makes the two zero sizes ignored, so the window only moves, without changing its
    // stacking order or taking the focus.
    SetWindowPos(window, nullptr, rect.left, rect.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
