/*
 * Holds one fixed table of status items and answers from it which names exist, which can be read,
 * what an unwritten item reads as and whether bytes fit an item. FindItem hands out pointers into
 * the table, and the other functions take the entry it found. PrinterSnapshot turns such a pointer
 * back into an index, so callers must pass the table's own entries, not copies.
 */
#include "platform/statmon/ItemCatalog.h"

#include <algorithm>
#include <cstring>

#include "shared/StatusItems.h"

namespace quillon::statmon {

namespace {

using namespace quillon::status;

// The readable kinds must come first, as ReadableItems exposes a prefix of the table. For List
// rows the size is one entry's and leaves out the leading count.
constexpr ItemInfo kItems[] = {
    {kLMStatus, ItemKind::Dword, 4},
    {kCompulsivePolling, ItemKind::Dword, 4},
    {kSpoolerStatus, ItemKind::Dword, 4},
    {kPrinterExtStatus, ItemKind::Dword, 4},
    {kUserAuthority, ItemKind::Dword, 4},
    {kRunningVault, ItemKind::Dword, 4},
    {kRunningRelay, ItemKind::Dword, 4},
    {kJobStatus, ItemKind::Dword, 4},
    {kPrinterMemory, ItemKind::Dword, 4},
    {kPrinterStatus, ItemKind::Fixed, sizeof(PrinterStatusWords)},
    {kPort, ItemKind::Fixed, kPortSize},
    {kPrinterName, ItemKind::Fixed, kPrinterNameSize},
    {kSendingJobInfo, ItemKind::Fixed, sizeof(JobEntry)},
    {kPrintingJobInfo, ItemKind::Fixed, sizeof(PrintingJobEntry)},
    {kPrivateSpoolInfo, ItemKind::List, sizeof(SpoolInfoEntry)},
    {kSpoolerQueue, ItemKind::List, sizeof(JobEntry)},
    {kPrinterBinConfig, ItemKind::List, sizeof(FeedSlotEntry)},
    {kPrinterOptConfig, ItemKind::List, sizeof(OptionEntry)},
    {kPrinterFontInfo, ItemKind::List, sizeof(DWORD)},
    {kVaultRequest, ItemKind::Request, sizeof(ReprintRequest)},
    {kRefreshStatus, ItemKind::Command, 0},
};

// Indexes 0 to 18 are readable and index 19 is the first Request. A new readable item moves this
// boundary, and PrinterSnapshot::kReadable must be raised with it.
constexpr size_t kReadableCount = 19;
static_assert(kItems[kReadableCount - 1].kind == ItemKind::List &&
              kItems[kReadableCount].kind == ItemKind::Request);

} // namespace

const ItemInfo* FindItem(std::string_view name) {
    for (const ItemInfo& item : kItems) {
        if (name == item.name)
            return &item;
    }
    return nullptr;
}

std::span<const ItemInfo> ReadableItems() {
    return std::span<const ItemInfo>(kItems, kReadableCount);
}

bool IsReadable(const ItemInfo& item) {
    return item.kind == ItemKind::Dword || item.kind == ItemKind::Fixed ||
           item.kind == ItemKind::List;
}

std::string DefaultValue(const ItemInfo& item, std::string_view printer) {
    switch (item.kind) {
    case ItemKind::Dword:
    case ItemKind::Fixed: {
        std::string value(item.size, '\0');
        // At most size - 1 characters are copied, so a long printer name is cut and the last byte
        // stays NUL.
        if (std::strcmp(item.name, kPrinterName) == 0)
            value.replace(0, std::min<size_t>(printer.size(), item.size - 1), printer.data(),
                          std::min<size_t>(printer.size(), item.size - 1));
        return value;
    }
    case ItemKind::List:
        // An empty list is still four bytes, its zero count, which is what HasItemShape expects.
        return std::string(4, '\0');
    default:
        return {};
    }
}

DWORD ListCount(std::string_view value) {
    if (value.size() < 4)
        return 0;
    DWORD count = 0;
    std::memcpy(&count, value.data(), 4);
    return count;
}

bool HasItemShape(const ItemInfo& item, std::string_view value) {
    switch (item.kind) {
    case ItemKind::Dword:
    case ItemKind::Fixed:
        return value.size() == item.size;
    case ItemKind::List:
        // The length test comes first because the unsigned subtraction would wrap below 4. With
        // 4-byte entries, 12 bytes and a count of 2 pass; a count of 3 fails, and so do 14 bytes,
        // which leave 2 over.
        return value.size() >= 4 && (value.size() - 4) % item.size == 0 &&
               (value.size() - 4) / item.size == ListCount(value);
    default:
        return false;
    }
}

} // namespace quillon::statmon
