#pragma once
// The byte layouts the resource compiler writes and the readers here parse. Little-endian
// throughout; a "string" is a WORD byte count followed by that many CP932 bytes, and in the
// version block also by a terminating zero byte, so that values can be handed out in place.
//
// Dialog: "QDLG", DWORD style, DWORD exStyle, short x y cx cy, string menu, string class,
//   string title, WORD pointSize, string faceName, WORD item count, then per item:
//   DWORD style, DWORD exStyle, short x y cx cy, WORD id, string class, WORD textId,
//   string text.
// Menu: "QMNU", WORD count, then per item: DWORD flags, DWORD id, string text, and for a popup
//   WORD count and its items.
// Version: DWORD total size, "QVER", VS_FIXEDFILEINFO (13 DWORDs), WORD table count, per table:
//   string language+code page ("041104B0"), WORD value count, per value: string key,
//   string value; then WORD translation count and one DWORD (language | code page << 16) each.

#include "platform/base/Types.h"

namespace quillon::res {

inline constexpr char kDialogMagic[4] = {'Q', 'D', 'L', 'G'};
inline constexpr char kMenuMagic[4] = {'Q', 'M', 'N', 'U'};
inline constexpr char kVersionMagic[4] = {'Q', 'V', 'E', 'R'};
// Deeper menus than this are refused rather than followed.
inline constexpr int kMaxMenuDepth = 16;

} // namespace quillon::res
