/*
 * Maps an item's name to its place in the client's cache through two constant tables and one
 * shared linear search.
 */
#include "reprint/StatusItemTables.h"

#include "platform/text/Text.h"
#include "shared/StatusItems.h"

namespace quillon::reprint {

using namespace quillon::status;

// Each row names its own slot, so the order of the rows does not matter to the cache.
const DwordItem kDwordItems[kDwordItemCount] = {
    {kLMStatus, kSlotLMStatus},           {kCompulsivePolling, kSlotCompulsivePolling},
    {kSpoolerStatus, kSlotSpoolerStatus}, {kPrinterExtStatus, kSlotPrinterExtStatus},
    {kUserAuthority, kSlotUserAuthority}, {kRunningVault, kSlotRunningVault},
    {kRunningRelay, kSlotRunningRelay},
};

// The sizes are byte counts for both the read and the copy, so they must agree with the client's
// members: 12 is three DWORDs of 4 bytes.
const FixedItem kFixedItems[kFixedItemCount] = {
    {kPrinterStatus, FixedItemSlot::PrinterStatus, 12},
    {kPort, FixedItemSlot::Port, 260},
    {kPrinterName, FixedItemSlot::PrinterName, 512},
};

namespace {

// N comes from the table itself, so the search covers a newly added row without further change.
template <typename Item, int N> const Item* FindItem(const Item (&table)[N], const char* name) {
    if (name == nullptr)
        return nullptr;
    for (const Item& item : table)
        if (lstrcmpA(item.name, name) == 0)
            return &item;
    return nullptr;
}

} // namespace

const DwordItem* FindDwordItem(const char* name) {
    return FindItem(kDwordItems, name);
}

const FixedItem* FindFixedItem(const char* name) {
    return FindItem(kFixedItems, name);
}

} // namespace quillon::reprint
