#pragma once
// The items the main panel watches, each with the message statmon posts when it changes.

#include "platform/base/Types.h"

namespace quillon::reprint {

struct NotifyItem {
    WORD message;
    char item[64];
};

inline constexpr int kNotifyItemCount = 11;
extern const NotifyItem kNotifyItems[kNotifyItemCount];

} // namespace quillon::reprint
