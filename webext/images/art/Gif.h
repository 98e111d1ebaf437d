#pragma once
// A small GIF writer and reader of our own, for the pictures of the web pages.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon::art {

// An image of up to 256 colours: one palette index per pixel, row by row.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> palette; // 0xRRGGBB
    std::vector<std::uint8_t> pixels;
    int transparent = -1; // the index drawn as see-through, or -1
};

// One image, no interlace, LZW-compressed. GIF87a cannot carry a transparent index; asking for
// one with it is a programming error.
std::string EncodeGif(const IndexedImage& image, bool gif87a = false);

// Reads a single-image GIF as EncodeGif writes it and as any well-formed file has it: header,
// screen, colour tables, extensions, one image, trailer. nullopt with a reason when the file is
// not well formed.
struct DecodedGif {
    std::string version; // "87a" or "89a"
    IndexedImage image;
};
std::optional<DecodedGif> DecodeGif(const std::string& bytes, std::string* why = nullptr);

} // namespace quillon::art
