#pragma once
// What a thread keeps of one printer between sessions: every readable item as the store held
// it at one moment, taken in one read transaction, so that a reader never mixes two moments.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/statmon/ItemCatalog.h"

namespace quillon::statmon {

// One row of the items table.
struct StoredItem {
    std::string name;
    std::string user;
    std::string value;
};

class PrinterSnapshot {
public:
    static constexpr std::size_t kReadable = 19;

    // Rows that name no readable item are passed over.
    PrinterSnapshot(std::string_view printer, std::vector<StoredItem> rows, std::uint64_t stamp);

    // The value a read of the item by that user gets: the user's row, else the printer's row,
    // else the default. Valid while the snapshot lives.
    std::string_view Value(const ItemInfo& item, std::string_view user) const;
    std::uint64_t Stamp() const { return m_stamp; }

private:
    std::array<std::string, kReadable> m_shared;
    std::vector<StoredItem> m_userRows;
    std::uint64_t m_stamp;
};

} // namespace quillon::statmon
