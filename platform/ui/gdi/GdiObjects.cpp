/*
 * Keeps the registries of live graphics objects and device contexts, and gives the drawing code
 * its pixel access, clipping and cairo setup. A handle is the object's own address, so the Find
 * functions look it up in a set before anyone may dereference it, and Register and Destroy keep
 * that set in step with the heap. Drawing goes from a context to its target image: ClipOf yields
 * the visible rectangle, then either FillPixels and PutPixel write rows directly or BeginCairo
 * opens a clipped cairo context. Direct writes need Row before and Dirty after, because cairo
 * shares the same memory.
 */
#include "platform/ui/gdi/GdiObjects.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <unordered_set>

namespace quillon::gdi::detail {

// Recursive because callers hold it across a whole operation while FindObject, FindDc and the like
// take it again on the same thread.
std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
}

Pixels::~Pixels() {
    if (surface != nullptr) {
        cairo_surface_destroy(surface);
    }
}

std::uint32_t* Pixels::Row(int y) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // The stride is in bytes, so the offset is added to the byte pointer before the cast to 32-bit
    // pixels. y is not checked here; callers clip first.
    return reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) *
                                                       cairo_image_surface_get_stride(surface));
}

void Pixels::Dirty() {
    cairo_surface_mark_dirty(surface);
}

std::shared_ptr<Pixels> NewPixels(int width, int height, bool mono, COLORREF fill) {
    // Beyond this an image would take more than a gigabyte; the platform refuses such sizes.
    constexpr long long kMaxPixels = 1LL << 28;
    // The cast widens the product before it can overflow: 65536 by 65536 would wrap to 0 in 32
    // bits and pass the limit.
    if (width < 1 || height < 1 || static_cast<long long>(width) * height > kMaxPixels) {
        return nullptr;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    auto px = std::make_shared<Pixels>();
    px->surface = s;
    px->width = width;
    px->height = height;
    px->mono = mono;
    FillPixels(*px, RECT{0, 0, width, height}, RECT{0, 0, width, height},
               ToPixel(ForTarget(*px, fill)));
    return px;
}

COLORREF ForTarget(const Pixels& target, COLORREF c) {
    if (!target.mono) {
        return c;
    }
    // The weights add up to 100, hence the threshold of 12800. Pure green gives 255 * 59 = 15045
    // and turns white; pure red gives 7650 and turns black.
    int brightness = GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11;
    return brightness >= 128 * 100 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

namespace {

// Allocated once and never freed, so that lookups during static destruction still find a live set.
std::unordered_set<Object*>& Objects() {
    static auto* objects = new std::unordered_set<Object*>;
    return *objects;
}

std::unordered_set<Dc*>& Dcs() {
    static auto* dcs = new std::unordered_set<Dc*>;
    return *dcs;
}

} // namespace

HGDIOBJ Register(Object* object) {
    Guard g(Lock());
    Objects().insert(object);
    return object;
}

Object* FindObject(HGDIOBJ handle) {
    Guard g(Lock());
    auto* o = static_cast<Object*>(handle);
    // Only the address is compared, so a stale or foreign handle yields nullptr without its memory
    // being read.
    return Objects().count(o) != 0 ? o : nullptr;
}

void Destroy(Object* object) {
    Guard g(Lock());
    Objects().erase(object);
    delete object;
}

HDC RegisterDc(Dc* dc) {
    Guard g(Lock());
    Dcs().insert(dc);
    return reinterpret_cast<HDC>(dc);
}

Dc* FindDc(HDC handle) {
    Guard g(Lock());
    auto* dc = reinterpret_cast<Dc*>(handle);
    return Dcs().count(dc) != 0 ? dc : nullptr;
}

void DestroyDc(Dc* dc) {
    Guard g(Lock());
    Dcs().erase(dc);
    delete dc;
}

RECT ClipOf(const Dc& dc) {
    if (!dc.target) {
        return RECT{0, 0, 0, 0};
    }
    RECT r = dc.state.clip;
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, dc.target->width);
    r.bottom = std::min<LONG>(r.bottom, dc.target->height);
    if (r.right <= r.left || r.bottom <= r.top) {
        return RECT{0, 0, 0, 0};
    }
    return r;
}

void PutPixel(Pixels& px, const RECT& clip, int x, int y, std::uint32_t value) {
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) {
        return;
    }
    px.Row(y)[x] = value;
    px.Dirty();
}

void FillPixels(Pixels& px, const RECT& clip, RECT area, std::uint32_t value) {
    area.left = std::max(area.left, clip.left);
    area.top = std::max(area.top, clip.top);
    area.right = std::min(area.right, clip.right);
    area.bottom = std::min(area.bottom, clip.bottom);
    if (area.right <= area.left || area.bottom <= area.top) {
        return;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint32_t* row = px.Row(y);
        std::fill(row + area.left, row + area.right, value);
    }
    px.Dirty();
}

cairo_t* BeginCairo(Dc& dc) {
    if (!dc.target) {
        return nullptr;
    }
    RECT clip = ClipOf(dc);
    cairo_t* cr = cairo_create(dc.target->surface);
    cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
    cairo_clip(cr);
    // The clip is in image coordinates, so it must be set before the origin moves; whatever the
    // caller draws afterwards is in the context's own coordinates.
    cairo_translate(cr, dc.origin.x, dc.origin.y);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    return cr;
}

void SetSource(cairo_t* cr, const Pixels& target, COLORREF colour) {
    COLORREF c = ForTarget(target, colour);
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto b = static_cast<unsigned char>(out[i]);
        // A lead byte of a two-byte character skips its trail byte: in 0x83 0x41 the second byte
        // equals 'A' but must stay as it is.
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
            ++i; // a trail byte may look like a letter
        } else if (b >= 'A' && b <= 'Z') {
            out[i] = static_cast<char>(b - 'A' + 'a');
        }
    }
    return out;
}

} // namespace quillon::gdi::detail
