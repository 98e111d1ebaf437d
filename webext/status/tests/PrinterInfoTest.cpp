// lantern's status page, through the built library and statmon, against golden pages.

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/statmon/StatusStore.h"

#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/StatusPageCases.h"

namespace quillon::webext::testing {
namespace {

class LanternPrinterInfo : public ::testing::TestWithParam<StatusPageCase> {};

TEST_P(LanternPrinterInfo, PageMatchesGolden) {
    ExpectStatusPageMatchesGolden("LANTERN.DLL", GetParam(), QUILLON_GOLDEN_DIR);
}

INSTANTIATE_TEST_SUITE_P(Statuses, LanternPrinterInfo, ::testing::ValuesIn(kStatusPageCases),
                         StatusPageCaseName);

TEST(LanternPrinterInfoErrors, PrinterUnknownToStatmonGivesTheErrorPage) {
    ExtensionFixture lantern("LANTERN.DLL");
    FakeRequest request("GET", "PrinterInfo?Nobody");
    EXPECT_EQ(lantern.Get(request), HSE_STATUS_SUCCESS);
    EXPECT_EQ(request.Status(), "200 OK");
    ExpectMatchesGolden(request.Body(), GoldenPath(QUILLON_GOLDEN_DIR, "unknown-printer"));
}

TEST(LanternPrinterInfoErrors, MissingStoreGivesTheErrorPage) {
    ExtensionFixture lantern("LANTERN.DLL");
    lantern.AddPrinter("Demo Laser", {0, 0, 1});
    std::remove((lantern.m_root.Path() + "/statmon.db").c_str());
    FakeRequest request("GET", "PrinterInfo?Demo+Laser");
    EXPECT_EQ(lantern.Get(request), HSE_STATUS_SUCCESS);
    ExpectMatchesGolden(request.Body(), GoldenPath(QUILLON_GOLDEN_DIR, "unknown-printer"));
}

TEST(LanternPrinterInfoErrors, NeverAsksStatmonForARefresh) {
    ExtensionFixture lantern("LANTERN.DLL");
    lantern.AddPrinter("Demo Laser", {0, 0, 1});
    FakeRequest request("GET", "PrinterInfo?Demo+Laser");
    lantern.Get(request);
    statmon::StatusStore store;
    ASSERT_EQ(statmon::StatusStore::Open(&store), 0u);
    statmon::PrinterSettings settings;
    ASSERT_EQ(store.ReadSettings("Demo Laser", &settings), 0u);
    EXPECT_EQ(settings.refreshes, 0);
}

TEST(LanternExports, VersionAndDescription) {
    ExtensionFixture lantern("LANTERN.DLL");
    ASSERT_NE(lantern.m_version, nullptr);
    HSE_VERSION_INFO version{};
    EXPECT_TRUE(lantern.m_version(&version));
    EXPECT_EQ(version.dwExtensionVersion, 0x00020000u);
    EXPECT_STREQ(version.lpszExtensionDesc, "Qor Vkm ISAPI Extension");
}

TEST(LanternCommands, LaterPagesAnswerNotYetBuiltAndArgumentsAreChecked) {
    struct Row {
        const char* query;
        const char* status;
        bool notYetBuilt;
    };
    const Row rows[] = {
        {"SendingJob?P", "200 OK", true},
        {"StatusCookies?P", "200 OK", true},
        {"PrinterList?noselect!!", "200 OK", true},
        {"PrinterSpec?P", "200 OK", true},
        {"LookoutInfo?P", "200 OK", true},
        {"HelmInfo?P", "200 OK", true},
        {"PrinterConfiguration?P", "200 OK", true},
        {"CallHTML?TOP", "200 OK", true},
        {"PrinterSpec", "400 Bad Request", false},
        {"LoadImg?1", "400 Bad Request", false},
        {"", "200 OK", false},
    };
    ExtensionFixture lantern("LANTERN.DLL");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.query);
        FakeRequest request("GET", r.query);
        lantern.Get(request);
        EXPECT_EQ(request.Status(), r.status);
        EXPECT_EQ(request.Body().find("Not yet built") != std::string::npos, r.notYetBuilt);
    }
}

} // namespace
} // namespace quillon::webext::testing
