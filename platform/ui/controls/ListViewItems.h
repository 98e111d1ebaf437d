#pragma once
// The rows and columns a list view holds, apart from its window: what LVM_ messages read and
// change, and the order-keeping sort.

#include "platform/ui/controls/CommonControls.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quillon::controls {

struct ListColumn {
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    std::string text;
    int subItem = 0;
    int order = 0;
    int image = 0;
};

struct ListItem {
    std::uint64_t serial = 0;       // finds the same row again after a notification
    std::vector<std::string> texts; // by sub-item; 0 is the row's label
    UINT state = 0;
    int image = 0;
    LPARAM lParam = 0;
    int indent = 0;

    const std::string& Text(int subItem) const;
    void SetText(int subItem, std::string text);
};

// The positions 0..count-1 sorted by `less` over positions, those that compare equal keeping
// their order, whatever the comparison does: one that contradicts itself gives some order, never
// a fault. Positions, not rows, are moved, so that sorting a long list moves no texts.
template <class Less> std::vector<size_t> StableSortOrder(size_t count, Less&& less) {
    // Bottom-up merge sort: every step is bounded by the run lengths, not by the comparison.
    std::vector<size_t> order(count);
    std::vector<size_t> buffer(count);
    for (size_t i = 0; i < count; ++i) {
        order[i] = i;
    }
    for (size_t width = 1; width < count; width *= 2) {
        for (size_t lo = 0; lo < count; lo += 2 * width) {
            const size_t mid = std::min(lo + width, count);
            const size_t hi = std::min(lo + 2 * width, count);
            size_t a = lo;
            size_t b = mid;
            size_t out = lo;
            while (a < mid && b < hi) {
                // Take from the right run only when it is strictly before the left one.
                buffer[out++] = less(order[b], order[a]) ? order[b++] : order[a++];
            }
            while (a < mid) {
                buffer[out++] = order[a++];
            }
            while (b < hi) {
                buffer[out++] = order[b++];
            }
        }
        order.swap(buffer);
    }
    return order;
}

// Sorts rows by `less` over rows, as StableSortOrder does.
template <class Less> void StableSortItems(std::vector<ListItem>& items, Less&& less) {
    const std::vector<size_t> order = StableSortOrder(
        items.size(), [&](size_t a, size_t b) { return less(items[a], items[b]); });
    std::vector<ListItem> sorted;
    sorted.reserve(items.size());
    for (size_t i : order) {
        sorted.push_back(std::move(items[i]));
    }
    items.swap(sorted);
}

// LVM_GETNEXTITEM's search over the rows' states.
int NextItem(const std::vector<ListItem>& items, int start, UINT flags);

// LVM_FINDITEM's search.
int FindItem(const std::vector<ListItem>& items, int start, const LVFINDINFOA& find);

} // namespace quillon::controls
