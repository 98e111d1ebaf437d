// lanternx's fixed pages and its data-sheet page.

#include <gtest/gtest.h>

#include <string>

#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/Golden.h"
#include "webext/common/tests/JobPageCases.h"
#include "webext/common/tests/SuiteSetup.h"

namespace quillon::webext::testing {
namespace {

// Gives each test a freshly loaded library and one way to fetch pages.
class LanternxPages : public ::testing::Test {
protected:
    // Fetches a page and checks on the way that the request succeeded with status 200 and the
    // no-cache headers, so every test using it covers these too. A failed check is recorded, but
    // the body is still returned.
    std::string Body(const std::string& query) {
        FakeRequest request("GET", query);
        EXPECT_EQ(m_lanternx.Get(request), HSE_STATUS_SUCCESS);
        EXPECT_EQ(request.Status(), "200 OK");
        EXPECT_EQ(request.Headers(), kNoCacheHeaders);
        return request.Body();
    }

    ExtensionFixture m_lanternx{"LANTERNX.DLL"};
};

// Asks for each named page and recognises it by its title, then checks that other names give the
// default page. The query names are in lower or mixed case while the table has capitals, so the
// lookup must ignore case.
TEST_F(LanternxPages, PageTableHasOnlyTheStatusWindowsFrames) {
    struct Case {
        const char* name;
        const char* title;
    };
    const Case cases[] = {
        {"prtspec", "<TITLE>Qor Web Quillon - Printer Spec(SX761N)</TITLE>"},
        {"LookoutMain", "<TITLE>Qor Web Quillon - LOOKOUT(SX761N)</TITLE>"},
        {"lookoutinfo", "<TITLE>Qor Web Quillon - LOOKOUT(SX761N)</TITLE>"},
        {"lookoutinfo2", "<TITLE>Qor Web Quillon - LOOKOUT(SX761N)</TITLE>"},
        {"wvspec", "<TITLE>Qor Web Quillon - printer spec(SX761N)</TITLE>"},
        {"wvdate", "<TITLE>Web Quillon - Date</TITLE>"},
    };
    for (const Case& c : cases) {
        // Names the page in a failure message, as all cases share the same check.
        SCOPED_TRACE(c.name);
        EXPECT_NE(Body(std::string("CallHTML?") + c.name).find(c.title), std::string::npos);
    }
    // The top page, the answer pages and WHELM_PORT are lantern's only.
    for (const char* name : {"wvtop", "WHELM_PORT", "prterr", "nosuchpage"}) {
        SCOPED_TRACE(name);
        ExpectMatchesGolden(Body(std::string("CallHTML?") + name),
                            GoldenPath(QUILLON_GOLDEN_DIR, "default-page"));
    }
}

// The frames must link to lanternx.dll, or their requests would go to another library. The info
// frame sits one level deeper than the main frame, so it reaches the printer name through
// parent.parent.
TEST_F(LanternxPages, StatusFramesComeFromLanternx) {
    std::string main = Body("CallHTML?lookoutmain");
    EXPECT_NE(main.find("lanternx.dll?PrinterInfo?' + parent.qvPrtValue"), std::string::npos);
    std::string info = Body("CallHTML?lookoutinfo");
    EXPECT_NE(info.find("\"lanternx.dll?SendingJob?\" + parent.parent.qvPrtValue"),
              std::string::npos);
    EXPECT_NE(info.find("<BODY BGCOLOR=\"#80ffff\""), std::string::npos);
}

// The name has double-byte characters and a blank, so it must be encoded for the query and come
// back unchanged for the printer to be found.
TEST_F(LanternxPages, SpecPageOfItsModelWithItsOwnPicture) {
    InstallPrinter("開発部 761N", "Qor Scribeline 761N", "IP_192.168.10.21", "本社 5F");
    ExpectMatchesGolden(Body("PrinterSpec?" + QueryEncode("開発部 761N")),
                        GoldenPath(QUILLON_GOLDEN_DIR, "spec-761n"));
}

// Covers both ways to pass the name and the default when it is missing. The two printers have
// different locations, "plus" and "zero", which show whose data was read.
TEST_F(LanternxPages, SpecPagePlusSignsAndDefaultName) {
    InstallPrinter("A B", "Qor Scribeline 761N", "LPT1:", "plus");
    InstallPrinter("0", "Qor Scribeline 742V", "LPT2:", "zero");
    // "%2B" decodes to '+', which then stands for a blank.
    EXPECT_NE(Body("PrinterSpec?A%2BB").find("<FONT SIZE=2>plus</FONT>"), std::string::npos);
    // The same name, this time given with the argument's name from the command table.
    EXPECT_NE(Body("PrinterSpec?wImgID=A%2BB").find("<FONT SIZE=2>plus</FONT>"), std::string::npos);
    // Without an argument the default "0" is the printer name. That printer's driver is the 742V,
    // so the page must link to picture 503.
    std::string zero = Body("PrinterSpec");
    EXPECT_NE(zero.find("<FONT SIZE=2>zero</FONT>"), std::string::npos) << zero;
    EXPECT_NE(zero.find("lanternx.dll?SpcImg?503\""), std::string::npos) << zero;
}

// The port goes into a script string, where a backslash must be written twice. The port \\ソ表\q
// must appear as \\\\ソ表\\q; doubling every 0x5C byte would break the two characters.
TEST_F(LanternxPages, SpecPageDoublesRealBackslashesOnly) {
    // ソ and 表 end in the byte 0x5C; only the real backslashes are doubled.
    InstallPrinter("Shared", "Qor Scribeline 761N", "\\\\ソ表\\q", "");
    std::string page = Body("PrinterSpec?Shared");
    EXPECT_NE(page.find("document.write(\"\\\\\\\\ソ表\\\\q\")"), std::string::npos) << page;
}

} // namespace
} // namespace quillon::webext::testing
