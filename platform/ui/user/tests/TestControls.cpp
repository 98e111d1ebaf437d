/*
 * Two small window procedures stand in for a button and an edit field, and registration binds them
 * to the class names tests use when creating windows. State lives in the window itself: the button
 * kind sits in the style bits and the check mark in extra window bytes. BM_SETSTYLE and EM_SETSEL
 * are also written to the shared MessageLog, so a test can see that a caller sent them.
 * Registration has to come before the first window of either class is created.
 */
#include "TestControls.h"

#include "MessageLog.h"

namespace quillon::ui::tests {

namespace {

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    DWORD type = style & BS_TYPEMASK;
    switch (message) {
    case WM_GETDLGCODE:
        if (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON) {
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        }
        return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case BM_SETSTYLE:
        MessageLog::Instance().Add(Entry{window, BM_SETSTYLE, kSent, wParam, lParam});
        // Replaces just the type bits, so flags such as WS_VISIBLE or WS_TABSTOP survive a change
        // of button kind.
        SetWindowLongA(window, GWL_STYLE,
                       static_cast<LONG>((style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        return 0;
    case BM_GETCHECK:
        return GetWindowLongPtrA(window, 0);
    case BM_SETCHECK:
        SetWindowLongPtrA(window, 0, static_cast<LONG_PTR>(wParam));
        return 0;
    case BM_CLICK:
        if (type == BS_AUTORADIOBUTTON) {
            HWND parent = GetParent(window);
            // Checks the clicked button and clears its auto radio siblings before the parent hears
            // of the click, so a WM_COMMAND handler already reads the new state.
            for (HWND h = GetWindow(parent, GW_CHILD); h != nullptr;
                 h = GetWindow(h, GW_HWNDNEXT)) {
                if ((GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
                    SetWindowLongPtrA(h, 0, h == window ? BST_CHECKED : BST_UNCHECKED);
                }
            }
        }
        SendMessageA(GetParent(window), WM_COMMAND,
                     MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), BN_CLICKED),
                     reinterpret_cast<LPARAM>(window));
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case EM_SETSEL:
        MessageLog::Instance().Add(Entry{window, EM_SETSEL, kSent, wParam, lParam});
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

void RegisterTestControls() {
    WNDCLASSA button{};
    button.lpfnWndProc = ButtonProc;
    button.lpszClassName = "TestButton";
    // Room for the check state at offset 0, which BM_GETCHECK, BM_SETCHECK and BM_CLICK share.
    button.cbWndExtra = sizeof(LONG_PTR);
    RegisterClassA(&button);
    WNDCLASSA edit{};
    edit.lpfnWndProc = EditProc;
    edit.lpszClassName = "TestEdit";
    RegisterClassA(&edit);
}

} // namespace quillon::ui::tests
