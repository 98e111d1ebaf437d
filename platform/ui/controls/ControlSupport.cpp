/*
 * Sends a control's notifications to its parent and gathers the text, size and colour facts that
 * its drawing needs. The sends are synchronous, so the parent's handler has finished, and may have
 * destroyed the control, by the time they return. Nothing is kept between calls.
 */
#include "platform/ui/controls/ControlSupport.h"

#include <vector>

namespace quillon::controls {

void NotifyCommand(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (parent == nullptr) {
        return;
    }
    // WM_COMMAND has just the low word for the id, so the id is cut to 16 bits here.
    const WORD id = static_cast<WORD>(GetDlgCtrlID(control));
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

SIZE MeasureText(HWND hwnd, HFONT font, const char* text, int length, SIZE fallback) {
    HDC hdc = GetDC(hwnd);
    if (hdc == nullptr) {
        return fallback;
    }
    HGDIOBJ old = font ? SelectObject(hdc, font) : nullptr;
    // Starts as the fallback, so a failed measurement returns that rather than zeros.
    SIZE size = fallback;
    GetTextExtentPoint32A(hdc, text, length, &size);
    if (old) {
        SelectObject(hdc, old);
    }
    ReleaseDC(hwnd, hdc);
    return size;
}

LRESULT NotifyParent(HWND control, NMHDR* header, UINT code) {
    HWND parent = GetParent(control);
    // The sender fields are filled before the parent check, so the header is complete even for a
    // control without a parent.
    header->hwndFrom = control;
    header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    header->code = code;
    if (parent == nullptr) {
        return 0;
    }
    return SendMessageA(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

HBRUSH RequestColors(HWND control, HDC hdc, UINT ctlColorMessage) {
    HWND parent = GetParent(control);
    HBRUSH brush = nullptr;
    if (parent != nullptr) {
        brush = reinterpret_cast<HBRUSH>(SendMessageA(parent, ctlColorMessage,
                                                      reinterpret_cast<WPARAM>(hdc),
                                                      reinterpret_cast<LPARAM>(control)));
    }
    if (brush == nullptr) {
        // The platform's own colours: window colours for fields, face colours for the rest.
        const bool field =
            ctlColorMessage == WM_CTLCOLOREDIT || ctlColorMessage == WM_CTLCOLORLISTBOX;
        SetTextColor(hdc, GetSysColor(field ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
        SetBkColor(hdc, GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
        brush = GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE);
    }
    // The caller must not delete this brush: it belongs to the parent or to the system.
    return brush;
}

std::string WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthA(hwnd);
    if (length <= 0) {
        return {};
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(hwnd, buffer.data(), length + 1);
    // The count really copied decides the length, since the reported length may be larger than the
    // text.
    return std::string(buffer.data(), static_cast<size_t>(got > 0 ? got : 0));
}

bool KeyHeld(int virtualKey) {
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

} // namespace quillon::controls
