// Keyboard focus, activation, the foreground window and mouse capture.

#include <algorithm>

#include "platform/base/LastError.h"
#include "platform/ui/user/Internals.h"

using namespace quillon::ui::detail;

namespace {

// Moves activation, foreground, keyboard focus and mouse capture between windows. Active, focus
// and capture are kept in each thread's queue, the foreground window in the shared state S().
// Functions named Locked expect S().mutex to be held; the others change state under it and send
// messages only after letting it go, since handlers may call back in here. State read before a
// message can therefore be stale afterwards and is read again. SetFocus activates the top-level
// window first, and DeactivateWindow hands over to a successor or clears everything.
bool InsideLocked(HWND ancestor, HWND window) {
    Window* w = FindLocked(window);
    while (w != nullptr) {
        if (w->handle == ancestor) {
            return true;
        }
        w = w->parent != nullptr ? FindLocked(w->parent) : nullptr;
    }
    return false;
}

// Gives the high word of WM_ACTIVATE's wParam, which tells whether the window is minimised.
WORD MinimizedFlag(HWND window) {
    return IsIconic(window) ? 1 : 0;
}

// The window that takes over when `leaving` stops being active: its owner when that can be
// active, else the topmost other visible window of the thread.
HWND SuccessorLocked(HWND leaving) {
    Window* w = FindLocked(leaving);
    DWORD tid = CurrentThreadId();
    if (w != nullptr && w->owner != nullptr) {
        Window* owner = FindLocked(w->owner);
        if (owner != nullptr && owner->tid == tid && (owner->style & WS_VISIBLE) &&
            (owner->style & WS_DISABLED) == 0 && !owner->destroying) {
            return owner->handle;
        }
    }
    // The list runs from the topmost window down, so the first match is the highest. Windows
    // inside the leaving one are passed over, since they go with it.
    for (HWND h : S().topLevel) {
        Window* o = FindLocked(h);
        if (h != leaving && o != nullptr && o->tid == tid && (o->style & WS_VISIBLE) &&
            (o->style & WS_DISABLED) == 0 && !o->destroying && (o->style & WS_MINIMIZE) == 0 &&
            !InsideLocked(leaving, h)) {
            return h;
        }
    }
    return nullptr;
}

// Whether `leaving` goes while its owner is shut out by it (a modal window ending): with no
// other window to take the activation it stays where it is, hidden, until the owner is
// enabled and activated.
bool OwnerDisabledLocked(HWND leaving) {
    Window* w = FindLocked(leaving);
    // A window being destroyed cannot stay active, so it never counts here.
    if (w == nullptr || w->destroying || w->owner == nullptr) {
        return false;
    }
    Window* owner = FindLocked(w->owner);
    return owner != nullptr && owner->tid == w->tid && (owner->style & WS_VISIBLE) &&
           (owner->style & WS_DISABLED) && !owner->destroying;
}

// A dialog keeps the control that had the keyboard when the focus leaves it for good (taken
// away by disabling the dialog, say), so that its next activation gives it back.
void RememberDialogFocusLocked(HWND leaving, HWND coming) {
    if (leaving == nullptr) {
        return;
    }
    HWND top = TopLevelLocked(leaving);
    Window* dialog = FindLocked(top);
    // Nothing is saved when the dialog itself had the focus or when the focus only moves within
    // it. Going from an edit field to a window elsewhere saves the field; going to the next field
    // does not.
    if (dialog == nullptr || !IsDialogLocked(*dialog) || top == leaving ||
        (coming != nullptr && TopLevelLocked(coming) == top)) {
        return;
    }
    dialog->dialog->savedFocus = leaving;
}

} // namespace

namespace quillon::ui::detail {

void ActivateWindow(HWND window, bool mouse) {
    HWND top = nullptr;
    HWND old = nullptr;
    bool raise = false;
    {
        std::lock_guard lock(S().mutex);
        top = TopLevelLocked(window);
        Window* w = FindLocked(top);
        // Another thread's window is ignored without an error; callers that must reach one switch
        // to its thread first.
        if (w == nullptr || w->tid != CurrentThreadId() || w->destroying) {
            return;
        }
        ThreadQueue& queue = MyQueueLocked();
        // Set even when the window is already active in this thread, because the foreground may
        // have been with another thread; in that case no messages follow.
        S().foreground = top;
        if (queue.active == top) {
            return;
        }
        old = queue.active;
        // Changed before any message goes out, so handlers that ask for the active window already
        // see the new one.
        queue.active = top;
        raise = !S().topLevel.empty() && S().topLevel.front() != top;
    }
    if (old != nullptr && IsWindow(old)) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, MinimizedFlag(old)),
                     reinterpret_cast<LPARAM>(top));
    }
    if (raise) {
        // SWP_NOACTIVATE keeps the raise from starting a second activation; the messages below do
        // that part.
        SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    SendMessageA(top, WM_NCACTIVATE, TRUE, 0);
    SendMessageA(top, WM_ACTIVATE,
                 MAKEWPARAM(mouse ? WA_CLICKACTIVE : WA_ACTIVE, MinimizedFlag(top)),
                 reinterpret_cast<LPARAM>(old));
}

void DeactivateWindow(HWND window) {
    HWND next = nullptr;
    bool focusHidden = false;
    bool stays = false;
    {
        std::lock_guard lock(S().mutex);
        ThreadQueue& queue = MyQueueLocked();
        // Only the active window itself leaving the screen hands the activation on: a child
        // hidden or minimised inside it (a key that goes away) leaves it active. A hidden
        // child keeps no focus, so keys never go to a window nobody sees.
        if (queue.active == nullptr || queue.active != window) {
            Window* w = FindLocked(window);
            // For a window that is not active, only one case needs work: it is hidden and the
            // focus is on it or inside it.
            focusHidden = w != nullptr && (w->style & WS_VISIBLE) == 0 && queue.focus != nullptr &&
                          InsideLocked(window, queue.focus);
            if (!focusHidden) {
                return;
            }
        } else {
            next = SuccessorLocked(queue.active);
            // A hidden modal window whose owner is still disabled comes here: SuccessorLocked
            // refuses the owner, and with no other candidate the window stays active but loses a
            // focus inside it.
            stays = next == nullptr && OwnerDisabledLocked(window);
            focusHidden = stays && queue.focus != nullptr && InsideLocked(window, queue.focus);
        }
    }
    if (stays) {
        if (focusHidden) {
            SetFocus(nullptr);
        }
        return;
    }
    // Only the inactive, hidden window gets this far with the flag set, since the active case sets
    // it only together with stays.
    if (focusHidden) {
        SetFocus(nullptr);
        return;
    }
    if (next != nullptr) {
        // This also tells the old window that it is inactive, so nothing is left to send here.
        ActivateWindow(next, false);
        return;
    }
    HWND old = nullptr;
    {
        std::lock_guard lock(S().mutex);
        ThreadQueue& queue = MyQueueLocked();
        old = queue.active;
        queue.active = nullptr;
        // The foreground may already belong to another thread's window, which must keep it.
        if (S().foreground == old) {
            S().foreground = nullptr;
        }
    }
    if (old != nullptr) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, MinimizedFlag(old)), 0);
    }
    SetFocus(nullptr);
}

void OnWindowDestroyed(HWND window) {
    bool wasActive = false;
    bool focusInside = false;
    {
        std::lock_guard lock(S().mutex);
        ThreadQueue& queue = MyQueueLocked();
        wasActive = queue.active == window;
        focusInside = queue.focus != nullptr && InsideLocked(window, queue.focus);
    }
    if (wasActive) {
        DeactivateWindow(window);
    }
    {
        std::lock_guard lock(S().mutex);
        ThreadQueue& queue = MyQueueLocked();
        // Asked after DeactivateWindow, whose messages may have moved the focus out of the window.
        focusInside = queue.focus != nullptr && InsideLocked(window, queue.focus);
    }
    if (focusInside) {
        SetFocus(nullptr);
    }
}

} // namespace quillon::ui::detail

HWND SetFocus(HWND window) {
    HWND previous = nullptr;
    {
        std::lock_guard lock(S().mutex);
        ThreadQueue& queue = MyQueueLocked();
        previous = queue.focus;
        if (window != nullptr) {
            Window* w = FindLocked(window);
            if (w == nullptr) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            if (w->tid != CurrentThreadId()) {
                return nullptr;
            }
            // Focusing the window that already has the focus sends no messages.
            if (window == previous) {
                return previous;
            }
        } else if (previous == nullptr) {
            return nullptr;
        }
    }
    if (window != nullptr) {
        HWND top = nullptr;
        bool needsActivation = false;
        {
            std::lock_guard lock(S().mutex);
            top = TopLevelLocked(window);
            needsActivation = MyQueueLocked().active != top;
        }
        if (needsActivation) {
            // Handlers of the activation messages may set the focus themselves, which is why the
            // queue is read again below.
            ActivateWindow(top, false);
        }
    }
    HWND old = nullptr;
    {
        std::lock_guard lock(S().mutex);
        ThreadQueue& queue = MyQueueLocked();
        old = queue.focus;
        // The activation has already put the focus here, so a second pair of focus messages is
        // avoided. The value returned is still the focus from before the call.
        if (old == window) {
            return previous;
        }
        queue.focus = window;
        RememberDialogFocusLocked(old, window);
    }
    if (old != nullptr && IsWindow(old)) {
        SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    }
    if (window != nullptr && IsWindow(window)) {
        bool stillFocus = false;
        {
            std::lock_guard lock(S().mutex);
            // The WM_KILLFOCUS handler may have moved the focus on; this window then gets no
            // WM_SETFOCUS for a focus it no longer has.
            stillFocus = MyQueueLocked().focus == window;
        }
        if (stillFocus) {
            SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
        }
    }
    return previous;
}

HWND GetFocus() {
    std::lock_guard lock(S().mutex);
    return MyQueueLocked().focus;
}

HWND GetActiveWindow() {
    std::lock_guard lock(S().mutex);
    return MyQueueLocked().active;
}

HWND SetActiveWindow(HWND window) {
    HWND old = GetActiveWindow();
    if (window == nullptr) {
        if (old != nullptr) {
            DeactivateWindow(old);
        }
        return old;
    }
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        // ActivateWindow would ignore such a window silently; checking here gives the caller an
        // error.
        if (w == nullptr || w->tid != CurrentThreadId()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
    }
    ActivateWindow(window, false);
    return old;
}

HWND GetForegroundWindow() {
    std::lock_guard lock(S().mutex);
    return S().foreground;
}

BOOL SetForegroundWindow(HWND window) {
    if (IsRemoteHandle(window)) {
        LRESULT result = 0;
        // Succeeds only when the command got through and its result is not zero.
        return RemoteCommand(window, kInternalForeground, {}, &result) && result ? TRUE : FALSE;
    }
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // ActivateWindow accepts only windows of the calling thread, so it has to run on the window's
    // own.
    return RunOnWindowThread(window, [window] { ActivateWindow(window, false); }) ? TRUE : FALSE;
}

HWND SetCapture(HWND window) {
    HWND old = nullptr;
    {
        std::lock_guard lock(S().mutex);
        ThreadQueue& queue = MyQueueLocked();
        old = queue.capture;
        queue.capture = window;
    }
    // Taking the capture again for the same window sends nothing.
    if (old != nullptr && old != window) {
        SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    }
    return old;
}

BOOL ReleaseCapture() {
    HWND old = nullptr;
    {
        std::lock_guard lock(S().mutex);
        ThreadQueue& queue = MyQueueLocked();
        old = queue.capture;
        // Cleared before the message, so a handler that asks GetCapture finds none. Releasing
        // without a capture sends nothing and still answers TRUE.
        queue.capture = nullptr;
    }
    if (old != nullptr) {
        SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() {
    std::lock_guard lock(S().mutex);
    return MyQueueLocked().capture;
}
