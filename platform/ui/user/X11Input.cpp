// X events turned into what the window layer already handles: queued mouse and key input (hit
// tested and translated as any input is), activation, WM_CLOSE, and the end of the session
// when the connection is lost. Runs on the thread that owns the window, in its message loop.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ui/user/DisplaySeam.h"
#include "platform/ui/user/Internals.h"
#include "platform/ui/user/X11Display.h"

using namespace quillon::ui::detail;

namespace quillon::ui::x11 {

namespace {

// The platform's default double-click time.
constexpr DWORD kDoubleClickMs = 500;

HWND WindowOf(Connection& x, xcb_window_t id) {
    std::lock_guard lock(x.mutex);
    auto it = x.byId.find(id);
    return it != x.byId.end() ? it->second : nullptr;
}

// The visible, enabled window deepest under a screen point inside `top`, as a mouse reaches it.
HWND TargetAtLocked(HWND top, POINT screen) {
    Window* w = FindLocked(top);
    if (w == nullptr) {
        return nullptr;
    }
    for (;;) {
        RECT client = ClientRectScreenLocked(*w);
        if (screen.x < client.left || screen.x >= client.right || screen.y < client.top ||
            screen.y >= client.bottom) {
            return w->handle;
        }
        Window* inner = nullptr;
        for (HWND h : w->children) {
            Window* c = FindLocked(h);
            if (c == nullptr || (c->style & WS_VISIBLE) == 0 || (c->style & WS_DISABLED)) {
                continue;
            }
            RECT r = WindowRectScreenLocked(*c);
            if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top &&
                screen.y < r.bottom) {
                inner = c;
                break;
            }
        }
        if (inner == nullptr) {
            return w->handle;
        }
        w = inner;
    }
}

WPARAM MouseKeys(std::uint16_t state, std::uint8_t type, std::uint8_t button) {
    WPARAM keys = 0;
    bool left = state & XCB_BUTTON_MASK_1, middle = state & XCB_BUTTON_MASK_2,
         right = state & XCB_BUTTON_MASK_3;
    // X reports the state before the event; the platform's flags hold it after.
    if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
        const bool down = type == XCB_BUTTON_PRESS;
        (button == 1 ? left : button == 2 ? middle : right) = down;
    }
    keys |= left ? MK_LBUTTON : 0;
    keys |= right ? MK_RBUTTON : 0;
    keys |= middle ? MK_MBUTTON : 0;
    keys |= (state & XCB_MOD_MASK_SHIFT) ? MK_SHIFT : 0;
    keys |= (state & XCB_MOD_MASK_CONTROL) ? MK_CONTROL : 0;
    return keys;
}

// The platform's rule: a second press of the same button on the same window, soon enough and
// close enough, is a double click when the window's class asks for them (CS_DBLCLKS), and
// always outside the client area; the press after a double click starts afresh.
bool IsDoubleClick(Connection& x, HWND target, UINT button, DWORD time, POINT screen) {
    ClickState previous;
    {
        std::lock_guard lock(x.mutex);
        previous = x.lastClick[CurrentThreadId()];
    }
    const int cx = GetSystemMetrics(SM_CXDOUBLECLK), cy = GetSystemMetrics(SM_CYDOUBLECLK);
    const bool second = previous.window == target && previous.button == button &&
                        time - previous.time <= kDoubleClickMs &&
                        std::abs(screen.x - previous.screen.x) <= cx / 2 &&
                        std::abs(screen.y - previous.screen.y) <= cy / 2;
    bool wanted = false;
    if (second) {
        LRESULT hit =
            SendMessageA(target, WM_NCHITTEST, 0,
                         MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(target);
        wanted = hit != HTCLIENT || (w != nullptr && (w->cls->style & CS_DBLCLKS));
    }
    std::lock_guard lock(x.mutex);
    x.lastClick[CurrentThreadId()] =
        wanted ? ClickState{} : ClickState{target, button, time, screen};
    return wanted;
}

// A notch of the wheel goes to the focus window, wherever the pointer is, as the platform sends
// it; its lParam is the pointer's screen position.
void OnWheel(const xcb_button_press_event_t& e, POINT screen, int delta) {
    HWND target = nullptr;
    {
        std::lock_guard lock(S().mutex);
        target = MyQueueLocked().focus;
    }
    if (target == nullptr) {
        return;
    }
    const WPARAM keys = MouseKeys(e.state, XCB_MOTION_NOTIFY, 0);
    PostInput(target, WM_MOUSEWHEEL,
              MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(static_cast<short>(delta))),
              MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)), screen);
}

void OnPointer(Connection& x, const xcb_button_press_event_t& e) {
    const std::uint8_t type = e.response_type & 0x7F;
    HWND top = WindowOf(x, e.event);
    if (top == nullptr) {
        return;
    }
    POINT screen{e.root_x, e.root_y};
    SetCursorPos(screen.x, screen.y);
    UINT message = WM_MOUSEMOVE;
    UINT button = 0;
    if (type != XCB_MOTION_NOTIFY && (e.detail == 4 || e.detail == 5)) {
        // The wheel: X presses button 4 for a notch away from the person, 5 for one towards.
        if (type == XCB_BUTTON_PRESS) {
            OnWheel(e, screen, e.detail == 4 ? WHEEL_DELTA : -WHEEL_DELTA);
        }
        return;
    }
    if (type != XCB_MOTION_NOTIFY) {
        if (e.detail < 1 || e.detail > 3) {
            return; // sideways scrolling and extra buttons: nothing the programs read
        }
        button = e.detail;
        const bool down = type == XCB_BUTTON_PRESS;
        message = button == 1   ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP)
                  : button == 2 ? (down ? WM_MBUTTONDOWN : WM_MBUTTONUP)
                                : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
    }
    HWND target = nullptr;
    {
        std::lock_guard lock(S().mutex);
        ThreadQueue& queue = MyQueueLocked();
        Window* capture = queue.capture != nullptr ? FindLocked(queue.capture) : nullptr;
        if (capture != nullptr) {
            target = capture->handle;
        } else {
            Window* w = FindLocked(top);
            // A window disabled under a modal dialog takes no mouse input.
            if (w == nullptr || (w->style & WS_DISABLED)) {
                return;
            }
            target = TargetAtLocked(top, screen);
        }
    }
    if (target == nullptr) {
        return;
    }
    // A window that answers HTTRANSPARENT (a plain static) lets the point through to its parent.
    const LPARAM screenParam = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
    while (target != top && target != GetCapture() &&
           SendMessageA(target, WM_NCHITTEST, 0, screenParam) == HTTRANSPARENT) {
        HWND parent = GetParent(target);
        if (parent == nullptr) {
            break;
        }
        target = parent;
    }
    if (type == XCB_BUTTON_PRESS && IsDoubleClick(x, target, button, e.time, screen)) {
        message = button == 1   ? WM_LBUTTONDBLCLK
                  : button == 2 ? WM_MBUTTONDBLCLK
                                : WM_RBUTTONDBLCLK;
    }
    POINT client = screen;
    ScreenToClient(target, &client);
    PostInput(target, message, MouseKeys(e.state, type, static_cast<std::uint8_t>(button)),
              MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)), screen);
}

// A release that reaches no window (the one it was pressed in has just closed) brings no
// message to tell the thread that the key is up.
void ForgetHeldKey(int key) {
    std::lock_guard lock(S().mutex);
    MyQueueLocked().keys[key & 0xFF] &= static_cast<BYTE>(~0x80);
}

void OnKey(Connection& x, const xcb_key_press_event_t& e, bool repeat) {
    const bool down = (e.response_type & 0x7F) == XCB_KEY_PRESS;
    bool extended = false;
    int key = 0;
    bool wasDown = false;
    {
        std::lock_guard lock(x.mutex);
        key = VirtualKey(x.keymap, e.detail, e.state, &extended);
        wasDown = repeat || x.held[e.detail];
        x.held[e.detail] = down;
    }
    if (key == 0) {
        return;
    }
    HWND target = nullptr;
    {
        std::lock_guard lock(S().mutex);
        ThreadQueue& queue = MyQueueLocked();
        target = queue.focus != nullptr ? queue.focus : queue.active;
    }
    if (target == nullptr) {
        if (!down) {
            ForgetHeldKey(key);
        }
        return;
    }
    const bool alt = (e.state & XCB_MOD_MASK_1) != 0 || (down && key == VK_MENU);
    const bool system = alt || key == VK_F10;
    const UINT message =
        down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    const std::uint32_t scan = e.detail >= 8 ? static_cast<std::uint32_t>(e.detail - 8) & 0xFF : 0;
    std::uint32_t lParam = 1 | (scan << 16) | (extended ? 1u << 24 : 0) | (alt ? 1u << 29 : 0);
    if (!down) {
        lParam |= 1u << 30 | 1u << 31;
    } else if (wasDown) {
        lParam |= 1u << 30;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    if (!PostInput(target, message, static_cast<WPARAM>(key), static_cast<LPARAM>(lParam),
                   cursor) &&
        !down) {
        ForgetHeldKey(key);
    }
}

bool XFocusIsOn(Connection& x, xcb_window_t id) {
    auto* reply = xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr);
    const bool on = reply != nullptr && reply->focus == id;
    std::free(reply);
    return on;
}

bool XFocusIsOurs(Connection& x) {
    auto* reply = xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr);
    bool ours = false;
    if (reply != nullptr) {
        std::lock_guard lock(x.mutex);
        ours = x.byId.count(reply->focus) != 0;
    }
    std::free(reply);
    return ours;
}

// Takes which keys are down from the server as one of our windows gains the focus. A key that
// came up while the focus was elsewhere (Enter closing a message box goes up after the box is
// gone) sent us no release: it would stay held for the thread, and its next press would be taken
// for a repeat.
void SyncHeldKeys(Connection& x) {
    xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(x.c, xcb_query_keymap(x.c), nullptr);
    if (reply == nullptr) {
        return;
    }
    std::vector<int> released;
    {
        std::lock_guard lock(x.mutex);
        for (int code = 8; code < 256; ++code) {
            const bool down = ((reply->keys[code / 8] >> (code % 8)) & 1) != 0;
            if (x.held[code] && !down) {
                // A keypad key is one of two virtual keys, as Num Lock was at its press.
                for (std::uint16_t state : {std::uint16_t{0}, std::uint16_t{XCB_MOD_MASK_2}}) {
                    bool extended = false;
                    if (int key = VirtualKey(x.keymap, static_cast<xcb_keycode_t>(code), state,
                                             &extended)) {
                        released.push_back(key);
                    }
                }
            }
            x.held[code] = down;
        }
    }
    std::free(reply);
    for (int key : released) {
        ForgetHeldKey(key);
    }
}

void OnFocus(Connection& x, const xcb_focus_in_event_t& e) {
    if (e.mode == XCB_NOTIFY_MODE_GRAB || e.mode == XCB_NOTIFY_MODE_UNGRAB ||
        e.detail == XCB_NOTIFY_DETAIL_POINTER || e.detail == XCB_NOTIFY_DETAIL_INFERIOR) {
        return;
    }
    HWND window = WindowOf(x, e.event);
    if (window == nullptr) {
        return;
    }
    // Focus events may arrive late; only where the focus is now counts.
    if ((e.response_type & 0x7F) == XCB_FOCUS_IN) {
        if (!XFocusIsOn(x, e.event)) {
            return;
        }
        SyncHeldKeys(x);
        {
            std::lock_guard lock(x.mutex);
            x.syncedActive[CurrentThreadId()] = window;
        }
        ActivateWindow(window, false);
        return;
    }
    if (XFocusIsOurs(x)) {
        return;
    }
    // Another program took the focus: the window stops being active, and nothing of ours
    // becomes active instead.
    {
        std::lock_guard lock(S().mutex);
        ThreadQueue& queue = MyQueueLocked();
        if (queue.active != window) {
            return;
        }
        queue.active = nullptr;
        if (S().foreground == window) {
            S().foreground = nullptr;
        }
    }
    {
        std::lock_guard lock(x.mutex);
        x.syncedActive[CurrentThreadId()] = nullptr;
    }
    SendMessageA(window, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    SetFocus(nullptr);
}

void OnClientMessage(Connection& x, const xcb_client_message_event_t& m) {
    if (m.type != x.atoms.wmProtocols) {
        return;
    }
    if (m.data.data32[0] == x.atoms.netWmPing) {
        xcb_client_message_event_t reply = m;
        reply.window = x.screen->root;
        xcb_send_event(x.c, 0, x.screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&reply));
        xcb_flush(x.c);
        return;
    }
    if (m.data.data32[0] == x.atoms.wmDeleteWindow) {
        HWND window = WindowOf(x, m.window);
        // A window disabled under a modal dialog is not closed from outside.
        if (window != nullptr && IsWindowEnabled(window)) {
            SendMessageA(window, WM_CLOSE, 0, 0);
        }
    }
}

void OnConfigure(Connection& x, const xcb_configure_notify_event_t& e) {
    // Only root coordinates count: a synthetic notice from a manager, or any notice without one.
    const bool synthetic = (e.response_type & 0x80) != 0;
    if (!synthetic && x.windowManager) {
        return;
    }
    HWND window = nullptr;
    {
        std::lock_guard lock(x.mutex);
        auto it = x.byId.find(e.window);
        if (it == x.byId.end()) {
            return;
        }
        window = it->second;
        Shown& s = x.shown[HandleValue(window)];
        if (s.rect.left == e.x && s.rect.top == e.y) {
            return;
        }
        const LONG dx = e.x - s.rect.left, dy = e.y - s.rect.top;
        s.rect = RECT{s.rect.left + dx, s.rect.top + dy, s.rect.right + dx, s.rect.bottom + dy};
    }
    SetWindowPos(window, nullptr, e.x, e.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The manager gave a minimised window back (a click on the task bar): it is restored.
void OnMapped(Connection& x, xcb_window_t id) {
    HWND window = nullptr;
    {
        std::lock_guard lock(x.mutex);
        auto it = x.byId.find(id);
        if (it == x.byId.end()) {
            return;
        }
        window = it->second;
        auto shown = x.shown.find(HandleValue(window));
        if (shown == x.shown.end() || !shown->second.iconic) {
            return;
        }
        shown->second.iconic = false;
    }
    if (IsIconic(window)) {
        ShowWindow(window, SW_RESTORE);
    }
}

void OnDestroyed(Connection& x, xcb_window_t id) {
    HWND window = nullptr;
    {
        std::lock_guard lock(x.mutex);
        auto it = x.byId.find(id);
        if (it == x.byId.end()) {
            return; // ours to destroy, already forgotten
        }
        window = it->second;
        x.byId.erase(it);
        x.shown.erase(HandleValue(window));
    }
    SendMessageA(window, WM_CLOSE, 0, 0);
}

} // namespace

void HandleKeyRepeat(Connection& x, const xcb_generic_event_t* event) {
    OnKey(x, *reinterpret_cast<const xcb_key_press_event_t*>(event), true);
}

void HandleEvent(Connection& x, const xcb_generic_event_t* event) {
    switch (event->response_type & 0x7F) {
    case XCB_EXPOSE: {
        std::lock_guard lock(x.mutex);
        auto id = reinterpret_cast<const xcb_expose_event_t*>(event)->window;
        auto it = x.byId.find(id);
        if (it != x.byId.end()) {
            x.shown[HandleValue(it->second)].exposed = true;
        }
        break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
        OnPointer(x, *reinterpret_cast<const xcb_button_press_event_t*>(event));
        break;
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
        OnKey(x, *reinterpret_cast<const xcb_key_press_event_t*>(event), false);
        break;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
        OnFocus(x, *reinterpret_cast<const xcb_focus_in_event_t*>(event));
        break;
    case XCB_CLIENT_MESSAGE:
        OnClientMessage(x, *reinterpret_cast<const xcb_client_message_event_t*>(event));
        break;
    case XCB_CONFIGURE_NOTIFY:
        OnConfigure(x, *reinterpret_cast<const xcb_configure_notify_event_t*>(event));
        break;
    case XCB_MAP_NOTIFY:
        OnMapped(x, reinterpret_cast<const xcb_map_notify_event_t*>(event)->window);
        break;
    case XCB_DESTROY_NOTIFY:
        OnDestroyed(x, reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
        break;
    default:
        break;
    }
}

// The session ends as it does when the user logs off: every top-level window of the thread is
// asked, told the session ends (where the programs save their settings), and destroyed, and the
// thread's message loop ends.
void EndSessionForLostDisplay() {
    std::vector<HWND> windows;
    {
        std::lock_guard lock(S().mutex);
        for (HWND h : S().topLevel) {
            Window* w = FindLocked(h);
            if (w != nullptr && w->tid == CurrentThreadId()) {
                windows.push_back(h);
            }
        }
    }
    for (HWND h : windows) {
        if (IsWindow(h)) {
            SendMessageA(h, WM_QUERYENDSESSION, 0, 0);
        }
    }
    for (HWND h : windows) {
        if (IsWindow(h)) {
            SendMessageA(h, WM_ENDSESSION, TRUE, 0);
        }
    }
    for (HWND h : windows) {
        if (IsWindow(h)) {
            DestroyWindow(h);
        }
    }
    PostQuitMessage(0);
}

} // namespace quillon::ui::x11

namespace quillon::ui::detail {

bool PumpDisplay() {
    auto x = quillon::ui::x11::Current();
    if (!x) {
        return false;
    }
    const DWORD tid = CurrentThreadId();
    for (bool handled = false;; handled = true) {
        quillon::ui::x11::Event event;
        bool repeat = false;
        {
            std::lock_guard lock(x->mutex);
            auto it =
                std::find_if(x->events.begin(), x->events.end(),
                             [tid](const quillon::ui::x11::Event& e) { return e.tid == tid; });
            if (it == x->events.end()) {
                return handled;
            }
            event = std::move(*it);
            it = x->events.erase(it);
            // A held key repeats as a release and a press at the same moment: one more press.
            if (event.event && (event.event->response_type & 0x7F) == XCB_KEY_RELEASE) {
                auto next = std::find_if(it, x->events.end(),
                                         [tid](const auto& e) { return e.tid == tid; });
                if (next != x->events.end() && next->event &&
                    (next->event->response_type & 0x7F) == XCB_KEY_PRESS) {
                    auto* release = reinterpret_cast<xcb_key_release_event_t*>(event.event.get());
                    auto* press = reinterpret_cast<xcb_key_press_event_t*>(next->event.get());
                    if (press->detail == release->detail && press->time == release->time) {
                        event = std::move(*next);
                        x->events.erase(next);
                        repeat = true;
                    }
                }
            }
        }
        if (!event.event) {
            quillon::ui::x11::EndSessionForLostDisplay();
            continue;
        }
        if (repeat) {
            quillon::ui::x11::HandleKeyRepeat(*x, event.event.get());
        } else {
            quillon::ui::x11::HandleEvent(*x, event.event.get());
        }
    }
}

} // namespace quillon::ui::detail
