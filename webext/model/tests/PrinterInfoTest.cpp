// lanternx's status page, through the built library and statmon, against golden pages.

#include <gtest/gtest.h>

#include "platform/statmon/StatusStore.h"
#include "platform/system/System.h"

#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/StatusPageCases.h"

namespace quillon::webext::testing {
namespace {

// Runs the shared status cases, each a printer state with its expected page.
class LanternxPrinterInfo : public ::testing::TestWithParam<StatusPageCase> {};

TEST_P(LanternxPrinterInfo, PageMatchesGolden) {
    ExpectStatusPageMatchesGolden("LANTERNX.DLL", GetParam(), QUILLON_GOLDEN_DIR);
}

// Names each test after its case, so a failure shows which status went wrong.
INSTANTIATE_TEST_SUITE_P(Statuses, LanternxPrinterInfo, ::testing::ValuesIn(kStatusPageCases),
                         StatusPageCaseName);

// The session cannot be opened for a printer statmon does not know, so the error page must come
// back.
TEST(LanternxPrinterInfoErrors, PrinterUnknownToStatmonGivesTheErrorPage) {
    ExpectErrorPageForUnknownPrinter("LANTERNX.DLL", QUILLON_GOLDEN_DIR);
}

// Without its store statmon cannot open a session for any printer; the answer must still be the
// error page.
TEST(LanternxPrinterInfoErrors, MissingStoreGivesTheErrorPage) {
    ExpectErrorPageForMissingStore("LANTERNX.DLL", QUILLON_GOLDEN_DIR);
}

// Checks what the library reports about itself when a server loads it.
TEST(LanternxExports, VersionAndDescription) {
    ExpectVersionAndDescription("LANTERNX.DLL");
}

// Pairs queries with the status line they must get. '&' separates arguments, so "A&B" is one too
// many for PrinterSpec and gives 400, as does PrinterList, which has no row in this library. Names
// without a page or picture, such as TOP and 3, still give 200, and an empty query runs Default.
TEST(LanternxCommands, EveryCommandAnswersAndArgumentsAreChecked) {
    ExpectCommandAnswers("LANTERNX.DLL", {
                                             {"SendingJob?P", "200 OK"},
                                             {"StatusCookies?P", "200 OK"},
                                             {"PrinterConfiguration?P", "200 OK"},
                                             {"CallHTML?TOP", "200 OK"},
                                             {"PrinterSpec", "200 OK"},
                                             {"PrinterSpec?wImgID=P", "200 OK"},
                                             {"LoadImg?3", "200 OK"},
                                             {"SpcImg?3", "200 OK"},
                                             {"PrinterSpec?A&B", "400 Bad Request"},
                                             {"PrinterList?x", "400 Bad Request"},
                                             {"", "200 OK"},
                                         });
}

// Checks the two things PrinterInfo does before reading: the pause of 1000 ms and a single refresh
// request. Removing either would let the page show old values.
TEST(LanternxPrinterInfoTiming, WaitsASecondAndAsksForARefresh) {
    ExtensionFixture lanternx("LANTERNX.DLL");
    lanternx.AddPrinter("Demo Laser", {0, 0, 1});
    statmon::StatusStore store;
    ASSERT_EQ(statmon::StatusStore::Open(&store), 0u);
    statmon::PrinterSettings before;
    ASSERT_EQ(store.ReadSettings("Demo Laser", &before), 0u);
    FakeRequest request("GET", "PrinterInfo?Demo+Laser");
    // <chrono> cannot be compiled as system code (its literals are not CP932).
    DWORD start = GetTickCount();
    lanternx.Get(request);
    // The difference is unsigned, so it stays right even if the tick count wraps to zero in
    // between.
    EXPECT_GE(GetTickCount() - start, 1000u);
    statmon::PrinterSettings after;
    ASSERT_EQ(store.ReadSettings("Demo Laser", &after), 0u);
    // Exactly one more, so a handler that asked twice would fail as well.
    EXPECT_EQ(after.refreshes, before.refreshes + 1);
}

} // namespace
} // namespace quillon::webext::testing
