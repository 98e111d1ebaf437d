#pragma once
// The vertical scroll bar a control keeps beside its client area (WS_VSCROLL), drawn and tracked
// as the platform's own: an arrow button at each end, a track, and a thumb as long against the
// track as the page is against the range. A press sends the window itself WM_VSCROLL requests,
// repeated while the button is held, as the platform's bar does.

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

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// The bar's parts in the window's own coordinates (those GetWindowDC draws in).
struct ScrollBarLayout {
    RECT bar{};
    RECT up{};
    RECT down{};
    RECT track{}; // between the arrows
    RECT thumb{}; // empty when nothing can scroll or the track has no room for one
};

// The bar of a window with WS_VSCROLL: SM_CXVSCROLL wide, right of the client area and as tall.
ScrollBarLayout LayOutVerticalBar(HWND hwnd, const ScrollRange& range);
ScrollPart VerticalBarPartAt(const ScrollBarLayout& layout, POINT windowPoint);
// The position a thumb whose top edge stands at `thumbTop` shows.
int VerticalBarPositionAt(const ScrollBarLayout& layout, const ScrollRange& range, int thumbTop);
// Draws the bar over what the non-client painting left there; `pressed` is drawn held down.
void PaintVerticalBar(HWND hwnd, const ScrollRange& range, ScrollPart pressed);
// Asks for the bar to be drawn again with the next painting.
void InvalidateVerticalBar(HWND hwnd);

// One press on the bar, from the button going down to its release.
class VerticalBarTracker {
public:
    using RangeSource = std::function<ScrollRange()>;

    // Takes WM_NCLBUTTONDOWN and WM_NCLBUTTONDBLCLK on HTVSCROLL, and while a press lasts the
    // captured mouse moves, the release, the repeat timer and the loss of the capture; true for
    // the messages it took. The range is asked for anew after every request the window handled.
    bool Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const RangeSource& range);

    bool Tracking() const { return m_part != ScrollPart::None; }
    // The part to draw held down: the one pressed, while the pointer stays over it.
    ScrollPart Pressed() const { return m_over ? m_part : ScrollPart::None; }
    // The position an SB_THUMBTRACK or SB_THUMBPOSITION request asks for: whole when the request
    // is this tracker's own (its 16 bits cannot carry more than 65535), else from wParam.
    int ThumbPosition(WPARAM wParam) const;

    // The repeat timer's id on the control's window.
    static constexpr UINT_PTR kRepeatTimer = 0x5B01;

private:
    void Begin(HWND hwnd, POINT windowPoint, const RangeSource& range);
    void Step(HWND hwnd, const RangeSource& range);
    void End(HWND hwnd, bool releaseCapture);
    void Send(HWND hwnd, WORD code, int pos);

    ScrollPart m_part = ScrollPart::None;
    bool m_over = false;
    int m_grab = 0;     // the pointer's distance below the thumb's top edge
    int m_thumbPos = 0; // what the drag last asked for
    POINT m_pointer{};  // window coordinates
    bool m_sending = false;
};

} // namespace quillon::controls
