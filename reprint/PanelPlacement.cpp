/*
 * Checks a wanted window position against the usable screen area and corrects it only when the
 * caption strip would be out of reach. PlacePanel picks a monitor's work area where several
 * monitors are supported and present, otherwise the primary work area or, failing that, the
 * desktop window's rectangle. It only computes a point; the caller moves the window.
 */
#include "reprint/PanelPlacement.h"

#include "platform/ui/user/User.h"
#include "reprint/OsVersion.h"

namespace quillon::reprint {

namespace {

bool MonitorWorkArea(const RECT& rect, RECT* area) {
    HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
    if (monitor == nullptr)
        return false;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info))
        return false;
    *area = info.rcWork;
    return true;
}

bool Intersects(const RECT& a, const RECT& b) {
    RECT both{};
    return IntersectRect(&both, &a, &b) != FALSE;
}

} // namespace

POINT PlacePanel(POINT position, SIZE size, const COsVersion& version) {
    const int frameX = GetSystemMetrics(SM_CXDLGFRAME);
    const int frameY = GetSystemMetrics(SM_CYDLGFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const RECT strip{position.x + frameX, position.y + frameY, position.x + size.cx - frameX,
                     position.y + caption};
    const RECT window{position.x, position.y, position.x + size.cx, position.y + size.cy};

    RECT area{};
    bool found = false;
    if ((version.IsWin98() || version.IsNT5OrLater()) && GetSystemMetrics(SM_CMONITORS) > 1) {
        RECT near{};
        // The nearest monitor is returned even for a strip that lies off every screen, hence the
        // overlap test.
        if (MonitorWorkArea(strip, &near) && Intersects(strip, near)) {
            area = near;
            found = true;
        } else if (MonitorWorkArea(window, &near)) {
            area = near;
            found = true;
        }
    }
    if (!found && !SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0))
        GetWindowRect(GetDesktopWindow(), &area);

    if (Intersects(strip, area))
        return position;
    POINT placed = position;
    // Each axis is corrected separately. With an area 1024 wide and a window 570 wide at x = 1100,
    // x becomes 454.
    if (window.right >= area.right)
        placed.x = area.right - size.cx;
    else if (window.left < area.left)
        placed.x = area.left;
    if (window.bottom >= area.bottom)
        placed.y = area.bottom - size.cy;
    else if (window.top < area.top)
        placed.y = area.top;
    return placed;
}

} // namespace quillon::reprint
