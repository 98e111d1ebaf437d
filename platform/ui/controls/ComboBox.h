#pragma once
// The "ComboBox" class as a drop-down list: a field showing the chosen entry and a list that
// drops below it. While the list is down the combo box runs a nested message loop, so posted
// messages keep arriving as they do under a modal dialog.

#include "platform/base/Types.h"

struct COMBOBOXINFO {
    DWORD cbSize;
    RECT rcItem;
    RECT rcButton;
    DWORD stateButton;
    HWND hwndCombo;
    HWND hwndItem;
    HWND hwndList;
};
using PCOMBOBOXINFO = COMBOBOXINFO*;

// The combo box's parts; hwndList is the dropped list's window while it exists.
BOOL GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info);

namespace quillon::controls {

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr const char* kComboListClass = "ComboLBox";

} // namespace quillon::controls
