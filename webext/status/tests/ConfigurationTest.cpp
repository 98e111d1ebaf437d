// lantern's configuration page: code tables, model special cases and the pages it answers
// instead.

#include <gtest/gtest.h>

#include "webext/common/tests/ConfigurationCases.h"
#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/SuiteSetup.h"

namespace quillon::webext::testing {
namespace {

// Carries one shared configuration case per run; the library name and the golden directory are
// what this suite adds to it.
class LanternConfiguration : public ::testing::TestWithParam<ConfigurationCase> {};

TEST_P(LanternConfiguration, PageMatchesGolden) {
    ExpectConfigurationMatchesGolden("LANTERN.DLL", GetParam(), QUILLON_GOLDEN_DIR);
}

INSTANTIATE_TEST_SUITE_P(Printers, LanternConfiguration, ::testing::ValuesIn(kConfigurationCases),
                         ConfigurationCaseName);

TEST(LanternConfigurationAnswers, ImpactPrintersGetCfgErrWithoutAStatmonSession) {
    ExtensionFixture lantern("LANTERN.DLL");
    // Not known to statmon: a session would give the error page instead.
    for (const char* driver : {"Qor QK-T508NV", "Qor Dotrunner 520JV", "Qor Dotrunner 520VV"}) {
        // Puts the driver name into the message of a failed check, since the three rounds share
        // the same lines.
        SCOPED_TRACE(driver);
        std::string name = std::string("Impact ") + driver;
        // The printer goes to the spooler and is not added to statmon, so this answer must not
        // depend on a status session.
        InstallPrinter(name, driver);
        FakeRequest request("GET", "PrinterConfiguration?" + QueryEncode(name));
        lantern.Get(request);
        EXPECT_EQ(request.Headers(), kNoCacheHeaders);
        ExpectMatchesGolden(request.Body(), GoldenPath(QUILLON_GOLDEN_DIR, "cfgerr"));
    }
}

TEST(LanternConfigurationAnswers, PrinterOfAnotherComputerGetsTheWhelmPortPage) {
    ExtensionFixture lantern("LANTERN.DLL");
    // Statmon is told of the printer first, so that the answer cannot be the page for an unknown
    // printer.
    lantern.AddPrinter("Shared", {0, 0, 1});
    // Unescaped, the port reads \\server\queue, the form of a network share. The port is what
    // marks the printer as another computer's.
    InstallPrinter("Shared", "Qor Scribeline 742V", "\\\\server\\queue");
    FakeRequest request("GET", "PrinterConfiguration?Shared");
    lantern.Get(request);
    ExpectMatchesGolden(request.Body(), GoldenPath(QUILLON_GOLDEN_DIR, "whelm-port"));
}

TEST(LanternConfigurationAnswers, PrinterWithoutADriverGivesTheErrorPage) {
    ExtensionFixture lantern("LANTERN.DLL");
    lantern.AddPrinter("Demo Laser", {0, 0, 1}); // statmon knows it, the spooler does not
    // The plus sign stands for a space, so this asks for the name added above, "Demo Laser".
    FakeRequest request("GET", "PrinterConfiguration?Demo+Laser");
    lantern.Get(request);
    ExpectMatchesGolden(request.Body(), GoldenPath(QUILLON_GOLDEN_DIR, "unknown-printer"));
}

} // namespace
} // namespace quillon::webext::testing
