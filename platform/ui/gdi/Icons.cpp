// Icons and cursors: .ico decoding, the predefined ones, loading at a size, drawing with the
// mask, and the images behind an icon.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <unordered_set>

#include "platform/base/LastError.h"
#include "platform/resources/Resources.h"
#include "platform/ui/gdi/Images.h"

using namespace quillon::gdi::detail;

namespace {

constexpr int kSystemIconSize = 32;

// An icon or a cursor; isIcon tells them apart. Colours are stored straight, not multiplied by
// alpha. Once shared is set, DestroyIcon leaves the object alone.
struct Icon {
    Picture picture; // alpha 0 is transparent
    bool isIcon = true;
    POINT hotspot{0, 0};
    bool shared = false;
};

std::unordered_set<Icon*>& Icons() {
    static auto* icons = new std::unordered_set<Icon*>;
    return *icons;
}

Icon* FindIcon(HICON handle) {
    Guard g(Lock());
    auto* icon = reinterpret_cast<Icon*>(handle);
    // Tests the address against the live set before any use, so a destroyed icon's handle gives
    // nullptr. The pointer stays valid only while nobody destroys the icon, so callers that go on
    // using it hold the lock themselves.
    return Icons().count(icon) != 0 ? icon : nullptr;
}

// Takes over the picture and makes the handle known to FindIcon. An icon that is not shared lives
// until DestroyIcon is called on it.
HICON NewIcon(Picture picture, bool isIcon, POINT hotspot, bool shared) {
    auto* icon = new Icon{std::move(picture), isIcon, hotspot, shared};
    Guard g(Lock());
    Icons().insert(icon);
    return reinterpret_cast<HICON>(icon);
}

std::uint32_t Read16(const BYTE* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}

std::uint32_t Read32(const BYTE* p) {
    return Read16(p) | (Read16(p + 2) << 16);
}

struct PngSource {
    const BYTE* data;
    std::size_t size;
    std::size_t at;
};

// Cairo's read callback. It must deliver exactly the requested length, so a short remainder is an
// error and not a partial read. at never passes size, which keeps the subtraction from wrapping.
cairo_status_t ReadPng(void* closure, unsigned char* buffer, unsigned int length) {
    auto* src = static_cast<PngSource*>(closure);
    if (src->size - src->at < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(buffer, src->data + src->at, length);
    src->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// Decodes through cairo and converts its premultiplied pixels to the straight colours a Picture
// holds. out is touched only once the decoding has succeeded.
bool DecodePng(const BYTE* data, std::size_t size, Picture& out) {
    PngSource src{data, size, 0};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadPng, &src);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    cairo_surface_t* argb = s;
    // A PNG without transparency may load in a format whose top byte is no alpha. Painting it onto
    // an ARGB32 surface gives each pixel a real alpha of 255, so the loop below can treat both
    // cases alike.
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
        argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s),
                                          cairo_image_surface_get_height(s));
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
    cairo_surface_flush(argb);
    out.width = cairo_image_surface_get_width(argb);
    out.height = cairo_image_surface_get_height(argb);
    out.hasAlpha = true;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    const unsigned char* base = cairo_image_surface_get_data(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(base + y * stride);
        for (int x = 0; x < out.width; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            // Undoes the premultiplication: a stored 64 at alpha 128 becomes 64 * 255 / 128 = 127.
            // Alpha 0 would divide by zero and has no colour to recover; the cap keeps a channel
            // from spilling into its neighbour.
            auto un = [a](std::uint32_t c) { return a == 0 ? 0 : std::min(255u, c * 255 / a); };
            out.At(x, y) = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) |
                           un(p & 0xFF);
        }
    }
    cairo_surface_destroy(argb);
    return true;
}

// A whole .ico (or .cur) file: the image nearest the size, scaled to it. A size of 0 takes the
// first image's own size.
bool DecodeIconFile(const BYTE* data, std::size_t size, int width, int height, Picture& out,
                    POINT* hotspot) {
    if (data == nullptr || size < 6 || Read16(data) != 0) {
        return false;
    }
    const std::uint32_t type = Read16(data + 2);
    const std::size_t count = Read16(data + 4);
    // Type 1 is an icon and 2 a cursor. The directory is a 6-byte header and 16 bytes per image;
    // checking its full length here is what lets the code below read any entry without further
    // tests.
    if ((type != 1 && type != 2) || count == 0 || size < 6 + count * 16) {
        return false;
    }
    // Each dimension is a single byte in the directory, so 256 does not fit and is written as 0.
    auto entryWidth = [&](std::size_t i) { return data[6 + i * 16] == 0 ? 256 : data[6 + i * 16]; };
    auto entryHeight = [&](std::size_t i) {
        return data[6 + i * 16 + 1] == 0 ? 256 : data[6 + i * 16 + 1];
    };
    if (width == 0) {
        width = entryWidth(0);
    }
    if (height == 0) {
        height = entryHeight(0);
    }
    std::size_t best = 0;
    long bestScore = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const int w = entryWidth(i);
        const int h = entryHeight(i);
        // In a cursor's entry these two bytes hold the hotspot's y instead of a bit depth, so
        // cursors are compared by size alone.
        const int bits = type == 1 ? static_cast<int>(Read16(data + 6 + i * 16 + 6)) : 0;
        // Nearest size first, a larger one before a smaller one, then the deeper image.
        const long distance = std::abs(w - width) + std::abs(h - height);
        // Each part is too small to outweigh the one before it. For a wanted 32x32, a 32x32 image
        // of 8 bits scores 56, a 48x48 of 32 bits 32032 and a 16x16 of 32 bits 32532. The lowest
        // score wins, and on a tie the earlier entry stays.
        const long score = distance * 1000 + (w < width ? 500 : 0) + (64 - std::min(bits, 64));
        if (bestScore < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    const BYTE* entry = data + 6 + best * 16;
    const std::uint32_t length = Read32(entry + 8);
    const std::uint32_t offset = Read32(entry + 12);
    // The offset is tested first so that size - offset cannot wrap; comparing the length with the
    // remainder also avoids a sum that could overflow.
    if (offset > size || length > size - offset) {
        return false;
    }
    Picture picture;
    const BYTE* image = data + offset;
    static const BYTE kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The directory does not say how an image is stored, so its first eight bytes decide between
    // PNG and a bare bitmap. Images shorter than the signature go to DecodeDib without being
    // compared.
    const bool png = length >= 8 && std::memcmp(image, kPngSignature, 8) == 0;
    if (!(png ? DecodePng(image, length, picture) : DecodeDib(image, length, true, picture))) {
        return false;
    }
    if (hotspot != nullptr) {
        *hotspot = type == 2 ? POINT{static_cast<LONG>(Read16(entry + 4)),
                                     static_cast<LONG>(Read16(entry + 6))}
                             : POINT{width / 2, height / 2};
    }
    // Written last, so a failed decode leaves the caller's picture unchanged.
    out = Scaled(picture, width, height);
    return true;
}

// The predefined pictures, drawn on a 32-pixel grid in the classic sixteen colours, hard-edged
// as the old icons were.
Picture Predefined(WORD id, int size) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // The shapes below keep their 32-unit coordinates at any size; at 16 pixels each unit covers
    // half a pixel.
    cairo_scale(cr, size / 32.0, size / 32.0);
    auto colour = [&](int r, int g, int b) {
        cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
    };
    auto box = [&](double x, double y, double w, double h) {
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    };
    // The white speech balloon the information and the question stand in, its tail at the
    // lower left, with a grey shadow.
    auto balloon = [&](double dx, double dy) {
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, 16 + dx, 12.5 + dy);
        cairo_scale(cr, 14.5, 11.5);
        cairo_arc(cr, 0, 0, 1, 0, 6.2832);
        cairo_restore(cr);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 7 + dx, 19 + dy);
        cairo_line_to(cr, 5 + dx, 30.5 + dy);
        cairo_line_to(cr, 15 + dx, 22 + dy);
        cairo_close_path(cr);
    };
    // Stacks three fills from back to front: the shifted grey shadow, the full black shape and a
    // slightly smaller white one. The rim is what the white leaves uncovered: 14.5 - 13.3 = 1.2
    // units at the sides.
    auto whiteBalloon = [&] {
        balloon(1.5, 1.5);
        colour(128, 128, 128);
        cairo_fill(cr);
        balloon(0, 0);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        colour(0, 0, 0);
        cairo_fill(cr);
        // The white inside a pixel within the black rim.
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, 16, 12.5);
        cairo_scale(cr, 13.3, 10.3);
        cairo_arc(cr, 0, 0, 1, 0, 6.2832);
        cairo_restore(cr);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 8, 19);
        cairo_line_to(cr, 6.6, 28);
        cairo_line_to(cr, 14.5, 21);
        cairo_close_path(cr);
        colour(255, 255, 255);
        cairo_fill(cr);
    };
    switch (id) {
    case 32513: // hand (error): a red disc in a dark red rim, a white cross on it
        // Overlapping discs, so the order matters: the shadow one unit down and right, then the
        // rim, then the red face, whose radius is 1.2 smaller. The cross goes on last.
        cairo_arc(cr, 17, 17, 14.5, 0, 6.2832);
        colour(128, 128, 128);
        cairo_fill(cr);
        cairo_arc(cr, 16, 16, 14.5, 0, 6.2832);
        colour(128, 0, 0);
        cairo_fill(cr);
        cairo_arc(cr, 16, 16, 13.3, 0, 6.2832);
        colour(255, 0, 0);
        cairo_fill(cr);
        colour(255, 255, 255);
        cairo_set_line_width(cr, 3.2);
        cairo_move_to(cr, 10, 10);
        cairo_line_to(cr, 22, 22);
        cairo_move_to(cr, 22, 10);
        cairo_line_to(cr, 10, 22);
        cairo_stroke(cr);
        break;
    case 32514: // question: a blue question mark in a balloon
        whiteBalloon();
        colour(0, 0, 255);
        cairo_set_line_width(cr, 3.4);
        // With y pointing down, angles grow clockwise: the arc starts at the left, runs over the
        // top and ends a little past the right side, from where the lines lead back to the stem.
        cairo_arc(cr, 16, 9.5, 4.5, 3.1416, 6.2832 + 0.5);
        cairo_line_to(cr, 16, 14.5);
        cairo_line_to(cr, 16, 16.5);
        cairo_stroke(cr);
        box(14, 18, 4, 3);
        break;
    case 32516: // asterisk (information): a blue letter i in a balloon
        whiteBalloon();
        colour(0, 0, 255);
        box(14, 4, 4, 3);
        box(12, 9, 6, 2);
        box(14, 9, 4, 10);
        box(12, 18, 8, 2);
        break;
    case 32515: // exclamation: a yellow triangle in a black rim, a black mark in it
        // Again shadow, rim and face from back to front. The yellow triangle is inset on all three
        // sides so that black stays visible around it.
        cairo_move_to(cr, 17, 2);
        cairo_line_to(cr, 32, 31);
        cairo_line_to(cr, 2, 31);
        cairo_close_path(cr);
        colour(128, 128, 128);
        cairo_fill(cr);
        cairo_move_to(cr, 16, 1);
        cairo_line_to(cr, 31, 30);
        cairo_line_to(cr, 1, 30);
        cairo_close_path(cr);
        colour(0, 0, 0);
        cairo_fill(cr);
        cairo_move_to(cr, 16, 3.6);
        cairo_line_to(cr, 29, 28.8);
        cairo_line_to(cr, 3, 28.8);
        cairo_close_path(cr);
        colour(255, 255, 0);
        cairo_fill(cr);
        colour(0, 0, 0);
        // The mark narrows towards its foot, above a square dot.
        cairo_move_to(cr, 14, 10);
        cairo_line_to(cr, 18, 10);
        cairo_line_to(cr, 17, 21);
        cairo_line_to(cr, 15, 21);
        cairo_close_path(cr);
        cairo_fill(cr);
        box(14.5, 23, 3, 3);
        break;
    case 32512: // arrow cursor, and the application icon: a window with its title bar
        colour(128, 128, 128);
        box(4, 6, 27, 23);
        colour(0, 0, 0);
        box(2, 4, 27, 23);
        colour(255, 255, 255);
        box(3, 5, 25, 21);
        colour(0, 0, 128);
        box(3, 5, 25, 4);
        colour(192, 192, 192);
        box(24, 6, 3, 2);
        break;
    // An id without a picture of its own, such as 32517, which IsPredefinedIcon accepts, gets a
    // plain grey square instead of failing.
    default:
        colour(128, 128, 128);
        box(4, 4, 24, 24);
        break;
    }
    cairo_destroy(cr);
    // Cairo must finish its pending drawing before the pixels are read directly.
    cairo_surface_flush(s);
    Picture p;
    p.width = p.height = size;
    p.hasAlpha = true;
    p.pixels.resize(static_cast<std::size_t>(size) * size);
    const unsigned char* base = cairo_image_surface_get_data(s);
    for (int y = 0; y < size; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(base + y * cairo_image_surface_get_stride(s));
        for (int x = 0; x < size; ++x) {
            // Reduces alpha to two states: at least half covered becomes fully opaque, the rest
            // becomes 0. With only these two values, premultiplied and straight colours are the
            // same, so no division is needed as in DecodePng.
            p.At(x, y) = (row[x] >> 24) >= 128 ? (row[x] | 0xFF000000u) : 0;
        }
    }
    cairo_surface_destroy(s);
    return p;
}

// Builds the arrow from a rule instead of a drawing: row y spans x from 0 to y, at most 12 pixels
// wide, on a transparent 32x32 field. In row 5, pixels 0 and 5 are black and 1 to 4 white; row 16
// is all black and closes the shape. The tip is at 0,0, which MakeIcon uses as the hotspot.
Picture ArrowCursor() {
    Picture p;
    p.width = p.height = kSystemIconSize;
    p.hasAlpha = true;
    p.pixels.assign(kSystemIconSize * kSystemIconSize, 0);
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x <= y && x < 12; ++x) {
            const bool edge = x == 0 || x == y || y == 16;
            p.At(x, y) = edge ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
    return p;
}

// A name may be a small integer carried in the pointer itself. That has to be ruled in first,
// because a real string's address cut to 16 bits could fall into the range by chance.
bool IsPredefinedIcon(LPCSTR name) {
    if (!IS_INTRESOURCE(name)) {
        return false;
    }
    const auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    return id >= 32512 && id <= 32517;
}

bool IsPredefinedCursor(LPCSTR name) {
    if (!IS_INTRESOURCE(name)) {
        return false;
    }
    const auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    // Cursor ids come in two separate ranges. MakeIcon gives the same arrow for each of them.
    return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32650);
}

// Hands out a pointer into the resource itself, not a copy, so the caller must not free it. data
// and size are set only when the resource is found.
bool ResourceBytes(HINSTANCE instance, LPCSTR name, LPCSTR type, const BYTE** data, DWORD* size) {
    HRSRC found = FindResourceA(instance, name, type);
    if (found == nullptr) {
        return false;
    }
    *data = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
    *size = SizeofResource(instance, found);
    return *data != nullptr;
}

// Makes one text key for both sorts of name: the integer 32512 becomes "#32512", while strings are
// lowered so that spellings differing only in case share one cached icon.
std::string NameKey(LPCSTR name) {
    return IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name))
                                : Lower(name);
}

// Shared icons live as long as the process, one per module, name, kind and size.
HICON SharedIcon(HINSTANCE instance, LPCSTR name, bool isIcon, int width, int height,
                 HICON (*make)(HINSTANCE, LPCSTR, bool, int, int)) {
    static std::map<std::tuple<HINSTANCE, std::string, bool, int, int>, HICON> cache;
    // Held from the lookup to the insertion, so two threads asking for the same icon cannot both
    // create it. make takes the lock again inside NewIcon, which works only because it is
    // recursive.
    Guard g(Lock());
    auto key = std::make_tuple(instance, NameKey(name), isIcon, width, height);
    auto it = cache.find(key);
    if (it != cache.end()) {
        return it->second;
    }
    HICON made = make(instance, name, isIcon, width, height);
    // A failure is not cached, so a later call tries again. Marking the icon shared keeps
    // DestroyIcon from deleting a handle the cache will give out again.
    if (made != nullptr) {
        FindIcon(made)->shared = true;
        cache.emplace(key, made);
    }
    return made;
}

// The predefined pictures are reached only with a null instance; with a module the same ids are
// looked up among its resources. The result is not shared; SharedIcon marks it afterwards where
// needed.
HICON MakeIcon(HINSTANCE instance, LPCSTR name, bool isIcon, int width, int height) {
    if (instance == nullptr && (isIcon ? IsPredefinedIcon(name) : IsPredefinedCursor(name))) {
        const auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        // Predefined pictures are square, so the width alone sets the size, and 0 means 32.
        const int size = width != 0 ? width : kSystemIconSize;
        Picture p = isIcon ? Predefined(id, size) : Scaled(ArrowCursor(), size, size);
        return NewIcon(std::move(p), isIcon, isIcon ? POINT{size / 2, size / 2} : POINT{0, 0},
                       false);
    }
    const BYTE* data = nullptr;
    DWORD size = 0;
    if (!ResourceBytes(instance, name, isIcon ? RT_GROUP_ICON : MAKEINTRESOURCEA(12), &data,
                       &size)) {
        return nullptr;
    }
    Picture picture;
    POINT hotspot{0, 0};
    // The resource is decoded like a file, so it has to hold the directory and the images
    // together. Zero sizes pass through and select the first image's own size.
    if (!DecodeIconFile(data, size, width, height, picture, &hotspot)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return NewIcon(std::move(picture), isIcon, hotspot, false);
}

HANDLE LoadBitmapImage(const BYTE* data, std::size_t size, int width, int height, UINT flags) {
    Picture picture;
    int bpp = 0;
    if (!DecodeBmpFile(data, size, picture, &bpp)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // Both colour replacements need exact matches, so they run on the decoded pixels before any
    // scaling. The top byte of each pixel is kept.
    if (flags & LR_LOADTRANSPARENT) {
        // The first pixel's colour stands for the window background.
        const std::uint32_t key = picture.pixels.empty() ? 0 : picture.pixels[0] & 0xFFFFFF;
        const std::uint32_t window = ToPixel(GetSysColor(COLOR_WINDOW));
        for (auto& p : picture.pixels) {
            if ((p & 0xFFFFFF) == key) {
                p = (p & 0xFF000000u) | window;
            }
        }
    }
    if (flags & LR_LOADMAP3DCOLORS) {
        const std::pair<std::uint32_t, int> map[] = {
            {0x808080, COLOR_3DSHADOW}, {0xC0C0C0, COLOR_3DFACE}, {0xDFDFDF, COLOR_3DLIGHT}};
        for (auto& p : picture.pixels) {
            for (const auto& [from, to] : map) {
                if ((p & 0xFFFFFF) == from) {
                    p = (p & 0xFF000000u) | ToPixel(GetSysColor(to));
                }
            }
        }
    }
    // Each side falls back to the picture's own on its own: a 64x48 bitmap loaded with width 32
    // and height 0 becomes 32x48, without keeping its proportions.
    const int w = width > 0 ? width : picture.width;
    const int h = height > 0 ? height : picture.height;
    Guard g(Lock());
    // Handles are addresses of the Object base, and FindObject casts them back as such, so the
    // conversion must happen before the type is lost in HANDLE.
    return static_cast<Object*>(BitmapOf(Scaled(picture, w, h), (flags & LR_MONOCHROME) != 0));
}

} // namespace

// Returns the shared icon: repeated calls give the same handle, and destroying it has no effect.
HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    return SharedIcon(instance, name, true, kSystemIconSize, kSystemIconSize, MakeIcon);
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    return SharedIcon(instance, name, false, kSystemIconSize, kSystemIconSize, MakeIcon);
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags) {
    // The comparison relies on bitmap, icon and cursor being the lowest consecutive type values.
    if (name == nullptr || width < 0 || height < 0 || type > IMAGE_CURSOR) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Fills in only the sides left at 0. Bitmaps are exempt: for them 0 goes on meaning the
    // picture's own size.
    if ((flags & LR_DEFAULTSIZE) && type != IMAGE_BITMAP) {
        width = width == 0 ? kSystemIconSize : width;
        height = height == 0 ? kSystemIconSize : height;
    }
    if (flags & LR_LOADFROMFILE) {
        // An integer id is not a pointer to text, so it must be refused before it is opened as a
        // path.
        if (IS_INTRESOURCE(name)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), {});
        if (type == IMAGE_BITMAP) {
            return LoadBitmapImage(bytes.data(), bytes.size(), width, height, flags);
        }
        Picture picture;
        POINT hotspot{0, 0};
        // An empty file arrives here with size 0 and is refused by the header check, like any
        // other data that is no icon.
        if (!DecodeIconFile(bytes.data(), bytes.size(), width, height, picture, &hotspot)) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        return NewIcon(std::move(picture), type == IMAGE_ICON, hotspot, false);
    }
    if (type == IMAGE_BITMAP) {
        const BYTE* data = nullptr;
        DWORD size = 0;
        if (!ResourceBytes(instance, name, RT_BITMAP, &data, &size)) {
            return nullptr;
        }
        return LoadBitmapImage(data, size, width, height, flags);
    }
    // Only this path goes through the cache. Without the flag each call makes a separate icon,
    // which the caller has to destroy.
    if (flags & LR_SHARED) {
        return SharedIcon(instance, name, type == IMAGE_ICON, width, height, MakeIcon);
    }
    return MakeIcon(instance, name, type == IMAGE_ICON, width, height);
}

// Merges the mask and colour bitmaps into one picture whose alpha carries the transparency. The
// icon keeps its own picture and no reference to the bitmaps, so they stay the caller's.
// GetIconInfo goes the other way.
HICON CreateIconIndirect(PICONINFO info) {
    Guard g(Lock());
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* mask = Find<Bitmap>(info->hbmMask, Kind::Bitmap);
    auto* colour = Find<Bitmap>(info->hbmColor, Kind::Bitmap);
    // The mask is required. A null colour handle is allowed and means a monochrome icon, whereas a
    // non-null handle that names no bitmap is an error.
    if (mask == nullptr || (info->hbmColor != nullptr && colour == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const Picture maskPicture = PictureOf(*mask->pixels);
    Picture picture;
    if (colour != nullptr) {
        picture = PictureOf(*colour->pixels);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                // White in the mask means transparent. The bounds tests allow a mask smaller than
                // the colour bitmap; pixels beyond it keep their colour.
                const bool transparent = y < maskPicture.height && x < maskPicture.width &&
                                         (maskPicture.At(x, y) & 0xFFFFFF) != 0;
                if (transparent) {
                    picture.At(x, y) = 0;
                }
            }
        }
    } else {
        // A monochrome icon: the AND mask above, the image below.
        picture.width = maskPicture.width;
        // A 32x64 mask makes a 32x32 icon. A height of 1 halves to 0 and is refused; with an odd
        // height the last row is ignored, so the lower half is always within the bitmap.
        picture.height = maskPicture.height / 2;
        if (picture.height < 1) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                // The upper half decides first: where it is white the pixel is transparent
                // whatever the lower half holds, otherwise the lower half gives an opaque black or
                // white.
                const bool transparent = (maskPicture.At(x, y) & 0xFFFFFF) != 0;
                const std::uint32_t image = maskPicture.At(x, y + picture.height) & 0xFFFFFF;
                picture.At(x, y) = transparent ? 0 : (0xFF000000u | image);
            }
        }
    }
    picture.hasAlpha = true;
    const POINT hotspot =
        info->fIcon ? POINT{picture.width / 2, picture.height / 2}
                    : POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
    return NewIcon(std::move(picture), info->fIcon != FALSE, hotspot, false);
}

// The copy has its own picture and is never shared, so it can be destroyed even when the original
// comes from the cache.
HICON CopyIcon(HICON handle) {
    Icon* icon = FindIcon(handle);
    if (icon == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return NewIcon(icon->picture, icon->isIcon, icon->hotspot, false);
}

// Splits the picture into two new bitmaps, which belong to the caller on success. info is filled
// only after both exist, so a failure leaves it untouched.
BOOL GetIconInfo(HICON handle, PICONINFO info) {
    Guard g(Lock());
    Icon* icon = FindIcon(handle);
    if (icon == nullptr || info == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Picture colour = icon->picture;
    Picture mask = icon->picture;
    for (std::size_t i = 0; i < colour.pixels.size(); ++i) {
        // A mask has no half tones, so alpha is cut at the middle: 128 counts as opaque and 127 as
        // transparent. Transparent pixels become black in the colour bitmap and white in the mask,
        // the form CreateIconIndirect reads back.
        const bool opaque = (icon->picture.pixels[i] >> 24) >= 128;
        colour.pixels[i] = opaque ? icon->picture.pixels[i] : 0;
        mask.pixels[i] = opaque ? 0 : 0xFFFFFF;
    }
    Bitmap* colourBitmap = BitmapOf(colour, false);
    Bitmap* maskBitmap = BitmapOf(mask, true);
    if (colourBitmap == nullptr || maskBitmap == nullptr) {
        return FALSE;
    }
    info->fIcon = icon->isIcon ? TRUE : FALSE;
    info->xHotspot = static_cast<DWORD>(icon->hotspot.x);
    info->yHotspot = static_cast<DWORD>(icon->hotspot.y);
    info->hbmColor = reinterpret_cast<HBITMAP>(static_cast<Object*>(colourBitmap));
    info->hbmMask = reinterpret_cast<HBITMAP>(static_cast<Object*>(maskBitmap));
    return TRUE;
}

BOOL DestroyIcon(HICON handle) {
    Guard g(Lock());
    Icon* icon = FindIcon(handle);
    if (icon == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Destroying a shared icon reports success but keeps it, because the cache and other callers
    // still hold the same handle.
    if (!icon->shared) {
        Icons().erase(icon);
        delete icon;
    }
    return TRUE;
}

// Icons and cursors live in the same registry, so one function can destroy either.
BOOL DestroyCursor(HCURSOR cursor) {
    return DestroyIcon(cursor);
}

// Scales the icon to the wanted size, optionally paints a background, then combines it with the
// target pixel by pixel within the clip. The unnamed UINT parameter is ignored. The lock is held
// throughout, so neither the icon nor the context can go away meanwhile.
BOOL DrawIconEx(HDC handle, int x, int y, HICON iconHandle, int width, int height, UINT,
                HBRUSH flickerFreeBrush, UINT flags) {
    Guard g(Lock());
    Dc* dc = FindDc(handle);
    Icon* icon = FindIcon(iconHandle);
    if (dc == nullptr || icon == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!dc->target) {
        return FALSE;
    }
    // A size of 0 means 32 with DI_DEFAULTSIZE and the picture's own size without it, decided
    // separately for each side.
    if (width == 0) {
        width = (flags & DI_DEFAULTSIZE) ? kSystemIconSize : icon->picture.width;
    }
    if (height == 0) {
        height = (flags & DI_DEFAULTSIZE) ? kSystemIconSize : icon->picture.height;
    }
    if (width < 0 || height < 0) {
        return FALSE;
    }
    // DI_NORMAL is the mask and image bits together; a caller that gives neither gets both.
    if ((flags & DI_NORMAL) == 0) {
        flags |= DI_NORMAL;
    }
    const Picture picture = Scaled(icon->picture, width, height);
    Pixels& px = *dc->target;
    const RECT clip = ClipOf(*dc);
    // The brush covers the whole rectangle before the icon is drawn, so translucent edges blend
    // with the brush colour and not with what was there. A null handle or a null brush leaves the
    // background alone.
    if (auto* brush = Find<Brush>(flickerFreeBrush, Kind::Brush)) {
        RECT area{x + dc->origin.x, y + dc->origin.y, x + dc->origin.x + width,
                  y + dc->origin.y + height};
        if (brush->log.lbStyle != BS_NULL) {
            FillPixels(px, clip, area, ToPixel(ForTarget(px, brush->log.lbColor)));
        }
    }
    for (int j = 0; j < height; ++j) {
        const int ty = y + dc->origin.y + j;
        // Tested before Row is called, which does no checking of its own: a row above or below the
        // image would give a pointer outside its memory.
        if (ty < clip.top || ty >= clip.bottom) {
            continue;
        }
        std::uint32_t* row = px.Row(ty);
        for (int i = 0; i < width; ++i) {
            const int tx = x + dc->origin.x + i;
            if (tx < clip.left || tx >= clip.right) {
                continue;
            }
            const std::uint32_t p = picture.At(i, j);
            const std::uint32_t a = p >> 24;
            std::uint32_t& d = row[tx];
            // Mask alone blackens the target under opaque pixels and leaves the rest. Image alone
            // copies the stored colours whatever their alpha.
            if ((flags & DI_NORMAL) == DI_MASK) {
                d = a >= 128 ? 0 : d;
            } else if ((flags & DI_NORMAL) == DI_IMAGE) {
                d = p & 0xFFFFFF;
            } else {
                // Weighted average of icon and background; the 127 rounds to the nearest value.
                // White over black at alpha 128 gives (255 * 128 + 127) / 255 = 128. Alpha 0
                // returns the background exactly and 255 the icon.
                auto mix = [a](std::uint32_t c, std::uint32_t b) {
                    return (c * a + b * (255 - a) + 127) / 255;
                };
                d = (mix((p >> 16) & 0xFF, (d >> 16) & 0xFF) << 16) |
                    (mix((p >> 8) & 0xFF, (d >> 8) & 0xFF) << 8) | mix(p & 0xFF, d & 0xFF);
            }
            // Blending can leave greys, which a monochrome image must not hold, so each result is
            // brought back to black or white.
            if (px.mono) {
                d = ToPixel(ForTarget(px, FromPixel(d)));
            }
        }
    }
    px.Dirty();
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    // Both sizes are 0 with DI_DEFAULTSIZE set, so the icon is drawn at 32x32 even when its
    // picture has another size.
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}
