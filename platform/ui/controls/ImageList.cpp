// Image lists: rows of equal-sized images with their transparency, kept as pixels of their own
// so that the bitmaps they were made from may be deleted at once.

#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/ImageSize.h"
#include "platform/ui/gdi/Gdi.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace quillon::controls {
namespace {

struct Image {
    std::vector<COLORREF> pixels; // cx * cy, top row first
    std::vector<bool> transparent;
};

// One list's record. Every entry of images holds cx * cy pixels and as many flags, indexed y * cx
// + x, so cx and cy must not change once images are in.
struct ImageListData {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    COLORREF background = CLR_NONE;
    std::vector<Image> images;
};

// Joins the handles given out to their records. The mutex guards the map; a record is reached
// through the shared_ptr that Find hands out.
struct Registry {
    std::mutex mutex;
    std::unordered_map<HIMAGELIST, std::shared_ptr<ImageListData>> lists;
};

Registry& Lists() {
    static Registry registry;
    return registry;
}

// An unknown or destroyed handle gives null, which callers turn into their failure value. The
// returned pointer is a share of its own, so a record stays alive for its user even when
// ImageList_Destroy drops the registry's entry meanwhile.
std::shared_ptr<ImageListData> Find(HIMAGELIST himl) {
    std::lock_guard lock(Lists().mutex);
    auto it = Lists().lists.find(himl);
    return it == Lists().lists.end() ? nullptr : it->second;
}

// Reads the pixels of a bitmap through a memory context of its own.
class BitmapReader {
public:
    explicit BitmapReader(HBITMAP bitmap) : m_dc(CreateCompatibleDC(nullptr)) {
        if (m_dc != nullptr && bitmap != nullptr) {
            // SelectObject answers null when the bitmap cannot be selected; m_old then stays null
            // and Ok is false.
            m_old = SelectObject(m_dc, bitmap);
        }
    }
    // The old object goes back before the context is deleted, which frees the caller's bitmap for
    // deletion or for selection elsewhere.
    ~BitmapReader() {
        if (m_old != nullptr) {
            SelectObject(m_dc, m_old);
        }
        if (m_dc != nullptr) {
            DeleteDC(m_dc);
        }
    }
    BitmapReader(const BitmapReader&) = delete;
    BitmapReader& operator=(const BitmapReader&) = delete;

    bool Ok() const { return m_dc != nullptr && m_old != nullptr; }
    COLORREF Pixel(int x, int y) const { return GetPixel(m_dc, x, y); }

private:
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

enum class MaskKind { None, Bitmap, Colour };

// Cuts a strip of images placed side by side and appends them, returning the index of the first or
// -1 on failure. The mask is laid out like the strip and is read only for MaskKind::Bitmap;
// maskColour counts only for MaskKind::Colour.
int AddImages(HIMAGELIST himl, HBITMAP bitmap, MaskKind kind, HBITMAP mask, COLORREF maskColour) {
    auto list = Find(himl);
    if (!list || bitmap == nullptr || list->cx <= 0 || list->cy <= 0) {
        return -1;
    }
    const SIZE size = BitmapSize(bitmap);
    // Whole images only: a strip 50 pixels wide in a list of 16-pixel images gives 3, and its last
    // 2 columns are dropped.
    const int count = size.cx / list->cx;
    if (count <= 0 || size.cy <= 0) {
        return -1;
    }
    BitmapReader image(bitmap);
    if (!image.Ok()) {
        return -1;
    }
    std::unique_ptr<BitmapReader> maskReader;
    if (kind == MaskKind::Bitmap && mask != nullptr) {
        maskReader = std::make_unique<BitmapReader>(mask);
        // An unreadable mask counts as none, which leaves every pixel the bitmap covers opaque.
        if (!maskReader->Ok()) {
            maskReader.reset();
        }
    }
    const int first = static_cast<int>(list->images.size());
    for (int n = 0; n < count; ++n) {
        Image one;
        one.pixels.assign(static_cast<size_t>(list->cx * list->cy), 0);
        one.transparent.assign(static_cast<size_t>(list->cx * list->cy), false);
        for (int y = 0; y < list->cy; ++y) {
            for (int x = 0; x < list->cx; ++x) {
                const size_t at = static_cast<size_t>(y * list->cx + x);
                // A bitmap shorter than the list's images fills just the top rows; the rest of
                // each image stays transparent.
                if (y >= size.cy) {
                    one.transparent[at] = true;
                    continue;
                }
                // Only the three colour bytes are kept, so the comparison with maskColour holds
                // whatever its top byte carries.
                const COLORREF colour = image.Pixel(n * list->cx + x, y) & 0x00FFFFFF;
                one.pixels[at] = colour;
                if (kind == MaskKind::Colour) {
                    one.transparent[at] = colour == (maskColour & 0x00FFFFFF);
                } else if (maskReader) {
                    // A mask bitmap is white where the image is transparent.
                    one.transparent[at] =
                        (maskReader->Pixel(n * list->cx + x, y) & 0x00FFFFFF) == 0x00FFFFFF;
                }
            }
        }
        list->images.push_back(std::move(one));
    }
    return first;
}

// Mixes each channel by percentage; for 0 and 255 at 25 percent the result is (0 * 75 + 255 * 25)
// / 100 = 63.
COLORREF Blend(COLORREF a, COLORREF b, int percentOfB) {
    auto mix = [&](BYTE x, BYTE y) {
        return static_cast<BYTE>((x * (100 - percentOfB) + y * percentOfB) / 100);
    };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
               mix(GetBValue(a), GetBValue(b)));
}

} // namespace
} // namespace quillon::controls

using quillon::controls::Find;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
    (void)cGrow;
    if (cx <= 0 || cy <= 0 || cInitial < 0) {
        return nullptr;
    }
    auto list = std::make_shared<quillon::controls::ImageListData>();
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    list->images.reserve(static_cast<size_t>(cInitial));
    // The handle is the record's address, known only through the registry.
    auto handle = reinterpret_cast<HIMAGELIST>(list.get());
    std::lock_guard lock(quillon::controls::Lists().mutex);
    // The handle had to be read before this move, which leaves list empty.
    quillon::controls::Lists().lists[handle] = std::move(list);
    return handle;
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
    // Declared before the lock so that it is destroyed after it: the pixels are freed once the
    // mutex is free again.
    std::shared_ptr<quillon::controls::ImageListData> last;
    std::lock_guard lock(quillon::controls::Lists().mutex);
    auto& lists = quillon::controls::Lists().lists;
    auto it = lists.find(himl);
    if (it == lists.end()) {
        return FALSE;
    }
    last = std::move(it->second);
    lists.erase(it);
    return TRUE;
}

int ImageList_Add(HIMAGELIST himl, HBITMAP image, HBITMAP mask) {
    return quillon::controls::AddImages(himl, image,
                                        mask != nullptr ? quillon::controls::MaskKind::Bitmap
                                                        : quillon::controls::MaskKind::None,
                                        mask, 0);
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP image, COLORREF maskColor) {
    return quillon::controls::AddImages(himl, image, quillon::controls::MaskKind::Colour, nullptr,
                                        maskColor);
}

int ImageList_AddIcon(HIMAGELIST himl, HICON icon) {
    ICONINFO info{};
    if (icon == nullptr || !GetIconInfo(icon, &info)) {
        return -1;
    }
    const int index =
        quillon::controls::AddImages(himl, info.hbmColor != nullptr ? info.hbmColor : info.hbmMask,
                                     quillon::controls::MaskKind::Bitmap, info.hbmMask, 0);
    // GetIconInfo makes both bitmaps for its caller, and AddImages has copied their pixels by now,
    // so they are deleted here whether or not the adding succeeded.
    if (info.hbmColor != nullptr) {
        DeleteObject(info.hbmColor);
    }
    if (info.hbmMask != nullptr) {
        DeleteObject(info.hbmMask);
    }
    return index;
}

// An index of -1 empties the list. Removing one image moves every later one down by one, so
// indexes above i that a caller keeps no longer fit.
BOOL ImageList_Remove(HIMAGELIST himl, int i) {
    auto list = Find(himl);
    if (!list) {
        return FALSE;
    }
    if (i == -1) {
        list->images.clear();
        return TRUE;
    }
    if (i < 0 || i >= static_cast<int>(list->images.size())) {
        return FALSE;
    }
    list->images.erase(list->images.begin() + i);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdc, int x, int y, UINT style) {
    auto list = Find(himl);
    if (!list || hdc == nullptr || i < 0 || i >= static_cast<int>(list->images.size())) {
        return FALSE;
    }
    const auto& image = list->images[static_cast<size_t>(i)];
    // Stored transparency counts only when the list was created with ILC_MASK; otherwise every
    // pixel is drawn.
    const bool masked = (list->flags & ILC_MASK) != 0;
    const bool seeThrough = (style & ILD_TRANSPARENT) || list->background == CLR_NONE;
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // With both blend bits set, 50 percent wins.
    const int blend = (style & ILD_BLEND50) ? 50 : ((style & ILD_BLEND25) ? 25 : 0);
    for (int row = 0; row < list->cy; ++row) {
        for (int col = 0; col < list->cx; ++col) {
            const size_t at = static_cast<size_t>(row * list->cx + col);
            const bool clear = masked && image.transparent[at];
            COLORREF colour;
            // The mask is drawn in place of the image: white where transparent, black elsewhere,
            // with neither background nor blend.
            if (style & ILD_MASK) {
                colour = clear ? RGB(255, 255, 255) : RGB(0, 0, 0);
            } else if (clear) {
                if (seeThrough) {
                    continue;
                }
                colour = list->background;
            } else {
                colour = image.pixels[at];
                if (blend != 0) {
                    colour = quillon::controls::Blend(colour, highlight, blend);
                }
            }
            SetPixel(hdc, x + col, y + row, colour);
        }
    }
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST himl) {
    auto list = Find(himl);
    return list ? static_cast<int>(list->images.size()) : 0;
}

// CLR_NONE is also a valid colour here, meaning no background, and it is what an unknown list
// answers.
COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF color) {
    auto list = Find(himl);
    if (!list) {
        return CLR_NONE;
    }
    const COLORREF old = list->background;
    list->background = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl) {
    auto list = Find(himl);
    return list ? list->background : CLR_NONE;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
    auto list = Find(himl);
    if (!list || cx == nullptr || cy == nullptr) {
        return FALSE;
    }
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}
