#pragma once
// The rows and columns a list view holds, apart from its window: what LVM_ messages read and
// change, and the order-keeping sort.

#include "platform/ui/controls/CommonControls.h"

#include <cstdint>
#include <functional>
#include <string>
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

// Sorts by `less` keeping rows that compare equal in their order, whatever the comparison
// does: a comparison that contradicts itself gives some order, never a fault.
void StableSortItems(std::vector<ListItem>& items,
                     const std::function<bool(const ListItem&, const ListItem&)>& less);

// LVM_GETNEXTITEM's search over the rows' states.
int NextItem(const std::vector<ListItem>& items, int start, UINT flags);

// LVM_FINDITEM's search.
int FindItem(const std::vector<ListItem>& items, int start, const LVFINDINFOA& find);

} // namespace quillon::controls
