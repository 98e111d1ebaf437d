// The bar dialog: its initialisation and placement, its commands and pop-up menus, help, the
// entries and suite commands it passes to Pulse, and dragging within the work area.

#include <algorithm>
#include <cstring>

#include "platform/modules/Modules.h"
#include "platform/registry/Registry.h"
#include "platform/system/System.h"
#include "platform/text/Text.h"
#include "toolbar/Gantry.h"

namespace {

// UpdateWindow paints at once instead of waiting for an idle queue, so the button shows its new
// state before a pop-up starts its own message loop. Callers change PopupOpen first.
void Redraw(HWND control) {
    InvalidateRect(control, nullptr, FALSE);
    UpdateWindow(control);
}

// Closes both ways to help, the button and the menu entry. The menu may be null when its resource
// did not load.
void DisableHelp(HWND dialog) {
    EnableWindow(GetDlgItem(dialog, IDC_HELPBTN), FALSE);
    if (Bar->ButtonMenu != nullptr) {
        EnableMenuItem(Bar->ButtonMenu, IDM_HELP, MF_BYCOMMAND | MF_GRAYED);
    }
}

// Loads a menu resource and keeps its first pop-up, detached from the bar that held it.
HMENU LoadFirstPopup(int menuId) {
    HMENU menu = LoadMenuA(AppInstance, MAKEINTRESOURCEA(menuId));
    if (menu == nullptr) {
        return nullptr;
    }
    HMENU popup = GetSubMenu(menu, 0);
    if (popup != nullptr) {
        // DestroyMenu also destroys attached submenus, so the pop-up is detached first. The caller
        // then owns it.
        RemoveMenu(menu, 0, MF_BYPOSITION);
    }
    DestroyMenu(menu);
    return popup;
}

// Reads the help file's path, checks that the file opens, and decides between WinHelp and HTML
// Help for ShowHelp. It must run after the button menu is loaded, because a failure greys an entry
// there.
void CheckHelp(HWND dialog) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGantryMachineKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return; // help stays enabled with the path already held
    }
    char path[kPathBuffer] = {};
    DWORD type = 0;
    DWORD size = sizeof path;
    const LONG read =
        RegQueryValueExA(key, "GANTRYHLP", nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
    RegCloseKey(key);
    // The registry does not guarantee a terminating NUL, so one is required before the value is
    // used as a string. Testing size for 0 first keeps path[size - 1] inside the array.
    if (read != ERROR_SUCCESS || type != REG_SZ || size == 0 || path[size - 1] != '\0') {
        DisableHelp(dialog);
        return;
    }
    lstrcpynA(Bar->HelpPath, path, sizeof Bar->HelpPath);
    // Opened just to learn whether the file exists and can be read; the handle is closed again
    // unused.
    HANDLE file = CreateFileA(Bar->HelpPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DisableHelp(dialog);
        return;
    }
    CloseHandle(file);
    // A library may be left from an earlier bar. HtmlHelpEntry points into it, so the two are
    // cleared together and ShowHelp loads afresh.
    if (HelpModule != nullptr) {
        FreeLibrary(HelpModule);
    }
    HelpModule = nullptr;
    Bar->HtmlHelpEntry = nullptr;
    // The search is case-sensitive, so it runs on a lowercase copy: GUIDE.HLP selects WinHelp,
    // guide.chm HTML Help. HelpPath keeps its spelling.
    char lower[kPathBuffer];
    lstrcpynA(lower, Bar->HelpPath, sizeof lower);
    CharLowerA(lower);
    Bar->HtmlHelpFile = std::strstr(lower, ".hlp") == nullptr ? TRUE : FALSE;
    if (Bar->HtmlHelpFile) {
        // A trial load that keeps nothing; ShowHelp loads the library again when help is first
        // asked for.
        HMODULE library = LoadLibraryA("HHCTRL.OCX");
        const bool usable = library != nullptr && GetProcAddress(library, "HtmlHelpA") != nullptr;
        if (library != nullptr) {
            FreeLibrary(library);
        }
        if (!usable && Bar->ButtonMenu != nullptr) {
            EnableMenuItem(Bar->ButtonMenu, IDM_HELP, MF_BYCOMMAND | MF_GRAYED);
        }
    }
}

// Runs for each new bar dialog, also after a change of form. Bar outlives the dialog, so the brush
// and menus of the previous one are freed before being replaced.
BOOL InitBar(HWND dialog) {
    if (Bar->StatusList == nullptr) {
        // No list has arrived from Pulse: gantry cannot run without it.
        StartupFailed = TRUE;
        EndDialog(dialog, 0);
        PostMessageA(Bar->MainWindow, WM_COMMAND, IDM_EXIT, 0);
        return FALSE;
    }
    Bar->BarWindow = dialog;
    SetWindowTextA(dialog, kBarTitle);
    if (Bar->BackBrush != nullptr) {
        DeleteObject(Bar->BackBrush);
    }
    Bar->BackBrush = CreateSolidBrush(RGB(192, 192, 192));
    PlaceBarControls(dialog);

    // From here on BarWidth and BarHeight are outer window sizes, as MoveWindow and
    // KeepMovingBarInside need them. The text form is the one with a caption to add.
    Bar->FrameCX = GetSystemMetrics(SM_CXDLGFRAME);
    Bar->FrameCY = GetSystemMetrics(SM_CYDLGFRAME);
    Bar->BarWidth += 2 * Bar->FrameCX;
    Bar->BarHeight += 2 * Bar->FrameCY;
    if (Bar->CurrentBtn == IDM_TEXT_FORM) {
        Bar->BarHeight += GetSystemMetrics(SM_CYCAPTION);
    }

    // The saved position is checked once the outer size is final, since the right and bottom tests
    // depend on it. With a work area ending at 1024 and a bar 300 wide, a saved x of 900 becomes
    // 724.
    NearestWorkArea(dialog, &WorkArea);
    if (WorkArea.left >= Bar->WindowPosX) {
        Bar->WindowPosX = WorkArea.left;
    }
    if (WorkArea.top >= Bar->WindowPosY) {
        Bar->WindowPosY = WorkArea.top;
    }
    if (WorkArea.right <= Bar->WindowPosX + Bar->BarWidth) {
        Bar->WindowPosX = WorkArea.right - Bar->BarWidth;
    }
    if (WorkArea.bottom <= Bar->WindowPosY + Bar->BarHeight) {
        Bar->WindowPosY = WorkArea.bottom - Bar->BarHeight;
    }
    MoveWindow(dialog, Bar->WindowPosX, Bar->WindowPosY, Bar->BarWidth, Bar->BarHeight, FALSE);

    if (Bar->ButtonMenu != nullptr) {
        DestroyMenu(Bar->ButtonMenu);
    }
    if (Bar->SettingsMenu != nullptr) {
        DestroyMenu(Bar->SettingsMenu);
    }
    Bar->ButtonMenu = LoadFirstPopup(IDR_BUTTON_MENU);
    // Without its menu the button has nothing to open, so it is disabled; OnCommand tests for null
    // as well.
    if (Bar->ButtonMenu == nullptr) {
        EnableWindow(GetDlgItem(dialog, IDC_MENUBTN), FALSE);
    }
    Bar->SettingsMenu = LoadFirstPopup(IDR_SETTINGS_MENU);
    if (Bar->SettingsMenu == nullptr) {
        EnableWindow(GetDlgItem(dialog, IDC_SETTINGS), FALSE);
    }

    // Values other than 0 and 1 leave both the check mark and the stacking order alone. SWP_NOMOVE
    // and SWP_NOSIZE make the four zeros ignored.
    if (Bar->AlwaysOnTop == 1) {
        CheckMenuItem(Bar->ButtonMenu, IDM_ALWAYS_ON_TOP, MF_BYCOMMAND | MF_CHECKED);
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    } else if (Bar->AlwaysOnTop == 0) {
        CheckMenuItem(Bar->ButtonMenu, IDM_ALWAYS_ON_TOP, MF_BYCOMMAND | MF_UNCHECKED);
        SetWindowPos(dialog, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }

    if (Bar->ReprintMissing) {
        EnableWindow(GetDlgItem(dialog, IDC_REPRINT), FALSE);
    }
    // An empty list is no reason to stop, unlike the null one above: the bar runs with its status
    // button disabled.
    if (Bar->StatusList->entries.empty()) {
        EnableWindow(GetDlgItem(dialog, IDC_STATUS), FALSE);
    }
    CheckHelp(dialog);

    // The reprint button is disabled when the program is missing, so the settings button takes its
    // place as the first one.
    const int first = Bar->ReprintMissing ? IDC_SETTINGS : IDC_REPRINT;
    HWND focus = GetDlgItem(dialog, first);
    SendMessageA(focus, WM_ACTIVATE, static_cast<WPARAM>(first), reinterpret_cast<LPARAM>(focus));
    return TRUE;
}

// Opens the pop-up under the button, or over it when the work area ends too soon below.
void TrackAtButton(HWND dialog, HMENU menu, HWND button) {
    // The height is an estimate that counts separators as full items. Six items of 20 under a
    // button ending at 650 need 770; with a work area ending at 740 the pop-up opens upwards from
    // the button's top.
    const int items = GetMenuItemCount(menu);
    const int itemHeight = GetSystemMetrics(SM_CYMENU);
    RECT r{};
    GetWindowRect(button, &r);
    RECT bounds{};
    NearestWorkArea(button, &bounds);
    WorkArea = bounds;
    if (bounds.bottom < r.bottom + items * itemHeight) {
        // The call returns once the pop-up has closed. The choice comes to the dialog as a posted
        // WM_COMMAND, so it is handled after the code that opened the menu has finished.
        TrackPopupMenu(menu, TPM_LEFTBUTTON | TPM_BOTTOMALIGN, r.left, r.top, 0, dialog, nullptr);
    } else {
        TrackPopupMenu(menu, TPM_LEFTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, r.left, r.bottom, 0,
                       dialog, nullptr);
    }
}

// Pulse's window is looked up on every call, so a restarted Pulse is found; without one the entry
// is dropped. WM_COPYDATA has to be sent, not posted, as the receiver may read the data only
// during the call.
void SendEntryToPulse(HWND dialog, const std::string& entry) {
    PulseWindow = FindWindowA(kPulseClass, kPulseTitle);
    if (PulseWindow == nullptr) {
        return;
    }
    std::string text = entry; // lives until the send returns
    ItemCopyData.dwData = CDS_STATUS_ITEM;
    // The count includes the terminating NUL.
    ItemCopyData.cbData = static_cast<DWORD>(text.size() + 1);
    ItemCopyData.lpData = text.data();
    SendMessageA(PulseWindow, WM_COPYDATA, reinterpret_cast<WPARAM>(dialog),
                 reinterpret_cast<LPARAM>(&ItemCopyData));
    // ItemCopyData outlives this function but text does not, so the pointer is cleared.
    ItemCopyData.lpData = nullptr;
}

// Posted, so the bar does not wait for Pulse. Commands other than SUITE_EXIT also bring Pulse to
// the front.
void PostSuiteCommand(WPARAM command, LPARAM lParam) {
    PulseWindow = FindWindowA(kPulseClass, kPulseTitle);
    if (PulseWindow == nullptr) {
        return;
    }
    PostMessageA(PulseWindow, UM_SUITE_COMMAND, command, lParam);
    if (command != SUITE_EXIT) {
        SetForegroundWindow(PulseWindow);
    }
}

void ShowStatusPopup(HWND dialog, HWND button) {
    const StatusEntries* list = Bar->StatusList;
    if (list == nullptr || list->entries.empty()) {
        return;
    }
    // With a single entry there is nothing to choose, so it is sent without a menu.
    if (list->entries.size() == 1) {
        SendEntryToPulse(dialog, list->entries[0]);
        return;
    }
    Bar->PopupOpen = 1;
    Redraw(button);
    Bar->StatusMenu = CreatePopupMenu();
    // Menu ids are offsets into this copy. It stays after the menu is destroyed, because the
    // chosen id arrives later.
    StatusMenuEntries = list->entries;
    for (size_t i = 0; i < StatusMenuEntries.size(); ++i) {
        // A separator goes before entries 5, 10 and so on, counted from 0, giving groups of five.
        if (i % 5 == 0 && i != 0) {
            AppendMenuA(Bar->StatusMenu, MF_SEPARATOR, 0, nullptr);
        }
        AppendMenuA(Bar->StatusMenu, MF_STRING, IDM_STATUS_FIRST + i,
                    StatusItemText(static_cast<int>(i), StatusMenuEntries[i]).c_str());
    }
    // Separators are counted too: 12 entries give 14. OnCommand therefore accepts offsets 12 and
    // 13 as well, and SendChosenEntry turns them away by its size test.
    Bar->StatusMenuCount = static_cast<DWORD>(GetMenuItemCount(Bar->StatusMenu));
    TrackAtButton(dialog, Bar->StatusMenu, button);
    Bar->PopupOpen = 0;
    Redraw(button);
    DestroyMenu(Bar->StatusMenu);
    Bar->StatusMenu = nullptr;
}

// The entry chosen from the last pop-up goes to Pulse only while Pulse still lists it: the list
// may have been replaced while the pop-up was open.
void SendChosenEntry(HWND dialog, size_t index) {
    if (index >= StatusMenuEntries.size() || Bar->StatusList == nullptr) {
        return;
    }
    const std::string seen = StatusMenuEntries[index];
    const auto& now = Bar->StatusList->entries;
    // Entries are matched by text, not position, so one that has merely moved in the new list is
    // still sent.
    if (std::find(now.begin(), now.end(), seen) != now.end()) {
        SendEntryToPulse(dialog, seen);
    }
}

// Unexpected values fall to a default: any line but horizontal counts as vertical, and any form
// but text or big as small. The marks are thus right whatever was stored.
void SetFormChecks() {
    HMENU menu = Bar->ButtonMenu;
    const bool horizontal = Bar->CurrentLine == IDM_HORIZONTAL;
    CheckMenuItem(menu, IDM_HORIZONTAL, horizontal ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(menu, IDM_VERTICAL, horizontal ? MF_UNCHECKED : MF_CHECKED);
    const int checked = Bar->CurrentBtn == IDM_TEXT_FORM  ? IDM_TEXT_FORM
                        : Bar->CurrentBtn == IDM_BIG_FORM ? IDM_BIG_FORM
                                                          : IDM_SMALL_FORM;
    for (int id : {IDM_TEXT_FORM, IDM_BIG_FORM, IDM_SMALL_FORM}) {
        CheckMenuItem(menu, static_cast<UINT>(id), id == checked ? MF_CHECKED : MF_UNCHECKED);
    }
}

void StartReprint(HWND dialog) {
    // CreateProcessA takes a writable command line, so it gets a local copy and ReprintPath stays
    // untouched.
    char commandLine[kPathBuffer];
    lstrcpynA(commandLine, Bar->ReprintPath, sizeof commandLine);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The registry value is the program's path, started as it stands: no shell, no splitting.
    if (CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process)) {
        // Closing the handles does not end the program; it just gives up the bar's hold on it.
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        return;
    }
    MessageBoxA(dialog, "VELLUM.EXEのインストールが正しく行われていません", nullptr,
                MB_ICONINFORMATION);
}

void ShowHelp() {
    if (!Bar->HtmlHelpFile) {
        WinHelpA(Bar->MainWindow, Bar->HelpPath, HELP_FINDER, 0);
        return;
    }
    // The library is loaded on first use and kept, since later calls go through the entry point
    // inside it. If the entry point is missing, both are reset and the next request tries again.
    if (HelpModule == nullptr) {
        HelpModule = LoadLibraryA("HHCTRL.OCX");
        Bar->HtmlHelpEntry = nullptr;
        if (HelpModule == nullptr) {
            return;
        }
        // Through void*: FARPROC only stands for the entry point's real type.
        Bar->HtmlHelpEntry = reinterpret_cast<HtmlHelpAProc>(
            reinterpret_cast<void*>(GetProcAddress(HelpModule, "HtmlHelpA")));
        if (Bar->HtmlHelpEntry == nullptr) {
            FreeLibrary(HelpModule);
            HelpModule = nullptr;
            return;
        }
    }
    if (Bar->HtmlHelpEntry != nullptr) {
        Bar->HtmlHelpEntry(Bar->MainWindow, Bar->HelpPath, HH_DISPLAY_TOPIC, 0);
    }
}

// The position is read while the window still stands. The exit command is posted, so the main
// window handles it after this handler has returned.
void EndBar(HWND dialog, int result, LPARAM lParam) {
    RECT r{};
    GetWindowRect(dialog, &r);
    Bar->WindowPosX = r.left;
    Bar->WindowPosY = r.top;
    EndDialog(dialog, result);
    PostMessageA(Bar->MainWindow, WM_COMMAND, IDM_EXIT, lParam);
}

// Callers store the new form or line first, because the next InitBar reads it. Posting
// UM_BUILD_BAR lets this dialog's handler return before another bar is built.
void Rebuild(HWND dialog, int id) {
    EndDialog(dialog, id);
    Bar->BarWindow = nullptr;
    PostMessageA(Bar->MainWindow, UM_BUILD_BAR, 0, 0);
}

void OnCommand(HWND dialog, WPARAM wParam, LPARAM lParam) {
    // The whole wParam is compared, not its low word: a menu choice has a high word of 0, so
    // control notifications with a code in that word do not match.
    if (wParam >= IDM_STATUS_FIRST && wParam < IDM_STATUS_FIRST + Bar->StatusMenuCount) {
        SendChosenEntry(dialog, wParam - IDM_STATUS_FIRST);
        return;
    }
    const int id = LOWORD(wParam);
    HWND button = GetDlgItem(dialog, id);
    switch (id) {
    case IDC_REPRINT:
    case IDC_SETTINGS:
    case IDC_STATUS:
    case IDC_HELPBTN:
    case IDC_TOTASKBAR:
    case IDC_MENUBTN:
        PressOnDoubleClick(wParam, button);
        break;
    default:
        break;
    }
    switch (id) {
    case IDC_REPRINT:
        StartReprint(dialog);
        break;
    case IDC_SETTINGS:
        if (Bar->SettingsMenu == nullptr) {
            break;
        }
        // PopupOpen is 1 exactly while the menu is tracked; the redraws on either side let the
        // button be painted in both states.
        Bar->PopupOpen = 1;
        Redraw(button);
        TrackAtButton(dialog, Bar->SettingsMenu, button);
        Bar->PopupOpen = 0;
        Redraw(button);
        break;
    case IDC_STATUS:
        ShowStatusPopup(dialog, button);
        break;
    case IDC_HELPBTN:
    case IDM_HELP:
        ShowHelp();
        break;
    case IDC_TOTASKBAR:
    case IDM_EXIT:
        EndBar(dialog, id, lParam);
        break;
    case IDC_MENUBTN:
        if (Bar->ButtonMenu == nullptr) {
            break;
        }
        Bar->PopupOpen = 1;
        Redraw(button);
        // The marks must be set before the menu opens, as tracking blocks until it closes.
        SetFormChecks();
        TrackAtButton(dialog, Bar->ButtonMenu, button);
        Bar->PopupOpen = 0;
        Redraw(button);
        break;
    case IDM_ABOUT:
        PostMessageA(Bar->MainWindow, WM_COMMAND, IDM_ABOUT, lParam);
        break;
    case IDM_TEXT_FORM:
    case IDM_BIG_FORM:
    case IDM_SMALL_FORM:
        Bar->CurrentBtn = id;
        Rebuild(dialog, id);
        break;
    case IDM_HORIZONTAL:
    case IDM_VERTICAL:
        Bar->CurrentLine = id;
        Rebuild(dialog, id);
        break;
    case IDM_ALWAYS_ON_TOP:
        if (Bar->AlwaysOnTop == 0) {
            Bar->AlwaysOnTop = 1;
            CheckMenuItem(Bar->ButtonMenu, IDM_ALWAYS_ON_TOP, MF_BYCOMMAND | MF_CHECKED);
            SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        } else if (Bar->AlwaysOnTop == 1) {
            Bar->AlwaysOnTop = 0;
            CheckMenuItem(Bar->ButtonMenu, IDM_ALWAYS_ON_TOP, MF_BYCOMMAND | MF_UNCHECKED);
            SetWindowPos(dialog, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
        break;
    case IDM_SUITE_EXIT:
        PostSuiteCommand(SUITE_EXIT, lParam);
        break;
    case IDM_LOOKOUT_PROPERTIES:
        PostSuiteCommand(SUITE_LOOKOUT_PROPERTIES, lParam);
        break;
    case IDM_SUITE_PROPERTIES:
        PostSuiteCommand(SUITE_PROPERTIES, lParam);
        break;
    case IDM_SUITE_VERSION:
        PostSuiteCommand(SUITE_VERSION, lParam);
        break;
    default:
        break;
    }
}

// Makes the gripper act as a caption, so that Windows itself runs the drag. FALSE leaves the
// message to default handling; TRUE answers with the value stored in DWLP_MSGRESULT.
INT_PTR HitTestBar(HWND dialog, WPARAM wParam, LPARAM lParam) {
    // These macros keep the sign, which matters on monitors left of or above the primary one,
    // where coordinates are negative.
    HitPoint = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const LRESULT hit = DefWindowProcA(dialog, WM_NCHITTEST, wParam, lParam);
    if (hit == HTCLIENT) {
        RECT gripper{};
        GetWindowRect(GetDlgItem(dialog, IDC_GRIPPER), &gripper);
        if (!PtInRect(&gripper, HitPoint)) {
            return FALSE;
        }
    } else if (hit != HTCAPTION) {
        return TRUE; // no result set: the answer is HTNOWHERE
    }
    // HitPoint stays in screen coordinates and GrabOffset in client ones; KeepMovingBarInside
    // needs both to place the bar under the cursor.
    GrabOffset = HitPoint;
    ScreenToClient(dialog, &GrabOffset);
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, HTCAPTION);
    return TRUE;
}

// Adjusts the rectangle Windows proposes during a drag. With several monitors the limit is the
// virtual screen, whose origin may be negative; otherwise it is the primary work area.
void KeepMovingBarInside(RECT* rect) {
    RECT bounds{};
    if (MultiMonitorMode()) {
        bounds.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        bounds.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        bounds.right = bounds.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        bounds.bottom = bounds.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    } else {
        bounds = PrimaryWorkArea();
    }
    GetCursorPos(&CursorPos);
    if (CursorPos.x != HitPoint.x || CursorPos.y != HitPoint.y) {
        // GrabOffset counts from the client area, so the frame, and the caption in the text form,
        // are taken off to reach the outer corner. A cursor at y 300 with offset 4 and frame 3
        // gives a top of 293.
        rect->top = CursorPos.y - GrabOffset.y - GetSystemMetrics(SM_CYDLGFRAME);
        if (Bar->CurrentBtn == IDM_TEXT_FORM) {
            rect->top -= GetSystemMetrics(SM_CYCAPTION);
        }
        rect->left = CursorPos.x - GrabOffset.x - GetSystemMetrics(SM_CXDLGFRAME);
    }
    // Right and bottom always come from the stored size, so a drag cannot resize the bar. At a
    // limit the opposite edge is moved along for the same reason.
    rect->right = rect->left + Bar->BarWidth;
    rect->bottom = rect->top + Bar->BarHeight;
    if (rect->left <= bounds.left) {
        rect->left = bounds.left;
        rect->right = rect->left + Bar->BarWidth;
    } else if (rect->right >= bounds.right) {
        rect->right = bounds.right;
        rect->left = rect->right - Bar->BarWidth;
    }
    if (rect->top <= bounds.top) {
        rect->top = bounds.top;
        rect->bottom = rect->top + Bar->BarHeight;
    } else if (rect->bottom >= bounds.bottom) {
        rect->bottom = bounds.bottom;
        rect->top = rect->bottom - Bar->BarHeight;
    }
}

} // namespace

INT_PTR CALLBACK BarDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return InitBar(dialog);
    case WM_COMMAND:
        OnCommand(dialog, wParam, lParam);
        return FALSE;
    case WM_DRAWITEM:
        return DrawBarButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_NCHITTEST:
        return HitTestBar(dialog, wParam, lParam);
    case WM_MOVING:
        if (lParam != 0) {
            KeepMovingBarInside(reinterpret_cast<RECT*>(lParam));
        }
        // TRUE tells Windows that the rectangle has been handled here.
        return TRUE;
    // Keeps the saved position current, so a rebuilt bar opens where this one stood and WM_CLOSE
    // need not read it again.
    case WM_MOVE: {
        RECT r{};
        GetWindowRect(dialog, &r);
        Bar->WindowPosX = r.left;
        Bar->WindowPosY = r.top;
        return FALSE;
    }
    case WM_CLOSE:
        EndDialog(dialog, 0);
        PostMessageA(Bar->MainWindow, WM_COMMAND, IDM_EXIT, 0);
        return TRUE;
    case WM_ENDSESSION:
        // A shutdown that was cancelled saves nothing, so that later changes are kept at exit.
        if (wParam) {
            SaveBarSettings();
        }
        return TRUE;
    case WM_CTLCOLORDLG:
        // This message is answered with the brush itself, not through DWLP_MSGRESULT. Bar keeps
        // ownership, so the brush must live as long as the dialog paints with it.
        return reinterpret_cast<INT_PTR>(Bar->BackBrush);
    default:
        return FALSE;
    }
}
