#pragma once
// The window layer's test interface: scripted answers for message boxes and pop-up menus, a
// test clock for timers, a replaceable desktop, injected input and a record of help calls.
// Nothing here is visible to system code unless it includes this header.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/user/User.h"

namespace quillon::ui::testing {

// ---------------------------------------------------------------------------------------------
// Message boxes. Without an answerer a message box answers its default button at once.

struct MessageBoxCall {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0;
};
// The answer is an ID* value. An answerer may call PumpMessages() first, so that posted
// messages are handled while the box is "up", as they would be with a person in front of it.
using MessageBoxAnswerer = std::function<int(const MessageBoxCall&)>;
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);
std::vector<MessageBoxCall> MessageBoxCalls();
void ClearMessageBoxCalls();

// Handles what the calling thread's queue holds now (sent and posted messages, due timers) and
// returns; for scripted answerers that run inside a modal loop.
void PumpMessages();

// Handles the calling thread's messages until `done` holds, for at most `milliseconds`; false
// if the time ran out. For what arrives from elsewhere: another process, the display server.
bool PumpMessagesUntil(const std::function<bool()>& done, DWORD milliseconds = 5000);

// ---------------------------------------------------------------------------------------------
// Pop-up menus. Without an answerer TrackPopupMenu is cancelled (chooses nothing).

struct MenuCall {
    HMENU menu = nullptr;
    UINT flags = 0;
    int x = 0;
    int y = 0;
    HWND owner = nullptr;
    // The menu as it was when tracked: item texts ("" for separators), ids and states.
    struct Item {
        std::string text;
        UINT id = 0;
        UINT state = 0;
    };
    std::vector<Item> items;
    RECT rect{}; // where the pop-up stands, from the alignment flags, inside the work area
};
// The answer is the chosen command id, 0 for none; a disabled or unknown id chooses nothing.
using MenuAnswerer = std::function<UINT(const MenuCall&)>;
void SetMenuAnswerer(MenuAnswerer answerer);
std::vector<MenuCall> MenuCalls();
// Writes the window together with the tracked pop-up of `call`, as a screen would show them
// while the menu is open (for an answerer to call), on the desktop's colour, as PNG.
bool WriteWindowWithMenuPng(HWND window, const MenuCall& call, const char* path);

// MessageBeep calls, by type.
std::vector<UINT> Beeps();

// ---------------------------------------------------------------------------------------------
// Timers run on a test clock once it is in use: time moves only by AdvanceClock, and timers
// that come due are queued as WM_TIMER for their threads.

void UseTestClock();
void AdvanceClock(DWORD milliseconds);
DWORD ClockNow();

// ---------------------------------------------------------------------------------------------
// Desktop description. The default: one 1024 x 768 monitor, work area (0,0)-(1024,740) (a
// 28-pixel task bar at the bottom), cursor at (0,0).

struct Monitor {
    RECT bounds;
    RECT work;
};
struct DesktopLayout {
    std::vector<Monitor> monitors; // the first is the primary one
    POINT cursor{0, 0};
};
DesktopLayout DefaultDesktop();
void SetDesktop(const DesktopLayout& layout);
// Replaces one GetSystemMetrics answer (frame, caption and the like); the desktop sizes follow
// SetDesktop.
void SetSystemMetric(int index, int value);
// While on, MonitorFromWindow, MonitorFromPoint and MonitorFromRect answer NULL and
// GetMonitorInfoA fails, as they may on a system that lacks them. ResetDesktop turns it off.
void FailMonitorCalls(bool fail = true);
void ResetDesktop();

// ---------------------------------------------------------------------------------------------
// Input: queues what the keyboard or mouse would, for the window (client coordinates for the
// mouse), and leaves the handling to the window's thread's message loop. Mouse input is hit
// tested as it is taken (WM_NCHITTEST; outside the client area it arrives as WM_NC*). Key states
// seen by GetKeyState follow the injected key messages; WM_CHAR comes from TranslateMessage, as
// from a keyboard.

void PressKey(HWND window, int virtualKey);       // WM_KEYDOWN, WM_KEYUP
void KeyDown(HWND window, int virtualKey);        // WM_KEYDOWN only
void KeyUp(HWND window, int virtualKey);          // WM_KEYUP only
void TypeChar(HWND window, char character);       // WM_CHAR only
void Click(HWND window, POINT clientPoint);       // WM_LBUTTONDOWN, WM_LBUTTONUP
void DoubleClick(HWND window, POINT clientPoint); // down, up, WM_LBUTTONDBLCLK, up
void RightClick(HWND window, POINT clientPoint);  // WM_RBUTTONDOWN, WM_RBUTTONUP
void PostMouse(HWND window, UINT message, POINT clientPoint, WPARAM keys = 0);
// Presses the left button at `from`, moves in `steps` to `to` and lets go (client coordinates
// at the start). Outside the client area (or where WM_NCHITTEST says HTCAPTION) this drags
// the window through the moving loop: WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE.
void Drag(HWND window, POINT fromClient, POINT toClient, int steps = 4);
// The middle of the first stretch of a row of the window, from the top, where its hit test
// answers `code` (HTMINBUTTON, ...), in screen coordinates; false when no point does.
bool FindHitPoint(HWND window, LRESULT code, POINT* screen);

// ---------------------------------------------------------------------------------------------
// Help calls are recorded, not run, once recording is on.

struct HelpCall {
    bool htmlHelp = false;
    HWND caller = nullptr;
    std::string file;
    UINT command = 0;
    ULONG_PTR data = 0;
};
void RecordHelpCalls(bool record = true);
std::vector<HelpCall> HelpCalls();

} // namespace quillon::ui::testing
