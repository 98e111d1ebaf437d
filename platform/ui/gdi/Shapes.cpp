// Rectangles, lines, pixels, the focus frame, edges and clipping.

#include <algorithm>
#include <cstdlib>

#include "platform/base/LastError.h"
#include "platform/ui/gdi/GdiObjects.h"

using namespace quillon::gdi::detail;

namespace {

// Finds a context that has pixels to draw on. A bad handle sets the last error; a valid context
// without a target also gives nullptr, but no error is set here. Callers take the lock first and
// keep it while they use the result.
Dc* Drawable(HDC handle) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return dc->target ? dc : nullptr;
}

// Takes logical coordinates and shifts its own copy of the rectangle by the context's origin,
// because the clip and the target's pixels are in device coordinates. Callers must not add the
// origin themselves.
void FillLogical(Dc& dc, RECT r, COLORREF colour) {
    OffsetRect(&r, dc.origin.x, dc.origin.y);
    FillPixels(*dc.target, ClipOf(dc), r, ToPixel(ForTarget(*dc.target, colour)));
}

bool Paints(const Brush* b) {
    return b != nullptr && b->log.lbStyle != BS_NULL;
}

bool Strokes(const Pen* p) {
    return p != nullptr && p->log.lopnStyle != static_cast<UINT>(PS_NULL);
}

// One-pixel lines leave out their last point, as the platform's do.
void PixelLine(Dc& dc, int x0, int y0, int x1, int y1, COLORREF colour) {
    const RECT clip = ClipOf(dc);
    const std::uint32_t value = ToPixel(ForTarget(*dc.target, colour));
    // The error term weighs steps in x against steps in y, with dy kept negative. From (0, 0) to
    // (3, 1), dx = 3, dy = -1 and err starts at 2: the loop plots (0, 0), (1, 0) and (2, 1), then
    // stops on reaching (3, 1) without plotting it. A line whose ends coincide draws nothing.
    int dx = std::abs(x1 - x0);
    int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        PutPixel(*dc.target, clip, x0 + dc.origin.x, y0 + dc.origin.y, value);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void StrokeLine(Dc& dc, int x0, int y0, int x1, int y1) {
    const Pen* pen = dc.state.pen;
    if (!Strokes(pen)) {
        return;
    }
    // Widths 0 and 1 take the exact pixel path; wider pens are stroked by cairo.
    if (pen->log.lopnWidth.x <= 1) {
        PixelLine(dc, x0, y0, x1, y1, pen->log.lopnColor);
        return;
    }
    cairo_t* cr = BeginCairo(dc);
    SetSource(cr, *dc.target, pen->log.lopnColor);
    cairo_set_line_width(cr, pen->log.lopnWidth.x);
    // Half a pixel is added because cairo's whole coordinates lie on pixel corners, while the line
    // should run through pixel centres.
    cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
    cairo_line_to(cr, x1 + 0.5, y1 + 0.5);
    cairo_stroke(cr);
    cairo_destroy(cr);
}

// Draws one-pixel strips just inside the rectangle, for the sides named in flags. Bottom and right
// come last, so with all four sides the top-right and bottom-left corner pixels take the
// bottomRight colour; another order would change how the bevels look.
void ClassicEdge(Dc& dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight, UINT flags) {
    if (flags & BF_TOP) {
        FillLogical(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    }
    if (flags & BF_LEFT) {
        FillLogical(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    }
    if (flags & BF_BOTTOM) {
        FillLogical(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    }
    if (flags & BF_RIGHT) {
        FillLogical(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    }
}

} // namespace

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
    Guard g(Lock());
    Dc* dc = Drawable(handle);
    auto* brush = Find<Brush>(brushHandle, Kind::Brush);
    if (dc == nullptr || rect == nullptr || brush == nullptr) {
        return 0;
    }
    // A null brush paints nothing, yet the call still counts as a success.
    if (Paints(brush)) {
        FillLogical(*dc, *rect, brush->log.lbColor);
    }
    return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
    Guard g(Lock());
    Dc* dc = Drawable(handle);
    auto* brush = Find<Brush>(brushHandle, Kind::Brush);
    if (dc == nullptr || rect == nullptr || brush == nullptr) {
        return 0;
    }
    // An empty rectangle must be skipped here, because ClassicEdge would still draw strips for it:
    // with left and right both 5, the left strip would cover column 5.
    if (Paints(brush) && rect->right > rect->left && rect->bottom > rect->top) {
        ClassicEdge(*dc, *rect, brush->log.lbColor, brush->log.lbColor, BF_RECT);
    }
    return 1;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    Guard g(Lock());
    Dc* dc = Drawable(handle);
    if (dc == nullptr) {
        return FALSE;
    }
    // Corners may come in either order; the fill and the edges below need left <= right and top <=
    // bottom.
    if (right < left) {
        std::swap(left, right);
    }
    if (bottom < top) {
        std::swap(top, bottom);
    }
    const bool outline = Strokes(dc->state.pen);
    if (Paints(dc->state.brush)) {
        RECT inner{left, top, right, bottom};
        // The fill leaves the border to the pen: for {0, 0, 10, 10} the brush covers {1, 1, 9, 9}
        // and the outline the ring around it. Without an outline the brush covers the whole
        // rectangle.
        if (outline) {
            InflateRect(&inner, -1, -1);
        }
        FillLogical(*dc, inner, dc->state.brush->log.lbColor);
    }
    if (outline) {
        COLORREF c = dc->state.pen->log.lopnColor;
        ClassicEdge(*dc, RECT{left, top, right, bottom}, c, c, BF_RECT);
    }
    return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
    Guard g(Lock());
    Dc* dc = Drawable(handle);
    if (dc == nullptr) {
        return FALSE;
    }
    const double w = right - left;
    const double h = bottom - top;
    // A box with no width or height has nothing to draw, and returning here avoids a degenerate
    // cairo scale.
    if (w == 0 || h == 0) {
        return TRUE;
    }
    cairo_t* cr = BeginCairo(*dc);
    cairo_save(cr);
    cairo_translate(cr, left + w / 2, top + h / 2);
    // The radii are half a pixel short so that a one-pixel outline stays within the box. For a box
    // from 0 to 10 the centre is 5 and the radius 4.5, so the stroke reaches exactly from 0 to 10.
    cairo_scale(cr, w / 2 - 0.5, h / 2 - 0.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979);
    // The path keeps its shape after the restore, but the scale is gone before stroking. Left in
    // place, it would multiply the pen width and make it uneven on a box that is not square.
    cairo_restore(cr);
    if (Paints(dc->state.brush)) {
        SetSource(cr, *dc->target, dc->state.brush->log.lbColor);
        // The path is preserved because the stroke below uses it again.
        cairo_fill_preserve(cr);
    }
    if (Strokes(dc->state.pen)) {
        SetSource(cr, *dc->target, dc->state.pen->log.lopnColor);
        cairo_set_line_width(cr, std::max<LONG>(1, dc->state.pen->log.lopnWidth.x));
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
    Guard g(Lock());
    Dc* dc = Drawable(handle);
    if (dc == nullptr || points == nullptr || count < 2) {
        return FALSE;
    }
    // The inside is filled before the outline is drawn, so that the pen's pixels end up on top.
    if (Paints(dc->state.brush)) {
        cairo_t* cr = BeginCairo(*dc);
        cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
        for (int i = 1; i < count; ++i) {
            cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
        }
        cairo_close_path(cr);
        // With the even-odd rule, areas that a self-crossing outline encloses twice stay unfilled.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        SetSource(cr, *dc->target, dc->state.brush->log.lbColor);
        cairo_fill(cr);
        cairo_destroy(cr);
    }
    for (int i = 0; i < count; ++i) {
        const POINT& a = points[i];
        // The modulo closes the shape: three points give the sides 0-1, 1-2 and 2-0. A one-pixel
        // side leaves out its end point, but the next side starts there and plots it.
        const POINT& b = points[(i + 1) % count];
        StrokeLine(*dc, a.x, a.y, b.x, b.y);
    }
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
    Guard g(Lock());
    Dc* dc = Drawable(handle);
    if (dc == nullptr || points == nullptr || count < 2) {
        return FALSE;
    }
    // The figure stays open, so with a one-pixel pen the very last point is not plotted. The
    // context's current position is neither used nor moved.
    for (int i = 0; i + 1 < count; ++i) {
        StrokeLine(*dc, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    }
    return TRUE;
}

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
    Guard g(Lock());
    // Uses FindDc rather than Drawable because the position is only state and can be set on a
    // context without a target.
    Dc* dc = FindDc(handle);
    if (dc == nullptr) {
        return FALSE;
    }
    if (previous != nullptr) {
        *previous = dc->state.position;
    }
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    Guard g(Lock());
    Dc* dc = FindDc(handle);
    if (dc == nullptr) {
        return FALSE;
    }
    // Without a target nothing is drawn, but the position still moves to the end point, so a chain
    // of LineTo calls carries on from the right place.
    if (dc->target) {
        StrokeLine(*dc, dc->state.position.x, dc->state.position.y, x, y);
    }
    dc->state.position = POINT{x, y};
    return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour) {
    Guard g(Lock());
    Dc* dc = Drawable(handle);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    const RECT clip = ClipOf(*dc);
    const int ix = x + dc->origin.x;
    const int iy = y + dc->origin.y;
    // The point is tested in device coordinates, after the origin is added, because the clip is
    // kept in them too. Right and bottom are exclusive.
    if (ix < clip.left || ix >= clip.right || iy < clip.top || iy >= clip.bottom) {
        return CLR_INVALID;
    }
    // The colour returned is the one the target takes after ForTarget, which may differ from the
    // one asked for.
    const COLORREF actual = ForTarget(*dc->target, colour);
    PutPixel(*dc->target, clip, ix, iy, ToPixel(actual));
    return actual;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    Guard g(Lock());
    Dc* dc = Drawable(handle);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    const RECT clip = ClipOf(*dc);
    const int ix = x + dc->origin.x;
    const int iy = y + dc->origin.y;
    if (ix < clip.left || ix >= clip.right || iy < clip.top || iy >= clip.bottom) {
        return CLR_INVALID;
    }
    // Row is indexed directly, so the clip test has to come first. The mask drops the top byte and
    // leaves the 24 colour bits.
    return FromPixel(dc->target->Row(iy)[ix] & 0xFFFFFF);
}

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
    Guard g(Lock());
    Dc* dc = Drawable(handle);
    if (dc == nullptr || rect == nullptr) {
        return FALSE;
    }
    if (rect->right <= rect->left || rect->bottom <= rect->top) {
        return TRUE;
    }
    const RECT clip = ClipOf(*dc);
    Pixels& px = *dc->target;
    auto invert = [&](int x, int y) {
        const int ix = x + dc->origin.x;
        const int iy = y + dc->origin.y;
        if (ix >= clip.left && ix < clip.right && iy >= clip.top && iy < clip.bottom) {
            // Flipping only the 24 colour bits leaves the top byte as it was, and a second flip
            // brings the colour back.
            px.Row(iy)[ix] ^= 0xFFFFFF;
        }
    };
    // Every other pixel of the border, so that drawing twice restores what was there.
    for (int x = rect->left; x < rect->right; x += 2) {
        invert(x, rect->top);
        // In a frame one pixel high the top and bottom rows are the same, and a second flip would
        // undo the first. The width test below guards the side columns in the same way.
        if (rect->bottom - 1 > rect->top) {
            invert(x, rect->bottom - 1);
        }
    }
    // The sides start two rows down and stop before the bottom row, so no corner is flipped twice.
    // For {0, 0, 5, 5} the top and bottom rows flip x = 0, 2 and 4, and the sides flip only y = 2.
    for (int y = rect->top + 2; y < rect->bottom - 1; y += 2) {
        invert(rect->left, y);
        if (rect->right - 1 > rect->left) {
            invert(rect->right - 1, y);
        }
    }
    // The pixels were changed through Row directly, so the target is told once at the end.
    px.Dirty();
    return TRUE;
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    Guard g(Lock());
    Dc* dc = FindDc(handle);
    if (dc == nullptr) {
        return ERROR;
    }
    // The clip is stored in device coordinates. With the origin at (10, 10), a rectangle {0, 0,
    // 20, 20} becomes {10, 10, 30, 30} before it is combined.
    RECT r{left + dc->origin.x, top + dc->origin.y, right + dc->origin.x, bottom + dc->origin.y};
    RECT& clip = dc->state.clip;
    // Sides only move inwards, so this call can narrow the clip but never widen it. If the two do
    // not meet, the stored clip ends up empty.
    clip.left = std::max(clip.left, r.left);
    clip.top = std::max(clip.top, r.top);
    clip.right = std::min(clip.right, r.right);
    clip.bottom = std::min(clip.bottom, r.bottom);
    return IsRectEmpty(&clip) ? NULLREGION : SIMPLEREGION;
}

int GetClipBox(HDC handle, LPRECT rect) {
    Guard g(Lock());
    Dc* dc = FindDc(handle);
    if (dc == nullptr || rect == nullptr) {
        return ERROR;
    }
    RECT r = ClipOf(*dc);
    if (IsRectEmpty(&r)) {
        SetRectEmpty(rect);
        return NULLREGION;
    }
    // Taking the origin off again gives the caller logical coordinates, the kind that the drawing
    // calls expect.
    OffsetRect(&r, -dc->origin.x, -dc->origin.y);
    *rect = r;
    return SIMPLEREGION;
}

BOOL DrawEdge(HDC handle, LPRECT rect, UINT edge, UINT flags) {
    Guard g(Lock());
    Dc* dc = Drawable(handle);
    if (dc == nullptr || rect == nullptr) {
        return FALSE;
    }
    // Works on a copy that shrinks as edges are drawn; the caller's rectangle changes only with
    // BF_ADJUST.
    RECT r = *rect;
    const UINT outer = edge & BDR_OUTER;
    const UINT inner = edge & BDR_INNER;
    // Picks the two colours of one ring. BF_MONO wins over BF_FLAT, and both use a single colour
    // for all sides. Otherwise a raised ring is light at the top left and dark at the bottom
    // right, and a sunken one the reverse.
    auto colours = [&](bool raised, bool isOuter, COLORREF& tl, COLORREF& br) {
        if (flags & BF_MONO) {
            tl = br = GetSysColor(isOuter ? COLOR_WINDOWFRAME : COLOR_WINDOW);
        } else if (flags & BF_FLAT) {
            tl = br = GetSysColor(isOuter ? COLOR_BTNSHADOW : COLOR_BTNFACE);
        } else if (raised) {
            tl = GetSysColor(isOuter ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT);
            br = GetSysColor(isOuter ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW);
        } else {
            tl = GetSysColor(isOuter ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW);
            br = GetSysColor(isOuter ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT);
        }
    };
    // Only the sides named in flags move in, so a side without an edge leaves no gap before the
    // inner ring or the middle.
    auto shrink = [&](RECT& x) {
        if (flags & BF_LEFT)
            ++x.left;
        if (flags & BF_TOP)
            ++x.top;
        if (flags & BF_RIGHT)
            --x.right;
        if (flags & BF_BOTTOM)
            --x.bottom;
    };
    COLORREF tl;
    COLORREF br;
    if (outer != 0) {
        colours((outer & BDR_RAISEDOUTER) != 0, true, tl, br);
        ClassicEdge(*dc, r, tl, br, flags);
        shrink(r);
    }
    // The inner ring goes inside whatever the outer one left. With both rings and all sides on {0,
    // 0, 20, 20}, this one is drawn on {1, 1, 19, 19} and the middle fill covers {2, 2, 18, 18}.
    if (inner != 0) {
        colours((inner & BDR_RAISEDINNER) != 0, false, tl, br);
        ClassicEdge(*dc, r, tl, br, flags);
        shrink(r);
    }
    if (flags & BF_MIDDLE) {
        FillLogical(*dc, r, GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    if (flags & BF_ADJUST) {
        *rect = r;
    }
    return TRUE;
}
