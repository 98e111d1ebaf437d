#pragma once
// The status items the client caches: seven DWORD items and three fixed-size items, each with
// its place in the cache.

#include "platform/base/Types.h"

namespace quillon::reprint {

enum DwordItemSlot : int {
    kSlotLMStatus,
    kSlotCompulsivePolling,
    kSlotSpoolerStatus,
    kSlotPrinterExtStatus,
    kSlotUserAuthority,
    kSlotRunningVault,
    kSlotRunningRelay,
    kDwordItemCount,
};

struct DwordItem {
    const char* name;
    int slot;
};

enum class FixedItemSlot { PrinterStatus, Port, PrinterName };

struct FixedItem {
    const char* name;
    FixedItemSlot slot;
    DWORD size;
};

inline constexpr int kFixedItemCount = 3;
extern const DwordItem kDwordItems[kDwordItemCount];
extern const FixedItem kFixedItems[kFixedItemCount];

// Exact matches; NULL for a name that is not in the table.
const DwordItem* FindDwordItem(const char* name);
const FixedItem* FindFixedItem(const char* name);

} // namespace quillon::reprint
