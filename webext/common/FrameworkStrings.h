#pragma once
// The string resources of the framework's own error pages, the same in every extension.

#include <string>

#include "platform/base/Types.h"

namespace quillon::webext {

inline constexpr UINT kStringErrorTitle = 62161;
inline constexpr UINT kStringNoMessage = 62162;
inline constexpr UINT kStringBadRequest = 62163;
inline constexpr UINT kStringAuthRequired = 62164;
inline constexpr UINT kStringForbidden = 62165;
inline constexpr UINT kStringNotFound = 62166;
inline constexpr UINT kStringServerError = 62167;
inline constexpr UINT kStringNotImplemented = 62168;

// A formatted title line keeps within 63 characters, a message line within 255.
inline constexpr std::size_t kFrameworkTitleMax = 63;
inline constexpr std::size_t kFrameworkLineMax = 255;

// The message string of an error status (62162 for a status without its own).
UINT FrameworkMessageFor(DWORD status);

// wsprintfA into a string, cut to kFrameworkLineMax bytes.
std::string FormatLine(LPCSTR format, ...);

} // namespace quillon::webext
