#pragma once
// The "Static" class: text, rectangles and frames, bitmaps, icons and owner-drawn statics.

#include "platform/base/Types.h"

namespace quillon::controls {

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace quillon::controls
