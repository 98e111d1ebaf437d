#pragma once
// The "Button" class: push, default push, owner-drawn, check box, radio and group box.

#include "platform/base/Types.h"

namespace quillon::controls {

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace quillon::controls
