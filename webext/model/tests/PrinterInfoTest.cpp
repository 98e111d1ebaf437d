// lanternx's status page, through the built library and statmon, against golden pages.

#include <gtest/gtest.h>

#include <cstdio>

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
    ExtensionFixture lanternx("LANTERNX.DLL");
    FakeRequest request("GET", "PrinterInfo?Nobody");
    EXPECT_EQ(lanternx.Get(request), HSE_STATUS_SUCCESS);
    EXPECT_EQ(request.Status(), "200 OK");
    ExpectMatchesGolden(request.Body(), GoldenPath(QUILLON_GOLDEN_DIR, "unknown-printer"));
}

TEST(LanternxPrinterInfoErrors, MissingStoreGivesTheErrorPage) {
    ExtensionFixture lanternx("LANTERNX.DLL");
    lanternx.AddPrinter("Demo Laser", {0, 0, 1});
    std::remove((lanternx.m_root.Path() + "/statmon.db").c_str());
    FakeRequest request("GET", "PrinterInfo?Demo+Laser");
    EXPECT_EQ(lanternx.Get(request), HSE_STATUS_SUCCESS);
    ExpectMatchesGolden(request.Body(), GoldenPath(QUILLON_GOLDEN_DIR, "unknown-printer"));
}

TEST(LanternxExports, VersionAndDescription) {
    ExtensionFixture lanternx("LANTERNX.DLL");
    ASSERT_NE(lanternx.m_version, nullptr);
    HSE_VERSION_INFO version{};
    EXPECT_TRUE(lanternx.m_version(&version));
    EXPECT_EQ(version.dwExtensionVersion, 0x00020000u);
    EXPECT_STREQ(version.lpszExtensionDesc, "Qor Vkm ISAPI Extension");
}

TEST(LanternxCommands, LaterPagesAnswerNotYetBuiltAndArgumentsAreChecked) {
    struct Row {
        const char* query;
        const char* status;
        bool notYetBuilt;
    };
    const Row rows[] = {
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
    };
    ExtensionFixture lanternx("LANTERNX.DLL");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.query);
        FakeRequest request("GET", r.query);
        lanternx.Get(request);
        EXPECT_EQ(request.Status(), r.status);
        EXPECT_EQ(request.Body().find("Not yet built") != std::string::npos, r.notYetBuilt);
    }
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
