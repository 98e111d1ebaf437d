#pragma once
// Decoded pictures and the bitmap objects made from them. Private to this folder.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ui/gdi/GdiObjects.h"

namespace quillon::gdi::detail {

// Pixels 0xAARRGGBB, not premultiplied, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool hasAlpha = false;
    std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A device-independent bitmap: the info header, the colour table and the rows. With iconMask
// the height is doubled and the 1-bit AND mask after the rows makes masked pixels transparent.
// bitsPerPixel receives the source's depth; rowsAt, when past the colour table, is where the
// rows start. False for anything malformed or unsupported.
bool DecodeDib(const BYTE* data, std::size_t size, bool iconMask, Picture& out,
               int* bitsPerPixel = nullptr, std::size_t rowsAt = 0);
// A whole .bmp file.
bool DecodeBmpFile(const BYTE* data, std::size_t size, Picture& out, int* bitsPerPixel);

Picture Scaled(const Picture& in, int width, int height);

// A new bitmap object of the size (1 or 32 bits a pixel), black; nullptr when too large.
Bitmap* NewBitmap(int width, int height, int bitsPerPixel);
// The picture's colours as a bitmap (alpha dropped).
Bitmap* BitmapOf(const Picture& picture, bool mono);
Picture PictureOf(const Pixels& pixels);

} // namespace quillon::gdi::detail
