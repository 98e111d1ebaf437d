// Pens, brushes, stock objects, system colours and the selection and deletion rules that hold
// for every object.

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/ui/gdi/GdiObjects.h"

using namespace quillon::gdi::detail;

namespace {

// The classic desktop scheme, by COLOR_ index.
constexpr std::array<COLORREF, 31> kSysColours = {
    RGB(192, 192, 192), // scroll bar
    RGB(0, 128, 128),   // desktop
    RGB(0, 0, 128),     // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(192, 192, 192), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(192, 192, 192), // active border
    RGB(192, 192, 192), // inactive border
    RGB(128, 128, 128), // application work space
    RGB(0, 0, 128),     // highlight
    RGB(255, 255, 255), // highlight text
    RGB(192, 192, 192), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0),       // button text
    RGB(192, 192, 192), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(0, 0, 0),       // 3-D dark shadow
    RGB(223, 223, 223), // 3-D light
    RGB(0, 0, 0),       // tooltip text
    RGB(255, 255, 225), // tooltip background
    RGB(181, 181, 181), // (unused slot)
    RGB(0, 0, 255),     // hot-tracked item
    RGB(16, 132, 208),  // active caption gradient
    RGB(181, 181, 181), // inactive caption gradient
    RGB(0, 0, 128),     // menu highlight
    RGB(192, 192, 192), // menu bar
};

// Callers hold the lock, because Register puts the new object among the shared ones. The stock
// flag is set before registration; DeleteObject reads it to decide whether the object may go.
Brush* MakeBrush(UINT style, COLORREF colour, bool stock) {
    auto* b = new Brush;
    b->log = LOGBRUSH{style, colour, 0};
    b->stock = stock;
    Register(b);
    return b;
}

// The width sits in the x half of the POINT, which is where StrokeLine and Ellipse read it; y
// stays 0.
Pen* MakePen(UINT style, int width, COLORREF colour, bool stock) {
    auto* p = new Pen;
    p->log = LOGPEN{style, POINT{width, 0}, colour};
    p->stock = stock;
    Register(p);
    return p;
}

// Slots the constructor does not fill stay null, and GetStockObject takes a null slot as the sign
// to ask StockFont instead. A new stock pen or brush therefore only needs its slot filled here.
struct Stock {
    std::array<Object*, 20> objects{};
    std::array<Brush*, kSysColours.size()> sysBrushes{};
    Stock() {
        objects[WHITE_BRUSH] = MakeBrush(BS_SOLID, RGB(255, 255, 255), true);
        objects[LTGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(192, 192, 192), true);
        objects[GRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(128, 128, 128), true);
        objects[DKGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(64, 64, 64), true);
        objects[BLACK_BRUSH] = MakeBrush(BS_SOLID, RGB(0, 0, 0), true);
        objects[NULL_BRUSH] = MakeBrush(BS_NULL, 0, true);
        objects[WHITE_PEN] = MakePen(PS_SOLID, 1, RGB(255, 255, 255), true);
        objects[BLACK_PEN] = MakePen(PS_SOLID, 1, RGB(0, 0, 0), true);
        objects[NULL_PEN] = MakePen(PS_NULL, 1, 0, true);
        // One brush is made up front per system colour, so GetSysColorBrush hands out the same
        // object for the same index and its callers gain nothing they have to delete.
        for (std::size_t i = 0; i < kSysColours.size(); ++i) {
            sysBrushes[i] = MakeBrush(BS_SOLID, kSysColours[i], true);
        }
    }
};

Stock& Stocks() {
    // Built on the first call, which comes with the lock held, and never deleted, so pointers
    // already handed out stay usable while other statics are torn down at exit.
    static auto* stock = new Stock;
    return *stock;
}

// Tells whether a state saved on this context still names the bitmap. SelectObject uses it to keep
// such a bitmap owned here, so that no other context can take it while the saved state may still
// need it.
bool ReferencedBySaved(const Dc& dc, const Bitmap* bitmap) {
    return std::any_of(dc.saved.begin(), dc.saved.end(),
                       [bitmap](const DcState& s) { return s.bitmap == bitmap; });
}

} // namespace

namespace quillon::gdi::detail {

// The same object that GetStockObject(BLACK_PEN) returns, so it is shared and cannot be deleted.
Pen* DefaultPen() {
    Guard g(Lock());
    return static_cast<Pen*>(Stocks().objects[BLACK_PEN]);
}

Brush* DefaultBrush() {
    Guard g(Lock());
    return static_cast<Brush*>(Stocks().objects[WHITE_BRUSH]);
}

// Defined with the fonts and bitmaps.
Object* StockFont(int index);

} // namespace quillon::gdi::detail

HBRUSH CreateSolidBrush(COLORREF colour) {
    Guard g(Lock());
    // A handle is the address of the Object base, the form GetStockObject also returns. The cast
    // to Object* comes first because a direct reinterpret_cast from Brush* would keep the wrong
    // address if the base sat at another offset.
    return reinterpret_cast<HBRUSH>(static_cast<Object*>(MakeBrush(BS_SOLID, colour, false)));
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    // The range is tested while the style is still signed, so -1 is refused here instead of
    // turning into a huge UINT in the cast below.
    if (style < PS_SOLID || style > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Guard g(Lock());
    // A negative width is stored as 0, which StrokeLine draws like width 1, as a one-pixel line.
    return reinterpret_cast<HPEN>(
        static_cast<Object*>(MakePen(static_cast<UINT>(style), std::max(width, 0), colour, false)));
}

// An index outside the table gives 0, the same value as black, so the result alone does not tell a
// bad index from a black entry.
DWORD GetSysColor(int index) {
    if (index < 0 || index >= static_cast<int>(kSysColours.size())) {
        return 0;
    }
    return kSysColours[index];
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= static_cast<int>(kSysColours.size())) {
        return nullptr;
    }
    Guard g(Lock());
    return reinterpret_cast<HBRUSH>(static_cast<Object*>(Stocks().sysBrushes[index]));
}

HGDIOBJ GetStockObject(int index) {
    Guard g(Lock());
    if (index < 0 || index >= static_cast<int>(Stocks().objects.size())) {
        return nullptr;
    }
    // Pens and brushes are found in the table; an index within range whose slot is null goes on to
    // StockFont.
    if (Object* o = Stocks().objects[index]) {
        return o;
    }
    return StockFont(index);
}

// Puts the object into the slot for its kind and returns what was there, so that the caller can
// select it back later. The selection counts kept here are what DeleteObject relies on to refuse
// an object in use.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    Guard g(Lock());
    Dc* dc = FindDc(handle);
    Object* o = FindObject(object);
    if (dc == nullptr || o == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Object* previous = nullptr;
    switch (o->kind) {
    case Kind::Pen:
        previous = dc->state.pen;
        dc->state.pen = static_cast<Pen*>(o);
        break;
    case Kind::Brush:
        previous = dc->state.brush;
        dc->state.brush = static_cast<Brush*>(o);
        break;
    case Kind::Font:
        previous = dc->state.font;
        dc->state.font = static_cast<Font*>(o);
        break;
    case Kind::Bitmap: {
        auto* bitmap = static_cast<Bitmap*>(o);
        // A bitmap goes into one memory context at a time, and only into a memory context.
        if (dc->type != Dc::Type::Memory || (bitmap->owner != nullptr && bitmap->owner != dc)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        Bitmap* old = dc->state.bitmap;
        previous = old;
        // The outgoing bitmap becomes free for other contexts only if it is really being replaced
        // and no saved state of this context names it.
        if (old != nullptr && old != bitmap && !ReferencedBySaved(*dc, old)) {
            old->owner = nullptr;
        }
        dc->state.bitmap = bitmap;
        // A stock bitmap never gets an owner, so the ownership test above lets several contexts
        // hold it at once.
        if (!bitmap->stock) {
            bitmap->owner = dc;
        }
        // The drawing functions write through target, so it has to follow the selected bitmap.
        dc->target = bitmap->pixels;
        break;
    }
    }
    // Counting up before down leaves the total unchanged when an object is selected over itself: a
    // count of 1 goes to 2 and back to 1.
    ++o->selections;
    if (previous != nullptr) {
        --previous->selections;
    }
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    Guard g(Lock());
    Object* o = FindObject(object);
    if (o == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (o->stock) {
        return TRUE; // harmless, and the object stays
    }
    if (o->selections > 0) {
        return FALSE; // still selected into a context
    }
    Destroy(o);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ object) {
    Guard g(Lock());
    // Contexts are looked up first, since they are found through FindDc and have no Kind for the
    // switch below.
    if (Dc* dc = FindDc(static_cast<HDC>(object))) {
        return dc->type == Dc::Type::Memory ? OBJ_MEMDC : OBJ_DC;
    }
    Object* o = FindObject(object);
    if (o == nullptr) {
        return 0;
    }
    switch (o->kind) {
    case Kind::Pen:
        return OBJ_PEN;
    case Kind::Brush:
        return OBJ_BRUSH;
    case Kind::Font:
        return OBJ_FONT;
    case Kind::Bitmap:
        return OBJ_BITMAP;
    }
    return 0;
}

// Only looks: the selection counts do not change, so the result gives the caller no hold on the
// object.
HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
    Guard g(Lock());
    Dc* dc = FindDc(handle);
    if (dc == nullptr) {
        return nullptr;
    }
    switch (type) {
    case OBJ_PEN:
        return dc->state.pen;
    case OBJ_BRUSH:
        return dc->state.brush;
    case OBJ_FONT:
        return dc->state.font;
    case OBJ_BITMAP:
        return dc->state.bitmap;
    default:
        return nullptr;
    }
}

int GetObjectA(HANDLE object, int size, LPVOID buffer) {
    Guard g(Lock());
    Object* o = FindObject(object);
    if (o == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Declared outside the switch because data may point at it until the memcpy at the end.
    BITMAP bm{};
    const void* data = nullptr;
    int needed = 0;
    switch (o->kind) {
    case Kind::Pen:
        data = &static_cast<Pen*>(o)->log;
        needed = sizeof(LOGPEN);
        break;
    case Kind::Brush:
        data = &static_cast<Brush*>(o)->log;
        needed = sizeof(LOGBRUSH);
        break;
    case Kind::Font:
        data = &static_cast<Font*>(o)->log;
        needed = sizeof(LOGFONTA);
        break;
    case Kind::Bitmap: {
        auto* b = static_cast<Bitmap*>(o);
        bm.bmWidth = b->pixels->width;
        bm.bmHeight = b->pixels->height;
        // Rows are reported in whole 16-bit words. A 1-bit bitmap 17 pixels wide gives (17 + 15) /
        // 16 * 2 = 4 bytes, and one 16 pixels wide gives 2.
        bm.bmWidthBytes = (b->pixels->width * b->bitsPerPixel + 15) / 16 * 2;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(b->bitsPerPixel);
        data = &bm;
        needed = sizeof(BITMAP);
        break;
    }
    }
    // A null buffer asks for the size needed, whatever size was passed.
    if (buffer == nullptr) {
        return needed;
    }
    if (size <= 0) {
        return 0;
    }
    // A short buffer receives the leading part of the structure, and the result says how many
    // bytes were written.
    const int copied = std::min(size, needed);
    std::memcpy(buffer, data, static_cast<std::size_t>(copied));
    return copied;
}
