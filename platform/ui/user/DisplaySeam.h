#pragma once
// The few places where the window layer meets a display that shows its windows. Each call does
// nothing, at the cost of one load, while the desktop is headless.

#include "platform/ui/user/WindowTable.h"

namespace quillon::ui::detail {

// True while a display shows the windows; cheap, and safe with the lock held.
bool DisplayActive();

// Turns what the display reported for the calling thread's windows (input, exposure, focus,
// closing, a lost connection) into the window messages and calls the layer already handles.
// Lock not held; runs in every message loop, before the queues are looked at. True when it
// handled anything, so the display is brought up to date again.
bool PumpDisplay();

// With the lock held: the display reported something that PumpDisplay has not handled yet, so
// the thread must not go to sleep.
bool DisplayPendingLocked(DWORD tid);

// Brings the display up to date with the calling thread's top-level windows: shown or hidden,
// placed, stacked, titled, activated, and their pixels put. Lock not held; runs when the
// thread has no message left to handle, so everything painted by then appears at once.
void SyncDisplay();

// Lock not held. Waits until input is queued for the calling thread, handling sent messages
// meanwhile; false at once while headless, and false when the pointer's buttons are all up
// with no input queued (a drag that ended outside the display's notice).
bool WaitForDisplayInput();

// True when minimised windows stay on the display as caption bars, which the layer places: no
// window manager takes them (a task bar would). Headless, they leave the desktop, as they do
// beside a task bar.
bool DisplayShowsMinimizedBars();

// Tracks a pop-up menu in front of the person at the display (see DisplayMenu.cpp) and answers
// the command chosen, 0 for none. Only called while DisplayActive().
UINT TrackMenuOnDisplay(HMENU menu, UINT flags, int x, int y, HWND owner);

// While a pop-up menu is tracked the pointer is the menu's, wherever it is, as X menus have it:
// a click outside every window of ours reaches the menu (and closes it) instead of whatever
// stands there. `menu` is the menu's first level; nullptr lets the pointer go, to a dropped
// list's hold (HoldPointerOutside in Display.h) when one is up. Only called while
// DisplayActive().
void GrabPointerForMenu(HWND menu);

// Shows a message box to the person at the display (see DisplayMessageBox.cpp) and answers the
// button chosen. Only called while DisplayActive().
int MessageBoxOnDisplay(HWND owner, const char* text, const char* caption, UINT type);

} // namespace quillon::ui::detail
