// A printer removed after the list page offered it and before its own pages are asked for:
// each of those pages answers whole with the page the library gives a printer it cannot reach,
// and the list offers it no more.

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "platform/testing/TempRoot.h"
#include "platform/text/Cp932.h"
#include "tools/quillon-web/tests/HostProcess.h"

namespace quillon::web::testing {
namespace {

std::string Utf8(const std::string& cp932) {
    ConversionResult r = Cp932ToUtf8(cp932);
    return r.ok ? r.text : cp932;
}

TEST(PrinterRemovedBetweenPages, ItsPagesAnswerWholeAndTheListDropsIt) {
    quillon::testing::TempRoot root;
    ASSERT_EQ(std::system(QUILLON_ADMIN " demo > /dev/null"), 0);
    HostProcess host(root.Path());
    ASSERT_TRUE(host.Started()) << host.Errors();
    auto page = [&](const std::string& relative) {
        return Fetch(host.Url("/quillon/" + relative));
    };
    std::string list = Utf8(page("lantern.dll?PrinterList?noselect!!").body);
    for (const char* printer : {"経理部 Scribeline 742V", "開発部 Scribeline 761N"}) {
        SCOPED_TRACE(printer);
        std::smatch match;
        ASSERT_TRUE(std::regex_search(
            list, match, std::regex("<OPTION VALUE=\"([^\"]*)\">" + std::string(printer) + "\n")))
            << list;
        std::string value = match[1];
        ASSERT_EQ(
            std::system((std::string(QUILLON_ADMIN " printer remove '") + printer + "' > /dev/null")
                            .c_str()),
            0);
        struct Case {
            const char* page;
            const char* expected; // the library's answer for a printer it cannot reach
        };
        const Case cases[] = {
            {"lantern.dll?LookoutInfo?", "Web Quillon ページはインストールされていません"},
            {"lantern.dll?HelmInfo?", "Web Quillon ページはインストールされていません"},
            {"lantern.dll?PrinterInfo?", "<h1>プリンタとの通信に失敗しました</h1>"},
            {"lantern.dll?SendingJob?", "<h1>プリンタとの通信に失敗しました</h1>"},
            {"lantern.dll?PrinterConfiguration?", "<h1>プリンタとの通信に失敗しました</h1>"},
            {"lantern.dll?PrinterSpec?", "document.write(\"\");"},
            {"lanternx.dll?PrinterInfo?", "<h1>プリンタとの通信に失敗しました</h1>"},
            {"lanternx.dll?SendingJob?", "<h1>プリンタとの通信に失敗しました</h1>"},
            {"lanternx.dll?PrinterConfiguration?", "<h1>プリンタとの通信に失敗しました</h1>"},
            {"lanternx.dll?PrinterSpec?", "document.write(\"\");"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.page);
            HttpAnswer answer = page(c.page + value);
            std::string text = Utf8(answer.body);
            EXPECT_EQ(answer.status, 200) << answer.statusLine;
            EXPECT_EQ(answer.headers["content-length"], std::to_string(answer.body.size()));
            EXPECT_NE(text.find(c.expected), std::string::npos) << text;
            // Nothing of the removed printer is shown as if it were still there.
            for (const char* stale : {"LPT1:", "本社 3F 経理部", "IP_192.168.10.21", "送信中"})
                EXPECT_EQ(text.find(stale), std::string::npos) << stale << "\n" << text;
        }
    }
    std::string after = Utf8(page("lantern.dll?PrinterList?noselect!!").body);
    EXPECT_EQ(after.find("経理部 Scribeline 742V"), std::string::npos) << after;
    EXPECT_EQ(after.find("開発部 Scribeline 761N"), std::string::npos) << after;
    EXPECT_EQ(host.Stop(), 0) << host.Errors();
}

} // namespace
} // namespace quillon::web::testing
