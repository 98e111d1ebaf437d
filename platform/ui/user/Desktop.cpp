// The desktop description: monitors, work areas, the cursor and the classic system metrics.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/base/LastError.h"
#include "platform/ui/user/Internals.h"
#include "platform/ui/user/Testing.h"

namespace {

using quillon::ui::testing::DesktopLayout;

// Describes a desktop held in memory and answers the calls about monitors, work area, cursor and
// system metrics from it; the testing functions replace or reset it. The public functions lock
// D().mutex, and the helpers that read the state expect it to be held. The layout needs at least
// one monitor, because the first in the list is the primary one and is read without a check.
// Monitor queries choose a list index by overlap or distance and return it as a handle, which
// GetMonitorInfoA turns back into an index. MonitorFromWindow also needs the window state, and
// releases that lock before taking this one.
struct DesktopState {
    std::mutex mutex;
    DesktopLayout layout = quillon::ui::testing::DefaultDesktop();
    std::map<int, int> overrides;
    bool monitorCallsFail = false;
};

DesktopState& D() {
    // Created on first use and not destroyed, so it can still be used while other static objects
    // are torn down at exit.
    static DesktopState* state = new DesktopState;
    return *state;
}

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

// The smallest rectangle around all monitors, gaps included. Monitors spanning 0 to 1024 and -800
// to 0 give a left edge of -800 and a width of 1824.
RECT VirtualScreenLocked() {
    RECT all = D().layout.monitors.front().bounds;
    for (const auto& m : D().layout.monitors) {
        all.left = std::min(all.left, m.bounds.left);
        all.top = std::min(all.top, m.bounds.top);
        all.right = std::max(all.right, m.bounds.right);
        all.bottom = std::max(all.bottom, m.bounds.bottom);
    }
    return all;
}

// Expects the lock to be held and overrides to have been checked already. Sizes of the screen and
// work area follow the layout, the others are fixed, and an unknown index gives 0.
int ClassicMetric(int index) {
    const auto& primary = D().layout.monitors.front();
    switch (index) {
    case SM_CXSCREEN:
        return Width(primary.bounds);
    case SM_CYSCREEN:
        return Height(primary.bounds);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 16;
    case SM_CYCAPTION:
        return 18;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 19;
    case SM_CXFULLSCREEN:
        return Width(primary.work);
    case SM_CYFULLSCREEN:
        // Takes off the same 18 that SM_CYCAPTION reports: 740 - 18 = 722 on the default desktop.
        // Overriding that metric does not change this one.
        return Height(primary.work) - 18;
    case SM_MOUSEPRESENT:
        return 1;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
        return 18;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    case SM_DBCSENABLED:
        return 1;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYSMCAPTION:
        return 15;
    case SM_CXSMSIZE:
        return 12;
    case SM_CYSMSIZE:
        return 14;
    case SM_CXMINIMIZED:
        return 160;
    case SM_CYMINIMIZED:
        return 24;
    case SM_CXMAXTRACK:
        // Based on the whole virtual screen, not the primary monitor: 1024 + 12 = 1036 with the
        // default single monitor.
        return Width(VirtualScreenLocked()) + 12;
    case SM_CYMAXTRACK:
        return Height(VirtualScreenLocked()) + 12;
    case SM_CXMAXIMIZED:
        return Width(primary.work) + 8;
    case SM_CYMAXIMIZED:
        return Height(primary.work) + 8;
    case SM_NETWORK:
        return 3;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    case SM_XVIRTUALSCREEN:
        // Negative when a monitor lies to the left of the primary one.
        return VirtualScreenLocked().left;
    case SM_YVIRTUALSCREEN:
        return VirtualScreenLocked().top;
    case SM_CXVIRTUALSCREEN:
        return Width(VirtualScreenLocked());
    case SM_CYVIRTUALSCREEN:
        return Height(VirtualScreenLocked());
    case SM_CMONITORS:
        return static_cast<int>(D().layout.monitors.size());
    case SM_SAMEDISPLAYFORMAT:
        return 1;
    default:
        return 0;
    }
}

// One is added so that the first monitor does not get a null handle, which means no monitor. A
// handle is only a position in the list, so after a change of layout it stands for whatever is at
// that position.
HMONITOR MonitorHandle(size_t index) {
    return reinterpret_cast<HMONITOR>(static_cast<ULONG_PTR>(index + 1));
}

long long Overlap(const RECT& a, const RECT& b) {
    long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Both sides must be positive: for rectangles apart in both directions, two negative numbers
    // would multiply to a positive area. An overlap 20 wide and 50 high gives 1000.
    return (w > 0 && h > 0) ? w * h : 0;
}

// Returns 0 exactly when the point is inside, which callers use as a containment test. Right and
// bottom edges lie outside the rectangle, hence the + 1: against 0 to 1024, x = 1023 gives 0 and x
// = 1024 gives 1.
long long DistanceSquared(const RECT& r, POINT p) {
    long long dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
    long long dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
    return dx * dx + dy * dy;
}

// Used when nothing was hit directly. Flags other than the two tested give null. Expects the lock
// to be held.
HMONITOR Fallback(DWORD flags, const RECT& r) {
    if (flags == MONITOR_DEFAULTTOPRIMARY) {
        return MonitorHandle(0);
    }
    if (flags == MONITOR_DEFAULTTONEAREST) {
        const auto& monitors = D().layout.monitors;
        size_t best = 0;
        long long bestDistance = LLONG_MAX;
        // Distance is measured from two opposite corners only. The second is the last pixel
        // inside, so for a rectangle of one pixel both are the same point.
        POINT corners[] = {{r.left, r.top}, {r.right - 1, r.bottom - 1}};
        for (size_t i = 0; i < monitors.size(); ++i) {
            for (POINT p : corners) {
                long long d = DistanceSquared(monitors[i].bounds, p);
                // The strict comparison keeps the monitor listed first when two are equally near.
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
        }
        return MonitorHandle(best);
    }
    return nullptr;
}

} // namespace

namespace quillon::ui::testing {

DesktopLayout DefaultDesktop() {
    DesktopLayout layout;
    // The work area ends 28 rows above the bottom of the screen: 768 - 740.
    layout.monitors.push_back(Monitor{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 740}});
    return layout;
}

void SetDesktop(const DesktopLayout& layout) {
    std::lock_guard lock(D().mutex);
    // An empty list is replaced by the default, which keeps the primary monitor present for the
    // code that reads it unchecked.
    D().layout = layout.monitors.empty() ? DefaultDesktop() : layout;
}

// The value wins over the computed one until ResetDesktop; SetDesktop leaves it in place.
void SetSystemMetric(int index, int value) {
    std::lock_guard lock(D().mutex);
    D().overrides[index] = value;
}

void ResetDesktop() {
    std::lock_guard lock(D().mutex);
    D().layout = DefaultDesktop();
    D().overrides.clear();
    D().monitorCallsFail = false;
}

// While set, the MonitorFrom calls return null whatever their flags, and GetMonitorInfoA fails.
// Metrics and the work area still answer.
void FailMonitorCalls(bool fail) {
    std::lock_guard lock(D().mutex);
    D().monitorCallsFail = fail;
}

} // namespace quillon::ui::testing

namespace quillon::ui::detail {
POINT CursorPos() {
    std::lock_guard lock(D().mutex);
    return D().layout.cursor;
}
} // namespace quillon::ui::detail

int GetSystemMetrics(int index) {
    std::lock_guard lock(D().mutex);
    // Overrides come first, so a test can also give a value to an index that ClassicMetric does
    // not know.
    auto it = D().overrides.find(index);
    if (it != D().overrides.end()) {
        return it->second;
    }
    return ClassicMetric(index);
}

BOOL SystemParametersInfoA(UINT action, UINT, PVOID pvParam, UINT) {
    std::lock_guard lock(D().mutex);
    switch (action) {
    case SPI_GETWORKAREA:
        if (pvParam == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *static_cast<RECT*>(pvParam) = D().layout.monitors.front().work;
        return TRUE;
    case SPI_SETWORKAREA:
        if (pvParam == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Writes into the layout itself, so GetMonitorInfoA and the metrics based on the work area
        // change too.
        D().layout.monitors.front().work = *static_cast<RECT*>(pvParam);
        return TRUE;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

// Tries the largest overlap, then the corner of an empty rectangle, and only then what the flags
// ask for.
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
    if (rect == nullptr) {
        return nullptr;
    }
    std::lock_guard lock(D().mutex);
    if (D().monitorCallsFail) {
        return nullptr;
    }
    const auto& monitors = D().layout.monitors;
    long long best = 0;
    size_t index = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        long long area = Overlap(monitors[i].bounds, *rect);
        // A tie stays with the earlier monitor. A rectangle from 900 to 1200 over monitors 0 to
        // 1024 and 1024 to 2048 covers 124 and 176 columns, so the second is chosen.
        if (area > best) {
            best = area;
            index = i;
        }
    }
    if (best > 0) {
        return MonitorHandle(index);
    }
    // An empty rectangle still lies on the monitor that holds its corner.
    if (rect->right <= rect->left || rect->bottom <= rect->top) {
        for (size_t i = 0; i < monitors.size(); ++i) {
            if (DistanceSquared(monitors[i].bounds, POINT{rect->left, rect->top}) == 0) {
                return MonitorHandle(i);
            }
        }
    }
    return Fallback(flags, *rect);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    std::lock_guard lock(D().mutex);
    if (D().monitorCallsFail) {
        return nullptr;
    }
    const auto& monitors = D().layout.monitors;
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (DistanceSquared(monitors[i].bounds, point) == 0) {
            return MonitorHandle(i);
        }
    }
    // The point becomes a rectangle of one pixel, the form Fallback measures from.
    return Fallback(flags, RECT{point.x, point.y, point.x + 1, point.y + 1});
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
    RECT r{};
    bool known = false;
    {
        std::lock_guard lock(quillon::ui::detail::S().mutex);
        if (auto* w = quillon::ui::detail::FindLocked(window)) {
            // A minimised window is placed by the rectangle it will restore to, not by where its
            // minimised form sits.
            r = (w->style & WS_MINIMIZE) ? w->restore
                                         : quillon::ui::detail::WindowRectScreenLocked(*w);
            known = true;
        }
    }
    if (!known && quillon::ui::detail::IsRemoteHandle(window)) {
        known = GetWindowRect(window, &r) != FALSE;
    }
    if (!known) {
        std::lock_guard lock(D().mutex);
        // Checked here because Fallback does not look at the flag; the other path leaves it to
        // MonitorFromRect.
        if (D().monitorCallsFail) {
            return nullptr;
        }
        // An unknown window is treated as a pixel at the origin, so "nearest" means nearest to
        // 0,0.
        return Fallback(flags, RECT{0, 0, 1, 1});
    }
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
    if (info == nullptr || info->cbSize < sizeof(MONITORINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(D().mutex);
    if (D().monitorCallsFail) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto index = reinterpret_cast<ULONG_PTR>(monitor);
    const auto& monitors = D().layout.monitors;
    // Valid handles run from 1 to the number of monitors, so a handle from a larger, earlier
    // layout can be refused.
    if (index == 0 || index > monitors.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto& m = monitors[index - 1];
    info->rcMonitor = m.bounds;
    info->rcWork = m.work;
    info->dwFlags = index == 1 ? MONITORINFOF_PRIMARY : 0;
    // The size given by the caller tells which structure it passed; the device name is written
    // only if there is room for it. Handle 1 is named DISPLAY1.
    if (info->cbSize >= sizeof(MONITORINFOEXA)) {
        auto* ex = static_cast<MONITORINFOEXA*>(info);
        std::snprintf(ex->szDevice, sizeof(ex->szDevice), "\\\\.\\DISPLAY%lu",
                      static_cast<unsigned long>(index));
    }
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
    if (point == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(D().mutex);
    *point = D().layout.cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    std::lock_guard lock(D().mutex);
    // The position is stored as given, without being held within the monitors.
    D().layout.cursor = POINT{x, y};
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    // One cursor handle serves all windows, null until the first call. The previous one is
    // returned so that a caller can put it back.
    static HCURSOR current = nullptr;
    HCURSOR old = current;
    current = cursor;
    return old;
}
