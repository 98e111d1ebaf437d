// lanternx's job page and status cookies, through the built library and statmon.

#include <gtest/gtest.h>

#include "platform/statmon/StatusStore.h"
#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/JobPageCases.h"

namespace quillon::webext::testing {
namespace {

// Runs the shared job page cases, one test for each queue state.
class LanternxSendingJob : public ::testing::TestWithParam<JobPageCase> {};

TEST_P(LanternxSendingJob, PageMatchesGolden) {
    ExpectJobPageMatchesGolden("LANTERNX.DLL", GetParam(), QUILLON_GOLDEN_DIR);
}

INSTANTIATE_TEST_SUITE_P(Queues, LanternxSendingJob, ::testing::ValuesIn(kJobPageCases),
                         JobPageCaseName);

// The answer for a network printer is looked up by page name, and a name without a row falls back
// to the default page.
TEST(LanternxSendingJobPorts, PrinterOfAnotherComputerGetsTheDefaultPage) {
    // lanternx's page table has no WHELM_PORT row.
    ExpectJobPageOfANetworkPrinter("LANTERNX.DLL", "default-page", QUILLON_GOLDEN_DIR);
}

TEST(LanternxStatusCookies, FiveCookiesInHexBeforeTheRefreshingPage) {
    ExpectStatusCookies("LANTERNX.DLL");
}

// Counts refreshes in the statmon store around two requests. StatusCookies and
// PrinterConfiguration must each ask exactly once, hence the difference of 2.
TEST(LanternxStatusCookies, AsksForARefreshFirst) {
    ExtensionFixture lanternx("LANTERNX.DLL");
    lanternx.AddPrinter("Demo Laser", {0, 0, 1});
    statmon::StatusStore store;
    // Stops the test on failure, since the counts mean nothing without the store.
    ASSERT_EQ(statmon::StatusStore::Open(&store), 0u);
    statmon::PrinterSettings before;
    ASSERT_EQ(store.ReadSettings("Demo Laser", &before), 0u);
    // The '+' in the query decodes to the blank in "Demo Laser".
    for (const char* query : {"StatusCookies?Demo+Laser", "PrinterConfiguration?Demo+Laser"}) {
        FakeRequest request("GET", query);
        lanternx.Get(request);
    }
    statmon::PrinterSettings after;
    ASSERT_EQ(store.ReadSettings("Demo Laser", &after), 0u);
    EXPECT_EQ(after.refreshes, before.refreshes + 2);
}

// All three handlers must answer an unknown printer with the error page; PrinterInfo has its own
// test for this.
TEST(LanternxStatusHandlers, PrinterUnknownToStatmonGivesTheErrorPage) {
    ExpectErrorPagesForUnknownPrinter("LANTERNX.DLL",
                                      {"SendingJob", "StatusCookies", "PrinterConfiguration"},
                                      QUILLON_GOLDEN_DIR);
}

} // namespace
} // namespace quillon::webext::testing
