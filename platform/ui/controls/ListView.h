#pragma once
// The "SysListView32" class in report view: columns under a header, rows with state images,
// owner drawing, single or multiple selection, and the LVN_ and NM_ notifications.

#include "platform/base/Types.h"

namespace quillon::controls {

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace quillon::controls
