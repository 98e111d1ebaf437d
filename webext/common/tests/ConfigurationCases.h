#pragma once
// The configuration-page cases both status libraries answer, each against the library's own
// golden page: lanternx reads no driver name and no font cards, and knows fewer codes, so the
// same records give different pages. Header-only, compiled as system code.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "shared/StatusItems.h"
#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/Golden.h"
#include "webext/common/tests/JobPageCases.h"
#include "webext/common/tests/SuiteSetup.h"

namespace quillon::webext::testing {

struct ConfigurationCase {
    const char* golden;
    const char* driver;
    std::vector<status::FeedSlotEntry> slots;
    std::vector<WORD> options;
    DWORD memoryKb;
    std::vector<DWORD> fonts;
};

inline void PrintTo(const ConfigurationCase& c, std::ostream* out) {
    *out << c.golden;
}

inline const ConfigurationCase kConfigurationCases[] = {
    // Kinds, sizes and levels, known and unknown; the feeder and the tray with and without paper.
    {"cfg-slots",
     "Qor Scribeline 731V",
     {{1, 2, 9, 100, {}},
      {3, 9, 70, 25, {}},
      {1001, 1001, 8, 254, {}},
      {1001, 1001, 8, 100, {}},
      {2001, 2001, 43, 1, {}},
      {2001, 2001, 43, 254, {}}},
     {1, 1001, 2001, 4444},
     16384,
     {1477, 2773, 5365}},
    {"cfg-753v-standard-kinds",
     "Qor Scribeline 753V",
     {{1, 2, 12, 50, {}}, {2, 3, 9, 0, {}}, {3, 3, 11, 253, {}}},
     {},
     1023,
     {2773}},
    {"cfg-742v-duplex-only", "Qor Scribeline 742V", {{1, 1, 9, 100, {}}}, {1}, 8192, {}},
    {"cfg-742v-duplex-twice",
     "Qor Scribeline 742V",
     {{1, 1, 9, 100, {}}},
     {1, 1},
     8192,
     {2773, 2773}},
    {"cfg-742v-duplex-and-sorter",
     "Qor Scribeline 742V",
     {{1, 1, 9, 100, {}}},
     {1, 1001},
     8192,
     {4069}},
    {"cfg-726v-without-fonts", "Qor Scribeline 726V", {{1, 1, 9, 100, {}}}, {2001}, 4096, {1477}},
    {"cfg-no-slots", "Qor Scribeline 731V", {}, {1001}, 16384, {1477}},
};

inline void ExpectConfigurationMatchesGolden(const char* library, const ConfigurationCase& c,
                                             const char* goldenDir) {
    ExtensionFixture extension(library);
    extension.AddPrinter("Demo Laser", {0, 0, 1});
    InstallPrinter("Demo Laser", c.driver);
    WriteStatusList("Demo Laser", status::kPrinterBinConfig, c.slots);
    std::vector<status::OptionEntry> options;
    for (WORD code : c.options)
        options.push_back({code, {}});
    WriteStatusList("Demo Laser", status::kPrinterOptConfig, options);
    WriteStatusItem("Demo Laser", status::kPrinterMemory, statmon::EncodeDword(c.memoryKb));
    WriteStatusList("Demo Laser", status::kPrinterFontInfo, c.fonts);
    FakeRequest request("GET", "PrinterConfiguration?Demo+Laser");
    EXPECT_EQ(extension.Get(request), HSE_STATUS_SUCCESS);
    EXPECT_EQ(request.Status(), "200 OK");
    EXPECT_EQ(request.Headers(), kNoCacheHeaders);
    ExpectMatchesGolden(request.Body(), GoldenPath(goldenDir, c.golden));
}

inline std::string ConfigurationCaseName(const ::testing::TestParamInfo<ConfigurationCase>& info) {
    return CaseName(info.param.golden);
}

} // namespace quillon::webext::testing
