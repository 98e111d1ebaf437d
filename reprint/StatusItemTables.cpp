#include "reprint/StatusItemTables.h"

#include "platform/text/Text.h"
#include "shared/StatusItems.h"

namespace quillon::reprint {

using namespace quillon::status;

const DwordItem kDwordItems[kDwordItemCount] = {
    {kLMStatus, kSlotLMStatus},           {kCompulsivePolling, kSlotCompulsivePolling},
    {kSpoolerStatus, kSlotSpoolerStatus}, {kPrinterExtStatus, kSlotPrinterExtStatus},
    {kUserAuthority, kSlotUserAuthority}, {kRunningVault, kSlotRunningVault},
    {kRunningRelay, kSlotRunningRelay},
};

const FixedItem kFixedItems[kFixedItemCount] = {
    {kPrinterStatus, FixedItemSlot::PrinterStatus, 12},
    {kPort, FixedItemSlot::Port, 260},
    {kPrinterName, FixedItemSlot::PrinterName, 512},
};

const DwordItem* FindDwordItem(const char* name) {
    if (name == nullptr)
        return nullptr;
    for (const DwordItem& item : kDwordItems)
        if (lstrcmpA(item.name, name) == 0)
            return &item;
    return nullptr;
}

const FixedItem* FindFixedItem(const char* name) {
    if (name == nullptr)
        return nullptr;
    for (const FixedItem& item : kFixedItems)
        if (lstrcmpA(item.name, name) == 0)
            return &item;
    return nullptr;
}

} // namespace quillon::reprint
