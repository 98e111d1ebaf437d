#pragma once
// The pixel sizes of bitmaps and icons, which statics and image lists take on.

#include "platform/ui/gdi/Gdi.h"

namespace quillon::controls {

SIZE BitmapSize(HBITMAP bitmap);
SIZE IconSize(HICON icon);

} // namespace quillon::controls
