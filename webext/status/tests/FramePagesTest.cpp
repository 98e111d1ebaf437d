// lantern's frame pages: the page table, the status and set-up framesets and their frame URLs.

#include <gtest/gtest.h>

#include <string>

#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/Golden.h"
#include "webext/common/tests/JobPageCases.h"
#include "webext/common/tests/SuiteSetup.h"

namespace quillon::webext::testing {
namespace {

class LanternFrames : public ::testing::Test {
protected:
    // Sends one query and keeps its request in the fixture. The reference is good until the next
    // call, which destroys the request it refers to, so read what you need before asking again.
    FakeRequest& Get(const std::string& query) {
        m_request = std::make_unique<FakeRequest>("GET", query);
        EXPECT_EQ(m_lantern.Get(*m_request), HSE_STATUS_SUCCESS);
        return *m_request;
    }
    // Returns a copy of the page, so two calls can stand in one comparison although the second
    // replaces the request of the first.
    std::string Body(const std::string& query) { return Get(query).Body(); }

    ExtensionFixture m_lantern{"LANTERN.DLL"};
    std::unique_ptr<FakeRequest> m_request;
};

std::string TitleOf(const std::string& page) {
    std::size_t start = page.find("<TITLE>");
    std::size_t end = page.find("</TITLE>");
    if (start == std::string::npos || end == std::string::npos)
        return "<none>";
    return page.substr(start + 7, end - start - 7);
}

TEST_F(LanternFrames, PageTableNamesEveryFixedPageWithoutLetterCase) {
    struct Case {
        const char* name;
        const char* title;
    };
    // The names are spelled in mixed case on purpose. The last two are not in the page table: they
    // still answer 200, with a page whose title is empty.
    const Case cases[] = {
        {"wvtop", "Qor Web Quillon - Top Page"},
        {"WvTop1", "Qor Web Quillon - Top Page"},
        {"WVTOP2", "Qor Web Quillon - Copyright"},
        {"wvdate", "Qor Web Quillon - Date"},
        {"wvspec", "Qor Web Quillon - printer spec"},
        {"prtspec", "Qor Web Quillon - Printer Spec"},
        {"lookoutinfo", "Qor Web Quillon - LOOKOUT"},
        {"lookoutinfo2", "Qor Web Quillon - LOOKOUT"},
        {"lookoutmain", "Qor Web Quillon - LOOKOUT"},
        {"prterr", "Qor Web Quillon"},
        {"prterr2", "Qor Web Quillon"},
        {"cfgerr", "Qor Web Quillon"},
        {"wvnot", "Qor Web Quillon"},
        {"wv_port", "Web Helmdeck ver 1.00"},
        {"whelm_port", "Web Helmdeck ver 1.00"},
        {"nosuchpage", ""},
        {"(NULL)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRequest& request = Get(std::string("CallHTML?") + c.name);
        EXPECT_EQ(request.Status(), "200 OK");
        EXPECT_EQ(request.Headers(), kNoCacheHeaders);
        EXPECT_EQ(TitleOf(request.Body()), c.title);
        // The closing tag and its newline are 8 characters, so the last one must start 8 before
        // the end, with nothing sent after it.
        EXPECT_EQ(request.Body().rfind("</HTML>\n"), request.Body().size() - 8)
            << "a fixed page is a whole document, sent as it is";
    }
    // Compares the whole page, where the loop compared just the title.
    EXPECT_EQ(Body("CallHTML?wvtop"), Body("CallHTML?WvTop"));
    ExpectMatchesGolden(Body("CallHTML?nosuchpage"),
                        GoldenPath(QUILLON_GOLDEN_DIR, "default-page"));
    ExpectMatchesGolden(Body("CallHTML?PRTSPEC"), GoldenPath(QUILLON_GOLDEN_DIR, "prtspec-raw"));
}

TEST_F(LanternFrames, StatusFramesetOfABuiltInModelUsesLanternsOwnFrames) {
    // Templates of a built-in model without a status library of its own are not used.
    InstallModel({"Scribeline 742V", {{"WVSPEC", "PrinterSpec?%P"}, {"LOOKOUTMAIN", "X?%P"}}, {}});
    // The name is Japanese, so the golden page also fixes how characters outside ASCII are written
    // in the title and the frame URLs.
    InstallPrinter("経理部 742V", "Qor Scribeline 742V");
    ExpectMatchesGolden(Body("LookoutInfo?" + QueryEncode("経理部 742V")),
                        GoldenPath(QUILLON_GOLDEN_DIR, "lookout-built-in"));
}

TEST_F(LanternFrames, PrinterNamesAreTextInTheTitleAndEncodedInTheScript) {
    InstallModel({"Scribeline 742V", {}, {}});
    // Holds a tag, both kinds of quote and an ampersand. Copied unchanged, these could end a
    // script string or an attribute, or start an element in the page.
    const char* name = "<b onclick=\"alert('x')\">&";
    InstallPrinter(name, "Qor Scribeline 742V");
    ExpectMatchesGolden(Body("LookoutInfo?" + QueryEncode(name)),
                        GoldenPath(QUILLON_GOLDEN_DIR, "lookout-markup-name"));
}

TEST_F(LanternFrames, StatusFramesetOfAModelWithItsOwnLibrary) {
    // The WebLookout value is a library name without its extension; the frame URLs add ".dll" to
    // it.
    InstallModel({"Scribeline 761N", {{"WebLookout", "lanternx"}}, {}});
    InstallPrinter("開発部 761N", "Qor Scribeline 761N");
    ExpectMatchesGolden(Body("LookoutInfo?" + QueryEncode("開発部 761N")),
                        GoldenPath(QUILLON_GOLDEN_DIR, "lookout-own-library"));
}

TEST_F(LanternFrames, FrameTemplatesExpandTheirPlaceholders) {
    struct Case {
        const char* frameTemplate;
        const char* frame; // the frame's opening, up to the NAME attribute
    };
    // The command is the text before '?', and each placeholder is written together with the
    // separator in front of it. For the printer "A B", "PrinterSpec?%P&%D" gives
    // "PrinterSpec?A%20B&" and then the encoded driver name. In "Cmd?%P%" the last percent sign
    // starts no placeholder and is dropped.
    const Case cases[] = {
        {"PrinterSpec?%P&%D",
         "<FRAME SRC=\"lanternx.dll?PrinterSpec?A%20B&Qor%20Scribeline%20761N\" NAME="},
        {"PrinterSpec?%D", "<FRAME SRC=\"lanternx.dll?PrinterSpec?Qor%20Scribeline%20761N\" NAME="},
        // No placeholder: the command alone, which the framework answers with 400.
        {"CallHTML?wvspec", "<FRAME SRC=\"lanternx.dll?CallHTML\" NAME="},
        // Only '?' or '&' before a placeholder writes its value.
        {"Cmd?x%P", "<FRAME SRC=\"lanternx.dll?Cmd\" NAME="},
        {"Cmd?%Q&%P", "<FRAME SRC=\"lanternx.dll?Cmd\" NAME="},
        {"Cmd?%P%", "<FRAME SRC=\"lanternx.dll?Cmd?A%20B\" NAME="},
        // Without '?' the template is the command, written whole.
        {"PrinterSpec", "<FRAME SRC=\"lanternx.dll?PrinterSpec\" NAME="},
        // A template cannot close the attribute or leave the library.
        {"x\"><script>?%P", "<FRAME SRC=\"lanternx.dll?x%22%3e%3cscript%3e?A%20B\" NAME="},
    };
    InstallPrinter("A B", "Qor Scribeline 761N");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameTemplate);
        // Installed again for each case, so that the WVSPEC value the next request reads is that
        // case's template. The printer stays the same throughout.
        InstallModel(
            {"Scribeline 761N", {{"WebLookout", "lanternx"}, {"WVSPEC", c.frameTemplate}}, {}});
        std::string page = Body("LookoutInfo?A+B");
        // The expected text stops at NAME=, and adding the frame name here ties the URL to the
        // wvSpec frame, so a match in another frame does not count.
        EXPECT_NE(page.find(std::string(c.frame) + "\"wvSpec\""), std::string::npos) << page;
        // The model has no LOOKOUTMAIN template, so this frame keeps its default URL whatever
        // WVSPEC holds.
        EXPECT_NE(page.find("<FRAME SRC=\"lanternx.dll?CallHTML?lookoutmain\" "
                            "NAME=\"lookoutMain\""),
                  std::string::npos);
    }
}

TEST_F(LanternFrames, LibraryNamesFromTheRegistryStayOnePathWord) {
    InstallModel({"Scribeline 761N", {{"WebLookout", "x\" onload=\"alert(1)"}}, {}});
    InstallPrinter("A B", "Qor Scribeline 761N");
    std::string page = Body("LookoutInfo?A+B");
    // The quote becomes %22, the space %20, the equals sign %3d and the parentheses %28 and %29.
    // The value therefore stays inside SRC, and ".dll" follows it.
    EXPECT_NE(page.find("<FRAME SRC=\"x%22%20onload%3d%22alert%281%29.dll?CallHTML?wvspec\""),
              std::string::npos)
        << page;
}

TEST_F(LanternFrames, AnswerPagesOfTheStatusFrameset) {
    InstallModel({"Scribeline 742V", {}, {}});
    InstallModel({"Other 100", {}, {}});
    InstallPrinter("Remote", "Qor Scribeline 742V", "\\\\server\\queue");
    InstallPrinter("Unsupported", "Qor Other 100");
    struct Case {
        const char* query;
        const char* page;
    };
    // "Remote" gets wv_port for status but prterr2 for set-up. Its model has no WebHelm value, and
    // a missing set-up library decides before the port does; a model that has one gives wv_port,
    // as SetupFramesets shows. "Unsupported" has a model key, yet that alone does not make its
    // model one the framesets accept.
    const Case cases[] = {
        {"LookoutInfo?noselect!!", "prterr"},
        {"LookoutInfo?noprinter!!", "prterr"},
        // The comparison is exact: this is a printer name, and no such printer exists.
        {"LookoutInfo?NOSELECT!!", "wvnot"},
        {"LookoutInfo?Unsupported", "wvnot"},
        {"LookoutInfo?Remote", "wv_port"},
        {"HelmInfo?noselect!!", "prterr"},
        {"HelmInfo?Remote", "prterr2"},
        {"HelmInfo?Unsupported", "wvnot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // The expected page is fetched by its fixed name from the same library, so a change to its
        // text needs no change here.
        EXPECT_EQ(Body(c.query), Body(std::string("CallHTML?") + c.page));
    }
}

TEST_F(LanternFrames, SetupFramesets) {
    InstallModel({"Scribeline 761N", {{"WebLookout", "lanternx"}}, {}});
    InstallModel({"Scribeline 784", {{"WebHelm", "helmdeck"}}, {}});
    // This model has both libraries and both templates, while 784 has just the set-up library.
    // Together they cover the frames with and without templates.
    InstallModel({"Scribeline 796C",
                  {{"WebHelm", "helmdeck"},
                   {"WebLookout", "lanternx"},
                   {"HELMROOT", "Setup?%P&%D"},
                   {"WVSPEC", "PrinterSpec?%P"}},
                  {}});
    InstallPrinter("開発部 761N", "Qor Scribeline 761N");
    InstallPrinter("Helm 784", "Qor Scribeline 784");
    InstallPrinter("Helm 796C", "Qor Scribeline 796C");
    InstallPrinter("Remote 784", "Qor Scribeline 784", "\\\\server\\queue");
    // A status library but no set-up library.
    EXPECT_EQ(Body("HelmInfo?" + QueryEncode("開発部 761N")), Body("CallHTML?prterr2"));
    // Same model as "Helm 784" below, so the port alone turns the frameset into the answer page.
    EXPECT_EQ(Body("HelmInfo?Remote+784"), Body("CallHTML?wv_port"));
    ExpectMatchesGolden(Body("HelmInfo?Helm+784"),
                        GoldenPath(QUILLON_GOLDEN_DIR, "helm-default-frames"));
    ExpectMatchesGolden(Body("HelmInfo?Helm+796C"),
                        GoldenPath(QUILLON_GOLDEN_DIR, "helm-templates"));
}

} // namespace
} // namespace quillon::webext::testing
