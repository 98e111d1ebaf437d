// The web pages of the demo suite through the real host over HTTP, as a browser walks them: the
// list, a printer's status window with its frames, and its set-up frames.

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <string>

#include "platform/testing/TempRoot.h"
#include "platform/text/Cp932.h"
#include "tools/quillon-web/tests/HostProcess.h"

namespace quillon::web::testing {
namespace {

// Text that does not convert comes back as its raw bytes, so a broken page still appears in the
// failure message instead of vanishing.
std::string Utf8(const std::string& cp932) {
    ConversionResult r = Cp932ToUtf8(cp932);
    return r.ok ? r.text : cp932;
}

// Each test gets a machine root and a host process of its own. m_root is declared before m_host,
// so it exists before the host starts and is destroyed after the host object.
class PagesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // The demo suite as the run script installs it.
        ASSERT_EQ(std::system(QUILLON_ADMIN " demo > /dev/null"), 0);
        // The demo printers are installed before the host starts. A failed ASSERT in SetUp skips
        // the test body, so the tests may use m_host without checking it.
        m_host = std::make_unique<HostProcess>(m_root.Path());
        ASSERT_TRUE(m_host->Started()) << m_host->Errors();
    }

    void TearDown() override {
        // TearDown runs even when SetUp failed, and the host may not have been made then. Stop
        // gives -1 for a host that did not end in time, so every test also checks an orderly
        // shutdown.
        if (m_host) {
            EXPECT_EQ(m_host->Stop(), 0) << m_host->Errors();
        }
    }

    // A page of the site, which must come as Shift-JIS HTML; its text in UTF-8.
    std::string Page(const std::string& relative) {
        SCOPED_TRACE(relative);
        HttpAnswer answer = Fetch(m_host->Url("/quillon/" + relative));
        EXPECT_EQ(answer.status, 200) << answer.statusLine;
        // The header map has lower-case names. A missing header reads as an empty string here and
        // fails the comparison.
        EXPECT_EQ(answer.headers["content-type"], "text/html; charset=Shift_JIS");
        std::string page = Utf8(answer.body);
        // The library reports a printer it cannot reach in a page that still answers 200, so the
        // status alone proves little. The texts are UTF-8 literals, which is why the page is
        // converted before the search.
        EXPECT_EQ(page.find("ページの読み込みに失敗しました"), std::string::npos) << page;
        EXPECT_EQ(page.find("プリンタとの通信に失敗しました"), std::string::npos) << page;
        EXPECT_EQ(page.find("CallHTMLエラー"), std::string::npos) << page;
        return page;
    }

    // Every frame and link of a page that leads to lantern or lanternx, fetched in turn.
    void FollowLinks(const std::string& page, std::set<std::string>& seen) {
        // Group 1 is the relative target: HREF="lantern.dll?CallHTML?wvtop" gives
        // lantern.dll?CallHTML?wvtop. Pictures from lanternpix.dll do not match, and neither does
        // a target with an apostrophe in it, such as one a script puts together from pieces.
        static const std::regex link("(?:SRC|HREF)=\"((?:lantern|lanternx)\\.dll\\?[^\"']*)\"",
                                     std::regex::icase);
        for (std::sregex_iterator it(page.begin(), page.end(), link), end; it != end; ++it) {
            std::string target = (*it)[1];
            // The target is recorded before it is fetched. Pages that link to each other would
            // otherwise recurse without end.
            if (!seen.insert(target).second)
                continue;
            FollowLinks(Page(target), seen);
        }
    }

    // Gives the VALUE of a printer's option, still URL-encoded, ready to append to a query. A
    // missing printer fails the test but returns an empty string, because an ASSERT cannot be used
    // in a function that returns a value.
    std::string OptionValue(const std::string& list, const std::string& printer) {
        std::smatch match;
        // The name goes into the pattern unescaped, so it must hold no regex special characters.
        // The newline after it keeps a longer name with the same beginning from matching.
        std::regex option("<OPTION (?:SELECTED )?VALUE=\"([^\"]*)\">" + printer + "\n");
        EXPECT_TRUE(std::regex_search(list, match, option)) << list;
        return match.empty() ? std::string() : match[1].str();
    }

    quillon::testing::TempRoot m_root;
    std::unique_ptr<HostProcess> m_host;
};

TEST_F(PagesEndToEnd, ListOffersTheDemoPrintersThePagesCanShow) {
    std::string list = Page("lantern.dll?PrinterList?noselect!!");
    EXPECT_NE(list.find("<OPTION SELECTED VALUE=\"noselect!!\">--- プリンタを選択してください ---"),
              std::string::npos);
    // The value is the Shift-JIS name with its bytes percent-encoded. The first character is 8C
    // 6F, and 6F is the letter o, so it appears as %8co; the space becomes %20.
    EXPECT_EQ(OptionValue(list, "経理部 Scribeline 742V"), "%8co%97%9d%95%94%20Scribeline%20742V");
    EXPECT_FALSE(OptionValue(list, "開発部 Scribeline 761N").empty());
    // The printer on another computer's queue is not offered.
    EXPECT_EQ(list.find("営業部"), std::string::npos);
    std::set<std::string> seen;
    FollowLinks(list, seen);
    EXPECT_TRUE(seen.count("lantern.dll?CallHTML?wvtop")) << "the title links to the top page";
}

TEST_F(PagesEndToEnd, StatusWindowOfABuiltInModel) {
    std::string printer =
        OptionValue(Page("lantern.dll?PrinterList?noselect!!"), "経理部 Scribeline 742V");
    std::string frameset = Page("lantern.dll?LookoutInfo?" + printer);
    EXPECT_NE(frameset.find("<TITLE>Qor Web Quillon - LOOKOUT(経理部 Scribeline 742V)</TITLE>"),
              std::string::npos);
    // The page's scripts build their frame addresses from this variable, so it must carry the
    // value exactly as the list gave it.
    EXPECT_NE(frameset.find("var qvPrtValue = \"" + printer + "\";"), std::string::npos);
    // This reaches only the frames written as plain tags. Those the scripts write are fetched one
    // by one further down.
    std::set<std::string> seen;
    FollowLinks(frameset, seen);
    EXPECT_TRUE(seen.count("lantern.dll?CallHTML?lookoutmain"));
    EXPECT_TRUE(seen.count("lantern.dll?CallHTML?wvdate"));
    EXPECT_TRUE(seen.count("lantern.dll?CallHTML?lookoutinfo2"));

    // The frames the pages' scripts write with the printer of qvPrtValue.
    EXPECT_NE(Page("lantern.dll?PrinterInfo?" + printer).find("「印刷をしています...」"),
              std::string::npos);
    std::string jobs = Page("lantern.dll?SendingJob?" + printer);
    // The name, the cell boundary and the state are matched as one piece, so the state is proved
    // to belong to this document and not to another row.
    EXPECT_NE(jobs.find("会議資料（12月定例）.ppt</td>\r\n<TD BGCOLOR=\"#ffff80\"><font "
                        "color=\"#ff0000\">送信中</font>"),
              std::string::npos)
        << jobs;
    EXPECT_NE(jobs.find("月次決算.xls</td>\r\n<TD BGCOLOR=\"#ffff80\">送信待ち"),
              std::string::npos);
    std::string configuration = Page("lantern.dll?PrinterConfiguration?" + printer);
    EXPECT_NE(configuration.find("ホッパ2（増設250）"), std::string::npos) << configuration;
    EXPECT_NE(configuration.find("ソータユニット<BR>"), std::string::npos);
    EXPECT_EQ(configuration.find("両面印刷ユニット"), std::string::npos);
    EXPECT_NE(configuration.find("現在 16MByte"), std::string::npos);
    std::string spec = Page("lantern.dll?PrinterSpec?" + printer);
    // The closing quote is part of the text searched for, so a longer picture number beginning
    // with 503 would not pass.
    EXPECT_NE(spec.find("lanternpix.dll?SpcImg?503\""), std::string::npos);
    EXPECT_NE(spec.find("document.write(\"LPT1:\")"), std::string::npos);
    EXPECT_NE(spec.find("本社 3F 経理部"), std::string::npos);
    // A built-in model has no set-up library.
    EXPECT_NE(Page("lantern.dll?HelmInfo?" + printer).find("本機能には対応しておりません"),
              std::string::npos);
}

TEST_F(PagesEndToEnd, StatusWindowOfAModelWithItsOwnLibrary) {
    std::string printer =
        OptionValue(Page("lantern.dll?PrinterList?noselect!!"), "開発部 Scribeline 761N");
    std::string frameset = Page("lantern.dll?LookoutInfo?" + printer);
    // The window is asked of lantern.dll for this model too, but its frames must lead to
    // lanternx.dll, and the later requests go there.
    EXPECT_NE(frameset.find("<FRAME SRC=\"lanternx.dll?CallHTML?lookoutmain\""), std::string::npos);
    std::set<std::string> seen;
    FollowLinks(frameset, seen);
    EXPECT_TRUE(seen.count("lanternx.dll?CallHTML?lookoutinfo"));
    EXPECT_NE(Page("lanternx.dll?SendingJob?" + printer).find("（ドキュメントはありません）"),
              std::string::npos);
    std::string configuration = Page("lanternx.dll?PrinterConfiguration?" + printer);
    EXPECT_NE(configuration.find("（装着されているオプションはありません）"), std::string::npos);
    EXPECT_NE(configuration.find("現在 8MByte"), std::string::npos);
    EXPECT_NE(Page("lanternx.dll?PrinterSpec?" + printer).find("lanternx.dll?SpcImg?1000\""),
              std::string::npos);
}

TEST_F(PagesEndToEnd, PrinterOfAnotherComputerIsSentBackToTheTopPage) {
    // The list does not offer this printer, so there is no option value to take. The query is
    // built from the Shift-JIS bytes of the name instead.
    std::string printer = QueryEncode(Utf8ToCp932("営業部 Scribeline 753V").text);
    std::string page = Page("lantern.dll?LookoutInfo?" + printer);
    EXPECT_NE(page.find("<TITLE>Web Helmdeck ver 1.00</TITLE>"), std::string::npos);
    // The way back is a script in an ordinary page with status 200, not an HTTP redirect.
    EXPECT_NE(page.find("parent.frames[1].location = wvTop;"), std::string::npos);
}

TEST_F(PagesEndToEnd, StatusCookiesCrossTheHost) {
    std::string printer = QueryEncode(Utf8ToCp932("経理部 Scribeline 742V").text);
    // Fetch is used directly because Page returns only the text and the cookie is in a header. The
    // body is searched unconverted, as the expected tag is plain ASCII.
    HttpAnswer answer = Fetch(m_host->Url("/quillon/lantern.dll?StatusCookies?" + printer));
    EXPECT_EQ(answer.status, 200);
    EXPECT_FALSE(answer.headers["set-cookie"].empty());
    EXPECT_NE(answer.body.find("<meta http-equiv=refresh content=2>"), std::string::npos);
}

} // namespace
} // namespace quillon::web::testing
