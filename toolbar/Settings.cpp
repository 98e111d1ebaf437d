// gantry's per-user settings, the bar's default place and the placement bounds.

#include "platform/registry/Registry.h"
#include "toolbar/Gantry.h"

namespace {

// A stored value counts only as a whole DWORD; anything else leaves the default.
bool ReadDword(HKEY key, const char* name, LONG* value) {
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    // The size goes in as the room available and comes back as the bytes stored, so a shorter
    // value is caught by the size test below.
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof data) {
        return false;
    }
    *value = static_cast<LONG>(data);
    return true;
}

// The cast keeps the bits, so a negative position survives: -5 is stored as 0xFFFFFFFB and
// ReadDword turns it back into -5.
void WriteDword(HKEY key, const char* name, LONG value) {
    const auto data = static_cast<DWORD>(value);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
}

// The client size of the stored arrangement and form; 0 x 0 for an unknown combination.
SIZE LayoutClientSize() {
    const BarLayout* row = FindBarLayout(Bar->CurrentLine, Bar->CurrentBtn);
    return row != nullptr ? SIZE{row->clientWidth, row->clientHeight} : SIZE{0, 0};
}

// Both ways lead to the primary monitor's work area; a null window makes MonitorFromWindow fall
// back to the primary monitor.
RECT DefaultBarBounds() {
    if (MultiMonitorMode()) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        HMONITOR primary = MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY);
        if (primary != nullptr && GetMonitorInfoA(primary, &info)) {
            return info.rcWork;
        }
    }
    return PrimaryWorkArea();
}

} // namespace

bool MultiMonitorMode() {
    // WindowsCode is set in CreateMainWindow, so this answers properly only after that call. The
    // codes 95 and 4 always give false, however many monitors are reported.
    return (Bar->WindowsCode == 98 || Bar->WindowsCode == 5) && GetSystemMetrics(SM_CMONITORS) > 1;
}

// If the work area cannot be had, the full primary screen stands in, so the caller always gets a
// usable rectangle.
RECT PrimaryWorkArea() {
    RECT area{};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
        area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    return area;
}

// The result is true on both paths, since the primary work area serves when no monitor can be
// queried.
bool NearestWorkArea(HWND window, RECT* bounds) {
    if (MultiMonitorMode()) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
        if (monitor != nullptr && GetMonitorInfoA(monitor, &info)) {
            *bounds = info.rcWork;
            return true;
        }
    }
    *bounds = PrimaryWorkArea();
    return true;
}

// Puts the bar's centre three quarters of the way across. With a work area 1280 wide, a client
// width of 300 and a frame of 3, half is 153 and the position 960 - 153 = 807. The form and
// arrangement must be set first, as they choose the client size.
void DefaultBarX() {
    const RECT area = DefaultBarBounds();
    const SIZE client = LayoutClientSize();
    const int half = (client.cx + 2 * GetSystemMetrics(SM_CXDLGFRAME)) / 2;
    Bar->WindowPosX = static_cast<LONG>((area.right - area.left) * 0.75 - half);
}

void DefaultBarY() {
    const RECT area = DefaultBarBounds();
    const SIZE client = LayoutClientSize();
    // Only the text form is counted with a caption, so the other forms get a slightly lower
    // default place.
    const int caption = Bar->CurrentBtn == IDM_TEXT_FORM ? GetSystemMetrics(SM_CYCAPTION) : 0;
    const int half = (client.cy + caption + 2 * GetSystemMetrics(SM_CYDLGFRAME)) / 2;
    Bar->WindowPosY = static_cast<LONG>((area.bottom - area.top) * 0.75 - half);
}

void ReadBarSettings() {
    HKEY key = nullptr;
    // Set before the key is opened, so that a first run without the key still has a complete form
    // and arrangement for the default place.
    Bar->AlwaysOnTop = 1;
    Bar->CurrentBtn = IDM_TEXT_FORM;
    Bar->CurrentLine = IDM_HORIZONTAL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kGantrySettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        DefaultBarX();
        DefaultBarY();
        return;
    }
    LONG alwaysOnTop = 1;
    if (ReadDword(key, "AlwaysOnTop", &alwaysOnTop)) {
        Bar->AlwaysOnTop = static_cast<DWORD>(alwaysOnTop);
    }
    // A form or arrangement that names no layout would leave gantry without a bar.
    LONG currentBtn = IDM_TEXT_FORM;
    if (ReadDword(key, "CurrentBtn", &currentBtn) &&
        (currentBtn == IDM_TEXT_FORM || currentBtn == IDM_BIG_FORM ||
         currentBtn == IDM_SMALL_FORM)) {
        Bar->CurrentBtn = currentBtn;
    }
    LONG currentLine = IDM_HORIZONTAL;
    if (ReadDword(key, "CurrentLine", &currentLine) &&
        (currentLine == IDM_HORIZONTAL || currentLine == IDM_VERTICAL)) {
        Bar->CurrentLine = currentLine;
    }
    // Read after the form and arrangement, because the default place depends on them. ReadDword
    // leaves the field alone on failure, and each coordinate falls back by itself.
    if (!ReadDword(key, "WindowPosX", &Bar->WindowPosX)) {
        DefaultBarX();
    }
    if (!ReadDword(key, "WindowPosY", &Bar->WindowPosY)) {
        DefaultBarY();
    }
    RegCloseKey(key);
}

void SaveBarSettings() {
    // Marked even if the key then cannot be created, so WM_DESTROY does not try again.
    Bar->SettingsSaved = TRUE;
    HKEY key = nullptr;
    // The class parameter is a non-const string, so it gets a writable array and not a literal.
    char noClass[] = "";
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kGantrySettingsKey, 0, noClass, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return;
    }
    WriteDword(key, "AlwaysOnTop", static_cast<LONG>(Bar->AlwaysOnTop));
    WriteDword(key, "CurrentLine", Bar->CurrentLine);
    WriteDword(key, "CurrentBtn", Bar->CurrentBtn);
    WriteDword(key, "WindowPosX", Bar->WindowPosX);
    WriteDword(key, "WindowPosY", Bar->WindowPosY);
    RegCloseKey(key);
}
