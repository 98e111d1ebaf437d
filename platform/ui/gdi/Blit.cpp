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
    // Negative sizes mirror: the run starts at the given pixel and goes left or up.
    bool flipX = false;
    bool flipY = false;
    if (width < 0) {
        x += width + 1;
        width = -width;
        flipX = !flipX;
    }
    if (height < 0) {
        y += height + 1;
        height = -height;
        flipY = !flipY;
    }
    if (sw < 0) {
        sx += sw + 1;
        sw = -sw;
        flipX = !flipX;
    }
    if (sh < 0) {
        sy += sh + 1;
        sh = -sh;
        flipY = !flipY;
    }
    if (width == 0 || height == 0 || (needSource && (sw == 0 || sh == 0))) {
        return TRUE;
    }
    Pixels& to = *dest->target;
    const RECT clip = ClipOf(*dest);
    const std::uint32_t pattern = UsesPattern(index) ? PatternOf(*dest) : 0;

    // Read the source first: it may be the same image as the destination.
    std::vector<std::uint32_t> copied;
    std::vector<bool> valid;
    if (needSource) {
        Pixels& from = *source->target;
        copied.resize(static_cast<std::size_t>(width) * height);
        valid.resize(copied.size());
        for (int j = 0; j < height; ++j) {
            const int dj = flipY ? height - 1 - j : j;
            const int syy =
                sy + source->origin.y + static_cast<int>(static_cast<long long>(dj) * sh / height);
            for (int i = 0; i < width; ++i) {
                const int di = flipX ? width - 1 - i : i;
                const int sxx = sx + source->origin.x +
                                static_cast<int>(static_cast<long long>(di) * sw / width);
                const std::size_t k = static_cast<std::size_t>(j) * width + i;
                if (sxx >= 0 && sxx < from.width && syy >= 0 && syy < from.height) {
                    copied[k] = Convert(from.Row(syy)[sxx], from, *source, to, *dest);
                    valid[k] = true;
                }
            }
        }
    }
    for (int j = 0; j < height; ++j) {
        const int ty = y + dest->origin.y + j;
        if (ty < clip.top || ty >= clip.bottom) {
            continue;
        }
        std::uint32_t* row = to.Row(ty);
        for (int i = 0; i < width; ++i) {
            const int tx = x + dest->origin.x + i;
            if (tx < clip.left || tx >= clip.right) {
                continue;
            }
            const std::size_t k = static_cast<std::size_t>(j) * width + i;
            if (needSource && !valid[k]) {
                continue;
            }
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
