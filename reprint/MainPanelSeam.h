#pragma once
// Where start-up meets the windows it creates: the main panel (template 130) and the hidden
// proxy frame. The default hooks build the real ones; tests of start-up alone put stand-ins in
// their place.

#include <functional>

#include "platform/base/Types.h"

class CReprintDlg;
class CMainFrame;

namespace quillon::reprint {

struct WindowHooks {
    // Constructs the modeless main panel with no parent; NULL when it cannot be made.
    std::function<CReprintDlg*()> createPanel;
    std::function<HWND(CReprintDlg*)> panelWindow;
    // Creates the frame object; NULL when it cannot be made.
    std::function<CMainFrame*()> createFrame;
    // The frame's LoadFrame(128, style 0, owner, no context); the result is not examined.
    std::function<void(CMainFrame*, HWND owner)> loadFrame;
    std::function<HWND(CMainFrame*)> frameWindow;
};

WindowHooks DefaultWindowHooks();
// The panel with its window and frame, or NULL (nothing is left behind then).
CReprintDlg* CreateMainPanel();
void SetWindowHooks(WindowHooks hooks);
const WindowHooks& GetWindowHooks();

} // namespace quillon::reprint
