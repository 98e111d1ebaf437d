// lantern's status page, through the built library and statmon, against golden pages.

#include <gtest/gtest.h>

#include "platform/statmon/StatusStore.h"

#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/StatusPageCases.h"

namespace quillon::webext::testing {
namespace {

// The shared status cases run against lantern's own golden pages, so a new case in the shared list
// also needs a golden page here.
class LanternPrinterInfo : public ::testing::TestWithParam<StatusPageCase> {};

TEST_P(LanternPrinterInfo, PageMatchesGolden) {
    ExpectStatusPageMatchesGolden("LANTERN.DLL", GetParam(), QUILLON_GOLDEN_DIR);
}

// The name function makes each case a test of its own, so a page that differs is reported by its
// case and does not hide the others.
INSTANTIATE_TEST_SUITE_P(Statuses, LanternPrinterInfo, ::testing::ValuesIn(kStatusPageCases),
                         StatusPageCaseName);

TEST(LanternPrinterInfoErrors, PrinterUnknownToStatmonGivesTheErrorPage) {
    ExpectErrorPageForUnknownPrinter("LANTERN.DLL", QUILLON_GOLDEN_DIR);
}

TEST(LanternPrinterInfoErrors, MissingStoreGivesTheErrorPage) {
    ExpectErrorPageForMissingStore("LANTERN.DLL", QUILLON_GOLDEN_DIR);
}

TEST(LanternPrinterInfoErrors, NeverAsksStatmonForARefresh) {
    ExtensionFixture lantern("LANTERN.DLL");
    // Statmon alone knows the printer here; unlike the job page's refresh test, this one installs
    // nothing in the spooler.
    lantern.AddPrinter("Demo Laser", {0, 0, 1});
    FakeRequest request("GET", "PrinterInfo?Demo+Laser");
    // The answer itself is not checked. What counts is the trace the request leaves in the store.
    lantern.Get(request);
    statmon::StatusStore store;
    ASSERT_EQ(statmon::StatusStore::Open(&store), 0u);
    statmon::PrinterSettings settings;
    // Must succeed before the count is compared, or the comparison would say nothing about this
    // printer.
    ASSERT_EQ(store.ReadSettings("Demo Laser", &settings), 0u);
    EXPECT_EQ(settings.refreshes, 0);
}

TEST(LanternExports, VersionAndDescription) {
    ExpectVersionAndDescription("LANTERN.DLL");
}

TEST(LanternCommands, EveryCommandAnswersAndArgumentsAreChecked) {
    // A command that needs an argument answers 400 without one, as the bare CallHTML and
    // PrinterSpec show. With an argument the status is 200 even where the page may report an
    // error. LoadImg refuses the argument 1, and the empty query is answered with 200.
    ExpectCommandAnswers("LANTERN.DLL", {
                                            {"SendingJob?P", "200 OK"},
                                            {"StatusCookies?P", "200 OK"},
                                            {"PrinterList?noselect!!", "200 OK"},
                                            {"PrinterSpec?P", "200 OK"},
                                            {"LookoutInfo?P", "200 OK"},
                                            {"HelmInfo?P", "200 OK"},
                                            {"PrinterConfiguration?P", "200 OK"},
                                            {"CallHTML?TOP", "200 OK"},
                                            {"CallHTML", "400 Bad Request"},
                                            {"CallHTML?wvspec", "200 OK"},
                                            {"PrinterSpec", "400 Bad Request"},
                                            {"LoadImg?1", "400 Bad Request"},
                                            {"", "200 OK"},
                                        });
}

} // namespace
} // namespace quillon::webext::testing
