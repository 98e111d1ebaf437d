/*
 * Gives a list view's rows bounds-tolerant access to their texts and searches rows by state, by
 * parameter or by label. Both searches are linear, begin beside the given start row rather than on
 * it, and return -1 when nothing matches. They hold no state of their own, so a caller walks all
 * matches by passing each result back as the next start.
 */
#include "platform/ui/controls/ListViewItems.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <cstring>

namespace quillon::controls {

const std::string& ListItem::Text(int subItem) const {
    // One shared empty string lets a reference be returned even for a column the row has no text
    // for.
    static const std::string empty;
    if (subItem < 0 || static_cast<size_t>(subItem) >= texts.size()) {
        return empty;
    }
    return texts[static_cast<size_t>(subItem)];
}

void ListItem::SetText(int subItem, std::string text) {
    if (subItem < 0) {
        return;
    }
    // Texts grow only as far as the highest column set; setting column 3 on an empty row leaves
    // columns 0 to 2 empty.
    if (static_cast<size_t>(subItem) >= texts.size()) {
        texts.resize(static_cast<size_t>(subItem) + 1);
    }
    texts[static_cast<size_t>(subItem)] = std::move(text);
}

int NextItem(const std::vector<ListItem>& items, int start, UINT flags) {
    const int count = static_cast<int>(items.size());
    const UINT need = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
    // Every requested state bit must be set. With none requested, need is 0 and each row matches,
    // which gives a plain step to the neighbour.
    auto matches = [&](int i) { return (items[static_cast<size_t>(i)].state & need) == need; };
    const UINT direction = flags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT);
    if (direction == LVNI_TOLEFT || direction == LVNI_TORIGHT) {
        return -1; // rows of a report lie one under another
    }
    if (direction == LVNI_ABOVE) {
        // A start past the end is cut to count, so the search then begins at the last row.
        for (int i = std::min(start, count) - 1; i >= 0; --i) {
            if (matches(i)) {
                return i;
            }
        }
        return -1;
    }
    for (int i = start < 0 ? 0 : start + 1; i < count; ++i) {
        if (matches(i)) {
            return i;
        }
    }
    return -1;
}

int FindItem(const std::vector<ListItem>& items, int start, const LVFINDINFOA& find) {
    const int count = static_cast<int>(items.size());
    if (count == 0) {
        return -1;
    }
    auto matches = [&](const ListItem& item) {
        // A parameter search takes precedence: with LVFI_PARAM set, the text flags are not looked
        // at.
        if (find.flags & LVFI_PARAM) {
            return item.lParam == find.lParam;
        }
        if ((find.flags & (LVFI_STRING | LVFI_PARTIAL)) && find.psz != nullptr) {
            const std::string& text = item.Text(0);
            if (find.flags & LVFI_PARTIAL) {
                const size_t length = std::strlen(find.psz);
                return text.size() >= length &&
                       lstrcmpiA(text.substr(0, length).c_str(), find.psz) == 0;
            }
            return lstrcmpiA(text.c_str(), find.psz) == 0;
        }
        return false;
    };
    const int first = (start < 0 || start >= count) ? 0 : start + 1;
    for (int i = first; i < count; ++i) {
        if (matches(items[static_cast<size_t>(i)])) {
            return i;
        }
    }
    if (find.flags & LVFI_WRAP) {
        // The wrapped part ends with the start row itself: with 5 rows and start 2 the order is 3,
        // 4, 0, 1, 2.
        for (int i = 0; i < first && i < count; ++i) {
            if (matches(items[static_cast<size_t>(i)])) {
                return i;
            }
        }
    }
    return -1;
}

} // namespace quillon::controls
