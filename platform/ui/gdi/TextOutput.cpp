// Text colours and modes, measuring and drawing text at a point.

#include <cstring>

#include "platform/base/LastError.h"
#include "platform/ui/gdi/FontEngine.h"

using namespace quillon::gdi::detail;

namespace {

// Records ERROR_INVALID_HANDLE itself, so callers need only pick their return value. Call it with
// the lock held, and keep the lock for as long as the returned pointer is used.
Dc* Lookup(HDC handle) {
    Dc* dc = FindDc(handle);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return dc;
}

// A context's setting replaced, giving the one before; `failure` for an unknown context.
template <typename T> T ExchangeState(HDC handle, T DcState::*field, T value, T failure) {
    Guard g(Lock());
    Dc* dc = Lookup(handle);
    if (dc == nullptr) {
        return failure;
    }
    // Copied before the store, since the result is the value being replaced.
    T old = dc->state.*field;
    dc->state.*field = value;
    return old;
}

// The reading half of ExchangeState: same lock and same failure rule, with the state left as it
// was.
template <typename T> T ReadState(HDC handle, T DcState::*field, T failure) {
    Guard g(Lock());
    Dc* dc = Lookup(handle);
    return dc == nullptr ? failure : dc->state.*field;
}

// Takes a rectangle in the context's coordinates and shifts it by the origin into image pixels:
// with origin (10, 20), {0, 0, 5, 5} becomes {10, 20, 15, 25}. The rectangle is passed by value,
// so the caller's own stays put. A context with no target draws nothing, and its callers still
// succeed.
void FillLogical(Dc& dc, RECT r, COLORREF colour) {
    if (!dc.target) {
        return;
    }
    OffsetRect(&r, dc.origin.x, dc.origin.y);
    FillPixels(*dc.target, ClipOf(dc), r, ToPixel(ForTarget(*dc.target, colour)));
}

// A negative count means zero-terminated text, measured here. The view borrows the caller's bytes
// and must not outlive them.
std::string_view Span(LPCSTR text, int count) {
    if (text == nullptr || count == 0) {
        return {};
    }
    return std::string_view(text, count < 0 ? std::strlen(text) : static_cast<std::size_t>(count));
}

} // namespace

COLORREF SetTextColor(HDC handle, COLORREF colour) {
    return ExchangeState(handle, &DcState::textColour, colour, CLR_INVALID);
}

COLORREF GetTextColor(HDC handle) {
    return ReadState(handle, &DcState::textColour, CLR_INVALID);
}

COLORREF SetBkColor(HDC handle, COLORREF colour) {
    return ExchangeState(handle, &DcState::bkColour, colour, CLR_INVALID);
}

COLORREF GetBkColor(HDC handle) {
    return ReadState(handle, &DcState::bkColour, CLR_INVALID);
}

int SetBkMode(HDC handle, int mode) {
    Guard g(Lock());
    Dc* dc = Lookup(handle);
    // Modes are checked before anything is stored. An unknown handle ends here too, so its error
    // code becomes ERROR_INVALID_PARAMETER in place of Lookup's.
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = dc->state.bkMode;
    dc->state.bkMode = mode;
    return old;
}

int GetBkMode(HDC handle) {
    return ReadState(handle, &DcState::bkMode, 0);
}

UINT SetTextAlign(HDC handle, UINT align) {
    return ExchangeState(handle, &DcState::textAlign, align, 0xFFFFFFFFu);
}

UINT GetTextAlign(HDC handle) {
    return ReadState(handle, &DcState::textAlign, 0xFFFFFFFFu);
}

BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int count, LPSIZE size) {
    Guard g(Lock());
    Dc* dc = Lookup(handle);
    // Null text is accepted with a count of zero and measured as empty text.
    if (dc == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const LOGFONTA& lf = dc->state.font->log;
    const FontMetrics m = MetricsOf(lf);
    size->cx = WidthOf(lf, Span(text, count));
    // The height comes from the font alone, so empty text is as tall as a full line.
    size->cy = m.ascent + m.descent;
    return TRUE;
}

BOOL ExtTextOutA(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT*) {
    Guard g(Lock());
    Dc* dc = Lookup(handle);
    if (dc == nullptr || (text == nullptr && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const LOGFONTA& lf = dc->state.font->log;
    const FontMetrics m = MetricsOf(lf);
    const std::string_view span(text == nullptr ? "" : text, text == nullptr ? 0 : count);
    const int width = WidthOf(lf, span);
    const int height = m.ascent + m.descent;
    const UINT align = dc->state.textAlign;
    // With TA_UPDATECP the x and y passed in are ignored and the text starts at the context's
    // current position.
    if (align & TA_UPDATECP) {
        x = dc->state.position.x;
        y = dc->state.position.y;
    }
    int left = x;
    // TA_CENTER contains the TA_RIGHT bit, so the whole value must be compared first or centred
    // text would be placed as right-aligned. For x = 100 and width 30, left is 85 when centred and
    // 70 when right-aligned.
    if ((align & TA_CENTER) == TA_CENTER) {
        left = x - width / 2;
    } else if (align & TA_RIGHT) {
        left = x - width;
    }
    int top = y;
    // TA_BASELINE likewise contains the TA_BOTTOM bit. With y = 50, ascent 12 and height 15, top
    // is 38 for baseline and 35 for bottom.
    if ((align & TA_BASELINE) == TA_BASELINE) {
        top = y - m.ascent;
    } else if (align & TA_BOTTOM) {
        top = y - height;
    }
    // Both backgrounds go down before the glyphs, which they would otherwise cover. This one fills
    // the whole rectangle whatever the background mode is.
    if ((options & ETO_OPAQUE) && rect != nullptr) {
        FillLogical(*dc, *rect, dc->state.bkColour);
    }
    if (dc->state.bkMode == OPAQUE) {
        RECT cell{left, top, left + width, top + height};
        if ((options & ETO_CLIPPED) && rect != nullptr) {
            IntersectRect(&cell, &cell, rect);
        }
        FillLogical(*dc, cell, dc->state.bkColour);
    }
    if (!span.empty()) {
        PangoLayout* layout = NewLayout(lf, ToUtf8(span));
        DrawLayout(*dc, layout, lf, left, top, dc->state.textColour,
                   (options & ETO_CLIPPED) ? rect : nullptr);
        g_object_unref(layout);
    }
    // Left-aligned text of width 30 moves x from 100 to 130, right-aligned text moves it to 70,
    // and centred text leaves it alone. y does not change.
    if (align & TA_UPDATECP) {
        if ((align & TA_CENTER) != TA_CENTER) {
            dc->state.position.x += (align & TA_RIGHT) ? -width : width;
        }
    }
    return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
    // Checked before the cast, which would turn -1 into 4294967295 characters.
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}
