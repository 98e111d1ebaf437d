// Built instead of Painting.cpp where no drawing library is configured: windows and messages
// work, and nothing is drawn.

#include "platform/ui/user/Internals.h"
#include "platform/ui/user/Testing.h"

namespace quillon::ui::detail {

void ResizeSurfaceLocked(Window&) {}
void ReleaseSurface(HDC) {}
bool EraseBackground(HWND, HDC) {
    return false;
}
LRESULT DefaultControlColor(UINT, HDC) {
    return 0;
}
void PaintNonClient(HWND) {}
bool FillClient(HWND, HDC, HBRUSH) {
    return false;
}
HFONT CreateDialogFont(WORD, const std::string&) {
    return nullptr;
}
void DeleteDialogFont(HFONT) {}

} // namespace quillon::ui::detail

HDC GetDC(HWND) {
    return nullptr;
}
HDC GetWindowDC(HWND) {
    return nullptr;
}
int ReleaseDC(HWND, HDC) {
    return 0;
}

namespace quillon::ui {
bool WriteWindowPng(HWND, const char*) {
    return false;
}
namespace testing {
bool WriteWindowWithMenuPng(HWND, const MenuCall&, const char*) {
    return false;
}
} // namespace testing
} // namespace quillon::ui
