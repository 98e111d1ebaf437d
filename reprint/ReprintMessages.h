#pragma once
// vellum's private window messages.

#include "platform/base/Types.h"

inline constexpr UINT UM_REFRESH_DONE = 0x402;
inline constexpr UINT UM_START_REFRESH_DONE = 0x403;
inline constexpr UINT UM_START_REPRINT = 0x404;
// UM_STATUS_NOTIFY family: one message per watched item, 0x40C to 0x417 (0x412 unused).
inline constexpr UINT UM_STATUS_NOTIFY_FIRST = 0x40C;
inline constexpr UINT UM_STATUS_NOTIFY_LAST = 0x417;
