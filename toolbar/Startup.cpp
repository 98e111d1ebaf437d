// gantry's start: the single-instance rule, the state record, the hidden main window with the
// Windows version rule, and the message loop.

#include "platform/modules/Modules.h"
#include "platform/system/System.h"
#include "toolbar/Gantry.h"

// Brings gantry up and takes it down again around one shared record, Bar, which the window
// procedures and the settings code use directly. WinMain takes the mutex, allocates Bar, creates
// the main window and only then reads the settings, since the default place depends on the Windows
// version found during creation. It then runs the message loop until the main window's destruction
// posts the quit. Bar must outlive that window, because WM_DESTROY still reads it.
BarState* Bar = nullptr;
HINSTANCE AppInstance = nullptr;
HGLOBAL StateHandle = nullptr;
HMODULE HelpModule = nullptr;
RECT WorkArea{};
HWND PulseWindow = nullptr;
COPYDATASTRUCT ItemCopyData{};
POINT HitPoint{};
POINT GrabOffset{};
POINT CursorPos{};
std::vector<std::string> StatusMenuEntries;
BOOL StartupFailed = FALSE;

namespace {

// Exit statuses: a start that could not bring gantry up is reported to whoever started it.
constexpr int kExitFailed = 1;

} // namespace

// Gives zero-filled memory, or null with nothing left allocated. No constructors run, so whatever
// is placed here must be valid as all zero bytes. The handle is what FreeLocked needs later.
void* AllocLocked(SIZE_T size, HGLOBAL* handle) {
    if (size == 0) {
        return nullptr;
    }
    *handle = GlobalAlloc(GMEM_ZEROINIT, size);
    if (*handle == nullptr) {
        return nullptr;
    }
    void* block = GlobalLock(*handle);
    if (block == nullptr) {
        GlobalFree(*handle);
        *handle = nullptr;
    }
    return block;
}

void FreeLocked(HGLOBAL* handle) {
    if (*handle == nullptr) {
        return;
    }
    GlobalUnlock(*handle);
    GlobalFree(*handle);
    *handle = nullptr;
}

void RegisterMainClass(HINSTANCE instance) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_GANTRY));
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = kMainClass;
    RegisterClassExA(&wc);
}

// WM_CREATE is handled inside CreateWindowA, so Bar must already exist. A false result can still
// leave a window in Bar->MainWindow, which the caller has to destroy.
BOOL CreateMainWindow(HINSTANCE instance) {
    AppInstance = instance;
    HWND window =
        CreateWindowA(kMainClass, kMainTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return FALSE;
    }
    Bar->MainWindow = window;
    ShowWindow(window, SW_HIDE);

    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    Bar->WindowsCode = version.dwPlatformId;
    bool accepted = false;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        // Version 4.0 becomes 95, while 4.10 and 4.90 both become 98.
        Bar->WindowsCode = version.dwMinorVersion != 0 ? 98 : 95;
        accepted = true;
    } else if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        // Major versions from 5 up all count as 5, so 6 or 10 is treated like 5; below 4 the start
        // is refused.
        Bar->WindowsCode = version.dwMajorVersion < 5 ? version.dwMajorVersion : 5;
        accepted = version.dwMajorVersion >= 4;
    }
    if (!accepted) {
        MessageBoxA(window,
                    "このWindowsバージョンでは動作しません｡「Quillon｣ツールバーを終了します｡",
                    nullptr, MB_ICONERROR);
        return FALSE;
    }
    return TRUE;
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    StartupFailed = FALSE;
    HANDLE mutex = CreateMutexA(nullptr, FALSE, kInstanceMutex);
    if (mutex == nullptr) {
        return kExitFailed;
    }
    // GetLastError must be read straight after CreateMutexA, before another call can change it.
    // The mutex is never waited on: its mere existence marks a running gantry, so the handle stays
    // open until the end.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        if (HWND first = FindWindowA(kMainClass, kMainTitle)) {
            SetForegroundWindow(first);
            SetActiveWindow(first);
            BringWindowToTop(first);
            PostMessageA(first, UM_RAISE_BAR, 0, 0);
        }
        return 0;
    }
    RegisterMainClass(instance);
    Bar = static_cast<BarState*>(AllocLocked(sizeof(BarState), &StateHandle));
    if (Bar == nullptr) {
        CloseHandle(mutex);
        return kExitFailed;
    }
    if (!CreateMainWindow(instance)) {
        // A window made before the version was refused goes too, unsaved, and takes its queued
        // UM_BUILD_BAR with it; the quit it posts is not for anyone else's loop.
        if (Bar->MainWindow != nullptr && IsWindow(Bar->MainWindow)) {
            Bar->SettingsSaved = TRUE;
            DestroyWindow(Bar->MainWindow);
            MSG msg;
            PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        }
        FreeLocked(&StateHandle);
        Bar = nullptr;
        CloseHandle(mutex);
        return kExitFailed;
    }
    ReadBarSettings();

    MSG msg{};
    // GetMessageA returns -1 on an error, so the test is for more than zero and not merely for
    // non-zero.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }

    if (HelpModule != nullptr) {
        FreeLibrary(HelpModule);
        HelpModule = nullptr;
    }
    // Only after the loop, when WM_DESTROY has finished with the record.
    FreeLocked(&StateHandle);
    Bar = nullptr;
    CloseHandle(mutex);
    return StartupFailed ? kExitFailed : static_cast<int>(msg.wParam);
}
