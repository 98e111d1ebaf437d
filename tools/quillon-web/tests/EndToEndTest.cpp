// Requests through the real host over HTTP, with the built extensions and statmon.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/statmon/ItemValues.h"
#include "platform/statmon/StatusStore.h"
#include "platform/testing/TempRoot.h"
#include "platform/text/Cp932.h"
#include "shared/StatusItems.h"
#include "tools/quillon-web/tests/HostProcess.h"

namespace quillon::web::testing {
namespace {

const std::string kLaser = "Demo Laser";

std::string Utf8(const std::string& cp932) {
    ConversionResult r = Cp932ToUtf8(cp932);
    return r.ok ? r.text : cp932;
}

std::string Cp932(const std::string& utf8) {
    return Utf8ToCp932(utf8).text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        statmon::StatusStore store;
        ASSERT_EQ(statmon::StatusStore::Open(&store, true), 0u);
        AddPrinter(store, kLaser, {0, 0, status::kStatus2Ready});
        AddPrinter(store, Cp932("営業部 Scribeline 753V"), {0, 0, status::kStatus2PaperJam});
        m_host = std::make_unique<HostProcess>(m_root.Path());
        ASSERT_TRUE(m_host->Started()) << m_host->Errors();
    }

    void TearDown() override {
        if (m_host) {
            EXPECT_EQ(m_host->Stop(), 0) << "the host did not end cleanly on SIGTERM\n"
                                         << m_host->Errors();
        }
    }

    static void AddPrinter(statmon::StatusStore& store, const std::string& name,
                           const status::PrinterStatusWords& words) {
        ASSERT_EQ(store.AddPrinter(name), 0u);
        ASSERT_EQ(store.WriteItem(name, *statmon::FindItem(status::kPrinterStatus), "",
                                  statmon::EncodeRecord(words)),
                  0u);
    }

    std::string StatusUrl(const char* library, const std::string& printer) const {
        return m_host->Url(std::string("/quillon/") + library + "?PrinterInfo?" +
                           QueryEncode(printer));
    }

    quillon::testing::TempRoot m_root;
    std::unique_ptr<HostProcess> m_host;
};

TEST_F(EndToEnd, StatusPageOfAPrinter) {
    HttpAnswer answer = Fetch(StatusUrl("lantern.dll", kLaser));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.headers["content-type"], "text/html; charset=Shift_JIS");
    EXPECT_EQ(answer.headers["expires"], "Thu, 01 Dec 1994 16:00:00 GMT");
    EXPECT_EQ(answer.headers["pragma"], "no-cache");
    EXPECT_EQ(answer.headers["content-length"], std::to_string(answer.body.size()));
    EXPECT_EQ(answer.body, ReadFile(QUILLON_LANTERN_GOLDEN "/word2-0x1.html"));
}

TEST_F(EndToEnd, StatusPageOfAJapaneseNamedPrinter) {
    HttpAnswer answer = Fetch(StatusUrl("lantern.dll", Cp932("営業部 Scribeline 753V")));
    EXPECT_EQ(answer.status, 200);
    std::string page = Utf8(answer.body);
    EXPECT_NE(page.find("「紙づまりです」"), std::string::npos) << page;
    EXPECT_NE(page.find("LookoutInfo?%89c%8b%c6%95%94%20Scribeline%20753V\""), std::string::npos)
        << page;
}

TEST_F(EndToEnd, HostAnswersOfItsOwn) {
    struct Case {
        const char* method;
        const char* path;
        std::string body;
        long status;
        const char* connection; // "" when not checked
    };
    const Case cases[] = {
        {"GET", "/quillon/lantern.dll?NoSuchCommand?X", "", 400, "close"},
        {"GET", "/quillon/lantern.dll?PrinterInfo", "", 400, "close"},
        {"PUT", "/quillon/lantern.dll?PrinterInfo?X", "", 405, ""},
        {"DELETE", "/quillon/", "", 405, ""},
        {"POST", "/quillon/lantern.dll?PrinterInfo", std::string(64 * 1024 + 1, 'A'), 413, "close"},
        {"POST", "/quillon/lantern.dll?PrinterInfo", std::string(64 * 1024, 'A'), 200, ""},
        {"POST", "/quillon/lantern.dll?Nope", "X", 501, "close"},
        {"GET", "/quillon/nosuch.dll?X", "", 404, ""},
        {"GET", "/elsewhere", "", 404, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        HttpAnswer answer = Fetch(m_host->Url(c.path), c.method, c.body, {"Expect:"});
        EXPECT_EQ(answer.status, c.status) << answer.statusLine;
        if (*c.connection) {
            EXPECT_EQ(answer.headers["connection"], c.connection);
        }
        if (c.status == 405) {
            EXPECT_EQ(answer.headers["allow"], "GET, HEAD, POST");
        }
    }
}

TEST_F(EndToEnd, ErrorPageOfTheFrameworkIsSentWhole) {
    HttpAnswer answer = Fetch(m_host->Url("/quillon/lantern.dll?NoSuchCommand?X"));
    EXPECT_EQ(answer.statusLine, "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(answer.body,
              "<HEAD><TITLE>HTTP Error 400</TITLE></HEAD><BODY><H1>BAD REQUEST</H1><P>Your client "
              "sent a request that this server didn't understand.<br>Request: NoSuchCommand?X\r\n"
              "</body></html>");
}

TEST_F(EndToEnd, FramesetAndHead) {
    HttpAnswer frameset = Fetch(m_host->Url("/quillon/"));
    EXPECT_EQ(frameset.status, 200);
    EXPECT_NE(frameset.body.find("lantern.dll?PrinterList"), std::string::npos);
    EXPECT_NE(frameset.body.find("name=\"main\""), std::string::npos);

    HttpAnswer get = Fetch(StatusUrl("lantern.dll", kLaser));
    HttpAnswer head = Fetch(StatusUrl("lantern.dll", kLaser), "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    EXPECT_EQ(head.headers["content-length"], std::to_string(get.body.size()));
    EXPECT_EQ(head.headers["content-type"], get.headers["content-type"]);
}

TEST_F(EndToEnd, SixtyFourSlowPagesAtOnceFinishInAboutOneSecond) {
    std::vector<std::string> urls(64, StatusUrl("lanternx.dll", kLaser));
    auto start = std::chrono::steady_clock::now();
    std::vector<HttpAnswer> answers = FetchAll(urls);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const HttpAnswer& a : answers) {
        EXPECT_EQ(a.status, 200) << a.statusLine;
        EXPECT_NE(Utf8(a.body).find("Printer Information(SX761N)"), std::string::npos);
    }
    // One after another they would take a minute, and through 16 workers four seconds; the
    // room above one second is for loaded machines and sanitizer builds.
    EXPECT_GE(seconds, 1.0);
    EXPECT_LT(seconds, 4.0);
}

TEST_F(EndToEnd, StoreRemovedWhileServing) {
    // Slow requests hold sessions open while the store goes away under them.
    std::vector<HttpAnswer> during;
    std::thread slow(
        [&] { during = FetchAll(std::vector<std::string>(8, StatusUrl("lanternx.dll", kLaser))); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::remove((m_root.Path() + "/statmon.db" + suffix).c_str());
    slow.join();
    for (const HttpAnswer& a : during)
        EXPECT_EQ(a.status, 200) << a.statusLine;

    HttpAnswer after = Fetch(StatusUrl("lantern.dll", kLaser));
    EXPECT_EQ(after.status, 200);
    EXPECT_NE(Utf8(after.body).find("<h1>プリンタとの通信に失敗しました</h1>"), std::string::npos)
        << Utf8(after.body);
    HttpAnswer stillServing = Fetch(m_host->Url("/quillon/lanternguide.dll"));
    EXPECT_EQ(stillServing.status, 200);
}

TEST(EndToEndStart, UnusableAddressIsReportedAndEndsTheHost) {
    quillon::testing::TempRoot root;
    HostProcess host(root.Path(), {"--listen", "203.0.113.1:1"});
    EXPECT_FALSE(host.Started());
    EXPECT_EQ(host.Stop(), 1);
    EXPECT_NE(host.Errors().find("cannot listen"), std::string::npos) << host.Errors();
}

} // namespace
} // namespace quillon::web::testing
