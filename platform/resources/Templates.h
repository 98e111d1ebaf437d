#pragma once
// Dialog and menu resources in parsed form, for the window layer. Strings are CP932.

#include <string>
#include <vector>

#include "platform/base/Types.h"

namespace quillon::res {

struct DialogItemTemplate {
    std::string className; // "BUTTON", "STATIC", "EDIT", "COMBOBOX", "SysListView32", ...
    std::string text;
    WORD textId = 0; // non-zero: the text is a resource number (SS_ICON / SS_BITMAP statics)
    WORD id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string menu;
    std::string className;
    std::string title;
    WORD pointSize = 0;
    std::string faceName;
    std::vector<DialogItemTemplate> items;
};

// False for data that is not a complete, well-formed dialog resource.
bool ParseDialogTemplate(const BYTE* data, DWORD size, DialogTemplate& out);

// Menu item flags use the platform's MF_ values.
inline constexpr UINT kMenuGrayed = 0x0001;
inline constexpr UINT kMenuChecked = 0x0008;
inline constexpr UINT kMenuPopup = 0x0010;
inline constexpr UINT kMenuSeparator = 0x0800;

struct MenuItemTemplate {
    std::string text;
    UINT id = 0;
    UINT flags = 0; // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED
    std::vector<MenuItemTemplate> children;
};

// False for data that is not a complete, well-formed menu resource.
bool ParseMenuTemplate(const BYTE* data, DWORD size, std::vector<MenuItemTemplate>& out);

} // namespace quillon::res
