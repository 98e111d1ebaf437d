// lantern's list page: which printers it lists, which icons it offers, and the page itself.

#include <gtest/gtest.h>

#include <string>

#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/Golden.h"
#include "webext/common/tests/JobPageCases.h"
#include "webext/common/tests/SuiteSetup.h"

namespace quillon::webext::testing {
namespace {

// The support value 3 has both bits set: bit 0 offers the status icon and bit 1 the set-up icon.
const ModelKey kWeb742V = {"Scribeline 742V", {}, {{"WebQvInstalled", 1}, {"WebQvSupport", 3}}};

class LanternPrinterList : public ::testing::Test {
protected:
    // Encodes the selection, so tests pass plain names with spaces, quotes or Japanese text.
    // Status and headers are checked on each call, which leaves the page itself to the tests.
    std::string List(const std::string& selection) {
        FakeRequest request("GET", "PrinterList?" + QueryEncode(selection));
        EXPECT_EQ(m_lantern.Get(request), HSE_STATUS_SUCCESS);
        EXPECT_EQ(request.Status(), "200 OK");
        EXPECT_EQ(request.Headers(), kNoCacheHeaders);
        return request.Body();
    }

    ExtensionFixture m_lantern{"LANTERN.DLL"};
};

TEST_F(LanternPrinterList, ListsOnlyTheLocalPrintersThePagesCanShow) {
    InstallModel(kWeb742V);
    InstallModel({"Scribeline 735", {}, {{"WebQvInstalled", 0}, {"WebQvSupport", 1}}});
    InstallModel({"Other 100", {}, {{"WebQvInstalled", 0}, {"WebQvSupport", 1}}});
    InstallModel({"Other 200", {}, {{"WebQvSupport", 0}}});
    // The trailing false gives a model key without status variables. The next test shows that a
    // printer of such a model is not listed.
    InstallModel({"Scribeline 753V", {}, {}, false});
    InstallPrinter("経理部 742V", "Qor Scribeline 742V");
    // This printer and the next use the same driver as the first one, so their ports are what sets
    // them apart.
    InstallPrinter("Remote 742V", "Qor Scribeline 742V", "\\\\server\\queue");
    InstallPrinter("Virtual 742V", "Qor Scribeline 742V", "vpt1:");
    InstallPrinter("Known 735", "Qor Scribeline 735");
    InstallPrinter("Not installed", "Qor Other 100");
    InstallPrinter("Support only", "Qor Other 200");
    InstallPrinter("No variables", "Qor Scribeline 753V");
    InstallPrinter("A&B \"<x>\"", "Qor Scribeline 742V");
    InstallPrinter("Lower case prefix", "qor Scribeline 742V");
    ExpectMatchesGolden(List("noselect!!"), GoldenPath(QUILLON_GOLDEN_DIR, "list-noselect"));
    // The same printers again, now with the markup name selected, so that the selection has to
    // match through the encoding of the query.
    ExpectMatchesGolden(List("A&B \"<x>\""), GoldenPath(QUILLON_GOLDEN_DIR, "list-markup-name"));
}

TEST_F(LanternPrinterList, NoPrinterToListGivesTheNoPrinterOption) {
    InstallModel({"Scribeline 753V", {}, {}, false});
    InstallPrinter("No variables", "Qor Scribeline 753V");
    ExpectMatchesGolden(List("noselect!!"), GoldenPath(QUILLON_GOLDEN_DIR, "list-no-printers"));
}

TEST_F(LanternPrinterList, SelectionThatNamesNoPrinterSelectsNothing) {
    InstallModel(kWeb742V);
    InstallPrinter("Demo Laser", "Qor Scribeline 742V");
    // Differs from the installed name in letter case alone, which is enough to select nothing.
    std::string page = List("demo laser");
    EXPECT_EQ(page.find("SELECTED"), std::string::npos) << page;
    // The printer is still offered: its name is URL-encoded in the value and plain in the visible
    // text.
    EXPECT_NE(page.find("<OPTION VALUE=\"Demo%20Laser\">Demo Laser\n"), std::string::npos);
}

TEST_F(LanternPrinterList, IconsFollowTheModelsSupportValueAndTheModelLists) {
    struct Case {
        const char* printer;
        const char* driver;
        int support; // -1: no "WebQvSupport"
        bool statusIcon;
        bool setupIcon;
    };
    // "Unknown 1" has just bit 0 and gets the status icon; "Unknown 2" has just bit 1 and gets the
    // set-up icon. "Known 2" loses its status icon because bit 0 is clear, and "Known 0" keeps the
    // set-up icon through the model list.
    const Case cases[] = {
        // Built-in models get their status icon and no set-up icon without the value.
        {"Built-in without value", "Qor Scribeline 742V", -1, true, false},
        {"Known without value", "Qor Scribeline 735", -1, true, true},
        // With the value, a known model keeps its set-up icon whatever bit 1 says.
        {"Known 0", "Qor Scribeline 726V", 0, false, true},
        {"Known 1", "Qor Scribeline 731V", 1, true, true},
        {"Known 2", "Qor Scribeline 731V2", 2, false, true},
        {"Unknown 3", "Qor Other 3", 3, true, true},
        {"Unknown 1", "Qor Other 1", 1, true, false},
        {"Unknown 2", "Qor Other 2", 2, false, true},
        {"Unknown without value", "Qor Other", -1, false, false},
        {"No model key", "Qor Missing", 3, false, false},
    };
    for (const Case& c : cases) {
        // Drops the 4 characters of "Qor ", so "Qor Scribeline 742V" gives "Scribeline 742V", the
        // name of the model key.
        std::string model = std::string(c.driver).substr(4);
        // This driver gets no key at all, so its support value of 3 has nowhere to be stored and
        // both icons stay off.
        if (std::string(c.driver) != "Qor Missing") {
            ModelKey key{model, {}, {}};
            if (c.support >= 0)
                key.dwords.emplace_back("WebQvSupport", static_cast<DWORD>(c.support));
            InstallModel(key);
        }
        InstallPrinter(c.printer, c.driver);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        std::string page = List(c.printer);
        // Compares found with expected, so an icon that should be absent fails the test as surely
        // as a missing one.
        EXPECT_EQ(page.find("QvImg?201") != std::string::npos, c.statusIcon);
        EXPECT_EQ(page.find("QvImg?202") != std::string::npos, c.setupIcon);
        // An icon not offered leaves its marker, an HTML comment.
        EXPECT_EQ(page.find("<!--insert WebLookout icon-->") == std::string::npos, c.statusIcon);
    }
    // No real printer chosen, or a selection that cannot be a printer's name: both icons.
    for (const char* selection :
         {"noselect!!", "noprinter!!", "Printers\\Built-in without value"}) {
        SCOPED_TRACE(selection);
        std::string page = List(selection);
        EXPECT_NE(page.find("QvImg?201"), std::string::npos);
        // Chosen by its plain name, that built-in printer has no set-up icon. Finding one here
        // shows that the text before the backslash was not stripped.
        EXPECT_NE(page.find("QvImg?202"), std::string::npos);
    }
}

TEST_F(LanternPrinterList, WithoutASelectionTheFrameworkAnswers400) {
    // Sent without List, which would fail on a status other than 200.
    FakeRequest request("GET", "PrinterList");
    m_lantern.Get(request);
    EXPECT_EQ(request.Status(), "400 Bad Request");
}

} // namespace
} // namespace quillon::webext::testing
