#pragma once
// The "Edit" class: a single-line field holding code page 932 text, with a caret and selection
// that never stand inside a double-byte character.

#include "platform/base/Types.h"

namespace quillon::controls {

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace quillon::controls
