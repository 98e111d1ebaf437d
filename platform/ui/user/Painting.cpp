// Update regions, WM_PAINT, device contexts on the top-level window's backing store, the
// classic non-client frame, and windows written as PNG.

#include <algorithm>
#include <functional>

#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/gdi/Surface.h"
#include "platform/ui/user/Internals.h"
#include "platform/ui/user/Testing.h"

using namespace quillon::ui::detail;

namespace {

// Moves the client rectangle to a zero origin, the coordinates a client device context uses: left
// 10 and right 210 become 0 and 200.
RECT ClientArea(const Window& w) {
    return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
}

// Finds the backing store shared by a top-level window and all its descendants, creating it on
// first use. The caller holds the state mutex. Sizes are raised to at least 1, so an empty window
// still gets a surface.
HDC SurfaceOfLocked(HWND window) {
    Window* top = FindLocked(TopLevelLocked(window));
    if (top == nullptr) {
        return nullptr;
    }
    if (top->surface == nullptr) {
        int width = std::max<int>(1, top->rect.right - top->rect.left);
        int height = std::max<int>(1, top->rect.bottom - top->rect.top);
        top->surface = quillon::gdi::CreateSurfaceDC(width, height);
    }
    return top->surface;
}

// A DC on the top-level window's pixels: the client area, or the whole window.
HDC ViewLocked(HWND window, bool whole) {
    Window* w = FindLocked(window);
    if (w == nullptr) {
        return nullptr;
    }
    // This may create the surface, so it comes before the geometry is read. The mutex must be held
    // throughout, as the window pointers are used without further checks.
    HDC surface = SurfaceOfLocked(window);
    Window* top = FindLocked(TopLevelLocked(window));
    if (surface == nullptr || top == nullptr) {
        return nullptr;
    }
    RECT topRect = WindowRectScreenLocked(*top);
    RECT area = whole ? WindowRectScreenLocked(*w) : ClientRectScreenLocked(*w);
    RECT clip = area;
    // Each ancestor's client area cuts the clip further, so a child cannot draw outside its
    // parent. The origin is left alone, which keeps coordinates right for a partly hidden child.
    for (Window* p = w->parent != nullptr ? FindLocked(w->parent) : nullptr; p != nullptr;
         p = p->parent != nullptr ? FindLocked(p->parent) : nullptr) {
        clip = Intersect(clip, ClientRectScreenLocked(*p));
    }
    // Screen positions become surface positions by subtracting the top-level corner: with the
    // top-level window at (100, 100) and the area at (130, 150), the origin is (30, 50).
    POINT origin{area.left - topRect.left, area.top - topRect.top};
    RECT surfaceClip{clip.left - topRect.left, clip.top - topRect.top, clip.right - topRect.left,
                     clip.bottom - topRect.top};
    return quillon::gdi::CreateViewDC(surface, origin, surfaceClip);
}

// Repaints a window and its visible descendants synchronously, parent first. The child list is
// copied and the mutex released before WM_PAINT is sent, because a handler can call GetDC, which
// takes the same mutex, or change the list. Call it without the lock, on the window's thread.
void PaintTree(HWND window) {
    std::vector<HWND> children;
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            return;
        }
        InvalidateLocked(*w, nullptr, true, true, false);
        children = w->children;
    }
    SendMessageA(window, WM_PAINT, 0, 0);
    // Clears whatever update region the handler left, so the forced repaint does not leave another
    // one pending.
    ValidateRect(window, nullptr);
    // Children lower in the z-order are painted first, so that the upper ones end on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // A hidden child is skipped along with everything below it.
        if (GetWindowLongA(*it, GWL_STYLE) & WS_VISIBLE) {
            PaintTree(*it);
        }
    }
}

enum class Glyph { Close, Maximize, Minimize, Restore };

// Draws around the centre (cx, cy) with the pen and brush already selected. LineTo leaves out its
// end point, so the end coordinates lie one pixel beyond the last one drawn.
void DrawGlyph(HDC dc, int cx, int cy, Glyph glyph) {
    switch (glyph) {
    case Glyph::Close: // a cross
        // The second pass is shifted one pixel right, making both strokes two pixels thick. The
        // first stroke covers cx - 4 to cx + 2, its end point cx + 3 being left out.
        for (int d = 0; d < 2; ++d) {
            MoveToEx(dc, cx - 4 + d, cy - 3, nullptr);
            LineTo(dc, cx + 3 + d, cy + 4);
            MoveToEx(dc, cx + 2 + d, cy - 3, nullptr);
            LineTo(dc, cx - 5 + d, cy + 4);
        }
        break;
    case Glyph::Maximize: // a window outline
        Rectangle(dc, cx - 4, cy - 4, cx + 4, cy + 3);
        // Doubles the top edge of the outline to suggest a title bar.
        MoveToEx(dc, cx - 4, cy - 3, nullptr);
        LineTo(dc, cx + 4, cy - 3);
        break;
    case Glyph::Minimize: // a bar
        MoveToEx(dc, cx - 4, cy + 2, nullptr);
        LineTo(dc, cx + 2, cy + 2);
        MoveToEx(dc, cx - 4, cy + 3, nullptr);
        LineTo(dc, cx + 2, cy + 3);
        break;
    case Glyph::Restore: // two windows, one behind the other
        Rectangle(dc, cx - 2, cy - 5, cx + 4, cy);
        MoveToEx(dc, cx - 2, cy - 4, nullptr);
        LineTo(dc, cx + 4, cy - 4);
        Rectangle(dc, cx - 5, cy - 2, cx + 1, cy + 4);
        MoveToEx(dc, cx - 5, cy - 1, nullptr);
        LineTo(dc, cx + 1, cy - 1);
        break;
    }
}

// A greyed glyph is etched: white one pixel down and right, grey over it.
void DrawCaptionButton(HDC dc, RECT r, Glyph glyph, bool enabled = true) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Rectangle fills its inside with the selected brush, so the null brush is what keeps the
    // button face visible within the outlines.
    HGDIOBJ hollow = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // The old pen is selected again before the new one is deleted, because a pen must not be
    // deleted while a device context holds it.
    auto draw = [&](int colour, int offset) {
        HPEN pen = CreatePen(0, 1, GetSysColor(colour));
        HGDIOBJ old = SelectObject(dc, pen);
        DrawGlyph(dc, cx + offset, cy + offset, glyph);
        SelectObject(dc, old);
        DeleteObject(pen);
    };
    if (enabled) {
        draw(COLOR_BTNTEXT, 0);
    } else {
        // The order matters: the highlight goes first, so that the grey strokes cover it where the
        // two overlap.
        draw(COLOR_BTNHIGHLIGHT, 1);
        draw(COLOR_GRAYTEXT, 0);
    }
    SelectObject(dc, hollow);
}

} // namespace

namespace quillon::ui::detail {

// Drops the surface of a top-level window whose size has changed; SurfaceOfLocked makes a new one
// at the next request. No pixels are carried over, so the window has to be painted again. Child
// windows return early because they have no surface of their own. The caller holds the mutex.
void ResizeSurfaceLocked(Window& w) {
    if (w.parent != nullptr || w.surface == nullptr) {
        return;
    }
    SIZE size = quillon::gdi::SurfaceSize(w.surface);
    if (size.cx != w.rect.right - w.rect.left || size.cy != w.rect.bottom - w.rect.top) {
        DeleteDC(w.surface);
        w.surface = nullptr;
    }
}

void ReleaseSurface(HDC surface) {
    DeleteDC(surface);
}

// Fills the client area with the class background. False means that nothing was erased, because
// the window is gone or there is no brush or device context. The brush and area are copied under
// the lock and the drawing is done after it.
bool EraseBackground(HWND window, HDC dc) {
    HBRUSH brush = nullptr;
    RECT area{};
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            return false;
        }
        brush = w->cls->background;
        area = ClientArea(*w);
    }
    if (brush == nullptr || dc == nullptr) {
        return false;
    }
    auto value = reinterpret_cast<ULONG_PTR>(brush);
    // A class may give a system colour index plus one in place of a brush handle. COLOR_WINDOW is
    // 5, so a stored 6 becomes index 5 here. Values above 31 are taken as real brush handles.
    if (value <= 31) {
        brush = GetSysColorBrush(static_cast<int>(value) - 1);
    }
    FillRect(dc, &area, brush);
    return true;
}

// Does the same fill with a brush chosen by the caller, who keeps ownership of it. The brush must
// be a real handle, as colour indexes are not translated here.
bool FillClient(HWND window, HDC dc, HBRUSH brush) {
    RECT area{};
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr || dc == nullptr || brush == nullptr) {
            return false;
        }
        area = ClientArea(*w);
    }
    FillRect(dc, &area, brush);
    return true;
}

HFONT CreateDialogFont(WORD points, const std::string& face) {
    // Converts points to pixels at 96 per inch: 9 points give 9 * 96 / 72 = 12, passed as -12. The
    // minus sign asks for character height rather than cell height. The caller frees the font with
    // DeleteDialogFont.
    int height = -MulDivRound(points, 96, 72);
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                       face.c_str());
}

void DeleteDialogFont(HFONT font) {
    if (font != nullptr) {
        DeleteObject(font);
    }
}

// Picks the background by control kind: window colour for edits and list boxes, scroll bar colour
// for scroll bars, button face for the rest. The brush is returned even without a device context.
// It is a system brush, so the receiver must not delete it.
LRESULT DefaultControlColor(UINT message, HDC dc) {
    int back = (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) ? COLOR_WINDOW
               : message == WM_CTLCOLORSCROLLBAR                             ? COLOR_SCROLLBAR
                                                                             : COLOR_BTNFACE;
    if (dc != nullptr) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(back));
    }
    return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
}

// Draws frame, caption, menu bar background and scroll bar tracks in window coordinates, with (0,
// 0) at the window's corner. All it needs is copied under the lock, and the drawing happens after
// the lock is released. Later steps paint over earlier ones, so their order counts.
void PaintNonClient(HWND window) {
    HDC dc = nullptr;
    DWORD style = 0, exStyle = 0;
    RECT whole{}, client{};
    CaptionLayout layout;
    std::string title;
    bool active = false;
    HICON icon = nullptr;
    {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            return;
        }
        style = w->style;
        exStyle = w->exStyle;
        RECT wr = WindowRectScreenLocked(*w);
        RECT cr = ClientRectScreenLocked(*w);
        whole = RECT{0, 0, wr.right - wr.left, wr.bottom - wr.top};
        client = RECT{cr.left - wr.left, cr.top - wr.top, cr.right - wr.left, cr.bottom - wr.top};
        // A client area equal to the whole window leaves no room for a frame, so the function
        // returns before a device context is created.
        if (client.left == 0 && client.top == 0 && client.right == whole.right &&
            client.bottom == whole.bottom) {
            return; // no frame at all
        }
        layout = CaptionLayoutLocked(*w);
        title = w->text;
        icon = CaptionIconLocked(*w);
        auto queue = QueueLocked(w->tid);
        // The caption is drawn as active only if this window is the active one of its own thread's
        // queue. A missing queue counts as inactive.
        active = queue && queue->active == w->handle;
        dc = ViewLocked(window, true);
    }
    if (dc == nullptr) {
        return;
    }
    if (icon == nullptr) {
        icon = LoadIconA(nullptr, IDI_APPLICATION);
    }
    RECT r = whole;
    // The left inset is the frame alone: the caption and menu only add to the top.
    RECT insets = FrameInsets(style, exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), false);
    // A minimized window uses one width on all four sides, whatever frame its style would give.
    if (style & WS_MINIMIZE) {
        const int bar = MinimizedFrameWidth();
        insets = RECT{bar, bar, bar, bar};
    }
    // The raised edge takes the outer two pixels and BF_ADJUST shrinks r by them. The loop then
    // fills one ring per remaining pixel: an inset of 4 runs for i = 2 and 3, giving two rings in
    // the face colour.
    if (insets.left >= 3) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        for (int i = 2; i < insets.left; ++i) {
            RECT band[4] = {{r.left, r.top, r.right, r.top + 1},
                            {r.left, r.bottom - 1, r.right, r.bottom},
                            {r.left, r.top, r.left + 1, r.bottom},
                            {r.right - 1, r.top, r.right, r.bottom}};
            for (RECT& b : band) {
                FillRect(dc, &b, face);
            }
            InflateRect(&r, -1, -1);
        }
    } else if (insets.left == 1) {
        HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
        RECT band[4] = {{r.left, r.top, r.right, r.top + 1},
                        {r.left, r.bottom - 1, r.right, r.bottom},
                        {r.left, r.top, r.left + 1, r.bottom},
                        {r.right - 1, r.top, r.right, r.bottom}};
        for (RECT& b : band) {
            FillRect(dc, &b, frame);
        }
    }
    if (layout.hasCaption) {
        RECT bar = layout.caption;
        FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        // One row just below the caption rectangle, in the face colour, parts the caption from
        // what follows.
        RECT line{bar.left, bar.bottom, bar.right, bar.bottom + 1};
        FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
        RECT text = bar;
        text.left += (layout.sysMenu.right > layout.sysMenu.left) ? layout.sysMenu.right + 2 : 3;
        if (icon != nullptr && layout.sysMenu.right > layout.sysMenu.left) {
            // Centres the small icon in its slot: with an 18-pixel slot and a 16-pixel icon, one
            // pixel stays free on each side.
            const int size = GetSystemMetrics(SM_CXSMICON);
            const RECT& slot = layout.sysMenu;
            DrawIconEx(dc, slot.left + (slot.right - slot.left - size) / 2,
                       slot.top + (slot.bottom - slot.top - size) / 2, icon, size, size, 0,
                       nullptr, DI_NORMAL);
        }
        // The title stops two pixels short of the leftmost button. That is minimize when it is
        // present, otherwise close, and a left edge of 0 stands for an absent button.
        if (layout.minimize.left > 0) {
            text.right = layout.minimize.left - 2;
        } else if (layout.close.left > 0) {
            text.right = layout.close.left - 2;
        }
        HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS UI Gothic");
        HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        // DT_NOPREFIX shows an ampersand in the title as it is written, and a title too long for
        // the space ends in an ellipsis.
        DrawTextA(dc, title.c_str(), -1, &text,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
        if (font != nullptr) {
            // The old font goes back before the new one is deleted, since a selected font must not
            // be deleted.
            SelectObject(dc, oldFont);
            DeleteObject(font);
        }
        if (layout.close.right > layout.close.left) {
            DrawCaptionButton(dc, layout.close, Glyph::Close);
        }
        // Maximize and minimize are drawn as a pair, both depending on the width of the maximize
        // rectangle. The one that is not available is greyed instead of being left out.
        if (layout.maximize.right > layout.maximize.left) {
            DrawCaptionButton(dc, layout.maximize,
                              layout.maximizeRestores ? Glyph::Restore : Glyph::Maximize,
                              layout.maximizeEnabled);
            DrawCaptionButton(dc, layout.minimize,
                              layout.minimizeRestores ? Glyph::Restore : Glyph::Minimize,
                              layout.minimizeEnabled);
        }
    }
    if (layout.menuBar.right > layout.menuBar.left) {
        RECT bar = layout.menuBar;
        FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        // The sunken edge lies outside the client area, so the rectangle grows by its two pixels.
        // Scroll bars stand between client and edge, so their widths are added on the right and at
        // the bottom.
        RECT edge{client.left - 2, client.top - 2, client.right + 2, client.bottom + 2};
        if (style & WS_VSCROLL) {
            edge.right += GetSystemMetrics(SM_CXVSCROLL);
        }
        if (style & WS_HSCROLL) {
            edge.bottom += GetSystemMetrics(SM_CYHSCROLL);
        }
        DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    } else if (exStyle & WS_EX_STATICEDGE) {
        RECT edge{client.left - 1, client.top - 1, client.right + 1, client.bottom + 1};
        DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    }
    // The bar begins exactly at the client's right edge and is only as tall as the client. With
    // both bars present, the corner between them is not filled here.
    if (style & WS_VSCROLL) {
        RECT bar{client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL),
                 client.bottom};
        FillRect(dc, &bar, GetSysColorBrush(COLOR_SCROLLBAR));
    }
    if (style & WS_HSCROLL) {
        RECT bar{client.left, client.bottom, client.right,
                 client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
        FillRect(dc, &bar, GetSysColorBrush(COLOR_SCROLLBAR));
    }
    // Releases only the view made for this call. The pixels stay in the top-level window's
    // surface.
    DeleteDC(dc);
}

} // namespace quillon::ui::detail

// Gives a view of the client area, clipped to the ancestors, or a display context for null and the
// desktop. Each successful call creates a new context, which the caller hands to ReleaseDC. An
// unknown window gives null.
HDC GetDC(HWND window) {
    if (window == nullptr || window == DesktopHandle()) {
        return CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    }
    std::lock_guard lock(S().mutex);
    return ViewLocked(window, false);
}

HDC GetWindowDC(HWND window) {
    if (window == nullptr || window == DesktopHandle()) {
        return CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    }
    std::lock_guard lock(S().mutex);
    return ViewLocked(window, true);
}

// The window is ignored: contexts are not cached, so releasing one means deleting it. A null
// context gives 0.
int ReleaseDC(HWND, HDC dc) {
    return dc != nullptr && DeleteDC(dc) ? 1 : 0;
}

namespace quillon::ui {

// Repaints the whole top-level window and then saves either all of it or just the part belonging
// to the given window. Null paths, dead windows and remote handles give false.
bool WriteWindowPng(HWND window, const char* path) {
    if (path == nullptr || !IsWindow(window) || detail::IsRemoteHandle(window)) {
        return false;
    }
    HWND top = nullptr;
    {
        std::lock_guard lock(S().mutex);
        top = TopLevelLocked(window);
    }
    bool written = false;
    // The lambda captures locals by reference and its result is read straight afterwards, so the
    // work must be finished before this call returns.
    RunOnWindowThread(top, [&] {
        PaintTree(top);
        // The lock is taken only after painting, when the message handlers have run. The windows
        // are looked up again because a handler may have destroyed them.
        std::lock_guard lock(S().mutex);
        HDC surface = SurfaceOfLocked(top);
        Window* w = FindLocked(window);
        Window* t = FindLocked(top);
        if (surface == nullptr || w == nullptr || t == nullptr) {
            return;
        }
        if (window == top) {
            written = quillon::gdi::WriteSurfacePng(surface, path);
            return;
        }
        RECT tr = WindowRectScreenLocked(*t);
        RECT wr = WindowRectScreenLocked(*w);
        HDC part = quillon::gdi::CreateSurfaceDC(wr.right - wr.left, wr.bottom - wr.top);
        // The source offset is the window's position inside the top-level one: corners at (130,
        // 150) and (100, 100) copy from (30, 50).
        BitBlt(part, 0, 0, wr.right - wr.left, wr.bottom - wr.top, surface, wr.left - tr.left,
               wr.top - tr.top, SRCCOPY);
        written = quillon::gdi::WriteSurfacePng(part, path);
        DeleteDC(part);
    });
    return written;
}

namespace detail {
void DrawMenuRowMarks(HDC dc, const RECT& row, UINT state, int colour);
} // namespace detail

namespace {

// A tracked pop-up in the classic look, drawn where the call says it stands; `origin` is the
// screen point of the image's corner. Rows are 17 pixels, separators 9, inside a 3-pixel frame,
// as the pop-up's place was worked out.
void DrawPopupMenu(HDC dc, const testing::MenuCall& call, POINT origin) {
    // Moves the menu from screen to image coordinates: a menu at (300, 200) with origin (100, 100)
    // is drawn at (200, 100).
    RECT frame = call.rect;
    OffsetRect(&frame, -origin.x, -origin.y);
    FillRect(dc, &frame, GetSysColorBrush(COLOR_MENU));
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    int y = frame.top + 3;
    for (const testing::MenuCall::Item& item : call.items) {
        if (item.state & MF_SEPARATOR) {
            RECT line{frame.left + 4, y + 4, frame.right - 4, y + 6};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
            y += 9;
            continue;
        }
        // The text leaves 17 pixels on the left for the tick and 14 on the right for the submenu
        // arrow, both drawn by DrawMenuRowMarks.
        RECT row{frame.left + 3, y, frame.right - 3, y + 17};
        RECT text{row.left + 17, row.top, row.right - 14, row.bottom};
        const bool grey = (item.state & (MF_GRAYED | MF_DISABLED)) != 0;
        // Cuts the label at the first tab, so the shortcut text after it is not drawn. Without a
        // tab, find returns npos and substr keeps the whole text.
        const std::string label = item.text.substr(0, item.text.find('\t'));
        // A greyed label gets a highlight copy one pixel down and right, drawn first so that the
        // grey text lies over it.
        if (grey) {
            RECT shadow = text;
            OffsetRect(&shadow, 1, 1);
            SetTextColor(dc, GetSysColor(COLOR_3DHIGHLIGHT));
            DrawTextA(dc, label.c_str(), -1, &shadow, DT_SINGLELINE | DT_VCENTER);
        }
        SetTextColor(dc, GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
        DrawTextA(dc, label.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER);
        DrawMenuRowMarks(dc, row, item.state, grey ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
        y += 17;
    }
    SelectObject(dc, oldFont);
}

} // namespace

namespace detail {
// Draws the marks of one row from its state bits. The colour is a system colour index, not an RGB
// value, and a row can have both marks.
void DrawMenuRowMarks(HDC dc, const RECT& row, UINT state, int colour) {
    HBRUSH mark = GetSysColorBrush(colour);
    if (state & MF_CHECKED) {
        // A tick: two strokes, three pixels thick.
        for (int i = 0; i < 7; ++i) {
            const int x = row.left + 4 + i;
            // The tops step down and then up: for i = 0 to 6 they are row.top + 7, 8, 9, 8, 7, 6,
            // 5. The turning point at i = 2 is the bottom of the tick.
            const int top = i < 3 ? row.top + 7 + i : row.top + 9 - (i - 2);
            RECT stroke{x, top, x + 1, top + 3};
            FillRect(dc, &stroke, mark);
        }
    }
    if (state & MF_POPUP) { // the submenu's arrow
        // Each column loses a pixel at both ends, so the heights are 7, 5, 3 and 1 and the arrow
        // points right. It is centred on row.top + 8, the middle of a 17-pixel row.
        for (int i = 0; i < 4; ++i) {
            RECT column{row.right - 10 + i, row.top + 5 + i, row.right - 9 + i, row.top + 12 - i};
            FillRect(dc, &column, mark);
        }
    }
}

// Makes the drawing routine above, which is local to this source file, callable from others.
void DrawTrackedMenu(HDC dc, const testing::MenuCall& call, POINT origin) {
    DrawPopupMenu(dc, call, origin);
}
} // namespace detail

namespace testing {

// Saves the top-level window and a pop-up together as they stand on the screen. The window is
// painted on its own thread, while the menu is drawn from the call record by the calling thread.
bool WriteWindowWithMenuPng(HWND window, const MenuCall& call, const char* path) {
    if (path == nullptr || !IsWindow(window) || detail::IsRemoteHandle(window)) {
        return false;
    }
    HWND top = nullptr;
    {
        std::lock_guard lock(S().mutex);
        top = TopLevelLocked(window);
    }
    RECT wr{};
    GetWindowRect(top, &wr);
    RECT all{};
    // The image covers both rectangles, since a menu can reach past the window: a window from x =
    // 100 to 500 and a menu ending at 560 need 460 pixels.
    UnionRect(&all, &wr, &call.rect);
    HDC image = quillon::gdi::CreateSurfaceDC(all.right - all.left, all.bottom - all.top);
    if (image == nullptr) {
        return false;
    }
    RECT whole{0, 0, all.right - all.left, all.bottom - all.top};
    // Parts of the image covered by neither window nor menu keep the desktop colour.
    FillRect(image, &whole, GetSysColorBrush(COLOR_BACKGROUND));
    RunOnWindowThread(top, [&] {
        PaintTree(top);
        std::lock_guard lock(S().mutex);
        if (HDC surface = SurfaceOfLocked(top)) {
            BitBlt(image, wr.left - all.left, wr.top - all.top, wr.right - wr.left,
                   wr.bottom - wr.top, surface, 0, 0, SRCCOPY);
        }
    });
    // Drawn after the window has been copied in, so that the menu lies on top. The image's screen
    // corner is the origin.
    DrawPopupMenu(image, call, POINT{all.left, all.top});
    const bool written = quillon::gdi::WriteSurfacePng(image, path);
    DeleteDC(image);
    return written;
}

} // namespace testing

} // namespace quillon::ui
