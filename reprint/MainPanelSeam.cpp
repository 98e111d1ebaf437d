#include "reprint/MainPanelSeam.h"

#include <cstdio>
#include <utility>

namespace quillon::reprint {

namespace {

WindowHooks& Hooks() {
    static WindowHooks hooks = DefaultWindowHooks();
    return hooks;
}

} // namespace

WindowHooks DefaultWindowHooks() {
    WindowHooks hooks;
    hooks.createPanel = []() -> CReprintDlg* {
        std::fputs(kPanelNotBuilt, stderr);
        return nullptr;
    };
    hooks.panelWindow = [](CReprintDlg*) -> HWND { return nullptr; };
    hooks.createFrame = []() -> CMainFrame* { return nullptr; };
    hooks.loadFrame = [](CMainFrame*, HWND) {};
    hooks.frameWindow = [](CMainFrame*) -> HWND { return nullptr; };
    return hooks;
}

void SetWindowHooks(WindowHooks hooks) {
    Hooks() = std::move(hooks);
}

const WindowHooks& GetWindowHooks() {
    return Hooks();
}

} // namespace quillon::reprint
