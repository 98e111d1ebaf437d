/*
 * Turns cairo image surfaces into BMP, ICO and PNG files. The BMP and ICO writers build the whole
 * file as bytes in a string, field by field in little-endian order, and hand it to one function
 * that writes it out. Both read pixels straight from the surface's memory, so they flush the
 * surface first, and both undo cairo's premultiplied alpha before using a colour. PNG output is
 * left to cairo.
 */
#include "reprint/art/ArtFiles.h"

#include <cstdint>
#include <fstream>

namespace vellum::art {

namespace {

void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// Low half first, so 0x01020304 comes out as the bytes 04 03 02 01 whatever the host's byte order.
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

bool WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream's error state set, so this single test after the
    // flush covers opening, writing and flushing.
    return static_cast<bool>(file.flush());
}

// Cairo keeps premultiplied native-endian ARGB.
struct Pixel {
    unsigned r, g, b, a;
};

// Reads four bytes per pixel with alpha on top, so the surface must be ARGB32, flushed, and
// contain (x, y); no bounds are checked.
Pixel At(cairo_surface_t* surface, int x, int y) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
    const unsigned a = p >> 24;
    // Divides the alpha back out, rounded to nearest: a stored 64 at alpha 128 gives (64 * 255 +
    // 64) / 128 = 128. Alpha 0 has no colour to recover and would divide by zero, so it gives 0.
    auto un = [a](unsigned c) { return a == 0 ? 0u : (c * 255 + a / 2) / a; };
    return {un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF), a};
}

// One BITMAPINFOHEADER image of an icon: bottom-up 32-bit colour rows, then the AND mask.
std::string IconImage(cairo_surface_t* surface) {
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    std::string out;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w));
    // The icon format counts colour and mask rows together, so a 48-pixel image states 96.
    Put32(out, static_cast<std::uint32_t>(h * 2));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            Pixel p = At(surface, x, y);
            Put32(out, (p.a << 24) | (p.r << 16) | (p.g << 8) | p.b);
        }
    // Mask rows hold one bit per pixel, padded to 32 bits: 48 pixels take 8 bytes, 16 pixels take
    // 4.
    const int maskStride = ((w + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        std::string row(static_cast<std::size_t>(maskStride), '\0');
        for (int x = 0; x < w; ++x)
            if (At(surface, x, y).a < 128)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        out += row;
    }
    return out;
}

} // namespace

bool WriteBmp(cairo_surface_t* surface, const std::string& path, unsigned background) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    // BMP rows are padded to four bytes: 14 pixels need 42 bytes and take 44. The resize below
    // adds the padding.
    const int stride = ((w * 3 + 3) / 4) * 4;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(stride * h);
    std::string out;
    out += "BM";
    Put32(out, 14 + 40 + imageSize);
    Put32(out, 0);
    Put32(out, 14 + 40);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w));
    Put32(out, static_cast<std::uint32_t>(h));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, imageSize);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    const unsigned br = (background >> 16) & 0xFF, bg = (background >> 8) & 0xFF,
                   bb = background & 0xFF;
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            Pixel p = At(surface, x, y);
            auto mix = [&](unsigned c, unsigned back) {
                // The weights add up to 255, so the result stays within a byte: 255 at alpha 128
                // over 0 gives (32640 + 127) / 255 = 128.
                return static_cast<char>((c * p.a + back * (255 - p.a) + 127) / 255);
            };
            row += mix(p.b, bb);
            row += mix(p.g, bg);
            row += mix(p.r, br);
        }
        row.resize(static_cast<std::size_t>(stride), '\0');
        out += row;
    }
    return WriteAll(path, out);
}

bool WriteIco(const std::vector<cairo_surface_t*>& images, const std::string& path) {
    // The directory comes before the images but states their sizes, so the bodies are built first.
    std::vector<std::string> bodies;
    for (cairo_surface_t* image : images) {
        cairo_surface_flush(image);
        bodies.push_back(IconImage(image));
    }
    std::string out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(images.size()));
    // The first body follows the 6-byte header and the 16-byte entries: with three images it
    // starts at 54.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int w = cairo_image_surface_get_width(images[i]);
        const int h = cairo_image_surface_get_height(images[i]);
        // The size field is one byte, and 0 stands for 256.
        out += static_cast<char>(w >= 256 ? 0 : w);
        out += static_cast<char>(h >= 256 ? 0 : h);
        out += '\0';
        out += '\0';
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(bodies[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(bodies[i].size());
    }
    for (const std::string& body : bodies)
        out += body;
    return WriteAll(path, out);
}

bool WritePng(cairo_surface_t* surface, const std::string& path) {
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace vellum::art
