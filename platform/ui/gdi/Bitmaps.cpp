// Bitmaps: creation, .bmp decoding, loading from a module's resources.

#include <algorithm>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/resources/Resources.h"
#include "platform/ui/gdi/Images.h"

namespace quillon::gdi::detail {

namespace {

// Builds the value byte by byte, low byte first, so p needs no alignment and the host's byte order
// does not matter.
std::uint32_t Read16(const BYTE* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}

std::uint32_t Read32(const BYTE* p) {
    return Read16(p) | (Read16(p + 2) << 16);
}

// Counts the zero bits below the mask: 0x7C00 gives 10. A zero mask gives 0, as the loop would
// otherwise not end.
int MaskShift(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Counts the run of ones that starts at the lowest set bit: 0x03E0 shifts down to 0x1F and gives
// 5.
int MaskBits(std::uint32_t mask) {
    mask >>= MaskShift(mask);
    int bits = 0;
    while (mask & 1) {
        mask >>= 1;
        ++bits;
    }
    return bits;
}

// Extracts one colour channel and stretches it to 0..255. With the mask 0x7C00 the largest field
// value is 31, so 31 becomes 255 and 16 becomes 16 * 255 / 31 = 131. An absent mask yields 0.
std::uint32_t Channel(std::uint32_t value, std::uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    const int bits = MaskBits(mask);
    const std::uint32_t v = (value & mask) >> MaskShift(mask);
    // Shifting a 32-bit value by 32 is undefined, so a mask of all ones is handled apart.
    const std::uint32_t max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
    return max == 0 ? 0 : v * 255 / max;
}

} // namespace

// Decodes a bitmap that starts at its info header into top-down ARGB pixels. With iconMask the
// data is an icon image, whose colour rows are followed by a one-bit mask. rowsAt counts from
// data, and 0 means that the rows follow the palette. Out and bitsPerPixel are written after the
// last check has passed, so a false return leaves both untouched.
bool DecodeDib(const BYTE* data, std::size_t size, bool iconMask, Picture& out, int* bitsPerPixel,
               std::size_t rowsAt) {
    if (data == nullptr || size < 12) {
        return false;
    }
    const std::uint32_t headerSize = Read32(data);
    long long width = 0;
    long long height = 0;
    unsigned bpp = 0;
    std::uint32_t compression = BI_RGB;
    std::uint32_t coloursUsed = 0;
    std::size_t paletteEntry = 4;
    // The 5-5-5 layout that 16-bit pictures use when they carry no masks of their own.
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (headerSize == 12) {
        // The old 12-byte header has 16-bit sizes and three-byte palette entries, without the
        // padding byte of the later format.
        width = static_cast<std::int16_t>(Read16(data + 4));
        height = static_cast<std::int16_t>(Read16(data + 6));
        bpp = Read16(data + 10);
        paletteEntry = 3;
    } else if (headerSize >= 40 && size >= headerSize) {
        width = static_cast<std::int32_t>(Read32(data + 4));
        // Read as signed, because a negative height marks rows stored from the top down.
        height = static_cast<std::int32_t>(Read32(data + 8));
        bpp = Read16(data + 14);
        compression = Read32(data + 16);
        coloursUsed = Read32(data + 32);
    } else {
        return false;
    }
    std::size_t offset = headerSize;
    if (compression == BI_BITFIELDS) {
        if (headerSize == 40) {
            // After a 40-byte header the three masks are separate data, so the palette and rows
            // begin 12 bytes later.
            if (size < offset + 12) {
                return false;
            }
            for (int i = 0; i < 3; ++i) {
                masks[i] = Read32(data + offset + 4 * i);
            }
            offset += 12;
        } else if (headerSize >= 52) {
            for (int i = 0; i < 3; ++i) {
                // Longer headers contain the masks at byte 40. They are already counted in
                // headerSize, so the offset does not move.
                masks[i] = Read32(data + 40 + 4 * i);
            }
        }
    } else if (compression != BI_RGB) {
        return false; // run-length pictures are not used by anything here
    } else if (bpp == 32) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        return false;
    }
    const bool topDown = height < 0;
    if (topDown) {
        height = -height;
    }
    if (iconMask) {
        // An icon's header height covers the colour rows and the mask rows together: 64 stands for
        // a 32-pixel image.
        height /= 2;
    }
    // With both sides limited to 16384, a row is at most 65536 bytes and the colour data at most
    // 2^30, so the size sums below do not overflow.
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        return false;
    }
    std::vector<std::uint32_t> palette;
    if (bpp <= 8) {
        // Zero means a full table, 256 entries at 8 bits. A larger stated count is cut to what the
        // pixel index can address.
        std::size_t count = coloursUsed != 0 ? coloursUsed : (1u << bpp);
        count = std::min<std::size_t>(count, 1u << bpp);
        if (size < offset + count * paletteEntry) {
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const BYTE* e = data + offset + i * paletteEntry;
            // Palette entries are stored blue, green, red and are packed here as 0x00RRGGBB.
            palette.push_back((static_cast<std::uint32_t>(e[2]) << 16) |
                              (static_cast<std::uint32_t>(e[1]) << 8) | e[0]);
        }
        offset += count * paletteEntry;
        // A short table is filled up with black, so an index found in the pixel data stays inside
        // the vector.
        palette.resize(1u << bpp, 0);
    }
    // The start of the rows can move forward past a gap, never back into the header or palette.
    if (rowsAt >= offset) {
        offset = rowsAt;
    }
    // Rows are padded to four bytes: 10 pixels at 24 bits take 30 bytes, and (240 + 31) / 32 * 4
    // gives 32.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    const std::size_t rows = static_cast<std::size_t>(height) * stride;
    const std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    const std::size_t needed = offset + rows + (iconMask ? maskStride * height : 0);
    // Just the colour rows are required. If an icon's mask is cut short, haveMask stays false and
    // the picture comes out opaque.
    if (size < offset + rows) {
        return false;
    }
    const bool haveMask = iconMask && size >= needed;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    out.hasAlpha = false;
    bool anyAlpha = false;
    for (int y = 0; y < out.height; ++y) {
        // Rows are normally stored from the bottom up: in a picture 3 high, output row 0 is read
        // from stored row 2.
        const int sourceRow = topDown ? y : out.height - 1 - y;
        const BYTE* row = data + offset + static_cast<std::size_t>(sourceRow) * stride;
        for (int x = 0; x < out.width; ++x) {
            std::uint32_t rgb = 0;
            std::uint32_t alpha = 0;
            switch (bpp) {
            case 1:
                // The leftmost pixel is the highest bit, so x = 10 is bit 5 of byte 1.
                rgb = palette[(row[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                // An even x is in the high half of the byte, an odd x in the low half.
                rgb = palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F];
                break;
            case 8:
                rgb = palette[row[x]];
                break;
            case 16:
            case 32: {
                const std::uint32_t v = bpp == 16 ? Read16(row + 2 * x) : Read32(row + 4 * x);
                rgb = (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) |
                      Channel(v, masks[2]);
                // The top byte counts as alpha just for plain 32-bit data. With explicit masks it
                // stays 0 and the icon mask decides.
                if (bpp == 32 && compression == BI_RGB) {
                    alpha = v >> 24;
                }
                break;
            }
            case 24:
                rgb = (static_cast<std::uint32_t>(row[3 * x + 2]) << 16) |
                      (static_cast<std::uint32_t>(row[3 * x + 1]) << 8) | row[3 * x];
                break;
            }
            // Many 32-bit pictures leave the top byte zero throughout, so one non-zero value is
            // what shows that there is an alpha channel.
            anyAlpha = anyAlpha || alpha != 0;
            out.At(x, y) = (alpha << 24) | rgb;
        }
    }
    if (iconMask && anyAlpha) {
        out.hasAlpha = true; // the alpha channel wins over the mask
    } else {
        // Replaces the alpha of the whole picture: a set mask bit makes the pixel transparent, the
        // rest become opaque. Pictures that are not icons have no mask, so they end up opaque with
        // hasAlpha false, whatever their top byte held.
        for (int y = 0; y < out.height; ++y) {
            const int sourceRow = topDown ? y : out.height - 1 - y;
            const BYTE* maskRow =
                data + offset + rows + static_cast<std::size_t>(sourceRow) * maskStride;
            for (int x = 0; x < out.width; ++x) {
                // haveMask is tested first so that maskRow is not read when the mask lies beyond
                // the data.
                const bool transparent = haveMask && ((maskRow[x / 8] >> (7 - x % 8)) & 1);
                out.At(x, y) = (out.At(x, y) & 0xFFFFFF) | (transparent ? 0 : 0xFF000000u);
            }
        }
        out.hasAlpha = iconMask;
    }
    if (bitsPerPixel != nullptr) {
        *bitsPerPixel = static_cast<int>(bpp);
    }
    return true;
}

bool DecodeBmpFile(const BYTE* data, std::size_t size, Picture& out, int* bitsPerPixel) {
    // The 14-byte file header and the smallest info header must both fit before either is read.
    if (data == nullptr || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') {
        return false;
    }
    // The rows start where the file header says, which may leave a gap after the palette.
    const std::uint32_t bitsOffset = Read32(data + 10);
    // The header counts from the start of the file, DecodeDib from the info header: 54 becomes 40.
    // An offset outside the data becomes 0, and the rows are then taken from right behind the
    // palette.
    const std::size_t rowsAt = bitsOffset > 14 && bitsOffset < size ? bitsOffset - 14 : 0;
    return DecodeDib(data + 14, size - 14, false, out, bitsPerPixel, rowsAt);
}

Picture Scaled(const Picture& in, int width, int height) {
    // An empty source has nothing to average, so it is returned as it is, not at the requested
    // size.
    if ((width == in.width && height == in.height) || in.width < 1 || in.height < 1) {
        return in;
    }
    Picture out;
    out.width = width;
    out.height = height;
    out.hasAlpha = in.hasAlpha;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    // Each target pixel averages the source pixels it covers, so shrunk icons keep their look;
    // with transparency the colours are weighted by their alpha.
    for (int y = 0; y < height; ++y) {
        // The source rows y0 up to but not including y1. Halving 32 to 16, row 3 covers rows 6 and
        // 7. Doubling 16 to 32, row 5 gives y0 = 2, and the minimum of y0 + 1 keeps one row in the
        // range.
        const int y0 = static_cast<int>(static_cast<long long>(y) * in.height / height);
        const int y1 =
            std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * in.height / height));
        for (int x = 0; x < width; ++x) {
            const int x0 = static_cast<int>(static_cast<long long>(x) * in.width / width);
            const int x1 = std::max(
                x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * in.width / width));
            std::uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
            for (int sy = y0; sy < y1 && sy < in.height; ++sy) {
                for (int sx = x0; sx < x1 && sx < in.width; ++sx) {
                    const std::uint32_t p = in.At(sx, sy);
                    const std::uint32_t weight = in.hasAlpha ? p >> 24 : 1;
                    a += p >> 24;
                    r += ((p >> 16) & 0xFF) * weight;
                    g += ((p >> 8) & 0xFF) * weight;
                    b += (p & 0xFF) * weight;
                    ++n;
                }
            }
            // Weighted sums are divided by the total alpha. An opaque red and a clear black pixel
            // give 255 * 255 / 255 = 255, so the red is not darkened at the edge, and the alpha
            // becomes (255 + 1) / 2 = 128. If all covered pixels are clear, the result stays 0.
            const std::uint64_t total = in.hasAlpha ? a : n;
            std::uint32_t value = 0;
            if (n != 0 && total != 0) {
                value = (static_cast<std::uint32_t>(r / total) << 16) |
                        (static_cast<std::uint32_t>(g / total) << 8) |
                        static_cast<std::uint32_t>(b / total);
                value |= static_cast<std::uint32_t>((a + n / 2) / n) << 24;
            }
            out.At(x, y) = value;
        }
    }
    return out;
}

// Bitmaps are either 1 or 32 bits deep here, so a request for 24 is stored as 32. Returns null
// when the pixels cannot be made; otherwise the object is registered before its pointer is handed
// out. The callers below hold the lock.
Bitmap* NewBitmap(int width, int height, int bitsPerPixel) {
    auto pixels = NewPixels(width, height, bitsPerPixel == 1, RGB(0, 0, 0));
    if (!pixels) {
        return nullptr;
    }
    auto* b = new Bitmap;
    b->pixels = std::move(pixels);
    b->bitsPerPixel = bitsPerPixel == 1 ? 1 : 32;
    Register(b);
    return b;
}

Bitmap* BitmapOf(const Picture& picture, bool mono) {
    Bitmap* b = NewBitmap(picture.width, picture.height, mono ? 1 : 32);
    if (b == nullptr) {
        return nullptr;
    }
    Pixels& px = *b->pixels;
    for (int y = 0; y < picture.height; ++y) {
        std::uint32_t* row = px.Row(y);
        for (int x = 0; x < picture.width; ++x) {
            // The alpha is dropped, and ForTarget sees the new pixels, so a mono bitmap can get a
            // different colour from the picture's.
            row[x] = ToPixel(ForTarget(px, FromPixel(picture.At(x, y) & 0xFFFFFF)));
        }
    }
    px.Dirty();
    return b;
}

Picture PictureOf(const Pixels& source) {
    // Row is called through a non-const reference; the pixels are just read.
    auto& px = const_cast<Pixels&>(source);
    Picture p;
    p.width = px.width;
    p.height = px.height;
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y) {
        const std::uint32_t* row = px.Row(y);
        for (int x = 0; x < p.width; ++x) {
            // Bitmap pixels carry no alpha here, so the copy is made fully opaque.
            p.At(x, y) = 0xFF000000u | (row[x] & 0xFFFFFF);
        }
    }
    return p;
}

Bitmap* DefaultBitmap() {
    Guard g(Lock());
    // Created on the first call and shared from then on. The stock mark is set before any caller
    // sees the bitmap.
    static Bitmap* bitmap = [] {
        Bitmap* b = NewBitmap(1, 1, 1);
        b->stock = true;
        return b;
    }();
    return bitmap;
}

} // namespace quillon::gdi::detail

using namespace quillon::gdi::detail;

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
    Guard g(Lock());
    Dc* dc = FindDc(handle);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The new bitmap follows what the device context draws on: mono for a mono target, otherwise
    // 32 bits, also when there is no target.
    const bool mono = dc->target && dc->target->mono;
    // Sizes below 1 are raised, so a request for 0 by 0 yields a 1 by 1 bitmap.
    Bitmap* b = NewBitmap(std::max(width, 1), std::max(height, 1), mono ? 1 : 32);
    if (b == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    // The handle is the address of the Object base, so the pointer is converted to Object* before
    // the reinterpret_cast; a direct cast would be wrong if the base were not at the start of
    // Bitmap. A null pointer becomes a null handle.
    return reinterpret_cast<HBITMAP>(static_cast<Object*>(b));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Guard g(Lock());
    Bitmap* b = NewBitmap(width, height, static_cast<int>(bitsPerPixel));
    if (b == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (bits != nullptr) {
        const auto* src = static_cast<const BYTE*>(bits);
        // Rows in this call are padded to two bytes, unlike the four of a stored bitmap: 10 pixels
        // at 1 bit take 2 bytes, and 3 pixels at 24 bits take 10. They run from the top down.
        const std::size_t stride = (static_cast<std::size_t>(width) * bitsPerPixel + 15) / 16 * 2;
        Pixels& px = *b->pixels;
        for (int y = 0; y < height; ++y) {
            const BYTE* row = src + stride * y;
            std::uint32_t* dst = px.Row(y);
            for (int x = 0; x < width; ++x) {
                if (bitsPerPixel == 1) {
                    // A set bit is white, a clear one black, with the leftmost pixel in the
                    // highest bit.
                    dst[x] = ((row[x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFF : 0;
                } else {
                    // Bytes come as blue, green, red. At 32 bits the fourth byte is skipped, so
                    // alpha passed in is not kept.
                    const BYTE* p = row + x * (bitsPerPixel / 8);
                    dst[x] = (static_cast<std::uint32_t>(p[2]) << 16) |
                             (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
                }
            }
        }
        px.Dirty();
    }
    return reinterpret_cast<HBITMAP>(static_cast<Object*>(b));
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    HRSRC found = FindResourceA(instance, name, RT_BITMAP);
    if (found == nullptr) {
        return nullptr;
    }
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
    const DWORD size = SizeofResource(instance, found);
    Picture picture;
    int bpp = 0;
    // The resource has to hold a complete .bmp, file header included, because the decoder checks
    // for "BM". Decoding works on local data and is finished before the lock is taken.
    if (!DecodeBmpFile(data, size, picture, &bpp)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    Guard g(Lock());
    // Mono is false, so even a 1-bit picture is loaded as a 32-bit bitmap.
    return reinterpret_cast<HBITMAP>(static_cast<Object*>(BitmapOf(picture, false)));
}
