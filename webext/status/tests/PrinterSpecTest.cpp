// lantern's data-sheet page: the model picture, port and location of a printer.

#include <gtest/gtest.h>

#include <string>

#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/Golden.h"
#include "webext/common/tests/JobPageCases.h"
#include "webext/common/tests/SuiteSetup.h"

namespace quillon::webext::testing {
namespace {

class LanternPrinterSpec : public ::testing::Test {
protected:
    // Checks status and headers for each page, so it suits just the queries that must succeed.
    std::string Body(const std::string& query) {
        FakeRequest request("GET", query);
        EXPECT_EQ(m_lantern.Get(request), HSE_STATUS_SUCCESS);
        EXPECT_EQ(request.Status(), "200 OK");
        EXPECT_EQ(request.Headers(), kNoCacheHeaders);
        return request.Body();
    }

    ExtensionFixture m_lantern{"LANTERN.DLL"};
};

TEST_F(LanternPrinterSpec, PictureOfTheModelAndTheSpoolersPortAndLocation) {
    // The ampersand in the location has to be escaped in the page, which the golden page pins
    // down.
    InstallPrinter("経理部 742V", "Qor Scribeline 742V", "LPT1:", "A&B");
    ExpectMatchesGolden(Body("PrinterSpec?" + QueryEncode("経理部 742V")),
                        GoldenPath(QUILLON_GOLDEN_DIR, "spec-742v"));
}

TEST_F(LanternPrinterSpec, PrinterTheSpoolerDoesNotListGetsEmptyTextsAndNoPicture) {
    // Another printer is installed, so the empty texts come from the unknown name and not from an
    // empty spooler.
    InstallPrinter("経理部 742V", "Qor Scribeline 742V", "LPT1:", "A&B");
    ExpectMatchesGolden(Body("PrinterSpec?Nobody"), GoldenPath(QUILLON_GOLDEN_DIR, "spec-unknown"));
}

TEST_F(LanternPrinterSpec, PortBackslashesAndDriverCase) {
    // The driver's letter case differs from the model's usual spelling, yet the picture is still
    // found. The picture lookup ignores case, unlike IsKnownModel.
    InstallPrinter("Shared", "QOR SCRIBELINE 753v", "\\\\server\\q", "<here>");
    std::string page = Body("PrinterSpec?Shared");
    // The quote after the number keeps a longer number that starts with 506 from matching.
    EXPECT_NE(page.find("SpcImg?506\""), std::string::npos) << page;
    // A lone backslash is doubled, a pair is kept.
    EXPECT_NE(page.find("document.write(\"\\\\\\server\\\\q\")"), std::string::npos) << page;
    // The location is page text, so its angle brackets must arrive as entities.
    EXPECT_NE(page.find("<FONT SIZE=2>&lt;here&gt;</FONT>"), std::string::npos) << page;
}

TEST_F(LanternPrinterSpec, WithoutAPrinterTheFrameworkAnswers400) {
    // Sent directly because Body expects 200.
    FakeRequest request("GET", "PrinterSpec");
    m_lantern.Get(request);
    EXPECT_EQ(request.Status(), "400 Bad Request");
}

} // namespace
} // namespace quillon::webext::testing
