// Update regions and the WM_PAINT they cause.

#include <algorithm>
#include <functional>

#include "platform/ui/user/Internals.h"

using namespace quillon::ui::detail;

namespace {

// An empty input is ignored rather than joined: {0,0,0,0} with {10,10,20,20} gives {10,10,20,20},
// not {0,0,20,20}.
RECT Union(const RECT& a, const RECT& b) {
    if (a.right <= a.left || a.bottom <= a.top) {
        return b;
    }
    if (b.right <= b.left || b.bottom <= b.top) {
        return a;
    }
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// The stored client rectangle is in the parent's coordinates; this moves it to the window's own
// origin, so {12,30,112,80} becomes {0,0,100,50}.
RECT ClientArea(const Window& w) {
    return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
}

bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

bool Contains(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

RECT Offset(const RECT& r, LONG dx, LONG dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Nothing clips a paint, neither to its update rectangle nor away from the windows in front:
// a window about to paint covers all of its children and whatever of its siblings above it
// (and its parents' siblings above them) overlaps it. Those are painted again after it, as
// the paint order has them, so the screen shows the z-order however little was invalidated.
void InvalidateCoveredLocked(const Window& w, bool frame) {
    // Without WS_CLIPCHILDREN the window paints over its children, so each visible one is marked
    // whole, with erase and frame. InvalidateLocked goes on down by itself through windows that
    // lack the style too.
    if ((w.style & WS_CLIPCHILDREN) == 0) {
        for (HWND h : w.children) {
            Window* c = FindLocked(h);
            if (c != nullptr && (c->style & WS_VISIBLE)) {
                quillon::ui::detail::InvalidateLocked(*c, nullptr, true, true, false);
            }
        }
    }
    // A frame repaint touches the whole window rectangle, any other only the client area.
    RECT painted = frame ? w.rect : w.client; // in the parent's client coordinates
    // On each round, painted is in the client coordinates of x's parent, which are also those of
    // x's siblings, so the rectangles compare directly.
    for (const Window* x = &w; x->parent != nullptr && !Empty(painted);) {
        Window* parent = FindLocked(x->parent);
        if (parent == nullptr) {
            return;
        }
        for (HWND h : parent->children) { // top first, down to x
            if (h == x->handle) {
                break;
            }
            Window* above = FindLocked(h);
            if (above == nullptr || (above->style & WS_VISIBLE) == 0) {
                continue;
            }
            const RECT overlap = Intersect(painted, above->rect);
            if (!Empty(overlap)) {
                // The overlap moves into the covering window's client coordinates: {50,40,80,60}
                // over a client area starting at (45,30) becomes {5,10,35,30}.
                const RECT inClient = Offset(overlap, -above->client.left, -above->client.top);
                // The frame is asked for only when the overlap reaches outside the client area. If
                // it lies wholly in the frame, InvalidateLocked finds no client area to add and
                // sets just the flags.
                quillon::ui::detail::InvalidateLocked(*above, &inClient, true,
                                                      !Contains(above->client, overlap), false);
            }
        }
        // The walk ends below the top level: top-level windows in front of this one are not
        // invalidated.
        if (parent->parent == nullptr) {
            return;
        }
        // What lies inside the parent's client area is carried up one level: {10,10,60,40} in a
        // parent whose client area starts at (100,50) becomes {110,60,160,90}.
        painted = Offset(Intersect(painted, ClientArea(*parent)), parent->client.left,
                         parent->client.top);
        x = parent;
    }
}

} // namespace

namespace quillon::ui::detail {

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Disjoint inputs collapse to zero size instead of a negative one: {0,0,10,10} and
    // {20,0,30,10} give {20,0,20,10}.
    if (r.right < r.left) {
        r.right = r.left;
    }
    if (r.bottom < r.top) {
        r.bottom = r.top;
    }
    return r;
}

// Needs the lock held. A null rect means the whole client area; any other is in client coordinates
// and is cut to that area.
void InvalidateLocked(Window& w, const RECT* rect, bool erase, bool frame, bool children) {
    RECT area = rect != nullptr ? Intersect(*rect, ClientArea(w)) : ClientArea(w);
    if (area.right > area.left && area.bottom > area.top) {
        // Only one bounding rectangle is kept, so it can cover more than was asked for:
        // {0,0,10,10} and then {50,50,60,60} leave {0,0,60,60}.
        w.update.rect = w.update.pending ? Union(w.update.rect, area) : area;
        w.update.pending = true;
    }
    // The flags only accumulate here, and do so even when the area is empty; a frame flag alone is
    // enough for TakePaintLocked to report a paint.
    w.update.erase = w.update.erase || erase;
    w.update.frame = w.update.frame || frame;
    bool clipChildren = (w.style & WS_CLIPCHILDREN) != 0;
    if (children || !clipChildren) {
        for (HWND h : w.children) {
            if (Window* c = FindLocked(h)) {
                if (rect == nullptr || children ||
                    Intersect(*rect, c->rect).right > Intersect(*rect, c->rect).left) {
                    // The child gets a null rect, so it is marked whole and no coordinates need
                    // converting.
                    InvalidateLocked(*c, nullptr, erase, frame, children);
                }
            }
        }
    }
    // Wakes the owning thread if it waits on its queue, so that it can notice the new paint.
    auto queue = QueueLocked(w.tid);
    if (queue) {
        queue->wake.notify_all();
    }
}

// A window is painted before its children, and children lower in the z-order before those
// above them: nothing clips siblings, so the last painted is the one that shows, and this way
// it is the one a person expects in front (the order WriteWindowPng paints in, too).
bool TakePaintLocked(DWORD tid, HWND filter, MSG& out) {
    // Searches depth first, testing a window before its children. The WM_PAINT is made up from the
    // update state, which stays set here: the same window is found again until BeginPaint or
    // ValidateRect clears it.
    std::function<bool(const std::vector<HWND>&, bool)> search = [&](const std::vector<HWND>& list,
                                                                     bool bottomFirst) {
        for (size_t i = 0; i < list.size(); ++i) {
            HWND h = bottomFirst ? list[list.size() - 1 - i] : list[i];
            Window* w = FindLocked(h);
            // Skipping a hidden window skips its whole subtree as well.
            if (w == nullptr || (w->style & WS_VISIBLE) == 0) {
                continue;
            }
            bool matches = filter == nullptr || filter == h;
            // A filter also lets through the descendants of the filter window, found by climbing
            // the parents.
            for (Window* p = w->parent != nullptr ? FindLocked(w->parent) : nullptr;
                 !matches && p != nullptr;
                 p = p->parent != nullptr ? FindLocked(p->parent) : nullptr) {
                matches = p->handle == filter;
            }
            // A window of another thread fails this test, but its children are still searched, as
            // each window carries its own thread id.
            if (w->tid == tid && matches && (w->update.pending || w->update.frame) && w->created) {
                out = MSG{};
                out.hwnd = h;
                out.message = WM_PAINT;
                return true;
            }
            if (search(w->children, true)) {
                return true;
            }
        }
        return false;
    };
    return search(S().topLevel, false);
}

} // namespace quillon::ui::detail

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    std::lock_guard lock(S().mutex);
    if (window == nullptr) {
        // A null window marks every window in the table, frames included.
        for (auto& [value, w] : S().windows) {
            InvalidateLocked(*w, nullptr, erase != FALSE, true, false);
        }
        return TRUE;
    }
    Window* w = FindLocked(window);
    if (w == nullptr) {
        return FALSE;
    }
    InvalidateLocked(*w, rect, erase != FALSE, false, false);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    if (w == nullptr) {
        return FALSE;
    }
    // The state holds a single rectangle, so a part cannot be cut out: with {0,0,50,50} pending,
    // validating {0,0,50,25} changes nothing. Full cover also drops the erase and frame flags.
    if (rect == nullptr ||
        (rect->left <= w->update.rect.left && rect->top <= w->update.rect.top &&
         rect->right >= w->update.rect.right && rect->bottom >= w->update.rect.bottom)) {
        w->update = UpdateState{};
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
    bool pending = false;
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            return FALSE;
        }
        pending = w->update.pending;
        if (rect != nullptr) {
            *rect = pending ? w->update.rect : RECT{0, 0, 0, 0};
        }
    }
    // The lock is released by now, because the window procedure runs inside SendMessageA and may
    // call back into functions that take it.
    if (pending && erase) {
        HDC dc = GetDC(window);
        SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(window, dc);
        std::lock_guard lock(S().mutex);
        // Looked up again, since the procedure may have destroyed the window.
        if (Window* w = FindLocked(window)) {
            w->update.erase = false;
        }
    }
    return pending ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
    std::vector<HWND> children;
    bool pending = false;
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            return FALSE;
        }
        pending = IsShownLocked(*w) && (w->update.pending || w->update.frame);
        // A copy, so window procedures may create or destroy children while the loop below runs.
        children = w->children;
    }
    if (pending) {
        // The parent goes first: its BeginPaint may mark children, which the loop below then
        // paints.
        SendMessageA(window, WM_PAINT, 0, 0);
        // Clears the state even if the procedure never called BeginPaint; otherwise the message
        // loop would hand out the paint again.
        ValidateRect(window, nullptr);
    }
    // Bottom first, as the message loop hands out paints.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        UpdateWindow(*it);
    }
    return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN, UINT flags) {
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            return FALSE;
        }
        if (flags & RDW_INVALIDATE) {
            InvalidateLocked(*w, rect, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0,
                             (flags & RDW_ALLCHILDREN) != 0);
        }
        // With RDW_INVALIDATE also set, this clears the window itself again, while children marked
        // above stay marked.
        if (flags & RDW_VALIDATE) {
            w->update = UpdateState{};
        }
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        UpdateWindow(window);
    }
    return TRUE;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    if (paint == nullptr) {
        return nullptr;
    }
    *paint = PAINTSTRUCT{};
    UpdateState update;
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            return nullptr;
        }
        update = w->update;
        // The state is taken and cleared before any message is sent, so an invalidation made
        // during the painting is kept for a next WM_PAINT.
        w->update = UpdateState{};
        InvalidateCoveredLocked(*w, update.frame);
    }
    if (update.frame) {
        // A wParam of 1 stands for the entire frame.
        SendMessageA(window, WM_NCPAINT, 1, 0);
    }
    HDC dc = GetDC(window);
    paint->hdc = dc;
    // Empty when only the frame was due.
    paint->rcPaint = update.pending ? update.rect : RECT{0, 0, 0, 0};
    paint->fErase = FALSE;
    if (update.erase && dc != nullptr) {
        // A zero answer means the background was not erased, so fErase tells the painter to do it.
        paint->fErase =
            SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    }
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint == nullptr) {
        return FALSE;
    }
    // Only the device context is left to give back; BeginPaint already cleared the update state.
    ReleaseDC(window, paint->hdc);
    return TRUE;
}
