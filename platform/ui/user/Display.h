#pragma once
// Where top-level windows are shown.
//
// The desktop is headless unless the environment holds QUILLON_DISPLAY=x11: then top-level
// windows appear on the X server that DISPLAY names, each as an X window of its own, with the
// frame and caption drawn by this layer. DISPLAY alone never chooses X, so a program under test
// stays headless whatever the session offers; scripts/run sets QUILLON_DISPLAY=x11 when a
// display is present, and tests choose X only through UseX11Display below. When the server
// cannot be reached the desktop stays headless and one line on stderr says why.

#include "platform/ui/user/User.h"

namespace quillon::ui {

// True while top-level windows are shown on an X server.
bool DisplayIsX11();

// While `popup`, a top-level pop-up of ours, is on X, a press that falls outside every window of
// this program comes to it, as a non-client press at a point outside it (HTNOWHERE), instead of
// reaching whatever stands there: the bare screen, or another program's window, which sees
// nothing of it. What falls on our own windows goes where it always goes. `hold` false lets the
// pointer go again. Nothing happens while headless, where nothing but our windows takes input.
void HoldPointerOutside(HWND popup, bool hold);

} // namespace quillon::ui

namespace quillon::ui::testing {

// Shows top-level windows on the X server `name` (":57") from now on, whatever the environment
// says; false when the server does not answer, which leaves the desktop headless.
bool UseX11Display(const char* name);
// Closes the X connection: windows stay, off screen, and the desktop is the headless one again.
void UseHeadlessDisplay();
// The X window that shows a top-level window, 0 while it has none.
unsigned int X11WindowOf(HWND window);

} // namespace quillon::ui::testing
