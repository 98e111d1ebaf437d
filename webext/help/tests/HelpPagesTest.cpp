// lanternguide's commands through the built library, against golden pages.

#include <gtest/gtest.h>

#include "webext/common/tests/ExtensionFixture.h"
#include "webext/common/tests/Golden.h"
#include "webext/common/tests/StatusPageCases.h"

namespace quillon::webext::testing {
namespace {

// The tests load the built library by this name, so its real resources and exports are exercised.
constexpr char kLibrary[] = "LANTERNGUIDE.DLL";

// golden serves both as the name of the expected page and as the name of the test instance.
struct PageCase {
    const char* query;
    const char* golden;
};

// Every command, in the table's order; letter case of the command does not matter.
const PageCase kPages[] = {
    {"Index", "index"},     {"Title", "title"}, {"topic", "topic"},   {"Intro", "intro"},
    {"LOOKOUT", "lookout"}, {"Helm", "helm"},   {"Useful", "useful"}, {"Trouble", "trouble"},
};

class HelpPages : public ::testing::TestWithParam<PageCase> {};

// The header check is for the whole string, so an added Expires header, such as the status pages
// send, would fail here.
TEST_P(HelpPages, PageMatchesGoldenWithPragmaAndContentTypeOnly) {
    ExtensionFixture guide(kLibrary);
    FakeRequest request("GET", GetParam().query);
    EXPECT_EQ(guide.Get(request), HSE_STATUS_SUCCESS);
    EXPECT_EQ(request.Status(), "200 OK");
    EXPECT_EQ(request.Headers(), "Pragma: no-cache\r\nContent-Type: text/html\r\n");
    ExpectMatchesGolden(request.Body(), GoldenPath(QUILLON_GOLDEN_DIR, GetParam().golden));
}

INSTANTIATE_TEST_SUITE_P(Commands, HelpPages, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique. A golden name with a hyphen would
                             // need the replacement that StatusPageCaseName makes.
                             return std::string(info.param.golden);
                         });

TEST(HelpPageLinks, ChaptersLeadToEachOtherInOrder) {
    ExtensionFixture guide(kLibrary);
    // A null previous or next marks an end of the chain: Intro has no chapter before it and
    // Trouble none after it.
    struct Chapter {
        const char* query;
        const char* previous;
        const char* next;
    };
    const Chapter chapters[] = {
        {"Intro", nullptr, "Lookout"},  {"Lookout", "Intro", "Helm"},
        {"Helm", "Lookout", "Useful"},  {"Useful", "Helm", "Trouble"},
        {"Trouble", "Useful", nullptr},
    };
    for (const Chapter& c : chapters) {
        SCOPED_TRACE(c.query);
        FakeRequest request("GET", c.query);
        guide.Get(request);
        std::string page = request.Body();
        // Compares presence with expectation in both directions: Intro must lack the << button
        // just as surely as Lookout must have it. The spaces around the arrows are full-width
        // characters and must match the page byte for byte.
        EXPECT_EQ(page.find("VALUE=\"　<<　\"") != std::string::npos, c.previous != nullptr);
        EXPECT_EQ(page.find("VALUE=\"　>>　\"") != std::string::npos, c.next != nullptr);
        if (c.previous) {
            // The closing quote is part of the search, so a link to a longer command that merely
            // begins with this name does not count.
            EXPECT_NE(page.find(std::string("\"./lanternguide.dll?") + c.previous + "\""),
                      std::string::npos);
        }
        if (c.next) {
            EXPECT_NE(page.find(std::string("\"./lanternguide.dll?") + c.next + "\""),
                      std::string::npos);
        }
        // Checks that the first topic's link has a target within the same page.
        for (const char* anchor : {"NAME=\"topic0\"", "HREF=\"#topic1\"", "NAME=\"topic1\""})
            EXPECT_NE(page.find(anchor), std::string::npos) << anchor;
    }
}

TEST(HelpCommands, ArgumentsAndTheDefaultPage) {
    // An argument is refused whether it follows "?" or "&", because the pages take none. An
    // unknown command gets 400 too, while an empty query succeeds with the default page.
    ExpectCommandAnswers(kLibrary, {
                                       {"Index?x", "400 Bad Request"},
                                       {"Topic&x", "400 Bad Request"},
                                       {"NoSuchPage", "400 Bad Request"},
                                       {"", "200 OK"},
                                   });
    // ExpectCommandAnswers compares only the status, so the empty query is sent again here to look
    // at the body.
    ExtensionFixture guide(kLibrary);
    FakeRequest request("GET", "");
    guide.Get(request);
    EXPECT_NE(request.Body().find("This default message was produced by the Internet"),
              std::string::npos);
}

// The expected description is fixed in the shared check, so changing string 101 in the help
// resources means changing that check too.
TEST(HelpExports, VersionAndDescription) {
    ExpectVersionAndDescription(kLibrary);
}

} // namespace
} // namespace quillon::webext::testing
