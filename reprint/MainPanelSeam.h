#pragma once
// Where start-up meets the windows that the panel's own work builds: the main panel (template
// 130) and the hidden proxy frame. Until those land, the default hooks build nothing, and the
// panel hook says so on stderr.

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
void SetWindowHooks(WindowHooks hooks);
const WindowHooks& GetWindowHooks();

inline constexpr char kPanelNotBuilt[] =
    "vellum: the main panel is not built yet; start-up stops before it.\n";

} // namespace quillon::reprint
