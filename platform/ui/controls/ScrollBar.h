#pragma once
// The scroll bars a control keeps beside its client area (WS_VSCROLL to its right, WS_HSCROLL
// below it), drawn and tracked as the platform's own: an arrow button at each end, a track, and a
// thumb as long against the track as the page is against the range. A press sends the window
// itself WM_VSCROLL or WM_HSCROLL requests, repeated while the button is held, as the platform's
// bar does. Where both stand, the square between their ends is the window's own to fill.

#include <functional>

#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/user/User.h"

namespace quillon::controls {

// Positions min to max, of which `page` show at once, the first of them `pos`.
struct ScrollRange {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
};

// On a horizontal bar "up" is left and "down" is right, as the requests' codes are shared.
enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

enum class BarSide { Vertical, Horizontal };

// The bar's parts in the window's own coordinates (those GetWindowDC draws in).
struct ScrollBarLayout {
    RECT bar{};
    RECT up{};    // the top arrow, or the left one
    RECT down{};  // the bottom arrow, or the right one
    RECT track{}; // between the arrows
    RECT thumb{}; // empty when nothing can scroll or the track has no room for one
};

// The vertical bar is SM_CXVSCROLL wide, right of the client area and as tall; the horizontal
// one SM_CYHSCROLL high, below it and as wide.
ScrollBarLayout LayOutBar(HWND hwnd, BarSide side, const ScrollRange& range);
ScrollPart BarPartAt(const ScrollBarLayout& layout, BarSide side, POINT windowPoint);
// The position a thumb whose top (or left) edge stands at `thumbStart` shows.
int BarPositionAt(const ScrollBarLayout& layout, BarSide side, const ScrollRange& range,
                  int thumbStart);
// Draws the bar over what the non-client painting left there; `pressed` is drawn held down.
void PaintBar(HWND hwnd, BarSide side, const ScrollRange& range, ScrollPart pressed);

inline ScrollBarLayout LayOutVerticalBar(HWND hwnd, const ScrollRange& range) {
    return LayOutBar(hwnd, BarSide::Vertical, range);
}
inline ScrollPart VerticalBarPartAt(const ScrollBarLayout& layout, POINT windowPoint) {
    return BarPartAt(layout, BarSide::Vertical, windowPoint);
}
inline int VerticalBarPositionAt(const ScrollBarLayout& layout, const ScrollRange& range,
                                 int thumbTop) {
    return BarPositionAt(layout, BarSide::Vertical, range, thumbTop);
}
inline void PaintVerticalBar(HWND hwnd, const ScrollRange& range, ScrollPart pressed) {
    PaintBar(hwnd, BarSide::Vertical, range, pressed);
}
// Fills the square between the ends of the two bars, where both stand.
void PaintBarCorner(HWND hwnd);
// Asks for the bars to be drawn again with the next painting.
void InvalidateVerticalBar(HWND hwnd);

// One press on a bar, from the button going down to its release.
class ScrollBarTracker {
public:
    using RangeSource = std::function<ScrollRange()>;

    explicit ScrollBarTracker(BarSide side = BarSide::Vertical) : m_side(side) {}

    // Takes WM_NCLBUTTONDOWN and WM_NCLBUTTONDBLCLK on its bar (HTVSCROLL or HTHSCROLL), and
    // while a press lasts the captured mouse moves, the release, its repeat timer and the loss
    // of the capture; true for the messages it took. The range is asked for anew after every
    // request the window handled.
    bool Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const RangeSource& range);

    bool Tracking() const { return m_part != ScrollPart::None; }
    // The part to draw held down: the one pressed, while the pointer stays over it.
    ScrollPart Pressed() const { return m_over ? m_part : ScrollPart::None; }
    // The position an SB_THUMBTRACK or SB_THUMBPOSITION request asks for: whole when the request
    // is this tracker's own (its 16 bits cannot carry more than 65535), else from wParam.
    int ThumbPosition(WPARAM wParam) const;

    // The repeat timers' ids on the control's window, one for each bar.
    static constexpr UINT_PTR kRepeatTimer = 0x5B01;
    static constexpr UINT_PTR kHorizontalRepeatTimer = 0x5B02;
    UINT_PTR RepeatTimer() const {
        return m_side == BarSide::Vertical ? kRepeatTimer : kHorizontalRepeatTimer;
    }

private:
    void Begin(HWND hwnd, POINT windowPoint, const RangeSource& range);
    void Step(HWND hwnd, const RangeSource& range);
    void End(HWND hwnd, bool releaseCapture);
    void Send(HWND hwnd, WORD code, int pos);

    int Along(POINT p) const { return m_side == BarSide::Vertical ? p.y : p.x; }

    BarSide m_side;
    ScrollPart m_part = ScrollPart::None;
    bool m_over = false;
    int m_grab = 0;     // the pointer's distance from the thumb's top or left edge
    int m_thumbPos = 0; // what the drag last asked for
    POINT m_pointer{};  // window coordinates
    bool m_sending = false;
};

using VerticalBarTracker = ScrollBarTracker;

} // namespace quillon::controls
