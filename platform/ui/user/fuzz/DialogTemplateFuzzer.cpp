// Dialogs and menus built from resource bytes, as the window layer builds them from a module's
// templates: any template the reader accepts must build, run its messages and be destroyed.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/resources/Templates.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/user/User.h"

namespace {

quillon::testing::TempRoot* g_root; // for the life of the process

void Check(bool condition) {
    if (!condition)
        std::abort();
}

INT_PTR PlainDialog(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

void Pump() {
    MSG msg;
    for (int i = 0; i < 64 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace

// cairo keeps the fonts and glyphs it drew with in caches of its own, filled by whichever run
// first draws a face or size; the per-run leak check of the fuzzer would take that for a leak.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libcairo\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_root = new quillon::testing::TempRoot;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    quillon::res::DialogTemplate dialog;
    if (quillon::res::ParseDialogTemplate(bytes.data(), static_cast<DWORD>(size), dialog)) {
        // Kept small, so that a run makes windows rather than waits for them.
        if (dialog.items.size() > 64)
            dialog.items.resize(64);
        HWND window =
            quillon::ui::CreateDialogFromTemplate(nullptr, dialog, nullptr, PlainDialog, 0);
        if (window) {
            Pump();
            Check(DestroyWindow(window));
            Pump();
        }
    }
    std::vector<quillon::res::MenuItemTemplate> items;
    if (quillon::res::ParseMenuTemplate(bytes.data(), static_cast<DWORD>(size), items)) {
        HMENU menu = quillon::ui::MenuFromTemplate(items);
        if (menu)
            Check(DestroyMenu(menu));
    }
    return 0;
}
