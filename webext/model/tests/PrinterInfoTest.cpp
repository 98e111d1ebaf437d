// lanternx's status page, through the built library and statmon, against golden pages.

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/statmon/StatusStore.h"
#include "platform/system/System.h"

#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/Golden.h"

namespace quillon::webext::testing {
namespace {

struct Case {
    const char* golden;
    const char* printer;
    status::PrinterStatusWords words;
    DWORD spooler;
    DWORD job;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.golden;
}

const Case kCases[] = {
    {"word1-0x1200", "Demo Laser", {0, 0x1200, 0}, 0, 0},
    {"word2-0x41", "Demo Laser", {0, 0, 0x41}, 0, 0},
    {"word2-0x1", "Demo Laser", {0, 0, 0x1}, 0, 0},
    {"word2-0x100", "Demo Laser", {0, 0, 0x100}, 0, 0},
    {"word1-0x100", "Demo Laser", {0, 0x100, 0}, 0, 0},
    {"all-zero", "Demo Laser", {0, 0, 0}, 0, 0},
    // lanternx tests the spooler and job words; no row of its own knows the sorter.
    {"spooler-paused", "Demo Laser", {0, 0, 0}, 1, 0},
    {"job-paused", "Demo Laser", {0, 0, 0x1}, 0, 2},
    {"word2-sorter-full", "Demo Laser", {0, 0, 0x01000000}, 0, 0},
    {"special-name", "A &\"#<テスト", {0, 0, 0x1}, 0, 0},
};

class LanternxPrinterInfo : public ::testing::TestWithParam<Case> {};

TEST_P(LanternxPrinterInfo, PageMatchesGolden) {
    const Case& c = GetParam();
    ExtensionFixture lanternx("LANTERNX.DLL");
    lanternx.AddPrinter(c.printer, c.words, c.spooler, c.job);
    FakeRequest request("GET", "PrinterInfo?" + QueryEncode(c.printer));
    EXPECT_EQ(lanternx.Get(request), HSE_STATUS_SUCCESS);
    EXPECT_EQ(request.Status(), "200 OK");
    EXPECT_EQ(request.Headers(), "Expires: Thu, 01 Dec 1994 16:00:00 GMT\r\nPragma: "
                                 "no-cache\r\nContent-Type: text/html\r\n");
    ExpectMatchesGolden(request.Body(), GoldenPath(QUILLON_GOLDEN_DIR, c.golden));
}

INSTANTIATE_TEST_SUITE_P(Statuses, LanternxPrinterInfo, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name = info.param.golden;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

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
