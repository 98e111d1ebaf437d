/*
 * Measures bitmaps and icons in pixels, answering 0 by 0 for a null or unreadable handle; an icon
 * is measured by its colour bitmap, or by its mask when it has none.
 */
#include "platform/ui/controls/ImageSize.h"

namespace quillon::controls {

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP bm{};
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof bm, &bm) == 0) {
        return SIZE{0, 0};
    }
    return SIZE{bm.bmWidth, bm.bmHeight};
}

SIZE IconSize(HICON icon) {
    ICONINFO info{};
    if (icon == nullptr || !GetIconInfo(icon, &info)) {
        return SIZE{0, 0};
    }
    SIZE size = BitmapSize(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask);
    if (info.hbmColor == nullptr) {
        // A monochrome icon keeps its image and mask one above the other.
        size.cy /= 2;
    }
    // GetIconInfo made both bitmaps for its caller, who must delete them.
    if (info.hbmColor != nullptr) {
        DeleteObject(info.hbmColor);
    }
    if (info.hbmMask != nullptr) {
        DeleteObject(info.hbmMask);
    }
    return size;
}

} // namespace quillon::controls
