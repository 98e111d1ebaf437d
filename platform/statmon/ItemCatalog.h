#pragma once
// The items statmon knows, with their kinds and sizes. A printer holds every readable item;
// one never written reads as its default value.

#include <span>
#include <string>
#include <string_view>

#include "platform/base/Types.h"

namespace quillon::statmon {

enum class ItemKind {
    Dword,   // 4 bytes
    Fixed,   // a record of a fixed size
    List,    // a DWORD count, then count entries of a fixed size
    Request, // written only: "VaultRequest"
    Command, // written only: "RefreshStatus"
};

struct ItemInfo {
    const char* name;
    ItemKind kind;
    DWORD size; // the value's size for Dword and Fixed, one entry's for List, the record's for
                // Request
};

// Names match exactly, as the callers spell them.
const ItemInfo* FindItem(std::string_view name);
// Items that can be read (Dword, Fixed, List), in catalogue order.
std::span<const ItemInfo> ReadableItems();
bool IsReadable(const ItemInfo& item);

// The value of an item never written: zeros, an empty list, and the printer's own name for
// "PrinterName".
std::string DefaultValue(const ItemInfo& item, std::string_view printer);

// Whether a value has the item's shape: the exact size, or a list whose length agrees with its
// count.
bool HasItemShape(const ItemInfo& item, std::string_view value);

// The number of entries of a list value (0 for a value too short to hold a count).
DWORD ListCount(std::string_view value);

} // namespace quillon::statmon
