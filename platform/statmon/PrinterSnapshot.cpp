/*
 * Sorts a printer's stored rows into one shared value per readable item and a list of per-user
 * rows, and fills the gaps with defaults, so that Value needs no store access. Both steps find an
 * item by its position in the catalogue.
 */
#include "platform/statmon/PrinterSnapshot.h"

namespace quillon::statmon {

namespace {

// The item's place in the catalogue's readable items; kReadable for none.
std::size_t IndexOf(const ItemInfo& item) {
    std::span<const ItemInfo> readable = ReadableItems();
    // Membership is decided by address, so a copied ItemInfo counts as no item.
    if (&item < readable.data() || &item >= readable.data() + readable.size())
        return PrinterSnapshot::kReadable;
    return static_cast<std::size_t>(&item - readable.data());
}

} // namespace

PrinterSnapshot::PrinterSnapshot(std::string_view printer, std::vector<StoredItem> rows,
                                 std::uint64_t stamp)
    : m_stamp(stamp) {
    std::span<const ItemInfo> readable = ReadableItems();
    // Marks rows seen, since a stored value may itself be empty and must not be replaced by the
    // default.
    std::array<bool, kReadable> found{};
    for (StoredItem& row : rows) {
        const ItemInfo* item = FindItem(row.name);
        std::size_t index = item != nullptr ? IndexOf(*item) : kReadable;
        if (index == kReadable)
            continue;
        // An empty user marks the printer's own row; of duplicates the last one wins.
        if (row.user.empty()) {
            m_shared[index] = std::move(row.value);
            found[index] = true;
        } else {
            m_userRows.push_back(std::move(row));
        }
    }
    for (std::size_t i = 0; i < readable.size() && i < kReadable; ++i) {
        if (!found[i])
            m_shared[i] = DefaultValue(readable[i], printer);
    }
}

std::string_view PrinterSnapshot::Value(const ItemInfo& item, std::string_view user) const {
    std::size_t index = IndexOf(item);
    if (index == kReadable)
        return {};
    if (!user.empty()) {
        // Among duplicate rows of one user the first wins.
        for (const StoredItem& row : m_userRows) {
            if (row.user == user && row.name == item.name)
                return row.value;
        }
    }
    return m_shared[index];
}

} // namespace quillon::statmon
