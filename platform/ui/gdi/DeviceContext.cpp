// Device contexts: memory, display, window surfaces and views on them.

#include <climits>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/ui/gdi/GdiObjects.h"
#include "platform/ui/gdi/Surface.h"

using namespace quillon::gdi::detail;

namespace {

// Creates device contexts, tears them down, saves and restores their state, and gives out the
// pixels behind them. NewDc builds a context, RegisterDc turns it into a handle, and later calls
// look it up again with FindDc while holding the lock. A memory context draws on its selected
// bitmap, display contexts share one screen image, and a view shares the image of the context it
// was made from. The current state and every saved one each hold a selection count on their pen,
// brush, font and bitmap, so each copied or dropped state needs a matching Retain or Release.
constexpr RECT kWholeImage{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

void Retain(const DcState& s) {
    for (Object* o : {static_cast<Object*>(s.pen), static_cast<Object*>(s.brush),
                      static_cast<Object*>(s.font), static_cast<Object*>(s.bitmap)}) {
        if (o != nullptr) {
            ++o->selections;
        }
    }
}

void Release(const DcState& s) {
    for (Object* o : {static_cast<Object*>(s.pen), static_cast<Object*>(s.brush),
                      static_cast<Object*>(s.font), static_cast<Object*>(s.bitmap)}) {
        if (o != nullptr) {
            --o->selections;
        }
    }
}

// Callers hold the lock and pass the result to RegisterDc. For a memory context the target
// argument is ignored: its pixels come from the default bitmap.
Dc* NewDc(Dc::Type type, std::shared_ptr<quillon::gdi::detail::Pixels> target) {
    auto* dc = new Dc;
    dc->type = type;
    dc->target = std::move(target);
    // The limits stop at half the int range, so an edge shifted by up to about a billion still
    // fits an int.
    dc->baseClip = kWholeImage;
    dc->state.pen = DefaultPen();
    dc->state.brush = DefaultBrush();
    dc->state.font = DefaultFont();
    if (type == Dc::Type::Memory) {
        dc->state.bitmap = DefaultBitmap();
        dc->target = dc->state.bitmap->pixels;
    }
    dc->state.clip = kWholeImage;
    // Counting comes last, once all four objects are in place, so that a later Release of this
    // state balances exactly.
    Retain(dc->state);
    return dc;
}

// Built on the first call and kept for the life of the process, so what one display context draws
// is seen through the others.
std::shared_ptr<quillon::gdi::detail::Pixels> Screen() {
    static std::shared_ptr<quillon::gdi::detail::Pixels> screen =
        NewPixels(kScreenWidth, kScreenHeight, false, RGB(0, 128, 128));
    return screen;
}

} // namespace

// The given context is only checked for validity and nothing is copied from it; null is accepted.
HDC CreateCompatibleDC(HDC dc) {
    Guard g(Lock());
    if (dc != nullptr && FindDc(dc) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return RegisterDc(NewDc(Dc::Type::Memory, nullptr));
}

HDC CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const DEVMODEA*) {
    if (driver == nullptr || strcasecmp(driver, "DISPLAY") != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Guard g(Lock());
    return RegisterDc(NewDc(Dc::Type::Display, Screen()));
}

// Gives back the counts of the current state and of all saved ones. Bitmaps owned by this context
// must lose that owner before DestroyDc, or they would keep a pointer to a dead context and
// RestoreDC elsewhere would refuse them.
BOOL DeleteDC(HDC handle) {
    Guard g(Lock());
    Dc* dc = FindDc(handle);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Release(dc->state);
    if (dc->state.bitmap != nullptr && dc->state.bitmap->owner == dc) {
        dc->state.bitmap->owner = nullptr;
    }
    for (const DcState& s : dc->saved) {
        Release(s);
        if (s.bitmap != nullptr && s.bitmap->owner == dc) {
            s.bitmap->owner = nullptr;
        }
    }
    DestroyDc(dc);
    return TRUE;
}

int GetDeviceCaps(HDC handle, int index) {
    Guard g(Lock());
    Dc* dc = FindDc(handle);
    if (dc == nullptr) {
        return 0;
    }
    const bool mono = dc->target && dc->target->mono;
    // A memory context reports the screen's size, not its bitmap's; SurfaceSize gives the latter.
    const int width =
        dc->type == Dc::Type::Memory || !dc->target ? kScreenWidth : dc->target->width;
    const int height =
        dc->type == Dc::Type::Memory || !dc->target ? kScreenHeight : dc->target->height;
    switch (index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        // Millimetres at 96 pixels per inch, rounded down: 1024 * 254 / 960 gives 270, and a
        // height of 768 gives 203.
        return width * 254 / 960;
    case VERTSIZE:
        return height * 254 / 960;
    case HORZRES:
        return width;
    case VERTRES:
        return height;
    case BITSPIXEL:
        return mono ? 1 : 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        // Blits, stretching, large bitmaps and device-independent bitmaps.
        return 0x0001 | 0x0008 | 0x0080 | 0x0200 | 0x0800;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}

// Returns the new depth, 1 for the first save, which RestoreDC takes as its level. Origin, base
// clip and target lie outside the state and are not saved.
int SaveDC(HDC handle) {
    Guard g(Lock());
    Dc* dc = FindDc(handle);
    if (dc == nullptr) {
        return 0;
    }
    dc->saved.push_back(dc->state);
    // The copy on the stack and the current state now both refer to the objects, so they are
    // counted twice.
    Retain(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int savedDC) {
    Guard g(Lock());
    Dc* dc = FindDc(handle);
    if (dc == nullptr) {
        return FALSE;
    }
    const int count = static_cast<int>(dc->saved.size());
    // Negative values count back from the newest: with three saved states -1 gives level 3 and -3
    // gives level 1, while -4 gives 0 and is refused.
    const int level = savedDC < 0 ? count + 1 + savedDC : savedDC;
    if (level < 1 || level > count) {
        return FALSE;
    }
    // A bitmap saved in another state may since have gone into another context.
    Bitmap* bitmap = dc->saved[level - 1].bitmap;
    // Checked before anything changes, so a refused restore leaves the context as it was.
    if (bitmap != nullptr && bitmap->owner != nullptr && bitmap->owner != dc) {
        return FALSE;
    }
    Release(dc->state);
    if (dc->state.bitmap != nullptr && dc->state.bitmap != bitmap) {
        bool stillSaved = false;
        // Only the states below the restored level survive; if one of them still holds the
        // outgoing bitmap, this context stays its owner.
        for (int i = 0; i < level - 1; ++i) {
            stillSaved = stillSaved || dc->saved[i].bitmap == dc->state.bitmap;
        }
        if (!stillSaved) {
            dc->state.bitmap->owner = nullptr;
        }
    }
    // No Retain here: the saved entry's counts pass to the current state, and the entry is later
    // dropped without a Release. Only the newer entries above it are released.
    dc->state = dc->saved[level - 1];
    for (int i = level; i < count; ++i) {
        Release(dc->saved[i]);
    }
    dc->saved.resize(level - 1);
    if (dc->type == Dc::Type::Memory && dc->state.bitmap != nullptr) {
        if (!dc->state.bitmap->stock) {
            dc->state.bitmap->owner = dc;
        }
        // The target is not part of the state, so it must be made to follow the restored bitmap.
        dc->target = dc->state.bitmap->pixels;
    }
    return TRUE;
}

namespace quillon::gdi {

HDC CreateSurfaceDC(int width, int height) {
    auto pixels = NewPixels(width, height, false, RGB(255, 255, 255));
    if (!pixels) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Guard g(Lock());
    return RegisterDc(NewDc(Dc::Type::Surface, std::move(pixels)));
}

// The view holds its own share of the pixels. Its origin is relative to the image, so a view made
// from another view does not add up the two origins.
HDC CreateViewDC(HDC surfaceDC, POINT origin, RECT clip) {
    Guard g(Lock());
    Dc* base = FindDc(surfaceDC);
    if (base == nullptr || !base->target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Dc* view = NewDc(Dc::Type::View, base->target);
    view->origin = origin;
    view->baseClip = clip;
    // NewDc left the current clip unlimited, so it has to be narrowed along with the base clip.
    view->state.clip = clip;
    return RegisterDc(view);
}

SIZE SurfaceSize(HDC handle) {
    Guard g(Lock());
    Dc* dc = FindDc(handle);
    if (dc == nullptr || !dc->target) {
        return SIZE{0, 0};
    }
    return SIZE{dc->target->width, dc->target->height};
}

bool WriteSurfacePng(HDC handle, const char* path) {
    if (path == nullptr) {
        return false;
    }
    Guard g(Lock());
    Dc* dc = FindDc(handle);
    if (dc == nullptr || !dc->target) {
        return false;
    }
    // Drawing still pending in cairo must reach the pixels before they are written out.
    cairo_surface_flush(dc->target->surface);
    return cairo_surface_write_to_png(dc->target->surface, path) == CAIRO_STATUS_SUCCESS;
}

// Fails for monochrome images, leaving both outputs untouched. Pixels are packed row by row
// without padding, so in an image 10 wide the pixel at x 3, y 2 lands at index 23; the top byte is
// cleared.
bool CopySurfacePixels(HDC handle, std::vector<std::uint32_t>& pixels, SIZE& size) {
    Guard g(Lock());
    Dc* dc = FindDc(handle);
    if (dc == nullptr || !dc->target || dc->target->mono) {
        return false;
    }
    Pixels& px = *dc->target;
    size = SIZE{px.width, px.height};
    pixels.resize(static_cast<size_t>(px.width) * static_cast<size_t>(px.height));
    for (int y = 0; y < px.height; ++y) {
        const std::uint32_t* row = px.Row(y);
        for (int x = 0; x < px.width; ++x) {
            pixels[static_cast<size_t>(y) * static_cast<size_t>(px.width) + x] = row[x] & 0xFFFFFF;
        }
    }
    return true;
}

} // namespace quillon::gdi
