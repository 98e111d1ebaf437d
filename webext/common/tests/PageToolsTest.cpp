// The printer lookups, page tables and picture tables the page handlers share.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/spooler/Spooler.h"
#include "platform/spooler/Testing.h"
#include "platform/testing/TempRoot.h"
#include "webext/common/HtmlPages.h"
#include "webext/common/PageHelpers.h"
#include "webext/common/PrinterEnumeration.h"
#include "webext/common/SpecPage.h"

namespace quillon::webext::testing {
namespace {

using quillon::spooler::AddPrinter;
using quillon::spooler::Result;

// GoogleTest builds a new fixture object for each test, so no test sees the m_root of another.
class PrinterLookups : public ::testing::Test {
protected:
    // A hook armed by RunAfterNextSizeQuery would otherwise outlive a test that stopped before
    // using it and fire in the next one. TearDown runs before m_root is destroyed.
    void TearDown() override { quillon::spooler::testing::ClearHooks(); }

    quillon::testing::TempRoot m_root;
};

TEST_F(PrinterLookups, EnumerationAsksAgainWhenAPrinterArrivesBeforeTheFill) {
    ASSERT_EQ(AddPrinter("First", "Qor Scribeline 742V", "LPT1:", "WinPrint", ""), Result::Ok);
    // The hook fires between the size query and the fill, so the size learned for one printer is
    // too small for two. The long name, port and location make the shortfall certain, and the
    // enumeration has to ask for the size again.
    quillon::spooler::testing::RunAfterNextSizeQuery([] {
        AddPrinter("Second with a much longer name", "Qor Scribeline 753V", "\\\\host\\queue",
                   "WinPrint", "Somewhere far away");
    });
    std::vector<BYTE> buffer;
    DWORD returned = 0;
    ASSERT_TRUE(EnumerateLocalPrinters(buffer, returned));
    ASSERT_EQ(returned, 2u);
    EXPECT_NE(FindLocalPrinter(buffer, returned, "Second with a much longer name"), nullptr);
    // Only the first letter differs, which shows that printer names are matched with letter case.
    EXPECT_EQ(FindLocalPrinter(buffer, returned, "second with a much longer name"), nullptr);
}

TEST_F(PrinterLookups, NetworkPortOfAPrinterArrivingMidEnumerationIsSeen) {
    ASSERT_EQ(AddPrinter("First", "Qor Scribeline 742V", "LPT1:", "WinPrint", ""), Result::Ok);
    // The hook is used up by the enumeration inside IsNetworkPort itself. The port is \\host\queue
    // once the literal is unescaped, and "Shared" does not exist until after the size query.
    quillon::spooler::testing::RunAfterNextSizeQuery(
        [] { AddPrinter("Shared", "Qor Scribeline 753V", "\\\\host\\queue", "WinPrint", ""); });
    EXPECT_TRUE(IsNetworkPort("Shared"));
}

TEST_F(PrinterLookups, EnumerationWithoutPrintersIsEmptyNotAFailure) {
    std::vector<BYTE> buffer;
    // Starting at 7 shows that the call itself writes the zero, rather than leaving the caller's
    // value alone.
    DWORD returned = 7;
    EXPECT_TRUE(EnumerateLocalPrinters(buffer, returned));
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(FindLocalPrinter(buffer, returned, "Any"), nullptr);
}

TEST(FindHtmlPage, MatchesLettersWithoutCaseAndFallsBackToTheEndRow) {
    // The last row is the fallback: its id, 108, answers for names that match no row, so it has to
    // stay at the end.
    const HtmlPageEntry table[] = {{"WVTOP", 105}, {"WV_PORT", 119}, {"(NULL)", 108}};
    struct Case {
        const char* name;
        DWORD id;
    };
    // A match needs the whole name: "wvtop1" is one letter too long and "wvto" one too short, so
    // both get 108 and not 105.
    const Case cases[] = {
        {"WVTOP", 105}, {"wvtop", 105}, {"WvTop", 105},  {"wv_port", 119},    {"wvtop1", 108},
        {"wvto", 108},  {"", 108},      {"(NULL)", 108}, {"nosuchpage", 108},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindHtmlPage(table, c.name), c.id);
    }
    // A null name is allowed and takes the end row as well.
    EXPECT_EQ(FindHtmlPage(table, nullptr), 108u);
}

TEST(FindModelPicture, DriverNamesMatchWithoutLetterCaseAndUnknownModelsGetNoPicture) {
    // The second driver name extends the first by one character, so a prefix comparison would
    // return "503" for the 742V2.
    const ModelPictureEntry table[] = {
        {"Qor Scribeline 742V", "503"}, {"Qor Scribeline 742V2", "504"}, {"NULL", "null"}};
    EXPECT_STREQ(FindModelPicture(table, "Qor Scribeline 742V"), "503");
    EXPECT_STREQ(FindModelPicture(table, "QOR SCRIBELINE 742v2"), "504");
    EXPECT_STREQ(FindModelPicture(table, "Qor Scribeline 742"), kNoModelPicture);
    // The end row's own name is not a model: asking for it gives the same answer as an unknown
    // driver.
    EXPECT_STREQ(FindModelPicture(table, "NULL"), kNoModelPicture);
    EXPECT_STREQ(FindModelPicture(table, ""), kNoModelPicture);
}

TEST_F(PrinterLookups, SpecTextsEscapeLocationAndDoubleBackslashesByEachRule) {
    struct Case {
        const char* port;
        const char* lone;  // lantern
        const char* every; // lanternx
    };
    // The two rules differ only in the third row. The port a\\b, with two backslashes in a row,
    // comes out with three under LoneDoubled and with four under AllDoubled. A single backslash,
    // in the middle or at the end, becomes two under both.
    const Case cases[] = {
        {"LPT1:", "LPT1:", "LPT1:"},
        {"a\\b", "a\\\\b", "a\\\\b"},
        {"a\\\\b", "a\\\\\\b", "a\\\\\\\\b"},
        {"end\\", "end\\\\", "end\\\\"},
        // Shift-JIS characters whose trail byte is 0x5C stay whole in both.
        {"\x83\x5c\x95\x5c\\x", "\x83\x5c\x95\x5c\\\\x", "\x83\x5c\x95\x5c\\\\x"},
        {"<&>", "&lt;&amp;&gt;", "&lt;&amp;&gt;"},
    };
    // The printers of earlier rows stay in the spooler during the loop, so each row needs its own
    // name (P0, P1 and so on) for the read to find its own port.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        std::string name = "P" + std::to_string(n++);
        ASSERT_EQ(AddPrinter(name, "Qor Scribeline 742V", c.port, "WinPrint", "A&B \"C\""),
                  Result::Ok);
        char port[kSpecTextSize], location[kSpecTextSize], driver[kSpecDriverSize];
        ASSERT_TRUE(
            ReadPrinterSpec(name.c_str(), port, location, driver, BackslashRule::LoneDoubled));
        EXPECT_STREQ(port, c.lone);
        // Location is HTML-escaped, quotes included. It holds no backslash, so it is checked under
        // one rule only.
        EXPECT_STREQ(location, "A&amp;B &quot;C&quot;");
        EXPECT_STREQ(driver, "Qor Scribeline 742V");
        ASSERT_TRUE(
            ReadPrinterSpec(name.c_str(), port, location, driver, BackslashRule::AllDoubled));
        EXPECT_STREQ(port, c.every);
    }
}

TEST_F(PrinterLookups, SpecTextsOfAnUnknownPrinterAreEmpty) {
    ASSERT_EQ(AddPrinter("Known", "Qor Scribeline 742V", "LPT1:", "WinPrint", "Here"), Result::Ok);
    // The buffers start with old text because a failed lookup must empty all three, or a page
    // could show the values of another printer. "known" fails since only "Known" exists.
    char port[kSpecTextSize] = "old port";
    char location[kSpecTextSize] = "old location";
    char driver[kSpecDriverSize] = "old driver";
    EXPECT_FALSE(ReadPrinterSpec("known", port, location, driver, BackslashRule::LoneDoubled));
    EXPECT_STREQ(port, "");
    EXPECT_STREQ(location, "");
    EXPECT_STREQ(driver, "");
}

TEST_F(PrinterLookups, SpecTextsFitTheirBuffersWhateverTheSpoolerHolds) {
    // These lengths force the greatest growth: under AllDoubled 250 backslashes become 500, and
    // 250 ampersands become 250 * 5 = 1250 characters. With its terminator the location needs 1251
    // bytes, so kSpecTextSize cannot be smaller than that.
    std::string longPort(250, '\\');
    std::string longLocation(250, '&');
    ASSERT_EQ(AddPrinter("Long", "Qor Scribeline 742V", longPort, "WinPrint", longLocation),
              Result::Ok);
    char port[kSpecTextSize], location[kSpecTextSize], driver[kSpecDriverSize];
    ASSERT_TRUE(ReadPrinterSpec("Long", port, location, driver, BackslashRule::AllDoubled));
    EXPECT_EQ(std::string(port), std::string(500, '\\'));
    EXPECT_EQ(std::string(location).size(), 1250u); // 250 "&amp;"
}

} // namespace
} // namespace quillon::webext::testing
