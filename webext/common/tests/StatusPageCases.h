#pragma once
// The status-page cases both status libraries answer, each against the library's own golden
// page. Header-only: it holds CP932 literals, so it is compiled with the system code that
// includes it.

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/Golden.h"

namespace quillon::webext::testing {

struct StatusPageCase {
    const char* golden;
    const char* printer;
    status::PrinterStatusWords words;
    DWORD spooler;
    DWORD job;
};

inline void PrintTo(const StatusPageCase& c, std::ostream* out) {
    *out << c.golden;
}

// lantern reads neither the spooler nor the job word; lanternx does, and no row of its own
// knows the sorter, so the same cases show different pages.
inline const StatusPageCase kStatusPageCases[] = {
    {"word1-0x1200", "Demo Laser", {0, 0x1200, 0}, 0, 0},
    {"word2-0x41", "Demo Laser", {0, 0, 0x41}, 0, 0},
    {"word2-0x1", "Demo Laser", {0, 0, 0x1}, 0, 0},
    {"word2-0x100", "Demo Laser", {0, 0, 0x100}, 0, 0},
    {"word1-0x100", "Demo Laser", {0, 0x100, 0}, 0, 0},
    {"all-zero", "Demo Laser", {0, 0, 0}, 0, 0},
    {"spooler-paused", "Demo Laser", {0, 0, 0}, 1, 0},
    {"job-paused", "Demo Laser", {0, 0, 0x1}, 0, 2},
    {"word2-sorter-full", "Demo Laser", {0, 0, 0x01000000}, 0, 0},
    {"special-name", "A &\"#<テスト", {0, 0, 0x1}, 0, 0},
};

// Asks the library for the case's status page and compares it with its golden page.
inline void ExpectStatusPageMatchesGolden(const char* library, const StatusPageCase& c,
                                          const char* goldenDir) {
    ExtensionFixture extension(library);
    extension.AddPrinter(c.printer, c.words, c.spooler, c.job);
    FakeRequest request("GET", "PrinterInfo?" + QueryEncode(c.printer));
    EXPECT_EQ(extension.Get(request), HSE_STATUS_SUCCESS);
    EXPECT_EQ(request.Status(), "200 OK");
    EXPECT_EQ(request.Headers(), "Expires: Thu, 01 Dec 1994 16:00:00 GMT\r\nPragma: "
                                 "no-cache\r\nContent-Type: text/html\r\n");
    ExpectMatchesGolden(request.Body(), GoldenPath(goldenDir, c.golden));
}

// A printer statmon does not know gives the error page.
inline void ExpectErrorPageForUnknownPrinter(const char* library, const char* goldenDir) {
    ExtensionFixture extension(library);
    FakeRequest request("GET", "PrinterInfo?Nobody");
    EXPECT_EQ(extension.Get(request), HSE_STATUS_SUCCESS);
    EXPECT_EQ(request.Status(), "200 OK");
    ExpectMatchesGolden(request.Body(), GoldenPath(goldenDir, "unknown-printer"));
}

// So does a printer whose status store has gone.
inline void ExpectErrorPageForMissingStore(const char* library, const char* goldenDir) {
    ExtensionFixture extension(library);
    extension.AddPrinter("Demo Laser", {0, 0, 1});
    std::remove((extension.m_root.Path() + "/statmon.db").c_str());
    FakeRequest request("GET", "PrinterInfo?Demo+Laser");
    EXPECT_EQ(extension.Get(request), HSE_STATUS_SUCCESS);
    ExpectMatchesGolden(request.Body(), GoldenPath(goldenDir, "unknown-printer"));
}

inline void ExpectVersionAndDescription(const char* library) {
    ExtensionFixture extension(library);
    ASSERT_NE(extension.m_version, nullptr);
    HSE_VERSION_INFO version{};
    EXPECT_TRUE(extension.m_version(&version));
    EXPECT_EQ(version.dwExtensionVersion, 0x00020000u);
    EXPECT_STREQ(version.lpszExtensionDesc, "Qor Vkm ISAPI Extension");
}

// A query and the status it must get.
struct CommandRow {
    const char* query;
    const char* status;
};

inline void ExpectCommandAnswers(const char* library, const std::vector<CommandRow>& rows) {
    ExtensionFixture extension(library);
    for (const CommandRow& r : rows) {
        SCOPED_TRACE(r.query);
        FakeRequest request("GET", r.query);
        extension.Get(request);
        EXPECT_EQ(request.Status(), r.status);
    }
}

inline std::string StatusPageCaseName(const ::testing::TestParamInfo<StatusPageCase>& info) {
    std::string name = info.param.golden;
    for (char& ch : name)
        if (ch == '-')
            ch = '_';
    return name;
}

} // namespace quillon::webext::testing
