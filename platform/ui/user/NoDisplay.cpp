// Built instead of the X11 display where xcb is not configured: the desktop is always headless.

#include "platform/ui/user/Display.h"
#include "platform/ui/user/DisplaySeam.h"

namespace quillon::ui::detail {

bool DisplayActive() {
    return false;
}
bool PumpDisplay() {
    return false;
}
bool DisplayPendingLocked(DWORD) {
    return false;
}
void SyncDisplay() {}
bool DisplayShowsMinimizedBars() {
    return false;
}
bool WaitForDisplayInput() {
    return false;
}
UINT TrackMenuOnDisplay(HMENU, UINT, int, int, HWND) {
    return 0;
}
int MessageBoxOnDisplay(HWND, const char*, const char*, UINT) {
    return 0;
}

} // namespace quillon::ui::detail

namespace quillon::ui {

bool DisplayIsX11() {
    return false;
}
void HoldPointerOutside(HWND, bool) {}

namespace testing {
bool UseX11Display(const char*) {
    return false;
}
void UseHeadlessDisplay() {}
unsigned int X11WindowOf(HWND) {
    return 0;
}
} // namespace testing

} // namespace quillon::ui
