/*
 * Checks the helpers behind the status items without opening a store: the shape check of stored
 * values, list decoding, user name comparison and the parsing of refresh lists. Three of the four
 * tests run a table of cases, with a trace that names the failing one.
 */
#include <gtest/gtest.h>

#include "platform/statmon/ItemCatalog.h"
#include "platform/statmon/ItemValues.h"
#include "platform/statmon/RefreshList.h"
#include "platform/statmon/VaultRequests.h"
#include "shared/StatusItems.h"

namespace quillon::statmon {
namespace {

using namespace quillon::status;

TEST(ItemCatalogTest, ValuesMustHaveTheItemsShape) {
    std::vector<OptionEntry> two(2);
    std::string list = EncodeList(two);
    std::string countTooHigh = list;
    // Changes the low byte of the leading count, so the list claims 3 entries while holding 2.
    countTooHigh[0] = 3;
    // The size must fit exactly: a status record of 16 bytes instead of 12 is refused, and so is a
    // single byte after a list's last entry.
    struct Case {
        const char* item;
        std::string value;
        bool fits;
    } cases[] = {
        {kLMStatus, std::string(4, '\0'), true},
        {kLMStatus, std::string(3, '\0'), false},
        {kPrinterStatus, std::string(12, '\0'), true},
        {kPrinterStatus, std::string(16, '\0'), false},
        {kPrinterOptConfig, list, true},
        {kPrinterOptConfig, countTooHigh, false},
        {kPrinterOptConfig, list + "x", false},
        {kPrinterOptConfig, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(HasItemShape(*FindItem(c.item), c.value), c.fits);
    }
}

TEST(ItemCatalogTest, ListDecodingStopsAtTheValuesEnd) {
    std::string value = EncodeList(std::vector<DWORD>{7, 8});
    // The count now says 9 but only two entries follow. Decoding returns those two instead of
    // failing, and a value too short to hold a count gives an empty list.
    value[0] = 9;
    std::vector<DWORD> codes = DecodeList<DWORD>(value);
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[1], 8u);
    EXPECT_TRUE(DecodeList<DWORD>("ab").empty());
}

TEST(ItemCatalogTest, UserNamesCompareWithoutAsciiCase) {
    // In the last pair only the leading letter is folded; the 61 after 82 is a trail byte, though
    // alone it would be an ASCII a.
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"yamada", "YAMADA", true},
        {"yamada", "yamad", false},
        {"\x8E\x52\x93\x63", "\x8E\x52\x93\x63", true}, // 山田
        {"\x82\x61", "\x82\x81", false},                // full-width B and b stay apart
        {"a\x82\x61", "A\x82\x61", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(SameUser(c.a, c.b), c.same);
    }
}

TEST(ItemCatalogTest, RefreshListsNameKnownItems) {
    // A trailing separator adds no item. One name that cannot be refreshed fails the whole list,
    // even beside a good one, and names must match in case.
    struct Case {
        const char* text;
        bool ok;
        size_t count;
    } cases[] = {
        {"PrinterStatus", true, 1},
        {"PrinterStatus;PrinterBinConfig", true, 2},
        {"PrinterStatus;", true, 1},
        {"", false, 0},
        {"PrinterStatus;VaultRequest", false, 0},
        {"printerstatus", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> items;
        EXPECT_EQ(ParseRefreshList(c.text, &items), c.ok);
        // What a refused list leaves in items is not checked.
        if (c.ok) {
            EXPECT_EQ(items.size(), c.count);
        }
    }
}

} // namespace
} // namespace quillon::statmon
