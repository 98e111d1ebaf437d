#include "platform/ui/controls/ScrollBar.h"

#include <algorithm>

#include "platform/ui/controls/ClassicDraw.h"
#include "platform/ui/controls/ControlSupport.h"

namespace quillon::controls {
namespace {

// A held arrow or track repeats its request after a pause, then steadily.
constexpr UINT kFirstRepeat = 250;
constexpr UINT kNextRepeat = 50;

// The last position a page can start at.
int LastPosition(const ScrollRange& range) {
    return range.max - std::max(range.page, 1) + 1;
}

RECT ClientInWindow(HWND hwnd) {
    RECT window{};
    GetWindowRect(hwnd, &window);
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const int x = origin.x - window.left;
    const int y = origin.y - window.top;
    return RECT{x, y, x + client.right, y + client.bottom};
}

POINT ScreenToWindowPoint(HWND hwnd, POINT screen) {
    RECT window{};
    GetWindowRect(hwnd, &window);
    return POINT{screen.x - window.left, screen.y - window.top};
}

POINT ClientToWindowPoint(HWND hwnd, POINT client) {
    ClientToScreen(hwnd, &client);
    return ScreenToWindowPoint(hwnd, client);
}

bool Empty(const RECT& rc) {
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

WORD RequestOf(ScrollPart part) {
    switch (part) {
    case ScrollPart::LineUp:
        return SB_LINEUP;
    case ScrollPart::LineDown:
        return SB_LINEDOWN;
    case ScrollPart::PageUp:
        return SB_PAGEUP;
    case ScrollPart::PageDown:
        return SB_PAGEDOWN;
    default:
        return SB_ENDSCROLL;
    }
}

void DrawArrowButton(HDC hdc, const RECT& rc, Arrow arrow, bool pressed) {
    if (Empty(rc)) {
        return;
    }
    if (pressed) {
        // Held down it lies flat in a shadow line, its arrow a pixel down and to the right.
        FillSolid(hdc, rc, GetSysColor(COLOR_BTNFACE));
        DrawFrame(hdc, rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
        RECT glyph = rc;
        OffsetRect(&glyph, 1, 1);
        DrawArrowGlyph(hdc, glyph, arrow, GetSysColor(COLOR_BTNTEXT));
        return;
    }
    DrawButtonFace(hdc, rc, false, false);
    DrawArrowGlyph(hdc, rc, arrow, GetSysColor(COLOR_BTNTEXT));
}

// The classic track is a fine check of highlight and face, anchored to the bar so that it does
// not shift as the thumb moves; the part held down goes dark.
void DrawTrack(HDC hdc, const RECT& rc, POINT anchor, bool pressed) {
    if (Empty(rc)) {
        return;
    }
    if (pressed) {
        FillSolid(hdc, rc, GetSysColor(COLOR_3DDKSHADOW));
        return;
    }
    FillSolid(hdc, rc, GetSysColor(COLOR_BTNFACE));
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left + ((rc.left + y - anchor.x - anchor.y) & 1); x < rc.right; x += 2) {
            SetPixel(hdc, x, y, light);
        }
    }
}

} // namespace

ScrollBarLayout LayOutVerticalBar(HWND hwnd, const ScrollRange& range) {
    ScrollBarLayout layout;
    const RECT client = ClientInWindow(hwnd);
    const RECT bar{client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL),
                   client.bottom};
    layout.bar = bar;
    // A bar too short for two whole arrows gives each half of it.
    const int arrow = std::min<int>(GetSystemMetrics(SM_CYVSCROLL), (bar.bottom - bar.top) / 2);
    layout.up = RECT{bar.left, bar.top, bar.right, bar.top + arrow};
    layout.down = RECT{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
    layout.track = RECT{bar.left, layout.up.bottom, bar.right, layout.down.top};

    const int trackLength = layout.track.bottom - layout.track.top;
    const long long span = static_cast<long long>(range.max) - range.min + 1;
    const int last = LastPosition(range);
    if (span <= 0 || range.page <= 0 || last <= range.min) {
        return layout;
    }
    // Never shorter than half an arrow, so that it can still be taken hold of.
    const int shortest = std::max(GetSystemMetrics(SM_CYVSCROLL) / 2, 1);
    const int length = std::max(
        static_cast<int>(trackLength * static_cast<long long>(range.page) / span), shortest);
    if (length >= trackLength) {
        return layout;
    }
    const int pos = std::clamp(range.pos, range.min, last);
    const int top =
        layout.track.top + static_cast<int>(static_cast<long long>(trackLength - length) *
                                            (pos - range.min) / (last - range.min));
    layout.thumb = RECT{bar.left, top, bar.right, top + length};
    return layout;
}

ScrollPart VerticalBarPartAt(const ScrollBarLayout& layout, POINT windowPoint) {
    if (!PointInRect(layout.bar, windowPoint)) {
        return ScrollPart::None;
    }
    if (PointInRect(layout.up, windowPoint)) {
        return ScrollPart::LineUp;
    }
    if (PointInRect(layout.down, windowPoint)) {
        return ScrollPart::LineDown;
    }
    if (Empty(layout.thumb)) {
        // Without a thumb the track's halves page up and down.
        return windowPoint.y < (layout.track.top + layout.track.bottom) / 2 ? ScrollPart::PageUp
                                                                            : ScrollPart::PageDown;
    }
    if (windowPoint.y < layout.thumb.top) {
        return ScrollPart::PageUp;
    }
    if (windowPoint.y >= layout.thumb.bottom) {
        return ScrollPart::PageDown;
    }
    return ScrollPart::Thumb;
}

int VerticalBarPositionAt(const ScrollBarLayout& layout, const ScrollRange& range, int thumbTop) {
    const int last = LastPosition(range);
    const int length = layout.thumb.bottom - layout.thumb.top;
    const int room = (layout.track.bottom - layout.track.top) - length;
    if (Empty(layout.thumb) || room <= 0 || last <= range.min) {
        return range.pos;
    }
    const int offset = std::clamp<int>(thumbTop - layout.track.top, 0, room);
    // The nearest position, so that a thumb let go where it was drawn stays there.
    return range.min + static_cast<int>(
                           (static_cast<long long>(offset) * (last - range.min) + room / 2) / room);
}

void PaintVerticalBar(HWND hwnd, const ScrollRange& range, ScrollPart pressed) {
    HDC hdc = GetWindowDC(hwnd);
    if (hdc == nullptr) {
        return;
    }
    const ScrollBarLayout layout = LayOutVerticalBar(hwnd, range);
    const POINT anchor{layout.bar.left, layout.bar.top};
    DrawArrowButton(hdc, layout.up, Arrow::Up, pressed == ScrollPart::LineUp);
    DrawArrowButton(hdc, layout.down, Arrow::Down, pressed == ScrollPart::LineDown);
    if (Empty(layout.thumb)) {
        DrawTrack(hdc, layout.track, anchor, false);
    } else {
        DrawTrack(hdc,
                  RECT{layout.track.left, layout.track.top, layout.track.right, layout.thumb.top},
                  anchor, pressed == ScrollPart::PageUp);
        DrawTrack(
            hdc,
            RECT{layout.track.left, layout.thumb.bottom, layout.track.right, layout.track.bottom},
            anchor, pressed == ScrollPart::PageDown);
        DrawButtonFace(hdc, layout.thumb, false, false);
    }
    ReleaseDC(hwnd, hdc);
}

void InvalidateVerticalBar(HWND hwnd) {
    // An empty rectangle: the frame alone, not the rows.
    const RECT none{0, 0, 0, 0};
    RedrawWindow(hwnd, &none, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

bool VerticalBarTracker::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                const RangeSource& range) {
    switch (message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (wParam != HTVSCROLL) {
            return false;
        }
        if (!Tracking()) {
            Begin(hwnd, ScreenToWindowPoint(hwnd, PointOf(lParam)), range);
        }
        return true;

    case WM_MOUSEMOVE: {
        if (!Tracking()) {
            return false;
        }
        m_pointer = ClientToWindowPoint(hwnd, PointOf(lParam));
        const ScrollRange now = range();
        const ScrollBarLayout layout = LayOutVerticalBar(hwnd, now);
        if (m_part == ScrollPart::Thumb) {
            const int pos = VerticalBarPositionAt(layout, now, m_pointer.y - m_grab);
            if (pos != m_thumbPos) {
                m_thumbPos = pos;
                Send(hwnd, SB_THUMBTRACK, pos);
            }
        } else {
            const bool over = VerticalBarPartAt(layout, m_pointer) == m_part;
            if (over != m_over) {
                m_over = over;
                InvalidateVerticalBar(hwnd);
            }
        }
        return true;
    }

    case WM_TIMER:
        if (wParam != kRepeatTimer) {
            return false;
        }
        if (Tracking() && m_part != ScrollPart::Thumb) {
            SetTimer(hwnd, kRepeatTimer, kNextRepeat, nullptr);
            Step(hwnd, range);
        } else {
            KillTimer(hwnd, kRepeatTimer);
        }
        return true;

    case WM_LBUTTONUP:
        if (!Tracking()) {
            return false;
        }
        End(hwnd, true);
        return true;

    case WM_CAPTURECHANGED:
        // Another window took the mouse: the press ends where it is.
        if (Tracking() && reinterpret_cast<HWND>(lParam) != hwnd) {
            End(hwnd, false);
        }
        return false;

    default:
        return false;
    }
}

int VerticalBarTracker::ThumbPosition(WPARAM wParam) const {
    return m_sending ? m_thumbPos : static_cast<int>(HIWORD(wParam));
}

void VerticalBarTracker::Begin(HWND hwnd, POINT windowPoint, const RangeSource& range) {
    const ScrollRange now = range();
    const ScrollBarLayout layout = LayOutVerticalBar(hwnd, now);
    const ScrollPart part = VerticalBarPartAt(layout, windowPoint);
    if (part == ScrollPart::None) {
        return;
    }
    m_part = part;
    m_over = true;
    m_pointer = windowPoint;
    m_grab = windowPoint.y - layout.thumb.top;
    m_thumbPos = now.pos;
    SetCapture(hwnd);
    InvalidateVerticalBar(hwnd);
    if (part == ScrollPart::Thumb) {
        return;
    }
    Send(hwnd, RequestOf(part), 0);
    if (IsWindow(hwnd) && Tracking()) {
        SetTimer(hwnd, kRepeatTimer, kFirstRepeat, nullptr);
    }
}

void VerticalBarTracker::Step(HWND hwnd, const RangeSource& range) {
    // Only while the pointer is over the part held: a page press stops once the thumb has
    // come to the pointer.
    const bool over = VerticalBarPartAt(LayOutVerticalBar(hwnd, range()), m_pointer) == m_part;
    if (over != m_over) {
        m_over = over;
        InvalidateVerticalBar(hwnd);
    }
    if (over) {
        Send(hwnd, RequestOf(m_part), 0);
    }
}

void VerticalBarTracker::End(HWND hwnd, bool releaseCapture) {
    const ScrollPart part = m_part;
    m_part = ScrollPart::None;
    m_over = false;
    KillTimer(hwnd, kRepeatTimer);
    if (releaseCapture && GetCapture() == hwnd) {
        ReleaseCapture();
    }
    InvalidateVerticalBar(hwnd);
    if (part == ScrollPart::Thumb) {
        Send(hwnd, SB_THUMBPOSITION, m_thumbPos);
    }
    if (IsWindow(hwnd)) {
        Send(hwnd, SB_ENDSCROLL, 0);
    }
}

void VerticalBarTracker::Send(HWND hwnd, WORD code, int pos) {
    m_sending = true;
    SendMessageA(hwnd, WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
    m_sending = false;
}

} // namespace quillon::controls
