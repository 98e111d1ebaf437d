/*
 * Tests the list's row storage and sorting without a window. The lParam of a row serves as its
 * identity, so the order after a sort, and the survival of every row, can be read from those
 * values alone. Text lookup is checked for sub-items that were not set.
 */
#include <gtest/gtest.h>

#include "platform/ui/controls/ListViewItems.h"

namespace quillon::controls {
namespace {

std::vector<ListItem> Rows(std::initializer_list<LPARAM> data) {
    std::vector<ListItem> rows;
    for (LPARAM d : data) {
        ListItem item;
        item.lParam = d;
        rows.push_back(item);
    }
    return rows;
}

std::vector<LPARAM> DataOf(const std::vector<ListItem>& rows) {
    std::vector<LPARAM> out;
    for (const auto& row : rows) {
        out.push_back(row.lParam);
    }
    return out;
}

TEST(ListViewItems, StableSortKeepsTiesInOrderForEverySize) {
    for (size_t n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        std::vector<ListItem> rows;
        for (size_t i = 0; i < n; ++i) {
            ListItem item;
            // Row 4 gets 1 * 100 + 4 = 104: key 1, original position 4. With n below 40 the
            // position cannot spill into the hundreds.
            item.lParam = static_cast<LPARAM>((i % 3) * 100 + i); // key is the hundreds
            rows.push_back(item);
        }
        StableSortItems(rows, [](const ListItem& a, const ListItem& b) {
            return a.lParam / 100 < b.lParam / 100;
        });
        for (size_t i = 1; i < rows.size(); ++i) {
            const LPARAM a = rows[i - 1].lParam;
            const LPARAM b = rows[i].lParam;
            // Within one key a smaller value was inserted earlier, so a < b proves that ties kept
            // their order.
            EXPECT_TRUE(a / 100 < b / 100 || (a / 100 == b / 100 && a < b));
        }
        EXPECT_EQ(rows.size(), n);
    }
}

TEST(ListViewItems, SortSurvivesAComparisonThatIsAlwaysTrue) {
    auto rows = Rows({5, 4, 3, 2, 1, 0, 9, 8});
    // This is no strict weak ordering, which the standard sorts require. No particular order is
    // expected, so the values are sorted afterwards to show that none was lost or doubled.
    StableSortItems(rows, [](const ListItem&, const ListItem&) { return true; });
    auto data = DataOf(rows);
    std::sort(data.begin(), data.end());
    EXPECT_EQ(data, (std::vector<LPARAM>{0, 1, 2, 3, 4, 5, 8, 9}));
}

TEST(ListViewItems, MissingSubItemTextIsEmpty) {
    ListItem item;
    item.SetText(2, "x");
    EXPECT_EQ(item.Text(0), "");
    EXPECT_EQ(item.Text(2), "x");
    EXPECT_EQ(item.Text(7), "");
    EXPECT_EQ(item.Text(-1), "");
}

} // namespace
} // namespace quillon::controls
