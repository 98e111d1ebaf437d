// The hidden main window: it reads the reprint program's path, asks Pulse for its list, runs
// the bar, takes the lists Pulse hands over, and ends gantry. Also the about box.

#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "toolbar/Gantry.h"

namespace {

// Runs the hidden window that owns gantry's life. Its creation reads the reprint path and posts
// UM_BUILD_BAR, so the bar is built from the message loop once the settings have been read.
// BuildBar then asks Pulse for its list and opens the bar as a modal dialog, while lists arriving
// by WM_COPYDATA replace the one kept in Bar. Destroying the window, by IDM_EXIT or at the end of
// a session, saves the settings, frees what Bar holds and ends the loop.
void ReadReprintPath() {
    HKEY key = nullptr;
    Bar->ReprintMissing = TRUE;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kVellumMachineKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    DWORD type = 0;
    DWORD size = sizeof Bar->ReprintPath;
    char path[kPathBuffer] = {};
    // The registry does not guarantee that a REG_SZ value ends in a zero, so the last byte is
    // checked before the text is used as a C string. The size test comes first because an empty
    // value would make the index wrap.
    if (RegQueryValueExA(key, "VELLUM", nullptr, &type, reinterpret_cast<BYTE*>(path), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ && size > 0 && path[size - 1] == '\0') {
        lstrcpynA(Bar->ReprintPath, path, sizeof Bar->ReprintPath);
        Bar->ReprintMissing = FALSE;
    }
    RegCloseKey(key);
}

// Needs CurrentLine and CurrentBtn, which ReadBarSettings fills. The layout row must be handed to
// SetBarLayout before the dialog is created from the row's template. DialogBoxParamA runs its own
// message loop and returns only when the bar closes.
void BuildBar(HWND window) {
    PulseWindow = FindWindowA(kPulseClass, kPulseTitle);
    if (PulseWindow != nullptr) {
        SendMessageA(PulseWindow, UM_REQUEST_LIST, 0, 0);
    }
    const BarLayout* row = nullptr;
    if (Bar->CurrentLine == IDM_HORIZONTAL) {
        Bar->Horizontal = 1;
        Bar->Vertical = 0;
        row = FindBarLayout(Bar->CurrentLine, Bar->CurrentBtn);
    } else if (Bar->CurrentLine == IDM_VERTICAL) {
        Bar->Horizontal = 0;
        Bar->Vertical = 1;
        row = FindBarLayout(Bar->CurrentLine, Bar->CurrentBtn);
    }
    if (row != nullptr) {
        SetBarLayout(row->textForm, row->bigForm, row->smallForm, row->gripX, row->gripY,
                     row->gripW, row->gripH, row->buttonW, row->buttonH, row->taskbarBtnW,
                     row->taskbarBtnH, row->menuBtnW, row->menuBtnH, row->clientWidth,
                     row->clientHeight);
        DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(row->templateId), window, BarDlgProc, 0);
    }
    if (HWND self = FindWindowA(kMainClass, kMainTitle)) {
        PostMessageA(self, UM_RAISE_BAR, 0, 0);
    }
}

// Parses into a local list first, so a refused block or a failed allocation leaves the old list in
// place. An empty block is sound and gives an empty list, which disables the status button.
void TakeStatusList(const COPYDATASTRUCT* copy) {
    StatusEntries parsed;
    if (copy == nullptr ||
        !ParseStatusListBlock(static_cast<const BYTE*>(copy->lpData), copy->cbData, parsed)) {
        return; // a block that is not sound changes nothing
    }
    auto* list = new (std::nothrow) StatusEntries(std::move(parsed));
    if (list == nullptr) {
        return;
    }
    delete Bar->StatusList;
    Bar->StatusList = list;
    // A list can come while there is no bar; it is then only stored.
    if (Bar->BarWindow != nullptr && IsWindow(Bar->BarWindow)) {
        HWND status = GetDlgItem(Bar->BarWindow, IDC_STATUS);
        if (!list->entries.empty()) {
            EnableWindow(status, TRUE);
            InvalidateRect(status, nullptr, FALSE);
            UpdateWindow(status);
        } else {
            EnableWindow(status, FALSE);
        }
    }
}

} // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        ReadReprintPath();
        // Posted, not called: this runs inside CreateWindowA, before the main window handle, the
        // Windows version and the settings are in Bar.
        PostMessageA(window, UM_BUILD_BAR, 0, 0);
        return 0;
    case UM_BUILD_BAR:
        BuildBar(window);
        return 0;
    case UM_RAISE_BAR:
        if (Bar->BarWindow != nullptr) {
            SetForegroundWindow(Bar->BarWindow);
            SetActiveWindow(Bar->BarWindow);
            BringWindowToTop(Bar->BarWindow);
        }
        return 0;
    case WM_ACTIVATE:
        if (HWND self = FindWindowA(kMainClass, kMainTitle)) {
            PostMessageA(self, UM_RAISE_BAR, 0, 0);
        }
        return 0;
    case WM_COPYDATA:
        // The sender's block is valid only while this message is handled, so the entries are
        // copied out before returning.
        TakeStatusList(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDM_ABOUT:
            DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_ABOUTBOX), Bar->BarWindow,
                            AboutDlgProc, 0);
            return 0;
        case IDM_EXIT:
            DestroyWindow(window);
            return 0;
        default:
            break;
        }
        break;
    case WM_ENDSESSION:
        // Where the system would end the process once the session really ends, gantry ends
        // itself (saving its settings at WM_DESTROY unless the bar has already).
        if (wParam) {
            DestroyWindow(window);
        }
        return 0;
    case WM_DESTROY:
        // SaveBarSettings sets SettingsSaved, so the settings are not written a second time here.
        // WinMain sets it itself when a refused start must leave the stored values alone.
        if (!Bar->SettingsSaved) {
            SaveBarSettings();
        }
        if (Bar->BackBrush != nullptr) {
            DeleteObject(Bar->BackBrush);
            Bar->BackBrush = nullptr;
        }
        if (Bar->ButtonMenu != nullptr) {
            DestroyMenu(Bar->ButtonMenu);
            Bar->ButtonMenu = nullptr;
        }
        if (Bar->SettingsMenu != nullptr) {
            DestroyMenu(Bar->SettingsMenu);
            Bar->SettingsMenu = nullptr;
        }
        // Bar is raw global memory released without running destructors, so the list it points to
        // has to be deleted here.
        delete Bar->StatusList;
        Bar->StatusList = nullptr;
        StatusMenuEntries.clear();
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        RECT bounds{};
        NearestWorkArea(dialog, &bounds);
        RECT box{};
        GetWindowRect(dialog, &box);
        // MoveWindow takes the size of the whole window, frame included, hence the window
        // rectangle. A box 300 wide in a work area 1024 wide gets its left edge at 512 - 150 =
        // 362.
        const int width = box.right - box.left;
        const int height = box.bottom - box.top;
        // Measured from the screen's origin, as the bar's default place is.
        MoveWindow(dialog, (bounds.right - bounds.left) / 2 - width / 2,
                   (bounds.bottom - bounds.top) / 2 - height / 2, width, height, FALSE);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
