/*
 * Builds the main panel and gives start-up a replaceable set of functions for making the panel and
 * the frame. One set serves the whole program: it starts as the default hooks, and SetWindowHooks
 * replaces it as a whole, so later readers of GetWindowHooks get the new functions.
 */
#include "reprint/MainPanelSeam.h"

#include <new>
#include <utility>

#include "reprint/MainFrame.h"
#include "reprint/ReprintDlg.h"

namespace quillon::reprint {

namespace {

// The set is filled on first use, so it does not depend on the order in which globals are
// initialised.
WindowHooks& Hooks() {
    static WindowHooks hooks = DefaultWindowHooks();
    return hooks;
}

} // namespace

CReprintDlg* CreateMainPanel() {
    CReprintDlg* panel = new (std::nothrow) CReprintDlg(nullptr);
    if (panel == nullptr)
        return nullptr;
    if (panel->IsCreated())
        return panel;
    // A window without its frame is of no use; its end deletes the object.
    if (panel->GetSafeHwnd() != nullptr)
        panel->DestroyWindow();
    else
        delete panel;
    return nullptr;
}

WindowHooks DefaultWindowHooks() {
    WindowHooks hooks;
    hooks.createPanel = [] { return CreateMainPanel(); };
    hooks.panelWindow = [](CReprintDlg* panel) { return AfxHwndOf(panel); };
    hooks.createFrame = []() -> CMainFrame* { return new (std::nothrow) CMainFrame; };
    hooks.loadFrame = [](CMainFrame* frame, HWND owner) {
        frame->LoadFrame(IDR_MAINFRAME, 0, CWnd::FromHandle(owner), nullptr);
    };
    hooks.frameWindow = [](CMainFrame* frame) { return AfxHwndOf(frame); };
    return hooks;
}

void SetWindowHooks(WindowHooks hooks) {
    Hooks() = std::move(hooks);
}

const WindowHooks& GetWindowHooks() {
    return Hooks();
}

} // namespace quillon::reprint
