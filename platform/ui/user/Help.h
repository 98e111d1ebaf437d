#pragma once
// Help: the classic help viewer call and the HTML help entry of the "HHCTRL.OCX" module.

#include "platform/base/Types.h"

inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_INDEX = 0x0003;
inline constexpr UINT HELP_CONTENTS = 0x0003;
inline constexpr UINT HELP_HELPONHELP = 0x0004;
inline constexpr UINT HELP_SETINDEX = 0x0005;
inline constexpr UINT HELP_SETCONTENTS = 0x0005;
inline constexpr UINT HELP_CONTEXTPOPUP = 0x0008;
inline constexpr UINT HELP_FORCEFILE = 0x0009;
inline constexpr UINT HELP_KEY = 0x0101;
inline constexpr UINT HELP_COMMAND = 0x0102;
inline constexpr UINT HELP_PARTIALKEY = 0x0105;
inline constexpr UINT HELP_FINDER = 0x000B;

BOOL WinHelpA(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data);

inline constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
inline constexpr UINT HH_HELP_FINDER = 0x0000;
inline constexpr UINT HH_DISPLAY_TOC = 0x0001;
inline constexpr UINT HH_DISPLAY_INDEX = 0x0002;
inline constexpr UINT HH_DISPLAY_SEARCH = 0x0003;
inline constexpr UINT HH_HELP_CONTEXT = 0x000F;
inline constexpr UINT HH_CLOSE_ALL = 0x0012;

// HtmlHelpA is exported, with C linkage, by the module "HHCTRL.OCX" (hhctrl.so); callers load
// it by name and take the entry point.
using HtmlHelpAProc = HWND (*)(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);

namespace quillon::ui {

// What both help entries do: records the call in a test, otherwise starts the viewer named in
// the settings on the file. Returns false when nothing could be started.
bool OpenHelp(bool htmlHelp, HWND caller, LPCSTR file, UINT command, ULONG_PTR data);

} // namespace quillon::ui
