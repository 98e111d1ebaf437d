#pragma once
// Window hooks of the calling thread. Only the computer-based-training hook's window-creation
// notice is offered: it lets a class library attach its object to a window before the window
// receives its first message, as the platform allows.

#include "platform/base/Types.h"

QUILLON_DECLARE_HANDLE(HHOOK);

using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

inline constexpr int WH_CBT = 5;
inline constexpr int HCBT_CREATEWND = 3;

struct CREATESTRUCTA;

// lParam of HCBT_CREATEWND; wParam is the new window.
struct CBT_CREATEWNDA {
    CREATESTRUCTA* lpcs;
    HWND hwndInsertAfter;
};

// Only WH_CBT hooks of the calling thread (threadId 0 or the caller's own id) are accepted.
HHOOK SetWindowsHookExA(int hookId, HOOKPROC proc, HINSTANCE instance, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
