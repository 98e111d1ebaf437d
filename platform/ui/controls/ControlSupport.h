#pragma once
// Small pieces every control shares: its style bits, the notifications it sends its parent, and
// the colour request it makes before drawing.

#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/user/User.h"

#include <string>

namespace quillon::controls {

inline DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
}

inline bool HasStyle(HWND hwnd, DWORD bits) {
    return (StyleOf(hwnd) & bits) == bits;
}

// WM_COMMAND to the parent with the control's id and a notification code, sent.
void NotifyCommand(HWND control, WORD code);

// WM_NOTIFY to the parent; fills the header's sender fields and returns the parent's answer.
LRESULT NotifyParent(HWND control, NMHDR* header, UINT code);

// Asks the parent for the brush and colours of one of the WM_CTLCOLOR* kinds and applies the
// platform's defaults when the parent leaves it to them.
HBRUSH RequestColors(HWND control, HDC hdc, UINT ctlColorMessage);

// The extent of text in the control's font, measured on the window's DC; `fallback` when the
// window has none.
SIZE MeasureText(HWND hwnd, HFONT font, const char* text, int length, SIZE fallback);

// The control's text as the window holds it.
std::string WindowText(HWND hwnd);

// The point of a mouse message's lParam.
inline POINT PointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

inline bool PointInRect(const RECT& rc, POINT pt) {
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

// WM_PAINT and WM_PRINTCLIENT: draws into the DC the message brings, or else into the window
// between BeginPaint and EndPaint.
template <typename Draw>
LRESULT PaintOnRequest(HWND hwnd, UINT message, WPARAM wParam, Draw&& draw) {
    if (message == WM_PRINTCLIENT || wParam != 0) {
        if (HDC given = reinterpret_cast<HDC>(wParam)) {
            draw(given);
        }
        return 0;
    }
    PAINTSTRUCT ps;
    if (HDC hdc = BeginPaint(hwnd, &ps)) {
        draw(hdc);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

// True when a key is held at the time of the message being handled.
bool KeyHeld(int virtualKey);

} // namespace quillon::controls
