#pragma once
// The seam the window layer paints through: an image per window and contexts that draw into
// part of it.

#include <cstdint>
#include <vector>

#include "platform/base/Types.h"

namespace quillon::gdi {

// A context on a fresh image of the size, all white. NULL for a size below 1 x 1 or too large.
HDC CreateSurfaceDC(int width, int height);

// A context on the same pixels as surfaceDC's image, its origin at `origin` and its drawing
// clipped to `clip` (both in the image's coordinates). The image lives while any context on it
// does, so the surface context may be deleted first. Each context has its own objects, colours
// and modes, as a fresh one has.
HDC CreateViewDC(HDC surfaceDC, POINT origin, RECT clip);

// The size of the image behind any context; {0, 0} for an unknown handle.
SIZE SurfaceSize(HDC dc);

// Writes the whole image behind the context as a PNG file.
bool WriteSurfacePng(HDC dc, const char* path);

// Copies the whole image behind the context, rows top first, each pixel 0x00RRGGBB; false for
// an unknown handle. For a display that shows the image.
bool CopySurfacePixels(HDC dc, std::vector<std::uint32_t>& pixels, SIZE& size);

} // namespace quillon::gdi
