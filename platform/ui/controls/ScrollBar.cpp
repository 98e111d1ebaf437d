/*
 * Lays out, hit-tests, paints and tracks the scroll bars that lie in a window's frame, beside its
 * client area. Everything is computed in window coordinates from one layout function, so painting
 * and mouse handling agree on where each part is. The tracker turns a press into scroll messages
 * to the same window: Begin takes the capture, mouse moves and timer ticks continue the press, and
 * End closes it. Those messages can re-enter the tracker or destroy the window, which dictates the
 * order of many steps here.
 */
#include "platform/ui/controls/ScrollBar.h"

#include <algorithm>

#include "platform/ui/controls/ClassicDraw.h"
#include "platform/ui/controls/ControlSupport.h"

namespace quillon::controls {
namespace {

// A held arrow or track repeats its request after a pause, then steadily.
constexpr UINT kFirstRepeat = 250;
// Setting a timer again under the same id replaces its interval, which is how the first tick
// switches from the long pause to this one.
constexpr UINT kNextRepeat = 50;

// The last position a page can start at.
int LastPosition(const ScrollRange& range) {
    // With max 99 and a page of 10 the result is 90, where the page shows 90 to 99. A page of 0
    // counts as 1, so the last position is then max itself.
    return range.max - std::max(range.page, 1) + 1;
}

// The client rectangle measured from the window's top left corner, which is the origin that
// GetWindowDC draws from. The bars lie outside the client area, so client coordinates would not
// suit them.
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

// Serves horizontal bars too, because SB_LINELEFT, SB_PAGELEFT and their counterparts have the
// same values as the vertical codes.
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
        // Lights the pixels whose distances from the anchor, across plus down, add up to an even
        // number. With the anchor at 0,0 row 0 starts at x 0 and row 1 at x 1.
        for (int x = rc.left + ((rc.left + y - anchor.x - anchor.y) & 1); x < rc.right; x += 2) {
            SetPixel(hdc, x, y, light);
        }
    }
}

} // namespace

namespace {

// A rectangle's extent along the bar, and the rectangle spanning `from` to `to` along it with
// the bar's own breadth.
int Lo(const RECT& rc, BarSide side) {
    return side == BarSide::Vertical ? rc.top : rc.left;
}
int Hi(const RECT& rc, BarSide side) {
    return side == BarSide::Vertical ? rc.bottom : rc.right;
}
RECT Span(const RECT& bar, BarSide side, int from, int to) {
    return side == BarSide::Vertical ? RECT{bar.left, from, bar.right, to}
                                     : RECT{from, bar.top, to, bar.bottom};
}

} // namespace

ScrollBarLayout LayOutBar(HWND hwnd, BarSide side, const ScrollRange& range) {
    ScrollBarLayout layout;
    const RECT client = ClientInWindow(hwnd);
    const bool vertical = side == BarSide::Vertical;
    // The bar starts exactly where the client area ends and is as long as that side of it, so the
    // corner between two bars belongs to neither.
    const RECT bar = vertical ? RECT{client.right, client.top,
                                     client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom}
                              : RECT{client.left, client.bottom, client.right,
                                     client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    layout.bar = bar;
    const int lo = Lo(bar, side);
    const int hi = Hi(bar, side);
    // A bar too short for two whole arrows gives each half of it.
    const int arrowMetric = GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
    const int arrow = std::min<int>(arrowMetric, (hi - lo) / 2);
    layout.up = Span(bar, side, lo, lo + arrow);
    layout.down = Span(bar, side, hi - arrow, hi);
    layout.track = Span(bar, side, lo + arrow, hi - arrow);

    const int trackLength = (hi - arrow) - (lo + arrow);
    // Widened before subtracting, because a range that covers most of int would overflow.
    const long long span = static_cast<long long>(range.max) - range.min + 1;
    const int last = LastPosition(range);
    // When everything fits on one page there is nowhere to scroll to, and the layout goes back
    // without a thumb. Callers detect this by testing the thumb for emptiness.
    if (span <= 0 || range.page <= 0 || last <= range.min) {
        return layout;
    }
    // Never shorter than half an arrow, so that it can still be taken hold of.
    const int shortest = std::max(arrowMetric / 2, 1);
    // The thumb takes the share of the track that the page takes of the range: a track of 168
    // pixels, a range of 0 to 99 and a page of 10 give 168 * 10 / 100 = 16.
    const int length = std::max(
        static_cast<int>(trackLength * static_cast<long long>(range.page) / span), shortest);
    if (length >= trackLength) {
        return layout;
    }
    // The early return above guarantees that last is greater than range.min, which both the clamp
    // and the division below rely on. Continuing the example, position 45 of 90 puts the thumb
    // (168 - 16) * 45 / 90 = 76 pixels into the track.
    const int pos = std::clamp(range.pos, range.min, last);
    const int start = lo + arrow +
                      static_cast<int>(static_cast<long long>(trackLength - length) *
                                       (pos - range.min) / (last - range.min));
    layout.thumb = Span(bar, side, start, start + length);
    return layout;
}

// The arrows are tested first, so whatever remains lies on the track, and there only the
// coordinate along the bar matters.
ScrollPart BarPartAt(const ScrollBarLayout& layout, BarSide side, POINT windowPoint) {
    if (!PointInRect(layout.bar, windowPoint)) {
        return ScrollPart::None;
    }
    if (PointInRect(layout.up, windowPoint)) {
        return ScrollPart::LineUp;
    }
    if (PointInRect(layout.down, windowPoint)) {
        return ScrollPart::LineDown;
    }
    const int at = side == BarSide::Vertical ? windowPoint.y : windowPoint.x;
    if (Empty(layout.thumb)) {
        // Without a thumb the track's halves page up and down.
        return at < (Lo(layout.track, side) + Hi(layout.track, side)) / 2 ? ScrollPart::PageUp
                                                                          : ScrollPart::PageDown;
    }
    if (at < Lo(layout.thumb, side)) {
        return ScrollPart::PageUp;
    }
    if (at >= Hi(layout.thumb, side)) {
        return ScrollPart::PageDown;
    }
    return ScrollPart::Thumb;
}

// The inverse of the thumb placement in LayOutBar: takes where the thumb's leading edge would be
// and gives the scroll position. Without a thumb or room to move it, the current position comes
// back unchanged.
int BarPositionAt(const ScrollBarLayout& layout, BarSide side, const ScrollRange& range,
                  int thumbStart) {
    const int last = LastPosition(range);
    const int length = Hi(layout.thumb, side) - Lo(layout.thumb, side);
    const int room = (Hi(layout.track, side) - Lo(layout.track, side)) - length;
    if (Empty(layout.thumb) || room <= 0 || last <= range.min) {
        return range.pos;
    }
    // A drag beyond either end of the track holds at the first or last position. With 152 pixels
    // of room and 90 steps, position 1 is drawn at offset 1 and comes back as (90 + 76) / 152 = 1,
    // where plain truncation would give 0.
    const int offset = std::clamp<int>(thumbStart - Lo(layout.track, side), 0, room);
    // The nearest position, so that a thumb let go where it was drawn stays there.
    return range.min + static_cast<int>(
                           (static_cast<long long>(offset) * (last - range.min) + room / 2) / room);
}

// Draws directly on the window's own device context, since the bar is outside what a client one
// can reach. A held thumb looks the same as a free one.
void PaintBar(HWND hwnd, BarSide side, const ScrollRange& range, ScrollPart pressed) {
    HDC hdc = GetWindowDC(hwnd);
    if (hdc == nullptr) {
        return;
    }
    const bool vertical = side == BarSide::Vertical;
    const ScrollBarLayout layout = LayOutBar(hwnd, side, range);
    const POINT anchor{layout.bar.left, layout.bar.top};
    DrawArrowButton(hdc, layout.up, vertical ? Arrow::Up : Arrow::Left,
                    pressed == ScrollPart::LineUp);
    DrawArrowButton(hdc, layout.down, vertical ? Arrow::Down : Arrow::Right,
                    pressed == ScrollPart::LineDown);
    if (Empty(layout.thumb)) {
        DrawTrack(hdc, layout.track, anchor, false);
    } else {
        // The two pieces of track around the thumb are painted apart, so that only the side being
        // paged goes dark and the thumb is not painted over twice.
        DrawTrack(hdc, Span(layout.track, side, Lo(layout.track, side), Lo(layout.thumb, side)),
                  anchor, pressed == ScrollPart::PageUp);
        DrawTrack(hdc, Span(layout.track, side, Hi(layout.thumb, side), Hi(layout.track, side)),
                  anchor, pressed == ScrollPart::PageDown);
        DrawButtonFace(hdc, layout.thumb, false, false);
    }
    ReleaseDC(hwnd, hdc);
}

void PaintBarCorner(HWND hwnd) {
    HDC hdc = GetWindowDC(hwnd);
    if (hdc == nullptr) {
        return;
    }
    const RECT client = ClientInWindow(hwnd);
    FillSolid(hdc,
              RECT{client.right, client.bottom, client.right + GetSystemMetrics(SM_CXVSCROLL),
                   client.bottom + GetSystemMetrics(SM_CYHSCROLL)},
              GetSysColor(COLOR_BTNFACE));
    ReleaseDC(hwnd, hdc);
}

// The tracker calls this for bars of either side whenever the look of the held part changes.
void InvalidateVerticalBar(HWND hwnd) {
    // An empty rectangle: the frame alone, not the rows.
    const RECT none{0, 0, 0, 0};
    RedrawWindow(hwnd, &none, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

// Returns true when the message belonged to the bar and is used up, false when the window should
// go on with it. The range is fetched anew at each use, because the scroll messages sent from here
// can change it during a press.
bool ScrollBarTracker::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                              const RangeSource& range) {
    switch (message) {
    case WM_NCLBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; taking it as a press keeps rapid
    // clicks on an arrow from being lost.
    case WM_NCLBUTTONDBLCLK:
        if (wParam != static_cast<WPARAM>(m_side == BarSide::Vertical ? HTVSCROLL : HTHSCROLL)) {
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
        // Mouse moves carry client coordinates while the press carried screen ones; both are
        // turned into window coordinates to match the layout. The capture keeps moves coming when
        // the pointer leaves the window.
        m_pointer = ClientToWindowPoint(hwnd, PointOf(lParam));
        const ScrollRange now = range();
        const ScrollBarLayout layout = LayOutBar(hwnd, m_side, now);
        if (m_part == ScrollPart::Thumb) {
            // Subtracting the grab distance keeps the thumb under the same spot of the pointer
            // instead of jumping its edge there.
            const int pos = BarPositionAt(layout, m_side, now, Along(m_pointer) - m_grab);
            if (pos != m_thumbPos) {
                // Stored before sending, since the handler reads it back through ThumbPosition.
                m_thumbPos = pos;
                Send(hwnd, SB_THUMBTRACK, pos);
            }
        } else {
            // A move only records whether the pointer is still on the held part; repeating the
            // request is left to the timer.
            const bool over = BarPartAt(layout, m_side, m_pointer) == m_part;
            if (over != m_over) {
                m_over = over;
                InvalidateVerticalBar(hwnd);
            }
        }
        return true;
    }

    case WM_TIMER:
        if (wParam != RepeatTimer()) {
            return false;
        }
        if (Tracking() && m_part != ScrollPart::Thumb) {
            // The timer is set before the step, because the message that Step sends may end the
            // press. End then kills it; set afterwards, it would outlive the press.
            SetTimer(hwnd, RepeatTimer(), kNextRepeat, nullptr);
            Step(hwnd, range);
        } else {
            // A tick already queued when the timer was killed can still arrive, and lands here.
            KillTimer(hwnd, RepeatTimer());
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
        // Not used up, so the window can also react to losing the capture.
        return false;

    default:
        return false;
    }
}

// A scroll message has only 16 bits for the position, so 70000 would arrive as 4464. While the
// tracker is sending, the full value is taken from its own field; for messages from elsewhere the
// 16 bits are all there is.
int ScrollBarTracker::ThumbPosition(WPARAM wParam) const {
    return m_sending ? m_thumbPos : static_cast<int>(HIWORD(wParam));
}

// Starts a press on whatever part lies under the point. An arrow or track sends its first request
// at once and then waits for the timer, while a thumb sends nothing until it moves.
void ScrollBarTracker::Begin(HWND hwnd, POINT windowPoint, const RangeSource& range) {
    const ScrollRange now = range();
    const ScrollBarLayout layout = LayOutBar(hwnd, m_side, now);
    const ScrollPart part = BarPartAt(layout, m_side, windowPoint);
    if (part == ScrollPart::None) {
        return;
    }
    // The whole state is set before the capture and the first message, as either can lead back
    // into Handle.
    m_part = part;
    m_over = true;
    m_pointer = windowPoint;
    m_grab = Along(windowPoint) - Lo(layout.thumb, m_side);
    m_thumbPos = now.pos;
    SetCapture(hwnd);
    InvalidateVerticalBar(hwnd);
    if (part == ScrollPart::Thumb) {
        return;
    }
    Send(hwnd, RequestOf(part), 0);
    // The handler may have destroyed the window or ended the press, and a timer must not start
    // after that.
    if (IsWindow(hwnd) && Tracking()) {
        SetTimer(hwnd, RepeatTimer(), kFirstRepeat, nullptr);
    }
}

void ScrollBarTracker::Step(HWND hwnd, const RangeSource& range) {
    // Only while the pointer is over the part held: a page press stops once the thumb has
    // come to the pointer.
    const bool over = BarPartAt(LayOutBar(hwnd, m_side, range()), m_side, m_pointer) == m_part;
    if (over != m_over) {
        m_over = over;
        InvalidateVerticalBar(hwnd);
    }
    if (over) {
        Send(hwnd, RequestOf(m_part), 0);
    }
}

// Finishes a press, with releaseCapture false when the mouse has already gone to another window. A
// dragged thumb reports its final position first, and SB_ENDSCROLL comes last for every part.
void ScrollBarTracker::End(HWND hwnd, bool releaseCapture) {
    const ScrollPart part = m_part;
    // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED straight back to this window;
    // with the part still set, that would run End a second time.
    m_part = ScrollPart::None;
    m_over = false;
    KillTimer(hwnd, RepeatTimer());
    if (releaseCapture && GetCapture() == hwnd) {
        ReleaseCapture();
    }
    InvalidateVerticalBar(hwnd);
    if (part == ScrollPart::Thumb) {
        Send(hwnd, SB_THUMBPOSITION, m_thumbPos);
    }
    // The position message just sent may have destroyed the window.
    if (IsWindow(hwnd)) {
        Send(hwnd, SB_ENDSCROLL, 0);
    }
}

// Sends synchronously, so the flag is up exactly while the window handles the request. The zero
// lParam marks the message as coming from the window's own bar, not from a scroll bar control.
void ScrollBarTracker::Send(HWND hwnd, WORD code, int pos) {
    m_sending = true;
    SendMessageA(hwnd, m_side == BarSide::Vertical ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
    m_sending = false;
}

} // namespace quillon::controls
