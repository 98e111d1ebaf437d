#pragma once
// The "SysHeader32" class: the column buttons above a report, with click and resize.

#include "platform/base/Types.h"

namespace quillon::controls {

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace quillon::controls
