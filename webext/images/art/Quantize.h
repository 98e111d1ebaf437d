#pragma once
// From a drawn picture to a GIF's palette image.

#include <cstdint>
#include <optional>
#include <vector>

#include "webext/images/art/Gif.h"

namespace quillon::art {

// argb: premultiplied 0xAARRGGBB pixels as cairo draws them, stride in pixels. Pixels more than
// half transparent become the transparent index when matte is given (0xRRGGBB); the rest are
// laid over the matte, or over white without one. At most 256 colours, all told.
IndexedImage Quantize(const std::uint32_t* argb, int width, int height, int stride,
                      std::optional<std::uint32_t> matte);

} // namespace quillon::art
