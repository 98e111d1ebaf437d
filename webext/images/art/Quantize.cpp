/*
 * Turns premultiplied ARGB pixels into an indexed image of at most 256 colours. A first pass lays
 * each pixel over the matte or marks it clear, and counts how often each resulting colour occurs.
 * If the colours fit they become the palette unchanged; otherwise a median cut over the counts
 * chooses averaged ones. A last pass replaces each pixel by the index of the nearest palette
 * entry, so the palette must be complete before that pass starts.
 */
#include "webext/images/art/Quantize.h"

#include <algorithm>
#include <map>

namespace quillon::art {

namespace {

// c is 0 for red, 1 for green, 2 for blue: 0x3C5FB4 gives 60, 95 and 180. The mask drops the alpha
// byte, so ARGB pixels can be passed as they are.
int Channel(std::uint32_t rgb, int c) {
    return static_cast<int>((rgb >> (16 - 8 * c)) & 0xFF);
}

struct Box {
    std::vector<std::pair<std::uint32_t, std::size_t>> colours; // colour, pixel count
    // A box of one colour has range 0. An empty one would give -255, but the splitting below
    // leaves at least one colour on each side.
    int Range(int c) const {
        int low = 255, high = 0;
        for (auto& [rgb, n] : colours) {
            low = std::min(low, Channel(rgb, c));
            high = std::max(high, Channel(rgb, c));
        }
        return high - low;
    }
    // Weighted by pixel count and rounded to nearest: three pixels of 10 and one of 20 give 12.5,
    // stored as 13. Needs a box that is not empty, or it would divide by zero.
    std::uint32_t Mean() const {
        double sum[3] = {0, 0, 0};
        double total = 0;
        for (auto& [rgb, n] : colours) {
            for (int c = 0; c < 3; ++c)
                sum[c] += static_cast<double>(Channel(rgb, c)) * n;
            total += n;
        }
        std::uint32_t mean = 0;
        for (int c = 0; c < 3; ++c)
            mean = mean << 8 | static_cast<std::uint32_t>(sum[c] / total + 0.5);
        return mean;
    }
};

// Median cut: split the box with the widest channel at its pixel median until there are enough.
std::vector<std::uint32_t> MedianCut(const std::map<std::uint32_t, std::size_t>& histogram,
                                     std::size_t wanted) {
    std::vector<Box> boxes(1);
    boxes[0].colours.assign(histogram.begin(), histogram.end());
    while (boxes.size() < wanted) {
        int best = -1, bestRange = 0, bestChannel = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].colours.size() < 2)
                continue;
            for (int c = 0; c < 3; ++c) {
                int range = boxes[i].Range(c);
                // The strict comparison lets the earlier box, and red before green before blue,
                // win a tie, so the same picture gives the same palette.
                if (range > bestRange) {
                    best = static_cast<int>(i);
                    bestRange = range;
                    bestChannel = c;
                }
            }
        }
        // Distinct colours differ in some channel, so this is reached only when every box is down
        // to one colour.
        if (best < 0)
            break;
        // This reference points into boxes, and the push_back below may move the vector's storage,
        // so it must not be used after that.
        auto& colours = boxes[best].colours;
        std::sort(colours.begin(), colours.end(), [&](const auto& a, const auto& b) {
            return Channel(a.first, bestChannel) < Channel(b.first, bestChannel);
        });
        std::size_t total = 0, half = 0;
        for (auto& entry : colours)
            total += entry.second;
        std::size_t split = 0;
        // Moves colours to the lower half while their pixels stay within half the total, and
        // leaves at least one for the upper. Counts 1, 1, 6 split after the second colour.
        while (split + 1 < colours.size() && half + colours[split].second <= total / 2)
            half += colours[split++].second;
        // When the first colour alone holds more than half the pixels, as with counts 5, 1, 1, 1,
        // the loop takes none; the lower box still needs one.
        if (split == 0)
            split = 1;
        Box upper;
        upper.colours.assign(colours.begin() + static_cast<std::ptrdiff_t>(split), colours.end());
        colours.resize(split);
        boxes.push_back(std::move(upper));
    }
    std::vector<std::uint32_t> palette;
    for (const Box& box : boxes)
        palette.push_back(box.Mean());
    return palette;
}

} // namespace

IndexedImage Quantize(const std::uint32_t* argb, int width, int height, int stride,
                      std::optional<std::uint32_t> matte) {
    std::uint32_t under = matte.value_or(0xFFFFFF);
    // Signed, so that -1 can mark a clear pixel beside the 24-bit colours, which are never
    // negative.
    std::vector<std::int32_t> colours(static_cast<std::size_t>(width) * height);
    std::map<std::uint32_t, std::size_t> histogram;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = argb[static_cast<std::size_t>(y) * stride + x];
            int alpha = static_cast<int>(p >> 24);
            std::int32_t& out = colours[static_cast<std::size_t>(y) * width + x];
            if (matte && alpha < 128) {
                out = -1;
                continue;
            }
            // Premultiplied, so laying over the matte is colour + matte * (1 - alpha).
            std::uint32_t rgb = 0;
            for (int c = 0; c < 3; ++c) {
                // With alpha 128, a channel of 100 over white becomes 100 + 255 * 127 / 255 = 227.
                int value = Channel(p, c) + Channel(under, c) * (255 - alpha) / 255;
                // The clamp keeps a channel larger than its alpha from spilling into the
                // neighbouring one.
                rgb = rgb << 8 | static_cast<std::uint32_t>(std::min(value, 255));
            }
            out = static_cast<std::int32_t>(rgb);
            ++histogram[rgb];
        }
    }
    bool anyClear = std::find(colours.begin(), colours.end(), -1) != colours.end();
    // One entry is held back for the transparent colour, so that its index still fits in a byte.
    std::size_t room = anyClear ? 255 : 256;
    IndexedImage image;
    image.width = width;
    image.height = height;
    if (histogram.size() <= room) {
        for (auto& [rgb, n] : histogram)
            image.palette.push_back(rgb);
    } else {
        image.palette = MedianCut(histogram, room);
    }
    // Remembers the answer per colour, so the palette is searched once for each distinct colour
    // and not for each pixel.
    std::map<std::uint32_t, std::uint8_t> nearest;
    auto indexOf = [&](std::uint32_t rgb) {
        auto found = nearest.find(rgb);
        if (found != nearest.end())
            return found->second;
        int best = 0;
        long bestDistance = -1;
        for (std::size_t i = 0; i < image.palette.size(); ++i) {
            long d = 0;
            for (int c = 0; c < 3; ++c) {
                long delta = Channel(rgb, c) - Channel(image.palette[i], c);
                d += delta * delta;
            }
            // The first of equally near entries wins. A colour that is itself in the palette has
            // distance 0.
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        return nearest[rgb] = static_cast<std::uint8_t>(best);
    };
    if (anyClear) {
        image.transparent = static_cast<int>(image.palette.size());
        image.palette.push_back(under);
    }
    image.pixels.reserve(colours.size());
    for (std::int32_t c : colours)
        image.pixels.push_back(c < 0 ? static_cast<std::uint8_t>(image.transparent)
                                     : indexOf(static_cast<std::uint32_t>(c)));
    return image;
}

} // namespace quillon::art
