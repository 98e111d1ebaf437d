// Copying between images with the raster operations, and filling with the brush.

#include <algorithm>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/ui/gdi/GdiObjects.h"

using namespace quillon::gdi::detail;

namespace {

// A ternary raster operation's index byte gives the result bit for each combination of pattern,
// source and destination bits (bit P*4 + S*2 + D).
std::uint32_t Apply(BYTE index, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    std::uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        if ((index >> i) & 1) {
            result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        }
    }
    return result & 0xFFFFFF;
}

bool UsesSource(BYTE index) {
    return ((index >> 2) & 0x33) != (index & 0x33);
}

bool UsesPattern(BYTE index) {
    return ((index >> 4) & 0x0F) != (index & 0x0F);
}

std::uint32_t PatternOf(const Dc& dc) {
    const Brush* b = dc.state.brush;
    COLORREF c = (b == nullptr || b->log.lbStyle == BS_NULL) ? RGB(255, 255, 255) : b->log.lbColor;
    return ToPixel(ForTarget(*dc.target, c));
}

// Monochrome and colour images meet through the contexts' colours: white bits of a monochrome
// source take the destination's background colour and black ones its text colour; a colour
// source turns white where it has its own background colour.
std::uint32_t Convert(std::uint32_t s, const Pixels& from, const Dc& source, const Pixels& to,
                      const Dc& dest) {
    if (from.mono && !to.mono) {
        return ToPixel(s != 0 ? dest.state.bkColour : dest.state.textColour);
    }
    if (!from.mono && to.mono) {
        return (s & 0xFFFFFF) == ToPixel(source.state.bkColour) ? 0xFFFFFF : 0;
    }
    return s & 0xFFFFFF;
}

BOOL Transfer(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sx, int sy,
              int sw, int sh, DWORD rop) {
    Guard g(Lock());
    Dc* dest = FindDc(destHandle);
    const BYTE index = static_cast<BYTE>(rop >> 16);
    const bool needSource = UsesSource(index);
    Dc* source = needSource ? FindDc(sourceHandle) : nullptr;
    if (dest == nullptr || (needSource && source == nullptr)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!dest->target || (needSource && !source->target)) {
        return FALSE;
    }
    // Sizes and positions are taken wide: callers' extremes must neither overflow nor make the
    // work larger than the clipped area.
    long long left = x, top = y, w = width, h = height;
    long long sLeft = sx, sTop = sy, sWidth = sw, sHeight = sh;
    // Negative sizes mirror: the run starts at the given pixel and goes left or up.
    bool flipX = false;
    bool flipY = false;
    if (w < 0) {
        left += w + 1;
        w = -w;
        flipX = !flipX;
    }
    if (h < 0) {
        top += h + 1;
        h = -h;
        flipY = !flipY;
    }
    if (sWidth < 0) {
        sLeft += sWidth + 1;
        sWidth = -sWidth;
        flipX = !flipX;
    }
    if (sHeight < 0) {
        sTop += sHeight + 1;
        sHeight = -sHeight;
        flipY = !flipY;
    }
    if (w == 0 || h == 0 || (needSource && (sWidth == 0 || sHeight == 0))) {
        return TRUE;
    }
    Pixels& to = *dest->target;
    const RECT clip = ClipOf(*dest);
    const long long originX = left + dest->origin.x;
    const long long originY = top + dest->origin.y;
    // The part of the run that lands inside the clip, as offsets into the run.
    const long long i0 = std::max(0LL, clip.left - originX);
    const long long i1 = std::min(w, clip.right - originX);
    const long long j0 = std::max(0LL, clip.top - originY);
    const long long j1 = std::min(h, clip.bottom - originY);
    if (i0 >= i1 || j0 >= j1) {
        return TRUE;
    }
    const std::size_t across = static_cast<std::size_t>(i1 - i0);
    const std::uint32_t pattern = UsesPattern(index) ? PatternOf(*dest) : 0;

    // Read the source first: it may be the same image as the destination.
    std::vector<std::uint32_t> copied;
    std::vector<bool> valid;
    if (needSource) {
        Pixels& from = *source->target;
        copied.resize(across * static_cast<std::size_t>(j1 - j0));
        valid.resize(copied.size());
        for (long long j = j0; j < j1; ++j) {
            const long long dj = flipY ? h - 1 - j : j;
            const long long syy = sTop + source->origin.y + dj * sHeight / h;
            for (long long i = i0; i < i1; ++i) {
                const long long di = flipX ? w - 1 - i : i;
                const long long sxx = sLeft + source->origin.x + di * sWidth / w;
                const std::size_t k =
                    static_cast<std::size_t>(j - j0) * across + static_cast<std::size_t>(i - i0);
                if (sxx >= 0 && sxx < from.width && syy >= 0 && syy < from.height) {
                    copied[k] =
                        Convert(from.Row(static_cast<int>(syy))[sxx], from, *source, to, *dest);
                    valid[k] = true;
                }
            }
        }
    }
    for (long long j = j0; j < j1; ++j) {
        std::uint32_t* row = to.Row(static_cast<int>(originY + j));
        for (long long i = i0; i < i1; ++i) {
            const std::size_t k =
                static_cast<std::size_t>(j - j0) * across + static_cast<std::size_t>(i - i0);
            if (needSource && !valid[k]) {
                continue;
            }
            const long long tx = originX + i;
            std::uint32_t v = Apply(index, pattern, needSource ? copied[k] : 0, row[tx]);
            if (to.mono) {
                v = v != 0 ? 0xFFFFFF : 0;
            }
            row[tx] = v;
        }
    }
    to.Dirty();
    return TRUE;
}

} // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
    return Transfer(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
    return Transfer(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
                    rop);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    if (UsesSource(static_cast<BYTE>(rop >> 16))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Transfer(dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop);
}
