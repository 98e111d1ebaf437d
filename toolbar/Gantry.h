#pragma once
// gantry, the suite's tool bar: its one state record, the process-wide values beside it, its
// window messages, resource and control numbers, and the procedures that share them.

#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/user/User.h"

// ---------------------------------------------------------------------------------------------
// Window messages. Fixed numbers; none is registered by name.

inline constexpr UINT UM_BUILD_BAR = WM_USER + 1;
inline constexpr UINT UM_RAISE_BAR = WM_USER + 2;
inline constexpr UINT UM_SUITE_COMMAND = WM_USER + 4;
inline constexpr UINT UM_REQUEST_LIST = WM_USER + 7;

inline constexpr ULONG_PTR CDS_STATUS_ITEM = 2;

inline constexpr WPARAM SUITE_LOOKOUT_PROPERTIES = 200;
inline constexpr WPARAM SUITE_PROPERTIES = 201;
inline constexpr WPARAM SUITE_VERSION = 203;
inline constexpr WPARAM SUITE_EXIT = 204;

// ---------------------------------------------------------------------------------------------
// Named objects.

inline constexpr char kInstanceMutex[] = "GantryInstance";
inline constexpr char kMainClass[] = "GANTRYWndClass";
inline constexpr char kMainTitle[] = "GANTRY";
inline constexpr char kPulseClass[] = "PulseWndClass";
inline constexpr char kPulseTitle[] = "Quillon";
inline constexpr char kBarTitle[] = "Quillon";

inline constexpr char kGantrySettingsKey[] = "Software\\Qor\\Quillon\\GANTRY";
inline constexpr char kVellumMachineKey[] = "SOFTWARE\\Qor\\Quillon\\VELLUM";
inline constexpr char kGantryMachineKey[] = "SOFTWARE\\Qor\\Quillon\\GANTRY";

// ---------------------------------------------------------------------------------------------
// Commands, controls and resources.

inline constexpr int IDM_ABOUT = 104;
inline constexpr int IDM_EXIT = 105;
inline constexpr int IDM_TEXT_FORM = 32772;
inline constexpr int IDM_BIG_FORM = 32774;
inline constexpr int IDM_SMALL_FORM = 32775;
inline constexpr int IDM_HORIZONTAL = 32776;
inline constexpr int IDM_VERTICAL = 32777;
inline constexpr int IDM_ALWAYS_ON_TOP = 32779;
inline constexpr int IDM_HELP = 32780;
inline constexpr int IDM_SUITE_EXIT = 32781;
inline constexpr int IDM_LOOKOUT_PROPERTIES = 32782;
inline constexpr int IDM_SUITE_PROPERTIES = 32783;
inline constexpr int IDM_SUITE_VERSION = 32784;
inline constexpr int IDM_STATUS_FIRST = 2000;

inline constexpr int IDC_MENUBTN = 1007;
inline constexpr int IDC_TOTASKBAR = 1013;
inline constexpr int IDC_REPRINT = 1022;
inline constexpr int IDC_SETTINGS = 1023;
inline constexpr int IDC_STATUS = 1024;
inline constexpr int IDC_HELPBTN = 1037;
inline constexpr int IDC_GRIPPER = 1039;

inline constexpr int IDD_ABOUTBOX = 103;
inline constexpr int IDI_GANTRY = 109;
inline constexpr int IDR_SETTINGS_MENU = 255;
inline constexpr int IDR_BUTTON_MENU = 256;

// Registry paths are read into buffers of this size.
inline constexpr int kPathBuffer = 260;

// The item text of the status pop-up is built in a buffer of this size.
inline constexpr int kStatusItemBuffer = 264;

// ---------------------------------------------------------------------------------------------
// The list of entries that Pulse handed over, in gantry's own storage: a block is checked and
// copied out whole before anything of it is used.

struct StatusEntries {
    std::vector<std::string> entries; // Shift-JIS texts without their NUL
};

// The entries of a sound StatusListBlock; false (and `out` untouched) for one that is not sound:
// shorter than 4 bytes, an offset table longer than the block, an offset outside it or a text
// without its NUL inside it. A block of length 0 is the empty list.
bool ParseStatusListBlock(const BYTE* block, DWORD length, StatusEntries& out);

// The text of item `index` of the status pop-up: "&N " before the entry (N = index + 1 for the
// first nine, 0 after), every '&' of the entry doubled so that it shows as itself, shortened at
// a character boundary to fit kStatusItemBuffer with its NUL.
std::string StatusItemText(int index, const std::string& entry);

// ---------------------------------------------------------------------------------------------
// The state record. Reached through `Bar`; allocated zero-filled at start-up.

struct BarState {
    BOOL Horizontal;
    BOOL Vertical;
    BOOL TextForm;
    BOOL BigForm;
    BOOL SmallForm;
    HMENU ButtonMenu;
    HMENU SettingsMenu;
    HMENU StatusMenu;
    LONG CurrentLine;
    LONG CurrentBtn;
    HWND MainWindow;
    HWND BarWindow;
    DWORD AlwaysOnTop;
    DWORD StatusMenuCount;
    StatusEntries* StatusList;
    DWORD WindowsCode;
    char ReprintPath[kPathBuffer];
    BOOL ReprintMissing;
    BOOL SettingsSaved;
    LONG WindowPosX;
    LONG WindowPosY;
    LONG BarHeight;
    LONG BarWidth;
    LONG FrameCX;
    LONG FrameCY;
    LONG GripX, GripY, GripW, GripH;
    LONG ButtonW, ButtonH;
    LONG TaskbarBtnW, TaskbarBtnH;
    LONG MenuBtnW, MenuBtnH;
    HBRUSH BackBrush;
    BOOL PopupOpen;
    char HelpPath[kPathBuffer];
    HtmlHelpAProc HtmlHelpEntry;
    BOOL HtmlHelpFile;
};

extern BarState* Bar;
extern HINSTANCE AppInstance;
extern HGLOBAL StateHandle;
extern HMODULE HelpModule;
extern RECT WorkArea;
extern HWND PulseWindow;
extern COPYDATASTRUCT ItemCopyData;
extern POINT HitPoint;
extern POINT GrabOffset;
extern POINT CursorPos;
// The entries as the last status pop-up showed them, so that a choice sends what the user saw.
extern std::vector<std::string> StatusMenuEntries;
// Set when start-up could not bring the bar up (no list from Pulse); gantry then ends with a
// non-zero exit status.
extern BOOL StartupFailed;

// ---------------------------------------------------------------------------------------------
// Start-up, the hidden window and the settings.

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
void RegisterMainClass(HINSTANCE instance);
BOOL CreateMainWindow(HINSTANCE instance);
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void ReadBarSettings();
void SaveBarSettings();
void DefaultBarX();
void DefaultBarY();
void* AllocLocked(SIZE_T size, HGLOBAL* handle);
void FreeLocked(HGLOBAL* handle);

// Multi-monitor mode: Windows 98 or NT 5 and more than one monitor.
bool MultiMonitorMode();
// The work area of the monitor nearest to `window` in multi-monitor mode, else the primary
// work area; false when the monitor calls fail.
bool NearestWorkArea(HWND window, RECT* bounds);
// The primary work area, in every mode; the fallback when the monitor calls fail.
RECT PrimaryWorkArea();

// ---------------------------------------------------------------------------------------------
// The bar.

INT_PTR CALLBACK BarDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

struct BarLayout {
    LONG currentLine;
    LONG currentBtn;
    int templateId;
    BYTE textForm, bigForm, smallForm;
    int gripX, gripY, gripW, gripH;
    int buttonW, buttonH;
    int taskbarBtnW, taskbarBtnH;
    int menuBtnW, menuBtnH;
    int clientWidth, clientHeight;
};
// The row of the arrangement and form; NULL for any other combination.
const BarLayout* FindBarLayout(LONG currentLine, LONG currentBtn);
const std::vector<BarLayout>& BarLayouts();

void SetBarLayout(BYTE textFlag, BYTE bigFlag, BYTE smallFlag, int gripX, int gripY, int gripW,
                  int gripH, int buttonW, int buttonH, int taskbarBtnW, int taskbarBtnH,
                  int menuBtnW, int menuBtnH, int clientWidth, int clientHeight);
void PlaceBarControls(HWND dialog);
BOOL DrawBarButton(const DRAWITEMSTRUCT* item);
void DrawButtonBitmap(int bitmapId, const DRAWITEMSTRUCT* item);
void PressOnDoubleClick(WPARAM wParam, HWND button);

// The resources of gantry's module.
HINSTANCE GantryModule();
