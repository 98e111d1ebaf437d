#pragma once
// The readable source forms, each turned into the bytes its resource holds (CP932 text).
//
// String table: lines `<number> "<text>"`.
// Dialog:  DIALOG x, y, cx, cy / STYLE flags / EXSTYLE flags / CAPTION "text" /
//          FONT points, "face" / MENU "name" / CLASS "name" /
//          CONTROL "text" or text-number, id, "class", style, x, y, cx, cy [, exstyle]
// Menu:    POPUP "text" [, flags] ... END / MENUITEM "text", id [, flags] / MENUITEM SEPARATOR
//          (flags: GRAYED, CHECKED, joined with '|').
// Version: FILEVERSION a, b, c, d / PRODUCTVERSION a, b, c, d / FILEFLAGSMASK n / FILEFLAGS n /
//          FILEOS n / FILETYPE n / FILESUBTYPE n / BLOCK "041104B0" ... END /
//          VALUE "key", "text" (inside a block).
// Style flags are numbers or style names joined with '|'.

#include <cstdint>
#include <map>
#include <string>

namespace quillon::rc {

std::map<std::uint16_t, std::string> CompileStrings(const std::string& path);
std::string CompileDialog(const std::string& path);
std::string CompileMenu(const std::string& path);
std::string CompileVersion(const std::string& path);

// The RT_STRING blocks of a whole string table: block number -> bytes.
std::map<std::uint16_t, std::string>
StringBlocks(const std::map<std::uint16_t, std::string>& strings);

} // namespace quillon::rc
