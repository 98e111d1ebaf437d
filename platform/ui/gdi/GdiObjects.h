#pragma once
// The objects behind the graphics handles, the lock that guards them and the pixel helpers the
// drawing files share. Private to this folder.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/gdi/Gdi.h"

namespace quillon::gdi::detail {

// One lock for every object and context: drawing is rare and short next to the work around it.
std::recursive_mutex& Lock();
using Guard = std::lock_guard<std::recursive_mutex>;

// An image: 32-bit pixels 0x00RRGGBB. Monochrome images hold only black and white.
struct Pixels {
    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
    bool mono = false;
    ~Pixels();
    std::uint32_t* Row(int y); // flushes cairo first
    void Dirty();              // after writing through Row
};
std::shared_ptr<Pixels> NewPixels(int width, int height, bool mono, COLORREF fill);

inline std::uint32_t ToPixel(COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF FromPixel(std::uint32_t p) {
    return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}
// Colours drawn into a monochrome image become black or white by their brightness.
COLORREF ForTarget(const Pixels& target, COLORREF c);

enum class Kind { Pen, Brush, Font, Bitmap };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;
    int selections = 0; // references from contexts' current and saved states
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    LOGBRUSH log{};
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    LOGPEN log{};
};

struct Font : Object {
    Font() : Object(Kind::Font) {}
    LOGFONTA log{};
};

struct Dc;

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    std::shared_ptr<Pixels> pixels;
    int bitsPerPixel = 32;
    Dc* owner = nullptr; // the memory context it is selected into
};

struct DcState {
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Font* font = nullptr;
    Bitmap* bitmap = nullptr;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF bkColour = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT position{0, 0};
    RECT clip{}; // in image coordinates, within the context's base clip
};

struct Dc {
    enum class Type { Memory, Surface, View, Display };
    Type type = Type::Memory;
    std::shared_ptr<Pixels> target; // memory contexts: the selected bitmap's
    POINT origin{0, 0};
    RECT baseClip{}; // image coordinates; INT ranges mean "the whole image"
    DcState state;
    std::vector<DcState> saved;
};

HGDIOBJ Register(Object* object);
Object* FindObject(HGDIOBJ handle);
template <class T> T* Find(HGDIOBJ handle, Kind kind) {
    Object* o = FindObject(handle);
    return o != nullptr && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
void Destroy(Object* object);

HDC RegisterDc(Dc* dc);
Dc* FindDc(HDC handle);
void DestroyDc(Dc* dc);

// The stock objects a fresh context holds.
Pen* DefaultPen();
Brush* DefaultBrush();
Font* DefaultFont();
Bitmap* DefaultBitmap();

// The clip of the context's current state intersected with its image, in image coordinates;
// empty when there is no image.
RECT ClipOf(const Dc& dc);

// Sets one pixel given in image coordinates when it lies inside clip.
void PutPixel(Pixels& px, const RECT& clip, int x, int y, std::uint32_t value);
// Fills a rectangle given in image coordinates, cut to clip.
void FillPixels(Pixels& px, const RECT& clip, RECT area, std::uint32_t value);

// A cairo context on the context's image: clipped, origin moved, no antialiasing (the
// platform draws hard edges). nullptr without an image. Destroy with cairo_destroy.
cairo_t* BeginCairo(Dc& dc);
void SetSource(cairo_t* cr, const Pixels& target, COLORREF colour);

std::string Lower(std::string_view s);

} // namespace quillon::gdi::detail
