#include "platform/ui/user/Hooks.h"

#include <algorithm>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/ui/user/WindowTable.h"

namespace {

struct Hook {
    HHOOK handle;
    HOOKPROC proc;
};

// Newest first, as the platform calls them.
thread_local std::vector<Hook> t_cbtHooks;

HHOOK NewHookHandle() {
    static std::uintptr_t next = 0;
    return reinterpret_cast<HHOOK>(__atomic_add_fetch(&next, 1, __ATOMIC_RELAXED));
}

// The hook now running, so that CallNextHookEx passes on to the one after it whatever handle
// it is given (the platform has ignored that handle since NT).
thread_local size_t t_running = 0;

LRESULT CallFrom(size_t index, int code, WPARAM wParam, LPARAM lParam) {
    if (index >= t_cbtHooks.size())
        return 0;
    size_t saved = t_running;
    t_running = index;
    HOOKPROC proc = t_cbtHooks[index].proc;
    LRESULT result = proc(code, wParam, lParam);
    t_running = saved;
    return result;
}

} // namespace

HHOOK SetWindowsHookExA(int hookId, HOOKPROC proc, HINSTANCE /*instance*/, DWORD threadId) {
    if (hookId != WH_CBT || proc == nullptr ||
        (threadId != 0 && threadId != quillon::ui::detail::CurrentThreadId())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HHOOK handle = NewHookHandle();
    t_cbtHooks.insert(t_cbtHooks.begin(), Hook{handle, proc});
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    auto found = std::find_if(t_cbtHooks.begin(), t_cbtHooks.end(),
                              [hook](const Hook& h) { return h.handle == hook; });
    if (found == t_cbtHooks.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    t_cbtHooks.erase(found);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK /*hook*/, int code, WPARAM wParam, LPARAM lParam) {
    return CallFrom(t_running + 1, code, wParam, lParam);
}

namespace quillon::ui::detail {

// Non-zero from a hook refuses the window.
LRESULT CallCreationHooks(HWND window, CBT_CREATEWNDA* create) {
    return CallFrom(0, HCBT_CREATEWND, reinterpret_cast<WPARAM>(window),
                    reinterpret_cast<LPARAM>(create));
}

} // namespace quillon::ui::detail
