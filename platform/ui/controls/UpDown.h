#pragma once
// The "msctls_updown32" class: two arrows that step a position within a range, kept in a buddy
// window's text when asked to.

#include "platform/base/Types.h"

namespace quillon::controls {

LRESULT CALLBACK UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace quillon::controls
