// lanternx's configuration page: its own code tables and slot rule, no font cards.

#include <gtest/gtest.h>

#include "webext/common/tests/ConfigurationCases.h"
#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/SuiteSetup.h"

namespace quillon::webext::testing {
namespace {

// Runs the shared configuration cases against this library; each case becomes a test of its own.
class LanternxConfiguration : public ::testing::TestWithParam<ConfigurationCase> {};

TEST_P(LanternxConfiguration, PageMatchesGolden) {
    ExpectConfigurationMatchesGolden("LANTERNX.DLL", GetParam(), QUILLON_GOLDEN_DIR);
}

INSTANTIATE_TEST_SUITE_P(Printers, LanternxConfiguration, ::testing::ValuesIn(kConfigurationCases),
                         ConfigurationCaseName);

// The printer is known to statmon, but its port "\\server\queue" is on another computer. The
// handler must notice this and give the default page instead of a configuration.
TEST(LanternxConfigurationAnswers, PrinterOfAnotherComputerGetsTheDefaultPage) {
    ExtensionFixture lanternx("LANTERNX.DLL");
    lanternx.AddPrinter("Shared", {0, 0, 1});
    // Gives the printer a network port; the driver is the model's own, so only the port can cause
    // the default page.
    InstallPrinter("Shared", "Qor Scribeline 761N", "\\\\server\\queue");
    FakeRequest request("GET", "PrinterConfiguration?Shared");
    lanternx.Get(request);
    ExpectMatchesGolden(request.Body(), GoldenPath(QUILLON_GOLDEN_DIR, "default-page"));
}

} // namespace
} // namespace quillon::webext::testing
