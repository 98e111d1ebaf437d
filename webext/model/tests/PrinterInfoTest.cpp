// lanternx's status page, through the built library and statmon, against golden pages.

#include <gtest/gtest.h>

#include "platform/statmon/StatusStore.h"
#include "platform/system/System.h"

#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/StatusPageCases.h"

namespace quillon::webext::testing {
namespace {

class LanternxPrinterInfo : public ::testing::TestWithParam<StatusPageCase> {};

TEST_P(LanternxPrinterInfo, PageMatchesGolden) {
    ExpectStatusPageMatchesGolden("LANTERNX.DLL", GetParam(), QUILLON_GOLDEN_DIR);
}

INSTANTIATE_TEST_SUITE_P(Statuses, LanternxPrinterInfo, ::testing::ValuesIn(kStatusPageCases),
                         StatusPageCaseName);

TEST(LanternxPrinterInfoErrors, PrinterUnknownToStatmonGivesTheErrorPage) {
    ExpectErrorPageForUnknownPrinter("LANTERNX.DLL", QUILLON_GOLDEN_DIR);
}

TEST(LanternxPrinterInfoErrors, MissingStoreGivesTheErrorPage) {
    ExpectErrorPageForMissingStore("LANTERNX.DLL", QUILLON_GOLDEN_DIR);
}

TEST(LanternxExports, VersionAndDescription) {
    ExpectVersionAndDescription("LANTERNX.DLL");
}

TEST(LanternxCommands, LaterPagesAnswerNotYetBuiltAndArgumentsAreChecked) {
    ExpectCommandAnswers("LANTERNX.DLL", {
                                             {"SendingJob?P", "200 OK", true},
                                             {"StatusCookies?P", "200 OK", true},
                                             {"PrinterConfiguration?P", "200 OK", true},
                                             {"CallHTML?TOP", "200 OK", true},
                                             {"PrinterSpec", "200 OK", true},
                                             {"PrinterSpec?wImgID=P", "200 OK", true},
                                             {"LoadImg?3", "200 OK", true},
                                             {"SpcImg?3", "200 OK", true},
                                             {"PrinterSpec?A&B", "400 Bad Request", false},
                                             {"PrinterList?x", "400 Bad Request", false},
                                             {"", "200 OK", false},
                                         });
}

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
    EXPECT_GE(GetTickCount() - start, 1000u);
    statmon::PrinterSettings after;
    ASSERT_EQ(store.ReadSettings("Demo Laser", &after), 0u);
    EXPECT_EQ(after.refreshes, before.refreshes + 1);
}

} // namespace
} // namespace quillon::webext::testing
