/*
 * Splits a refresh list and checks each name against the catalogue, stopping at the first one
 * refused.
 */
#include "platform/statmon/RefreshList.h"

#include "platform/statmon/ItemCatalog.h"

namespace quillon::statmon {

bool ParseRefreshList(std::string_view text, std::vector<std::string>* items) {
    items->clear();
    while (!text.empty()) {
        size_t end = text.find(';');
        std::string_view piece = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (piece.empty())
            continue;
        const ItemInfo* item = FindItem(piece);
        if (item == nullptr || !IsReadable(*item))
            return false;
        // Names accepted before a bad piece stay in *items even when the result is false.
        items->emplace_back(piece);
    }
    return !items->empty();
}

} // namespace quillon::statmon
