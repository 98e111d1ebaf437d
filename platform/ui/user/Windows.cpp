// Windows: creation and destruction, the tree and z-order, placement, showing, text and data.

#include <algorithm>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/ui/user/DisplaySeam.h"
#include "platform/ui/user/Internals.h"

using namespace quillon::ui::detail;

namespace {

// Keeps the process's window records and the ordering lists that hold them, and turns create,
// move, show and destroy requests into changes to those records plus the messages that announce
// them. Shared state sits behind the one mutex in S(), and helpers ending in Locked expect it to
// be held. The larger operations copy what they need under the lock, release it to send messages,
// then look the window up again, because a handler may have destroyed it. Creation ends in
// ShowWindow, which goes through SetWindowPos, the place where geometry, z-order and visibility
// change together. Handles belonging to another process are diverted to the Remote calls or
// refused.
constexpr DWORD kErrorTlwWithChild = 1406;
// Internal WINDOWPOS flags: the client area did not move / did not change size.
constexpr UINT kNoClientSize = 0x0800;
constexpr UINT kNoClientMove = 0x1000;

// Returns the list that holds this window: its parent's children, or the top-level list when it
// has no parent. The result is null when the parent's record is gone, so callers must test it. The
// pointer leads into shared state and is good only while the lock is held and the parent stays
// registered.
std::vector<HWND>* SiblingsLocked(Window& w) {
    if (w.parent != nullptr) {
        Window* parent = FindLocked(w.parent);
        return parent != nullptr ? &parent->children : nullptr;
    }
    return &S().topLevel;
}

// Index where the ordinary windows begin, given that topmost ones are kept at the front of the
// list. With two topmost windows followed by three others it returns 2; with nothing but topmost
// windows it returns the list size, which is still a valid insertion point.
size_t FirstNonTopmostLocked(const std::vector<HWND>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        Window* w = FindLocked(list[i]);
        if (w != nullptr && (w->exStyle & WS_EX_TOPMOST) == 0) {
            return i;
        }
    }
    return list.size();
}

// Moves a window within its sibling list, where the front is the top of the z-order. The window is
// taken out first, so every index below is counted in the list without it. Raising an ordinary B
// in [T, A, B], with T topmost, leaves [T, A], finds index 1 and gives [T, B, A].
void PlaceLocked(Window& w, HWND after) {
    std::vector<HWND>* list = SiblingsLocked(w);
    if (list == nullptr) {
        return;
    }
    std::erase(*list, w.handle);
    bool topLevel = w.parent == nullptr;
    size_t index = 0;
    if (after == HWND_TOPMOST) {
        if (topLevel) {
            w.exStyle |= WS_EX_TOPMOST;
        }
        index = 0;
    } else if (after == HWND_NOTOPMOST) {
        // The flag is cleared whether or not the window is top-level, but the split between
        // topmost and ordinary windows matters just for the top-level list; a child simply goes to
        // the front.
        w.exStyle &= ~WS_EX_TOPMOST;
        index = topLevel ? FirstNonTopmostLocked(*list) : 0;
    } else if (after == HWND_TOP) {
        index = (topLevel && (w.exStyle & WS_EX_TOPMOST) == 0) ? FirstNonTopmostLocked(*list) : 0;
    } else if (after == HWND_BOTTOM) {
        index = list->size();
        if (topLevel) {
            w.exStyle &= ~WS_EX_TOPMOST;
        }
    } else {
        // A real handle means directly below that window, hence the + 1. A handle that is not
        // among the siblings gives index 0.
        auto it = std::find(list->begin(), list->end(), after);
        index = it == list->end() ? 0 : static_cast<size_t>(it - list->begin()) + 1;
        // An ordinary window asked to go below a topmost one would otherwise land inside the
        // topmost group. With [T1, T2, A] and T1 as the reference, the index rises from 1 to 2.
        if (topLevel && (w.exStyle & WS_EX_TOPMOST) == 0) {
            index = std::max(index, FirstNonTopmostLocked(*list));
        }
    }
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(std::min(index, list->size())),
                 w.handle);
    if (topLevel && after != HWND_BOTTOM) {
        // Owned windows stay above their owner.
        std::vector<HWND> owned;
        // The handles are gathered first because the second loop edits the list. Each is then
        // reinserted just in front of the owner, so O1 and O2 end up as O1, O2, owner and keep
        // their order relative to each other.
        for (HWND h : *list) {
            Window* o = FindLocked(h);
            if (o != nullptr && o->owner == w.handle) {
                owned.push_back(h);
            }
        }
        for (HWND h : owned) {
            std::erase(*list, h);
            auto pos = std::find(list->begin(), list->end(), w.handle);
            list->insert(pos, h);
        }
    }
}

// Sends WM_PARENTNOTIFY up the chain of parents on behalf of a child window. Each ancestor hears
// about the original window and its id, not about the link the walk has reached. The walk ends at
// the first window that is not a child or that carries WS_EX_NOPARENTNOTIFY.
void NotifyParents(HWND window, UINT event) {
    HWND current = window;
    WPARAM id = 0;
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr || (w->style & WS_CHILD) == 0 || (w->exStyle & WS_EX_NOPARENTNOTIFY)) {
            return;
        }
        id = w->id;
    }
    for (;;) {
        // The parent is read under the lock and messaged outside it. If that handler destroys the
        // parent, the next lookup finds nothing and the walk stops.
        HWND parent = nullptr;
        {
            std::lock_guard lock(S().mutex);
            Window* w = FindLocked(current);
            if (w == nullptr || (w->style & WS_CHILD) == 0 || w->parent == nullptr) {
                return;
            }
            if (current != window && (w->exStyle & WS_EX_NOPARENTNOTIFY)) {
                return;
            }
            parent = w->parent;
        }
        SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(event), LOWORD(id)),
                     reinterpret_cast<LPARAM>(window));
        current = parent;
    }
}

// A false result has two meanings, which the caller separates through gone: the window does not
// exist, or it belongs to another thread and the call has to be handed over to it.
bool OnOwnThread(HWND window, bool* gone) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    *gone = w == nullptr;
    return w != nullptr && w->tid == CurrentThreadId();
}

// Removes a window and its descendants from the shared state: timers, posted messages, focus,
// active, capture and foreground references, and the sibling list. The records move into freed,
// children before parents, so that the caller decides when the last references go and can release
// surfaces without the lock.
void FreeTreeLocked(HWND window, std::vector<std::shared_ptr<Window>>& freed) {
    Window* w = FindLocked(window);
    if (w == nullptr) {
        return;
    }
    // Iterates over a copy because each recursive call erases the child from this very list
    // through SiblingsLocked.
    for (HWND child : std::vector<HWND>(w->children)) {
        FreeTreeLocked(child, freed);
    }
    auto it = S().windows.find(HandleValue(window));
    freed.push_back(it->second);
    KillWindowTimersLocked(window);
    DropWindowMessagesLocked(window);
    for (auto& [tid, queue] : S().queues) {
        if (queue->focus == window) {
            queue->focus = nullptr;
        }
        if (queue->active == window) {
            queue->active = nullptr;
        }
        if (queue->capture == window) {
            queue->capture = nullptr;
        }
    }
    if (S().foreground == window) {
        S().foreground = nullptr;
    }
    // This must come before the erase from the window map. The record names its parent, and the
    // parent's own record is still registered because children are freed first.
    if (std::vector<HWND>* list = SiblingsLocked(*w)) {
        std::erase(*list, window);
    }
    S().windows.erase(it);
}

// Sends WM_DESTROY from the top down. The children are read after the window's own handler has
// run, so any that the handler destroyed itself are not messaged a second time.
void SendDestroy(HWND window) {
    SendMessageA(window, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        std::lock_guard lock(S().mutex);
        if (Window* w = FindLocked(window)) {
            children = w->children;
        }
    }
    for (HWND child : children) {
        SendDestroy(child);
    }
}

// Sends WM_NCDESTROY from the bottom up, the reverse of SendDestroy, so a window receives it after
// its children have. The records still exist at this point; FreeTreeLocked removes them
// afterwards.
void SendNcDestroy(HWND window) {
    std::vector<HWND> children;
    {
        std::lock_guard lock(S().mutex);
        if (Window* w = FindLocked(window)) {
            children = w->children;
        }
    }
    for (HWND child : children) {
        SendNcDestroy(child);
    }
    SendMessageA(window, WM_NCDESTROY, 0, 0);
}

// Where a top-level window goes when it is minimised (lock not held). Beside a task bar, or
// headless, it leaves the desktop. On a display with none it becomes a caption bar along the
// bottom of the work area, in the first place from the left that no other minimised window of
// ours holds, a row higher when the row is full.
RECT MinimizedPlace(HWND window) {
    const int width = GetSystemMetrics(SM_CXMINIMIZED);
    const int height = GetSystemMetrics(SM_CYMINIMIZED);
    if (!DisplayShowsMinimizedBars()) {
        return RECT{-32000, -32000, -32000 + width, -32000 + height};
    }
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    std::vector<POINT> taken;
    {
        std::lock_guard lock(S().mutex);
        // A place counts as taken when a visible minimised window has exactly that top-left
        // corner, so a bar that has been moved off the grid no longer holds its slot. The window
        // being placed is left out, or it could block itself.
        for (HWND h : S().topLevel) {
            const Window* w = FindLocked(h);
            if (h != window && w != nullptr && (w->style & (WS_MINIMIZE | WS_VISIBLE)) ==
                                                    (WS_MINIMIZE | WS_VISIBLE)) {
                taken.push_back(POINT{w->rect.left, w->rect.top});
            }
        }
    }
    // At least one bar per row, even when the work area is narrower than a bar; this also keeps
    // the divisions by perRow below valid.
    const int perRow = std::max(1, static_cast<int>((work.right - work.left) / width));
    // Slots run left to right, then upwards. With a work area 1024 wide and bars 160 wide, perRow
    // is 6, so slot 7 is the second place in the second row: left + 160, bottom - 2 * height.
    for (int slot = 0;; ++slot) {
        const POINT at{work.left + (slot % perRow) * width,
                       work.bottom - (slot / perRow + 1) * height};
        const bool free = std::none_of(taken.begin(), taken.end(), [&](const POINT& p) {
            return p.x == at.x && p.y == at.y;
        });
        // The second condition ends the search. Once the topmost row that fits is reached, its
        // first place is used even if another bar is there, so the loop cannot run forever on a
        // crowded screen.
        if (free || slot / perRow + 1 >= (work.bottom - work.top) / height) {
            return RECT{at.x, at.y, at.x + width, at.y + height};
        }
    }
}

} // namespace

namespace quillon::ui::detail {

bool IsDialogLocked(const Window& w) {
    return w.dialog != nullptr;
}

// Goes through every thread's queue, not just the owner's, and removes the posted messages
// addressed to this window, so none is delivered after its record has gone.
void DropWindowMessagesLocked(HWND window) {
    for (auto& [tid, queue] : S().queues) {
        std::erase_if(queue->posted, [&](const MSG& m) { return m.hwnd == window; });
    }
}

} // namespace quillon::ui::detail

// ---------------------------------------------------------------------------------------------

namespace quillon::ui::detail {

// Creates a window of either kind, with dialog state attached when the caller supplies it. The
// record is registered first, then come the creation hooks, WM_GETMINMAXINFO where it applies,
// WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE, and finally the show. Any of these
// may refuse or destroy the window, so the handle is looked up again after each group and null is
// returned if it has gone.
HWND CreateWindowInternal(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                          int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                          LPVOID param, std::unique_ptr<DialogState> dialog) {
    HWND handle = nullptr;
    bool visible = (style & WS_VISIBLE) != 0;
    std::string menuName;
    ULONG_PTR menuId = 0;
    HINSTANCE classInstance = nullptr;
    {
        std::lock_guard lock(S().mutex);
        MyQueueLocked();
        auto cls = FindClassLocked(className);
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        // Naming the desktop as parent is the same as naming none, so such a window becomes
        // top-level. With WS_CHILD it fails the check below.
        if (parent == DesktopHandle()) {
            parent = nullptr;
        }
        Window* parentWindow = nullptr;
        if (parent != nullptr) {
            parentWindow = FindLocked(parent);
            if (parentWindow == nullptr) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
        }
        if ((style & WS_CHILD) && parentWindow == nullptr) {
            SetLastError(kErrorTlwWithChild);
            return nullptr;
        }
        auto w = std::make_shared<Window>();
        w->handle = NewWindowHandle();
        w->cls = cls;
        w->proc = cls->proc;
        // Visibility is held back until the end. Were the bit set now, ShowWindow would take the
        // window as already shown and skip WM_SHOWWINDOW and the showing step.
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        // A window that is neither child nor popup is overlapped and gets a caption and sibling
        // clipping whether or not the caller asked for them. The CREATESTRUCT below still reports
        // the style as the caller passed it.
        if ((style & (WS_CHILD | WS_POPUP)) == 0) {
            w->style |= WS_CLIPSIBLINGS | WS_CAPTION;
        }
        w->instance = instance;
        // Zeroed storage sized by the class. GetLong and SetLong check their offsets against this
        // size.
        w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
        w->tid = CurrentThreadId();
        w->dialog = std::move(dialog);
        if (style & WS_CHILD) {
            w->parent = parent;
            // For a child the menu argument carries its numeric id, not a menu. This is why
            // GetMenu, SetMenu and DestroyWindow treat child windows differently.
            w->id = reinterpret_cast<UINT_PTR>(menu);
            // The default marker in x decides for both coordinates, and the one in width decides
            // for both dimensions, so a y or height passed alongside is ignored.
            if (x == CW_USEDEFAULT) {
                x = y = 0;
            }
            if (width == CW_USEDEFAULT) {
                width = height = 0;
            }
        } else {
            // The owner is resolved to a top-level window, so passing a button as the parent of a
            // popup makes the button's enclosing window the owner.
            w->owner = parent != nullptr ? TopLevelLocked(parent) : nullptr;
            w->menu = menu;
            // The class menu applies when the caller gave none. Its name or id is copied here and
            // loaded further down, after the lock has been released.
            if (menu == nullptr && (cls->menuId != 0 || !cls->menuName.empty())) {
                menuName = cls->menuName;
                menuId = cls->menuId;
                classInstance = cls->instance;
            }
            bool overlapped = (style & WS_POPUP) == 0;
            if (x == CW_USEDEFAULT) {
                static int stagger = 0;
                // Default positions step diagonally by 22 pixels and start over after eight
                // windows: 0, 22, 44 up to 154, then 0 again. Popups stay at 0, 0 but still
                // advance the counter, which is guarded by the lock held here.
                x = overlapped ? 22 * (stagger % 8) : 0;
                y = overlapped ? 22 * (stagger % 8) : 0;
                ++stagger;
            }
            if (width == CW_USEDEFAULT) {
                width = overlapped ? GetSystemMetrics(SM_CXSCREEN) * 3 / 4 : 0;
                height = overlapped ? GetSystemMetrics(SM_CYSCREEN) * 3 / 4 : 0;
            }
        }
        // Negative sizes are treated as zero, so the rectangle never starts out inverted. The
        // client area set next is provisional until WM_NCCALCSIZE has been answered.
        w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        w->client = DefaultClientRect(*w, w->rect);
        handle = w->handle;
        // The record has to be registered before the first hook or message, since SendMessageA and
        // any handler that uses the handle need to find it.
        S().windows[HandleValue(handle)] = w;
        if (w->parent != nullptr) {
            // A new child goes to the bottom of its siblings, while a new top-level window goes to
            // the front of its group, topmost or ordinary.
            parentWindow->children.push_back(handle);
        } else {
            std::vector<HWND>& list = S().topLevel;
            size_t index = (exStyle & WS_EX_TOPMOST) ? 0 : FirstNonTopmostLocked(list);
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), handle);
        }
    }
    if (menuId != 0 || !menuName.empty()) {
        HMENU classMenu = LoadMenuA(classInstance, menuId != 0 ? reinterpret_cast<LPCSTR>(menuId)
                                                               : menuName.c_str());
        std::lock_guard lock(S().mutex);
        if (Window* w = FindLocked(handle)) {
            w->menu = classMenu;
            // The client area is worked out again because the earlier value was computed before
            // this menu was attached to the window.
            w->client = DefaultClientRect(*w, w->rect);
        }
    }

    // Holds the caller's own values, except that default positions and sizes have been replaced
    // with real numbers and a desktop parent with null. The hooks, WM_NCCREATE and WM_CREATE are
    // all handed this one structure.
    CREATESTRUCTA cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    // Undoes a creation refused before WM_CREATE, so it sends WM_NCDESTROY without WM_DESTROY. The
    // declaration order matters: the lock is declared after freed and so is released first, and
    // the window record is let go outside the mutex.
    auto failCreate = [&]() {
        SendMessageA(handle, WM_NCDESTROY, 0, 0);
        std::vector<std::shared_ptr<Window>> freed;
        std::lock_guard lock(S().mutex);
        FreeTreeLocked(handle, freed);
    };
    CBT_CREATEWNDA creation{&cs, HWND_TOP};
    // A non-zero answer from a hook vetoes the window before it has received any creation message.
    if (CallCreationHooks(handle, &creation) != 0) {
        failCreate();
        return nullptr;
    }
    if ((style & WS_THICKFRAME) || (style & (WS_POPUP | WS_CHILD)) == 0) {
        MINMAXINFO info{};
        info.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
        info.ptMaxTrackSize =
            POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        info.ptMinTrackSize =
            POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        SendMessageA(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    }
    if (!SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        failCreate();
        return nullptr;
    }
    {
        NCCALCSIZE_PARAMS params{};
        {
            std::lock_guard lock(S().mutex);
            Window* w = FindLocked(handle);
            if (w == nullptr) {
                return nullptr;
            }
            params.rgrc[0] = w->rect;
        }
        // With FALSE the message carries a single rectangle: the window rectangle goes in and the
        // client rectangle comes back in the same place. SetWindowPos uses the TRUE form with the
        // full structure.
        SendMessageA(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0]));
        std::lock_guard lock(S().mutex);
        if (Window* w = FindLocked(handle)) {
            w->client = params.rgrc[0];
        }
    }
    // By now WM_NCCREATE has succeeded, so a refusal goes through the whole of DestroyWindow,
    // including WM_DESTROY, rather than the shorter failCreate.
    if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    RECT client{};
    {
        std::lock_guard lock(S().mutex);
        // The WM_CREATE handler may have destroyed its own window and still returned success.
        Window* w = FindLocked(handle);
        if (w == nullptr) {
            return nullptr;
        }
        w->created = true;
        client = w->client;
        ResizeSurfaceLocked(*w);
    }
    // Size and position are those of the client area, packed as low and high words: a client of
    // 640 by 480 arrives as 640 in the low word and 480 in the high word.
    SendMessageA(handle, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(client.right - client.left),
                            static_cast<WORD>(client.bottom - client.top)));
    SendMessageA(handle, WM_MOVE, 0,
                 MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
    NotifyParents(handle, WM_CREATE);
    if (!IsWindow(handle)) {
        return nullptr;
    }
    // Published only once the creation messages have been accepted and the window has survived
    // them, so a refused window is not announced.
    if ((style & WS_CHILD) == 0) {
        PublishTopLevel(handle);
    }
    if (visible) {
        // Maximise wins when both style bits are given. ShowWindow does the showing, because the
        // record has been invisible up to here.
        int command = SW_SHOW;
        if (style & WS_MAXIMIZE) {
            command = SW_SHOWMAXIMIZED;
        } else if (style & WS_MINIMIZE) {
            command = SW_SHOWMINIMIZED;
        }
        ShowWindow(handle, command);
    }
    return IsWindow(handle) ? handle : nullptr;
}

} // namespace quillon::ui::detail

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    return CreateWindowInternal(exStyle, className, windowName, style, x, y, width, height, parent,
                                menu, instance, param, nullptr);
}

// Destroys a window with its children and the windows it owns. It works only on the thread that
// created the window. The order is fixed: owned windows, parent notification, hiding,
// unpublishing, WM_DESTROY downwards, WM_NCDESTROY upwards, then removal of the records. Handlers
// can therefore still query the window during both destroy messages.
BOOL DestroyWindow(HWND window) {
    if (IsRemoteHandle(window)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    bool child = false;
    bool visible = false;
    std::vector<HWND> owned;
    HMENU menu = nullptr;
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->tid != CurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A handler that calls DestroyWindow again on the same window gets TRUE and nothing is
        // repeated; without this check the two calls would recurse. FindWindowExA also uses the
        // flag, to pass over windows on their way out.
        if (w->destroying) {
            return TRUE;
        }
        w->destroying = true;
        child = (w->style & WS_CHILD) != 0;
        visible = (w->style & WS_VISIBLE) != 0;
        if (!child) {
            for (HWND h : S().topLevel) {
                Window* o = FindLocked(h);
                if (o != nullptr && o->owner == window) {
                    owned.push_back(h);
                }
            }
            // Noted now because the record will be gone by the time the menu is destroyed. For a
            // child the handle stays null, as its menu argument was an id.
            menu = w->menu;
        }
    }
    for (HWND h : owned) {
        DestroyWindow(h);
    }
    if (child) {
        // This must run while the window is still linked into the tree, since NotifyParents
        // follows the parent links.
        NotifyParents(window, WM_DESTROY);
    }
    if (visible) {
        // Hiding through SetWindowPos rather than clearing the bit makes the parent repaint the
        // uncovered area and lets DeactivateWindow run.
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    }
    if (!child) {
        UnpublishTopLevel(window);
    }
    OnWindowDestroyed(window);
    SendDestroy(window);
    SendNcDestroy(window);
    std::vector<std::shared_ptr<Window>> freed;
    {
        std::lock_guard lock(S().mutex);
        FreeTreeLocked(window, freed);
    }
    // The records are already out of the map, so no lookup can reach these surfaces any more, and
    // they are released without holding the lock.
    for (auto& w : freed) {
        if (w->surface != nullptr) {
            ReleaseSurface(w->surface);
            w->surface = nullptr;
        }
    }
    if (menu != nullptr) {
        DestroyMenu(menu);
    }
    return TRUE;
}

// The null handle is never a window and the desktop always is. A remote handle is answered by
// RemoteIsWindow, any other by the local records.
BOOL IsWindow(HWND window) {
    if (window == nullptr) {
        return FALSE;
    }
    if (window == DesktopHandle()) {
        return TRUE;
    }
    if (IsRemoteHandle(window)) {
        return RemoteIsWindow(window) ? TRUE : FALSE;
    }
    std::lock_guard lock(S().mutex);
    return FindLocked(window) != nullptr ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    return w != nullptr && IsShownLocked(*w) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    return w != nullptr && (w->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    return w != nullptr && (w->style & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    return w != nullptr && (w->style & WS_MAXIMIZE) != 0 ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call, not whether the call worked. Disabling
// an enabled window therefore returns FALSE, which is also what an invalid handle gives, though
// that case sets the last error as well.
BOOL EnableWindow(HWND window, BOOL enable) {
    if (IsRemoteHandle(window)) {
        LRESULT result = 0;
        RemoteCommand(window, kInternalEnable, {enable}, &result);
        return static_cast<BOOL>(result);
    }
    bool wasDisabled = false;
    bool focusInside = false;
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // Nothing is to be done if the state already matches, and no WM_ENABLE is sent. For
        // example, enable = TRUE on an enabled window compares false with false and returns FALSE.
        if (wasDisabled == !enable) {
            return wasDisabled ? TRUE : FALSE;
        }
        if (enable) {
            w->style &= ~WS_DISABLED;
        } else {
            w->style |= WS_DISABLED;
            auto queue = QueueLocked(w->tid);
            if (queue && queue->focus != nullptr) {
                HWND f = queue->focus;
                // Climbs from the focused window towards the root, so that disabling a container
                // is noticed when the focus sits on one of its descendants. The focus is dropped
                // below, once the lock has been released.
                while (f != nullptr) {
                    if (f == window) {
                        focusInside = true;
                        break;
                    }
                    Window* fw = FindLocked(f);
                    f = fw != nullptr ? fw->parent : nullptr;
                }
            }
        }
        InvalidateLocked(*w, nullptr, true, true, true);
    }
    if (focusInside) {
        SetFocus(nullptr);
    }
    SendMessageA(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

// The one place where position, size, z-order and visibility change together. The handler of
// WM_WINDOWPOSCHANGING may rewrite the request, WM_NCCALCSIZE settles the client area, the record
// is updated under one lock, and WM_WINDOWPOSCHANGED reports the outcome. Activation or
// deactivation comes last.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (IsRemoteHandle(window)) {
        LRESULT result = 0;
        return RemoteCommand(window, kInternalSetPos,
                             {reinterpret_cast<LONG_PTR>(insertAfter), x, y, cx, cy,
                              static_cast<LONG_PTR>(flags)},
                             &result) &&
                       result
                   ? TRUE
                   : FALSE;
    }
    bool gone = false;
    if (!OnOwnThread(window, &gone)) {
        if (gone) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        BOOL result = FALSE;
        // The same call is run again on the thread that owns the window, where the ownership test
        // passes and the messages go out from the right thread.
        RunOnWindowThread(window,
                          [&] { result = SetWindowPos(window, insertAfter, x, y, cx, cy, flags); });
        return result;
    }
    WINDOWPOS pos{};
    bool topLevel = false;
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        topLevel = w->parent == nullptr;
        // The ignored arguments are replaced by the current values, so the code below can always
        // work with a complete rectangle.
        if (flags & SWP_NOMOVE) {
            x = w->rect.left;
            y = w->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            cx = w->rect.right - w->rect.left;
            cy = w->rect.bottom - w->rect.top;
        }
        // Showing a visible window or hiding a hidden one is dropped from the flags. What remains
        // is a real change, which the repaint and deactivation decisions below depend on.
        if ((w->style & WS_VISIBLE) && (flags & SWP_SHOWWINDOW)) {
            flags &= ~SWP_SHOWWINDOW;
        }
        if (!(w->style & WS_VISIBLE) && (flags & SWP_HIDEWINDOW)) {
            flags &= ~SWP_HIDEWINDOW;
        }
        // A window cannot be placed after itself. PlaceLocked takes it out of the list before
        // searching, would not find the reference, and would move the window to the front.
        if (insertAfter == window) {
            flags |= SWP_NOZORDER;
        }
    }
    pos.hwnd = window;
    pos.hwndInsertAfter = insertAfter;
    pos.x = x;
    pos.y = y;
    pos.cx = std::max(cx, 0);
    pos.cy = std::max(cy, 0);
    pos.flags = flags;
    // From here on pos is what counts and not the arguments, as the handler may have altered any
    // field, flags included.
    if ((flags & SWP_NOSENDCHANGING) == 0) {
        SendMessageA(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    }
    // Any int may be asked for (another process's too); kept far beyond any screen but where the
    // rectangles' sums and differences cannot overflow.
    constexpr int kFar = 1 << 28;
    // With x and cx both at the limit of 268435456 the right edge becomes 536870912, well within
    // an int. Clamping happens after the message so that values written by the handler are covered
    // too.
    pos.x = std::clamp(pos.x, -kFar, kFar);
    pos.y = std::clamp(pos.y, -kFar, kFar);
    pos.cx = std::clamp(pos.cx, 0, kFar);
    pos.cy = std::clamp(pos.cy, 0, kFar);
    RECT oldClient{};
    RECT newRect{pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
    bool sizeChanged = false;
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            return FALSE;
        }
        oldClient = w->client;
        // Compared with the stored rectangle as it is after WM_WINDOWPOSCHANGING, since that
        // handler may itself have resized the window.
        sizeChanged = (newRect.right - newRect.left) != (w->rect.right - w->rect.left) ||
                      (newRect.bottom - newRect.top) != (w->rect.bottom - w->rect.top);
    }
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = newRect;
    params.lppos = &pos;
    // The window is asked for its client area only when the size or the frame changes. The new
    // window rectangle goes in as the first entry and the client rectangle comes back there.
    if (sizeChanged || (pos.flags & SWP_FRAMECHANGED)) {
        SendMessageA(window, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    }
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            return FALSE;
        }
        RECT oldRect = w->rect;
        if (sizeChanged || (pos.flags & SWP_FRAMECHANGED)) {
            w->client = params.rgrc[0];
        } else {
            // A plain move shifts the client area by the same distance: if the window goes from
            // left 100 to 130, a client edge at 104 goes to 134.
            int dx = newRect.left - oldRect.left, dy = newRect.top - oldRect.top;
            w->client.left += dx;
            w->client.right += dx;
            w->client.top += dy;
            w->client.bottom += dy;
        }
        w->rect = newRect;
        // Size and position of the client area are compared separately, and the results travel in
        // pos.flags with WM_WINDOWPOSCHANGED. A move without resizing thus reports an unchanged
        // size and a changed position.
        if ((w->client.right - w->client.left) == (oldClient.right - oldClient.left) &&
            (w->client.bottom - w->client.top) == (oldClient.bottom - oldClient.top)) {
            pos.flags |= kNoClientSize;
        }
        if (w->client.left == oldClient.left && w->client.top == oldClient.top) {
            pos.flags |= kNoClientMove;
        }
        if ((pos.flags & SWP_NOZORDER) == 0) {
            PlaceLocked(*w, pos.hwndInsertAfter);
        }
        if (pos.flags & SWP_SHOWWINDOW) {
            w->style |= WS_VISIBLE;
        }
        if (pos.flags & SWP_HIDEWINDOW) {
            w->style &= ~WS_VISIBLE;
        }
        if (sizeChanged) {
            ResizeSurfaceLocked(*w);
        }
        bool moved = oldRect.left != newRect.left || oldRect.top != newRect.top;
        if ((pos.flags & SWP_NOREDRAW) == 0 &&
            (sizeChanged || moved || (pos.flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)))) {
            InvalidateLocked(*w, nullptr, true, true, true);
        }
        // When a child moves, resizes or disappears, its parent has to repaint the area it used to
        // cover. Child rectangles are relative to the parent's client area, so the old one can be
        // passed as it is.
        if (w->parent != nullptr && (moved || sizeChanged || (pos.flags & SWP_HIDEWINDOW))) {
            if (Window* parent = FindLocked(w->parent)) {
                RECT area = oldRect;
                InvalidateLocked(*parent, &area, true, false, false);
            }
        }
    }
    SendMessageA(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // Activation follows the move, as callers that raise a window expect.
    if (topLevel && (pos.flags & SWP_NOACTIVATE) == 0 && (pos.flags & SWP_HIDEWINDOW) == 0 &&
        IsWindowVisible(window)) {
        ActivateWindow(window, false);
    }
    if (pos.flags & SWP_HIDEWINDOW) {
        DeactivateWindow(window);
    }
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND window) {
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Translates a show command into style bits, a target rectangle and flags, and leaves the rest to
// SetWindowPos. It returns whether the window was visible before, so FALSE after showing a hidden
// window is the normal result.
BOOL ShowWindow(HWND window, int command) {
    if (IsRemoteHandle(window)) {
        LRESULT result = 0;
        RemoteCommand(window, kInternalShow, {command}, &result);
        return static_cast<BOOL>(result);
    }
    bool gone = false;
    if (!OnOwnThread(window, &gone)) {
        if (gone) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        BOOL result = FALSE;
        RunOnWindowThread(window, [&] { result = ShowWindow(window, command); });
        return result;
    }
    bool wasVisible = false;
    bool minimized = false;
    bool maximized = false;
    bool child = false;
    RECT restore{};
    {
        // A snapshot of the state before the command. The decisions below refer to it even after
        // WM_SHOWWINDOW handlers have run, and restore is the rectangle used when leaving the
        // minimised or maximised state.
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasVisible = (w->style & WS_VISIBLE) != 0;
        minimized = (w->style & WS_MINIMIZE) != 0;
        maximized = (w->style & WS_MAXIMIZE) != 0;
        child = (w->style & WS_CHILD) != 0;
        restore = w->restore;
    }
    UINT flags = SWP_NOZORDER;
    auto width = [](const RECT& r) { return r.right - r.left; };
    auto height = [](const RECT& r) { return r.bottom - r.top; };
    switch (command) {
    case SW_HIDE:
        if (!wasVisible) {
            return FALSE;
        }
        SendMessageA(window, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: {
        if (!wasVisible) {
            SendMessageA(window, WM_SHOWWINDOW, TRUE, 0);
        }
        // A minimised child sits in the corner of its parent's client area. MinimizedPlace takes
        // the lock itself, so it is called before the lock is taken here.
        RECT target = child ? RECT{0, 0, GetSystemMetrics(SM_CXMINIMIZED),
                                   GetSystemMetrics(SM_CYMINIMIZED)}
                            : MinimizedPlace(window);
        {
            std::lock_guard lock(S().mutex);
            Window* w = FindLocked(window);
            if (w == nullptr) {
                return FALSE;
            }
            if (minimized) {
                target = w->rect; // already placed
            } else {
                // The normal rectangle is saved only when leaving the normal state. A window that
                // is maximised and then minimised keeps the one saved on maximising, so a later
                // restore returns to that and not to the full-screen size.
                if (!maximized) {
                    w->restore = w->rect;
                }
                w->style |= WS_MINIMIZE;
                w->style &= ~WS_MAXIMIZE;
            }
        }
        // SWP_FRAMECHANGED makes SetWindowPos ask for the client area again even if the size
        // happens to stay the same, because the style bits have just changed.
        flags |= SWP_SHOWWINDOW | SWP_FRAMECHANGED;
        // Of the four minimise commands only SW_SHOWMINIMIZED leaves the window active.
        // SW_MINIMIZE and SW_FORCEMINIMIZE go further and deactivate it below.
        if (command != SW_SHOWMINIMIZED) {
            flags |= SWP_NOACTIVATE;
        }
        SetWindowPos(window, nullptr, target.left, target.top, width(target), height(target),
                     flags);
        if (command == SW_MINIMIZE || command == SW_FORCEMINIMIZE) {
            DeactivateWindow(window);
        }
        return wasVisible ? TRUE : FALSE;
    }
    case SW_SHOWMAXIMIZED: {
        if (!wasVisible) {
            SendMessageA(window, WM_SHOWWINDOW, TRUE, 0);
        }
        RECT target{};
        {
            std::lock_guard lock(S().mutex);
            Window* w = FindLocked(window);
            if (w == nullptr) {
                return FALSE;
            }
            // A window that is minimised or already maximised does not hold its normal rectangle
            // in rect, so the saved one must not be overwritten.
            if (!minimized && !maximized) {
                w->restore = w->rect;
            }
            w->style &= ~WS_MINIMIZE;
            w->style |= WS_MAXIMIZE;
        }
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &target, 0);
        // The sizing border is pushed outside the work area so that the contents fill it. With
        // insets of 4 and a work area of 0, 0, 1024, 768 the window becomes -4, -4, 1028, 772.
        RECT frame = FrameInsets(WS_THICKFRAME, 0, false);
        target.left -= frame.left;
        target.top -= frame.top;
        target.right += frame.right;
        target.bottom += frame.bottom;
        SetWindowPos(window, nullptr, target.left, target.top, width(target), height(target),
                     flags | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
        return wasVisible ? TRUE : FALSE;
    }
    default:
        break;
    }
    // SW_SHOW, SW_SHOWNORMAL, SW_RESTORE, SW_SHOWNA, SW_SHOWNOACTIVATE, SW_SHOWDEFAULT.
    bool activate = !child && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
    // SW_SHOW and SW_SHOWNA are not in this list: they show a minimised or maximised window as it
    // is and do not bring back its normal size.
    bool restoreSize =
        (minimized || maximized) && (command == SW_RESTORE || command == SW_SHOWNORMAL ||
                                     command == SW_SHOWDEFAULT || command == SW_SHOWNOACTIVATE);
    if (!wasVisible) {
        SendMessageA(window, WM_SHOWWINDOW, TRUE, 0);
    }
    if (restoreSize) {
        {
            std::lock_guard lock(S().mutex);
            if (Window* w = FindLocked(window)) {
                // Both bits go, so a window minimised from the maximised state returns to its
                // normal size and not to maximised.
                w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            }
        }
        SetWindowPos(window, nullptr, restore.left, restore.top, width(restore), height(restore),
                     SWP_NOZORDER | SWP_SHOWWINDOW | SWP_FRAMECHANGED |
                         (activate ? 0 : SWP_NOACTIVATE));
    } else if (!wasVisible) {
        // A hidden top-level window comes up at the top of its group, while a child keeps its
        // place among its siblings.
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | (child ? SWP_NOZORDER : 0) |
                         (activate ? 0 : SWP_NOACTIVATE));
    } else if (activate) {
        // A window that is already visible and needs no restoring changes neither place nor size;
        // the command then amounts to activating it.
        ActivateWindow(window, false);
    }
    return wasVisible ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------------
// The tree.

HWND GetDesktopWindow() {
    return DesktopHandle();
}

// The answer depends on the style: a child gives its parent, a popup its owner, and an overlapped
// window gives null even if it has an owner. GetWindow with GW_OWNER returns the owner in that
// case.
HWND GetParent(HWND window) {
    if (IsRemoteHandle(window)) {
        LRESULT parent = 0;
        return RemoteCommand(window, kInternalGetParent, {}, &parent)
                   ? reinterpret_cast<HWND>(parent)
                   : nullptr;
    }
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (w->style & WS_CHILD) {
        return w->parent;
    }
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Moves a window to the front of another parent's children, or of the top-level list when
// newParent is null or the desktop. It returns the previous parent, with the desktop standing for
// none, so null means failure. Style, rectangle and owner stay as they are and no message is sent.
HWND SetParent(HWND child, HWND newParent) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(child);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (newParent == DesktopHandle()) {
        newParent = nullptr;
    }
    Window* parent = newParent != nullptr ? FindLocked(newParent) : nullptr;
    if (newParent != nullptr && parent == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    HWND old = w->parent != nullptr ? w->parent : DesktopHandle();
    // The old list has to be left before the parent field changes, because SiblingsLocked picks
    // the list from that field.
    if (std::vector<HWND>* list = SiblingsLocked(*w)) {
        std::erase(*list, child);
    }
    w->parent = newParent;
    if (parent != nullptr) {
        parent->children.insert(parent->children.begin(), child);
    } else {
        S().topLevel.insert(S().topLevel.begin(), child);
    }
    return old;
}

// Walks the z-order, in which the front of a list is the top: GW_HWNDNEXT is the window below and
// GW_HWNDPREV the one above. At either end the result is null without a last error; an unknown
// handle sets one. The desktop answers only GW_CHILD, with the topmost top-level window.
HWND GetWindow(HWND window, UINT command) {
    std::lock_guard lock(S().mutex);
    if (window == DesktopHandle()) {
        if (command == GW_CHILD) {
            return S().topLevel.empty() ? nullptr : S().topLevel.front();
        }
        return nullptr;
    }
    Window* w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (command == GW_CHILD) {
        return w->children.empty() ? nullptr : w->children.front();
    }
    if (command == GW_OWNER) {
        return w->parent == nullptr ? w->owner : nullptr;
    }
    std::vector<HWND>* list = SiblingsLocked(*w);
    if (list == nullptr || list->empty()) {
        return nullptr;
    }
    auto it = std::find(list->begin(), list->end(), window);
    switch (command) {
    case GW_HWNDFIRST:
        return list->front();
    case GW_HWNDLAST:
        return list->back();
    case GW_HWNDNEXT:
        return (it == list->end() || it + 1 == list->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return (it == list->end() || it == list->begin()) ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND window) {
    return GetWindow(window == nullptr ? DesktopHandle() : window, GW_CHILD);
}

// Climbs the parent links from window and compares each with parent, so grandchildren count but a
// window is not its own child. The climb ends at the first window without WS_CHILD, and ownership
// plays no part.
BOOL IsChild(HWND parent, HWND window) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    while (w != nullptr && (w->style & WS_CHILD) && w->parent != nullptr) {
        if (w->parent == parent) {
            return TRUE;
        }
        w = FindLocked(w->parent);
    }
    return FALSE;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
    if (IsRemoteHandle(window)) {
        if (processId != nullptr) {
            *processId = HandleProcess(window);
        }
        // For a window of another process the result is merely 1 or 0 and says whether the window
        // exists; it does not identify a thread.
        return RemoteIsWindow(window) ? 1 : 0;
    }
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId != nullptr) {
        *processId = CurrentProcessId();
    }
    return w->tid;
}

namespace {
// Collects depth first, with each window followed by its own descendants: children A and B, where
// A contains A1, give A, A1, B.
void CollectDescendantsLocked(HWND window, std::vector<HWND>& out) {
    Window* w = FindLocked(window);
    if (w == nullptr) {
        return;
    }
    for (HWND child : w->children) {
        out.push_back(child);
        CollectDescendantsLocked(child, out);
    }
}
} // namespace

// Lists this process's top-level windows in z-order and then those of other processes, found by
// passing each result back to RemoteFind. The callback runs on a snapshot without the lock, so it
// may create or destroy windows. A callback returning FALSE ends the listing and makes the result
// FALSE.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
    std::vector<HWND> list;
    {
        std::lock_guard lock(S().mutex);
        list = S().topLevel;
    }
    for (HWND h = RemoteFind(nullptr, nullptr, nullptr); h != nullptr;
         h = RemoteFind(nullptr, nullptr, h)) {
        list.push_back(h);
    }
    for (HWND h : list) {
        if (!callback(h, lParam)) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam) {
    std::vector<HWND> list;
    {
        std::lock_guard lock(S().mutex);
        if (parent == nullptr || parent == DesktopHandle()) {
            list = S().topLevel;
        } else {
            CollectDescendantsLocked(parent, list);
        }
    }
    for (HWND h : list) {
        // The list was taken beforehand, so a window destroyed by an earlier callback is skipped
        // here. With a null or desktop parent, the top-level windows are listed without their
        // descendants.
        if (IsWindow(h) && !callback(h, lParam)) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM lParam) {
    std::vector<HWND> list;
    {
        std::lock_guard lock(S().mutex);
        for (HWND h : S().topLevel) {
            Window* w = FindLocked(h);
            if (w != nullptr && w->tid == threadId) {
                list.push_back(h);
            }
        }
    }
    for (HWND h : list) {
        if (!callback(h, lParam)) {
            return FALSE;
        }
    }
    return TRUE;
}

namespace {
// A null class name or title matches anything. Classes are compared as registered objects after
// lookup, and the title must be equal in full, including case.
bool MatchesLocked(const Window& w, LPCSTR className, LPCSTR title) {
    if (className != nullptr) {
        auto cls = FindClassLocked(className);
        if (!cls || cls != w.cls) {
            return false;
        }
    }
    return title == nullptr || w.text == title;
}
} // namespace

// Searches this process first, in z-order, and then other processes, which are considered only for
// a top-level search. Passing the previous result as childAfter continues from there; a remote
// childAfter means the local windows have already been covered, so they are skipped.
HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
    bool topLevel = parent == nullptr || parent == DesktopHandle();
    bool afterRemote = childAfter != nullptr && IsRemoteHandle(childAfter);
    if (!afterRemote) {
        std::lock_guard lock(S().mutex);
        std::vector<HWND> list;
        if (topLevel) {
            list = S().topLevel;
        } else if (Window* p = FindLocked(parent)) {
            list = p->children;
        } else {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        auto it = list.begin();
        if (childAfter != nullptr) {
            // If the starting window is no longer in the list, the local search yields nothing. A
            // top-level search then goes on with the remote windows from their beginning.
            it = std::find(list.begin(), list.end(), childAfter);
            if (it != list.end()) {
                ++it;
            }
        }
        for (; it != list.end(); ++it) {
            Window* w = FindLocked(*it);
            if (w != nullptr && !w->destroying && MatchesLocked(*w, className, windowName)) {
                return *it;
            }
        }
    }
    if (!topLevel) {
        return nullptr;
    }
    // A class given as an integer atom is turned into its registered name before the remote
    // search, since the value is not a readable string. An atom unknown in this process finds
    // nothing.
    if (className != nullptr && IS_INTRESOURCE(className)) {
        std::string name;
        {
            std::lock_guard lock(S().mutex);
            auto cls = FindClassLocked(className);
            if (!cls) {
                return nullptr;
            }
            name = cls->name;
        }
        return RemoteFind(name.c_str(), windowName, afterRemote ? childAfter : nullptr);
    }
    return RemoteFind(className, windowName, afterRemote ? childAfter : nullptr);
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    return FindWindowExA(nullptr, nullptr, className, windowName);
}

// ---------------------------------------------------------------------------------------------
// Text.

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int maxCount) {
    if (text == nullptr || maxCount <= 0) {
        return 0;
    }
    // The buffer is terminated before anything can fail, so a caller that ignores the return value
    // still finds an empty string.
    text[0] = '\0';
    if (IsRemoteHandle(window)) {
        // Another process's caption is read from what it published, as the platform reads it
        // without asking a window that may be busy.
        std::string title;
        if (!RemoteTitle(window, title)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        return static_cast<int>(CopyTerminated(text, static_cast<size_t>(maxCount), title));
    }
    {
        std::lock_guard lock(S().mutex);
        if (FindLocked(window) == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
    }
    return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                         reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window) {
    if (IsRemoteHandle(window)) {
        std::string title;
        return RemoteTitle(window, title) ? static_cast<int>(title.size()) : 0;
    }
    return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// Window data.

namespace {

// Maps an index to one of a dialog's three special fields. When it returns true, exactly one of
// the three output pointers has been set, and callers rely on the others still being null. On
// windows without dialog state it returns false and the index is treated as an offset into the
// extra bytes.
bool DialogSlot(Window& w, int index, bool pointerLayout, LONG_PTR** slot, DLGPROC** proc,
                LRESULT** result) {
    if (!w.dialog) {
        return false;
    }
    // The fields lie at different offsets for pointer-sized and LONG-sized access. With the
    // standard values in a 64-bit build, index 8 is the dialog procedure in the pointer layout but
    // the user value in the LONG layout.
    int procIndex = pointerLayout ? DWLP_DLGPROC : DWL_DLGPROC;
    int userIndex = pointerLayout ? DWLP_USER : DWL_USER;
    if (index == DWLP_MSGRESULT) {
        *result = &w.dialog->msgResult;
        return true;
    }
    if (index == procIndex) {
        *proc = &w.dialog->proc;
        return true;
    }
    if (index == userIndex) {
        *slot = &w.dialog->user;
        return true;
    }
    return false;
}

// Common reader behind GetWindowLongA and GetWindowLongPtrA. The predefined indexes are tried
// first, then the dialog fields, then the class's extra bytes. Since zero can be a stored value as
// well as a failure, callers have to consult the last error to tell them apart.
LONG_PTR GetLong(HWND window, int index, bool pointer) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->parent != nullptr ? w->parent : w->owner);
    case GWL_ID:
        return static_cast<LONG_PTR>(w->id);
    case GWL_STYLE:
        // Passing through LONG extends the sign, so a style with the top bit set, such as
        // WS_POPUP, reads as a negative number in the wider type.
        return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWL_USERDATA:
        return w->userData;
    default:
        break;
    }
    LONG_PTR* slot = nullptr;
    DLGPROC* proc = nullptr;
    LRESULT* result = nullptr;
    if (DialogSlot(*w, index, pointer, &slot, &proc, &result)) {
        if (slot) {
            return *slot;
        }
        if (proc) {
            return reinterpret_cast<LONG_PTR>(*proc);
        }
        return *result;
    }
    size_t size = pointer ? sizeof(LONG_PTR) : sizeof(LONG);
    // The whole value must fit in the extra bytes. With 8 bytes and index 4, a LONG fits since 4 +
    // 4 is 8, but an 8-byte pointer would need 12 and is refused. The negative test comes first
    // because the cast would turn a negative index into a huge one.
    if (index < 0 || static_cast<size_t>(index) + size > w->extra.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (pointer) {
        LONG_PTR value;
        // Copied bytewise because the offset is the caller's choice and need not be aligned for
        // the type.
        std::memcpy(&value, w->extra.data() + index, size);
        return value;
    }
    LONG value;
    std::memcpy(&value, w->extra.data() + index, size);
    return value;
}

// Common writer behind SetWindowLongA and SetWindowLongPtrA, returning the previous value. Most
// indexes are finished under the first lock; the two style indexes leave the switch, because they
// have to send messages without holding it.
LONG_PTR SetLong(HWND window, int index, LONG_PTR value, bool pointer) {
    STYLESTRUCT change{};
    LONG_PTR old = 0;
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        switch (index) {
        case GWL_WNDPROC:
            old = reinterpret_cast<LONG_PTR>(w->proc);
            // A null procedure is ignored, so the window always keeps one it can be called
            // through; the current procedure is still returned.
            if (value != 0) {
                w->proc = reinterpret_cast<WNDPROC>(value);
            }
            return old;
        case GWL_HINSTANCE:
            old = reinterpret_cast<LONG_PTR>(w->instance);
            w->instance = reinterpret_cast<HINSTANCE>(value);
            return old;
        case GWL_HWNDPARENT:
            // A window with a parent keeps it: the current parent is returned and nothing changes.
            // Otherwise this index replaces the owner. SetParent is the call that moves a window
            // in the tree.
            if (w->parent != nullptr) {
                return reinterpret_cast<LONG_PTR>(w->parent);
            }
            old = reinterpret_cast<LONG_PTR>(w->owner);
            w->owner = reinterpret_cast<HWND>(value);
            return old;
        case GWL_ID:
            old = static_cast<LONG_PTR>(w->id);
            w->id = static_cast<UINT_PTR>(value);
            return old;
        case GWL_USERDATA:
            old = w->userData;
            w->userData = value;
            return old;
        case GWL_STYLE:
        case GWL_EXSTYLE:
            change.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
            change.styleNew = static_cast<DWORD>(value);
            break;
        default: {
            LONG_PTR* slot = nullptr;
            DLGPROC* proc = nullptr;
            LRESULT* result = nullptr;
            if (DialogSlot(*w, index, pointer, &slot, &proc, &result)) {
                if (slot) {
                    old = *slot;
                    *slot = value;
                } else if (proc) {
                    old = reinterpret_cast<LONG_PTR>(*proc);
                    *proc = reinterpret_cast<DLGPROC>(value);
                } else {
                    old = *result;
                    *result = pointer ? value : static_cast<LONG>(value);
                }
                return old;
            }
            size_t size = pointer ? sizeof(LONG_PTR) : sizeof(LONG);
            if (index < 0 || static_cast<size_t>(index) + size > w->extra.size()) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            if (pointer) {
                std::memcpy(&old, w->extra.data() + index, size);
                std::memcpy(w->extra.data() + index, &value, size);
            } else {
                LONG previous;
                auto narrow = static_cast<LONG>(value);
                std::memcpy(&previous, w->extra.data() + index, size);
                std::memcpy(w->extra.data() + index, &narrow, size);
                old = previous;
            }
            return old;
        }
        }
    }
    WPARAM which = static_cast<WPARAM>(static_cast<LONG_PTR>(index));
    // The handler may edit styleNew, and the edited value is what gets stored below.
    SendMessageA(window, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(&change));
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            return 0;
        }
        if (index == GWL_STYLE) {
            // Visibility changes only through ShowWindow and SetWindowPos.
            w->style = (change.styleNew & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
        } else {
            // The topmost bit is kept as it was because it must agree with the window's place in
            // the list. PlaceLocked changes the two together.
            w->exStyle = (change.styleNew & ~WS_EX_TOPMOST) | (w->exStyle & WS_EX_TOPMOST);
        }
    }
    SendMessageA(window, WM_STYLECHANGED, which, reinterpret_cast<LPARAM>(&change));
    return static_cast<LONG>(change.styleOld);
}

} // namespace

LONG GetWindowLongA(HWND window, int index) {
    return static_cast<LONG>(GetLong(window, index, false));
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
    return static_cast<LONG>(SetLong(window, index, value, false));
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    return GetLong(window, index, true);
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    return SetLong(window, index, value, true);
}

namespace {
// Builds the key that the three property functions share, so they all have to go through it to
// find each other's entries. An integer atom such as 123 becomes "#123"; a string goes through
// FoldName.
std::string PropKey(LPCSTR name) {
    if (IS_INTRESOURCE(name)) {
        return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    }
    return FoldName(name);
}
} // namespace

BOOL SetPropA(HWND window, LPCSTR name, HANDLE data) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    if (w == nullptr || name == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // An existing entry under the same key is overwritten, and its old handle is neither returned
    // nor released. A caller that still needs it has to fetch it first.
    w->props[PropKey(name)] = data;
    return TRUE;
}

HANDLE GetPropA(HWND window, LPCSTR name) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    if (w == nullptr || name == nullptr) {
        return nullptr;
    }
    auto it = w->props.find(PropKey(name));
    return it == w->props.end() ? nullptr : it->second;
}

// Takes the entry out and hands the stored handle back without releasing it. Null is returned when
// nothing was stored, which looks the same as a stored null.
HANDLE RemovePropA(HWND window, LPCSTR name) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    if (w == nullptr || name == nullptr) {
        return nullptr;
    }
    auto it = w->props.find(PropKey(name));
    if (it == w->props.end()) {
        return nullptr;
    }
    HANDLE data = it->second;
    w->props.erase(it);
    return data;
}

HMENU GetMenu(HWND window) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    // A child window's menu argument was stored as its id, so there is no menu to report for it.
    return w != nullptr && (w->style & WS_CHILD) == 0 ? w->menu : nullptr;
}

// Attaches the menu, or detaches it when null, without destroying the previous one, which remains
// the caller's to deal with. DestroyWindow destroys whichever menu is attached when it is called.
BOOL SetMenu(HWND window, HMENU menu) {
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr || (w->style & WS_CHILD)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        w->menu = menu;
    }
    // Nothing moves or resizes; the frame flag alone causes WM_NCCALCSIZE to be sent, so the
    // client area can adapt to a menu bar that has appeared or gone.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL DrawMenuBar(HWND window) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    if (w == nullptr) {
        return FALSE;
    }
    InvalidateLocked(*w, nullptr, false, true, false);
    return TRUE;
}

// Finds the deepest visible window under a screen point. Lists run from the top of the z-order, so
// the first hit wins. Children are searched only when the point lies in the client area; over a
// caption or border the window itself is the answer.
HWND WindowFromPoint(POINT point) {
    std::lock_guard lock(S().mutex);
    // Held in a std::function because the lambda has to call itself by name.
    std::function<HWND(const std::vector<HWND>&)> search =
        [&](const std::vector<HWND>& list) -> HWND {
        for (HWND h : list) {
            Window* w = FindLocked(h);
            if (w == nullptr || (w->style & WS_VISIBLE) == 0) {
                continue;
            }
            RECT r = WindowRectScreenLocked(*w);
            // Right and bottom edges are excluded, so a point on the line shared by two adjoining
            // windows belongs to just one of them.
            if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) {
                RECT c = ClientRectScreenLocked(*w);
                if (point.x >= c.left && point.x < c.right && point.y >= c.top &&
                    point.y < c.bottom) {
                    if (HWND inner = search(w->children)) {
                        return inner;
                    }
                }
                return h;
            }
        }
        return nullptr;
    };
    return search(S().topLevel);
}

// Takes a point in the parent's client coordinates and looks only at direct children, hidden ones
// included. A point outside the client area gives null, while one inside that hits no child gives
// the parent itself.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    std::lock_guard lock(S().mutex);
    Window* p = FindLocked(parent);
    if (p == nullptr) {
        return nullptr;
    }
    if (point.x < 0 || point.y < 0 || point.x >= p->client.right - p->client.left ||
        point.y >= p->client.bottom - p->client.top) {
        return nullptr;
    }
    for (HWND h : p->children) {
        Window* w = FindLocked(h);
        if (w != nullptr && point.x >= w->rect.left && point.x < w->rect.right &&
            point.y >= w->rect.top && point.y < w->rect.bottom) {
            return h;
        }
    }
    return parent;
}
