/*
 * Paints the classic look mostly as flat fills: edges, button faces, arrows and ticks all come
 * down to FillSolid, while the radio button is set pixel by pixel and labels go through DrawTextA.
 * The edge and button face functions paint a border and hand back the rectangle left inside it, so
 * a caller draws its content there. System colours are looked up at each draw, and no state is
 * kept between calls.
 */
#include "platform/ui/controls/ClassicDraw.h"

#include <algorithm>
#include <cstring>

namespace quillon::controls {

// Ignores empty and inverted rectangles, which lets callers inset a small rectangle without
// checking it first. The brush lives for this one call.
void FillSolid(HDC hdc, const RECT& rc, COLORREF colour) {
    if (rc.right <= rc.left || rc.bottom <= rc.top) {
        return;
    }
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(hdc, &rc, brush);
    DeleteObject(brush);
}

// The top and left strips stop one pixel short, so the top-right and bottom-left corners take
// bottomRight. A rectangle of a single pixel is painted wholly in bottomRight, and the inside is
// left untouched.
void DrawFrame(HDC hdc, const RECT& rc, COLORREF topLeft, COLORREF bottomRight) {
    if (rc.right - rc.left < 1 || rc.bottom - rc.top < 1) {
        return;
    }
    FillSolid(hdc, RECT{rc.left, rc.top, rc.right - 1, rc.top + 1}, topLeft);
    FillSolid(hdc, RECT{rc.left, rc.top, rc.left + 1, rc.bottom - 1}, topLeft);
    FillSolid(hdc, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, bottomRight);
    FillSolid(hdc, RECT{rc.right - 1, rc.top, rc.right, rc.bottom}, bottomRight);
}

// A rectangle narrower than 2 * by comes back inverted; FillSolid and DrawFrame then draw nothing.
static RECT Inset(RECT rc, int by) {
    rc.left += by;
    rc.top += by;
    rc.right -= by;
    rc.bottom -= by;
    return rc;
}

RECT DrawButtonFace(HDC hdc, const RECT& rc, bool pressed, bool isDefault) {
    RECT r = rc;
    if (isDefault || pressed) {
        // The default button, and any button held down, wears an outer black line.
        DrawFrame(hdc, r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
        r = Inset(r, 1);
    }
    // Leaves a two-pixel border unfilled, which the raised branch below covers with its two
    // frames.
    FillSolid(hdc, Inset(r, 2), GetSysColor(COLOR_BTNFACE));
    if (pressed) {
        DrawFrame(hdc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
        // A pressed button has only one frame here, so the face is filled again one pixel further
        // out to cover the ring the first fill left.
        FillSolid(hdc, Inset(r, 1), GetSysColor(COLOR_BTNFACE));
    } else {
        DrawFrame(hdc, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        DrawFrame(hdc, Inset(r, 1), GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    // From a 20 by 20 rectangle a plain raised button leaves 16 by 16; a default or pressed one
    // leaves 14 by 14.
    return Inset(r, 2);
}

RECT DrawSunkenEdge(HDC hdc, const RECT& rc) {
    DrawFrame(hdc, rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawFrame(hdc, Inset(rc, 1), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    return Inset(rc, 2);
}

RECT DrawStaticEdge(HDC hdc, const RECT& rc) {
    DrawFrame(hdc, rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    return Inset(rc, 1);
}

void DrawArrowGlyph(HDC hdc, const RECT& rc, Arrow direction, COLORREF colour) {
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    const bool vertical = direction == Arrow::Up || direction == Arrow::Down;
    // A triangle of `rows` spans, its base 2 * rows - 1 wide, centred in the rectangle.
    int rows = (vertical ? std::min(w / 2, h) : std::min(h / 2, w)) / 2;
    // Even a tiny rectangle gets one row. For 12 by 12, pointing down, rows is min(6, 12) / 2 = 3.
    rows = std::max(rows, 1);
    const int cx = rc.left + w / 2;
    const int cy = rc.top + h / 2;
    for (int i = 0; i < rows; ++i) {
        // Up and Left begin at the tip and widen; Down and Right begin at the base. Three rows
        // pointing down have half = 2, 1, 0, giving spans of 5, 3 and 1 pixels.
        const int half = (direction == Arrow::Up || direction == Arrow::Left) ? i : rows - 1 - i;
        if (vertical) {
            const int y = cy - rows / 2 + i;
            FillSolid(hdc, RECT{cx - half, y, cx + half + 1, y + 1}, colour);
        } else {
            const int x = cx - rows / 2 + i;
            FillSolid(hdc, RECT{x, cy - half, x + 1, cy + half + 1}, colour);
        }
    }
}

static void DrawTick(HDC hdc, const RECT& box, COLORREF colour) {
    // The classic seven-pixel tick, three pixels thick.
    const int x0 = box.left + (box.right - box.left - 7) / 2;
    const int y0 = box.top + (box.bottom - box.top - 7) / 2;
    // How far below y0 each column starts. The deepest starts at 4 and is three pixels high, so
    // the tick fills a 7 by 7 square.
    static const int drop[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i) {
        const int y = y0 + drop[i];
        FillSolid(hdc, RECT{x0 + i, y, x0 + i + 1, y + 3}, colour);
    }
}

void DrawCheckBox(HDC hdc, const RECT& box, bool checked, bool disabled) {
    RECT inner = DrawSunkenEdge(hdc, box);
    FillSolid(hdc, inner, GetSysColor(disabled ? COLOR_BTNFACE : COLOR_WINDOW));
    if (checked) {
        DrawTick(hdc, inner, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    }
}

void DrawRadioButton(HDC hdc, const RECT& box, bool checked, bool disabled) {
    // The classic twelve-pixel button, drawn as two rings lit from the upper left: the outer one
    // shadow above and highlight below, the inner one dark shadow and light; a four-pixel round
    // dot when checked.
    static const char* const kPicture[12] = {
        "....ssss....", //
        "..sskkkkss..", //
        ".skkwwwwkkh.", //
        ".skwwwwwwlh.", //
        "skwwwwwwwwlh", //
        "skwwwwwwwwlh", //
        "skwwwwwwwwlh", //
        "skwwwwwwwwlh", //
        ".skwwwwwwlh.", //
        ".sklwwwwllh.", //
        "..hhllllhh..", //
        "....hhhh....", //
    };
    static const char* const kDot[4] = {".xx.", "xxxx", "xxxx", ".xx."};
    constexpr int kSize = 12;
    // A box smaller than the picture gets it at its own top-left corner instead of a negative
    // offset.
    const int x0 = box.left + std::max(0, static_cast<int>(box.right - box.left) - kSize) / 2;
    const int y0 = box.top + std::max(0, static_cast<int>(box.bottom - box.top) - kSize) / 2;
    const COLORREF inside = GetSysColor(disabled ? COLOR_BTNFACE : COLOR_WINDOW);
    const COLORREF dot = GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            COLORREF colour;
            switch (kPicture[y][x]) {
            case 's':
                colour = GetSysColor(COLOR_BTNSHADOW);
                break;
            case 'k':
                colour = GetSysColor(COLOR_3DDKSHADOW);
                break;
            case 'h':
                colour = GetSysColor(COLOR_BTNHIGHLIGHT);
                break;
            case 'l':
                colour = GetSysColor(COLOR_3DLIGHT);
                break;
            case 'w':
                colour = inside;
                break;
            default:
                // A '.' leaves the background pixel as it was, which gives the round outline.
                continue;
            }
            // The range tests come first because they keep both indexes into kDot within 0 to 3.
            if (checked && x >= 4 && x < 8 && y >= 4 && y < 8 && kDot[y - 4][x - 4] == 'x') {
                colour = dot;
            }
            SetPixel(hdc, x0 + x, y0 + y, colour);
        }
    }
}

void DrawLabel(HDC hdc, const char* text, RECT rc, UINT format, COLORREF colour, bool disabled) {
    if (text == nullptr || *text == '\0') {
        return;
    }
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    // The highlight copy goes down first, one pixel lower and to the right, and the grey text over
    // it. Transparent mode keeps the second pass from wiping out the first. `colour` counts for
    // enabled text only.
    if (disabled) {
        RECT shadow = rc;
        OffsetRect(&shadow, 1, 1);
        const COLORREF old = SetTextColor(hdc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(hdc, text, -1, &shadow, format);
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextA(hdc, text, -1, &rc, format);
        SetTextColor(hdc, old);
    } else {
        const COLORREF old = SetTextColor(hdc, colour);
        DrawTextA(hdc, text, -1, &rc, format);
        SetTextColor(hdc, old);
    }
    SetBkMode(hdc, oldMode);
}

} // namespace quillon::controls
