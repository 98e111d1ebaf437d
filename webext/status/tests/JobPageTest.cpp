// lantern's job page and status cookies, through the built library and statmon.

#include <gtest/gtest.h>

#include "platform/statmon/StatusStore.h"
#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/JobPageCases.h"

namespace quillon::webext::testing {
namespace {

// Each shared queue case becomes one run of the test below, reported under the name that
// JobPageCaseName gives it.
class LanternSendingJob : public ::testing::TestWithParam<JobPageCase> {};

TEST_P(LanternSendingJob, PageMatchesGolden) {
    ExpectJobPageMatchesGolden("LANTERN.DLL", GetParam(), QUILLON_GOLDEN_DIR);
}

INSTANTIATE_TEST_SUITE_P(Queues, LanternSendingJob, ::testing::ValuesIn(kJobPageCases),
                         JobPageCaseName);

TEST(LanternSendingJobPorts, PrinterOfAnotherComputerGetsTheWhelmPortPage) {
    ExpectJobPageOfANetworkPrinter("LANTERN.DLL", "whelm-port", QUILLON_GOLDEN_DIR);
}

TEST(LanternStatusCookies, FiveCookiesInHexBeforeTheRefreshingPage) {
    ExpectStatusCookies("LANTERN.DLL");
}

TEST(LanternStatusHandlers, PrinterUnknownToStatmonGivesTheErrorPage) {
    ExpectErrorPagesForUnknownPrinter(
        "LANTERN.DLL", {"SendingJob", "StatusCookies", "PrinterConfiguration"}, QUILLON_GOLDEN_DIR);
}

TEST(LanternStatusHandlers, NeverAskStatmonForARefresh) {
    ExtensionFixture lantern("LANTERN.DLL");
    lantern.AddPrinter("Demo Laser", {0, 0, 1});
    // The spooler needs the printer too: without a driver the configuration page is the error
    // page, and that request would prove little about refreshes.
    InstallPrinter("Demo Laser", "Qor Scribeline 742V");
    for (const char* query :
         {"SendingJob?Demo+Laser", "StatusCookies?Demo+Laser", "PrinterConfiguration?Demo+Laser"}) {
        FakeRequest request("GET", query);
        lantern.Get(request);
    }
    // Opened after the requests, so the settings read below include whatever the three pages
    // wrote.
    statmon::StatusStore store;
    // Zero means success. An assertion that ends the test is used because the steps after it need
    // an open store.
    ASSERT_EQ(statmon::StatusStore::Open(&store), 0u);
    statmon::PrinterSettings settings;
    ASSERT_EQ(store.ReadSettings("Demo Laser", &settings), 0u);
    // The printer was added a moment ago in this test, so a count above zero could come from these
    // requests alone.
    EXPECT_EQ(settings.refreshes, 0);
}

} // namespace
} // namespace quillon::webext::testing
