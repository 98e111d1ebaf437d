// lantern's registry and spooler lookups, and the frame URLs built from a model's templates,
// called directly over a machine root of the test's own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webext/common/StatusLists.h"
#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/SuiteSetup.h"
#include "webext/status/FrameTemplate.h"
#include "webext/status/PrinterModels.h"

namespace quillon::webext {

// Stands outside the unnamed namespace so that other objects linked into this test can find it;
// inside, the name would be local to this source.
LPCSTR TitleLineOpening() {
    return "<html><head><title>";
}

namespace testing {
namespace {

class LanternLookups : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so models and printers installed by
    // one test do not reach the next.
    quillon::testing::TempRoot m_root;
};

TEST_F(LanternLookups, DriverPlaceholderOfAPrinterWithoutADriverIsEmpty) {
    struct Case {
        const char* frameTemplate;
        const char* printer;
        const char* frame;
    };
    // "Missing" is never installed, so %D becomes empty while its separator stays: "Cmd?%P&%D"
    // gives "Cmd?Missing&". The printer name is written as given, whether or not such a printer
    // exists.
    const Case cases[] = {
        {"Cmd?%P&%D", "Missing", "<FRAME SRC=\"x.dll?Cmd?Missing&"},
        {"Cmd?%D&%P", "Missing", "<FRAME SRC=\"x.dll?Cmd?&Missing"},
        {"Cmd?%D", "Installed", "<FRAME SRC=\"x.dll?Cmd?Qor%20Scribeline%20761N"},
        {"Cmd", "Installed", "<FRAME SRC=\"x.dll?Cmd"},
        {"", "Installed", "<FRAME SRC=\"x.dll?"},
    };
    InstallPrinter("Installed", "Qor Scribeline 761N");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameTemplate);
        // The expected text has no closing quote: the expansion ends with the URL, and the caller
        // finishes the attribute.
        EXPECT_EQ(ExpandFrameTemplate(c.frameTemplate, "x.dll", c.printer), c.frame);
    }
}

TEST_F(LanternLookups, ModelValuesComeFromThePrintersModelKey) {
    InstallModel(
        {"Scribeline 761N", {{"WebLookout", "lanternx"}, {"WVSPEC", std::string(255, 'w')}}, {}});
    InstallModel({"Scribeline 735", {{"WVSPEC", std::string(256, 'w')}}, {}});
    InstallPrinter("New", "Qor Scribeline 761N");
    InstallPrinter("Long", "Qor Scribeline 735");
    char value[kModelValueSize];
    // Ends the test on failure, because the buffer has no defined content until a read succeeds.
    ASSERT_TRUE(ReadModelValue("New", value, kWebLookoutValue));
    EXPECT_STREQ(value, "lanternx");
    // A value of 255 characters fits the buffer; one more does not, and counts as missing.
    ASSERT_TRUE(ReadModelValue("New", value, kWvSpecValue));
    EXPECT_EQ(std::string(value), std::string(255, 'w'));
    EXPECT_FALSE(ReadModelValue("Long", value, kWvSpecValue));
    // The key exists but has no such value, which gives the same false as a printer that does not
    // exist.
    EXPECT_FALSE(ReadModelValue("New", value, kWebHelmValue));
    EXPECT_FALSE(ReadModelValue("New", value, 5));
    EXPECT_FALSE(ReadModelValue("Nobody", value, kWebLookoutValue));
    // A name that is not one key component reaches no key.
    EXPECT_FALSE(ReadModelValue("New\\..", value, kWebLookoutValue));
}

TEST_F(LanternLookups, DriverNamesAndModelLists) {
    InstallPrinter("Built-in", "Qor Scribeline 742V");
    InstallPrinter("Known", "Qor Scribeline 735");
    // Differs from the built-in model just in the last letter, a small v.
    InstallPrinter("Other", "Qor Scribeline 742v");
    char driver[kNameSize];
    ASSERT_TRUE(GetDriverName("Built-in", driver, sizeof driver));
    EXPECT_STREQ(driver, "Qor Scribeline 742V");
    // A driver name that does not fit is no driver name, not a cut one.
    char small[8];
    // The name has 19 characters and needs 20 bytes with its terminator, so 8 are too few.
    EXPECT_FALSE(GetDriverName("Built-in", small, sizeof small));
    EXPECT_FALSE(GetDriverName("Nobody", driver, sizeof driver));
    EXPECT_TRUE(IsBuiltInModel("Built-in"));
    EXPECT_TRUE(IsKnownModel("Built-in"));
    // Known but not built in: the two lists differ for this model, while 742V above is in both.
    EXPECT_FALSE(IsBuiltInModel("Known"));
    EXPECT_TRUE(IsKnownModel("Known"));
    // The lists compare with case.
    EXPECT_FALSE(IsKnownModel("Other"));
    EXPECT_FALSE(IsKnownModel("Nobody"));
}

TEST_F(LanternLookups, ModelKeyNameDropsOnlyAnExactQorPrefix) {
    InstallModel({"Scribeline 742V", {}, {{"WebQvInstalled", 1}}});
    // "QOR " is not the exact prefix and stays part of the key name. This key lacks status
    // variables, so if the prefix were dropped regardless of case, the lookup would reach the
    // first key and HasStatusVariables would give true.
    InstallModel({"QOR Scribeline 742V", {}, {{"WebQvInstalled", 1}}, false});
    InstallModel({"Plain", {}, {{"WebQvInstalled", 0}, {"WebQvSupport", 3}}});
    EXPECT_TRUE(HasStatusVariables("Qor Scribeline 742V"));
    EXPECT_TRUE(IsWebQvEnabled("Qor Scribeline 742V"));
    EXPECT_FALSE(HasStatusVariables("QOR Scribeline 742V"));
    EXPECT_TRUE(IsWebQvEnabled("QOR Scribeline 742V"));
    EXPECT_TRUE(HasStatusVariables("Plain"));
    // WebQvInstalled is 0 here, and a support value of 3 does not make up for it.
    EXPECT_FALSE(IsWebQvEnabled("Plain"));
    EXPECT_FALSE(HasStatusVariables("Qor Missing"));
    EXPECT_FALSE(IsWebQvEnabled(nullptr));
}

TEST(ListCount, NeverCountsMoreEntriesThanTheBlockHolds) {
    struct Case {
        std::vector<BYTE> block;
        DWORD count;
    };
    // The first 4 bytes are the claimed count, lowest byte first, and entries of 4 bytes follow. A
    // claim of 9 with 7 bytes behind it gives 1, since 7 / 4 leaves one whole entry. A block too
    // short for the count gives 0.
    const Case cases[] = {
        {{}, 0},
        {{3, 0, 0}, 0},
        {{0, 0, 0, 0}, 0},
        {{2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 2},
        {{9, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}, 1},
        {{0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block.size());
        EXPECT_EQ(ListCount(c.block, 4), c.count);
    }
    // An entry size of zero must give 0 and not reach a division.
    EXPECT_EQ(ListCount({1, 0, 0, 0, 1}, 0), 0u);
}

} // namespace
} // namespace testing
} // namespace quillon::webext
