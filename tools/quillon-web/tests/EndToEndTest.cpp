// Requests through the real host over HTTP, with the built extensions and statmon.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/statmon/ItemValues.h"
#include "platform/statmon/StatusStore.h"
#include "platform/testing/TempRoot.h"
#include "platform/text/Cp932.h"
#include "shared/StatusItems.h"
#include "tools/quillon-web/tests/HostProcess.h"

namespace quillon::web::testing {
namespace {

const std::string kLaser = "Demo Laser";

// Bytes that do not convert come back as they are, so a failing test can still print the page.
std::string Utf8(const std::string& cp932) {
    ConversionResult r = Cp932ToUtf8(cp932);
    return r.ok ? r.text : cp932;
}

std::string Cp932(const std::string& utf8) {
    return Utf8ToCp932(utf8).text;
}

// Read in binary so that line ends stay as stored and compare byte for byte with an answer. A file
// that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Each test gets a machine root of its own with two printers, one ready and one with a paper jam,
// and a host process serving it. The store is filled before the host starts, so the first request
// already finds the printers.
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
        // TearDown also runs after a failed SetUp, when there may be no host yet. Otherwise every
        // test checks here that the host ends with status 0.
        if (m_host) {
            EXPECT_EQ(m_host->Stop(), 0) << "the host did not end cleanly on SIGTERM\n"
                                         << m_host->Errors();
        }
    }

    // ASSERT macros return from this helper only; a caller goes on after a failure here, though
    // the test is still marked as failed.
    static void AddPrinter(statmon::StatusStore& store, const std::string& name,
                           const status::PrinterStatusWords& words) {
        ASSERT_EQ(store.AddPrinter(name), 0u);
        ASSERT_EQ(store.WriteItem(name, *statmon::FindItem(status::kPrinterStatus), "",
                                  statmon::EncodeRecord(words)),
                  0u);
    }

    // The printer name must be in code page 932 before it is encoded. For kLaser the query becomes
    // "PrinterInfo?Demo%20Laser"; the router cuts at the first "?" and passes on the second.
    std::string StatusUrl(const char* library, const std::string& printer) const {
        return m_host->Url(std::string("/quillon/") + library + "?PrinterInfo?" +
                           QueryEncode(printer));
    }

    // Declared before the host so that it is destroyed after it: the folder outlasts the process
    // using it.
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
    // The body must match the stored page byte for byte; the 0x1 in its name goes with the third
    // status word, set to ready in SetUp.
    EXPECT_EQ(answer.body, ReadFile(QUILLON_LANTERN_GOLDEN "/word2-0x1.html"));
}

TEST_F(EndToEnd, StatusPageOfAJapaneseNamedPrinter) {
    HttpAnswer answer = Fetch(StatusUrl("lantern.dll", Cp932("営業部 Scribeline 753V")));
    EXPECT_EQ(answer.status, 200);
    std::string page = Utf8(answer.body);
    EXPECT_NE(page.find("「紙づまりです」"), std::string::npos) << page;
    // The link carries the code page 932 bytes, not UTF-8. The first character is 0x89 0x63, and
    // as 0x63 is the letter c, it appears as "%89c".
    EXPECT_NE(page.find("LookoutInfo?%89c%8b%c6%95%94%20Scribeline%20753V\""), std::string::npos)
        << page;
}

TEST_F(EndToEnd, HostAnswersOfItsOwn) {
    struct Case {
        const char* method;
        const char* path;
        std::string body;
        long status;
        const char* connection; // "close", or "" for a connection kept open
    };
    // The framework's own 400 and 501 are answers like any other; only a request the host
    // could not read ends the connection.
    const Case cases[] = {
        {"GET", "/quillon/lantern.dll?NoSuchCommand?X", "", 400, ""},
        {"GET", "/quillon/lantern.dll?PrinterInfo", "", 400, ""},
        {"PUT", "/quillon/lantern.dll?PrinterInfo?X", "", 405, ""},
        {"DELETE", "/quillon/", "", 405, ""},
        {"POST", "/quillon/lantern.dll?PrinterInfo", std::string(64 * 1024 + 1, 'A'), 413, "close"},
        {"POST", "/quillon/lantern.dll?PrinterInfo", std::string(64 * 1024, 'A'), 200, ""},
        {"POST", "/quillon/lantern.dll?Nope", "X", 501, ""},
        {"GET", "/quillon/nosuch.dll?X", "", 404, ""},
        {"GET", "/elsewhere", "", 404, ""},
    };
    // The two long bodies sit on either side of the limit: 65536 bytes are served, while 65537 get
    // 413 and end the connection.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        HttpAnswer answer = Fetch(m_host->Url(c.path), c.method, c.body, {"Expect:"});
        EXPECT_EQ(answer.status, c.status) << answer.statusLine;
        // Asking count first makes an absent header compare as an empty string, which stands for a
        // connection kept open.
        EXPECT_EQ(answer.headers.count("connection") ? answer.headers["connection"] : "",
                  c.connection);
        // Both 405 cases list POST, even the one for the site path, because the router refuses an
        // unknown method before it looks at the path.
        if (c.status == 405) {
            EXPECT_EQ(answer.headers["allow"], "GET, HEAD, POST");
        }
    }
}

TEST_F(EndToEnd, ErrorPageOfTheFrameworkIsSentWhole) {
    HttpAnswer answer = Fetch(m_host->Url("/quillon/lantern.dll?NoSuchCommand?X"));
    EXPECT_EQ(answer.statusLine, "HTTP/1.1 400 Bad Request");
    // The page repeats the query as the extension received it, so this also shows that everything
    // after the first "?" arrived unchanged.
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
    // HEAD must announce the length of the body that GET sends, though none follows. The printer's
    // status stays the same between the two requests, so both lengths describe the same page.
    HttpAnswer head = Fetch(StatusUrl("lantern.dll", kLaser), "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    EXPECT_EQ(head.headers["content-length"], std::to_string(get.body.size()));
    EXPECT_EQ(head.headers["content-type"], get.headers["content-type"]);
}

TEST_F(EndToEnd, SixtyFourSlowPagesAtOnceFinishInAboutOneSecond) {
    // This library's status page pauses for a second, so the time taken shows how many calls ran
    // side by side.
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
    // The removal falls inside the one-second pause of the slow pages, when their calls have begun
    // but not ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The database may have side files beside it. Some of these names may not exist, so the result
    // of remove is ignored.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::remove((m_root.Path() + "/statmon.db" + suffix).c_str());
    // during is written by the thread, so it may be read only after the join.
    slow.join();
    for (const HttpAnswer& a : during)
        EXPECT_EQ(a.status, 200) << a.statusLine;

    // A lost store is reported in the page itself, with status 200. The next request, to another
    // library, shows that the host outlived the loss.
    HttpAnswer after = Fetch(StatusUrl("lantern.dll", kLaser));
    EXPECT_EQ(after.status, 200);
    EXPECT_NE(Utf8(after.body).find("<h1>プリンタとの通信に失敗しました</h1>"), std::string::npos)
        << Utf8(after.body);
    HttpAnswer stillServing = Fetch(m_host->Url("/quillon/lanternguide.dll"));
    EXPECT_EQ(stillServing.status, 200);
}

TEST_F(EndToEnd, HostFieldMissingOrTwiceIsRefused) {
    struct Case {
        std::string request;
        const char* statusLine;
    };
    // The requests are written out as raw text because a regular client would add a Host field of
    // its own. The expected status lines also show that the answer carries the request's HTTP
    // version.
    const Case cases[] = {
        {"GET /quillon/ HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /quillon/ HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /quillon/ HTTP/1.0\r\nHost: a\r\nHost: b\r\n\r\n", "HTTP/1.0 400 Bad Request"},
        {"GET /quillon/ HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "HTTP/1.1 200 OK"},
        // HTTP/1.0 has no Host of its own.
        {"GET /quillon/ HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        std::string answer = Exchange(m_host->Port(), c.request);
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), c.statusLine);
    }
}

TEST_F(EndToEnd, FrameworkErrorsKeepTheRequestsPipelinedBehindThem) {
    std::string printer = QueryEncode(kLaser);
    // All three requests go out in one piece, so the later ones are already waiting when the first
    // is answered. The one-byte body "X" must be consumed with its request; left behind, it would
    // turn the next method into "XGET".
    std::string answer =
        Exchange(m_host->Port(),
                 "GET /quillon/lantern.dll?NoSuchCommand?X HTTP/1.1\r\nHost: a\r\n\r\n"
                 "POST /quillon/lantern.dll?Nope HTTP/1.1\r\nHost: a\r\nContent-Length: 1\r\n\r\nX"
                 "GET /quillon/lantern.dll?PrinterInfo?" +
                     printer + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    std::size_t first = answer.find("HTTP/1.1 400 Bad Request\r\n");
    std::size_t second = answer.find("HTTP/1.1 501 Not Implemented\r\n");
    std::size_t third = answer.find("HTTP/1.1 200 OK\r\n");
    // The first answer must open the stream and the others follow in the order asked, as
    // pipelining requires.
    EXPECT_EQ(first, 0u) << answer;
    ASSERT_NE(second, std::string::npos) << answer;
    ASSERT_NE(third, std::string::npos) << answer;
    EXPECT_LT(second, third);
    // Searching from the third status line ties the page to the last answer.
    EXPECT_NE(answer.find(ReadFile(QUILLON_LANTERN_GOLDEN "/word2-0x1.html"), third),
              std::string::npos);
}

// Counts the entries of the process's descriptor folder, leaving out "." and "..". A folder that
// cannot be opened counts as 0.
std::size_t OpenDescriptors(pid_t pid) {
    std::size_t count = 0;
    if (DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
        while (dirent* entry = readdir(dir))
            count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

TEST_F(EndToEnd, OutOfDescriptorsTheHostWaitsQuietlyAndKeepsServing) {
    const std::string request = "GET /quillon/ HTTP/1.1\r\nHost: a\r\n\r\n";
    // Sends one request on an open connection and returns the status line of the answer, or an
    // empty string when sending fails or nothing comes within five seconds.
    auto ask = [&](int fd) {
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(request.size()))
            return std::string();
        std::string answer;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The frameset page ends with this text. Reading up to it empties the connection, so the
        // next call does not find the rest of an old answer.
        while (answer.find("</html>\n") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            char buffer[4096];
            ssize_t n = poll(&p, 1, 50) > 0 ? recv(fd, buffer, sizeof buffer, 0) : 0;
            // Zero bytes mean two things: with revents set the host has closed the connection,
            // without it the poll merely timed out and the loop goes on.
            if (n < 0 || (n == 0 && p.revents))
                break;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
        return answer.substr(0, answer.find("\r\n"));
    };
    int kept = OpenIdleConnection(m_host->Port());
    ASSERT_GE(kept, 0);
    // An answer proves that the host has accepted this connection before its descriptors run out.
    ASSERT_EQ(ask(kept), "HTTP/1.1 200 OK");

    // Room for a few more descriptors, then many more connections than that.
    rlimit limit{};
    // With 20 descriptors open the limit becomes 24, so only a few of the 40 connections below can
    // be accepted. The hard limit is lowered as well, to keep the host from simply raising the
    // soft one again.
    limit.rlim_cur = limit.rlim_max = OpenDescriptors(m_host->Pid()) + 4;
    ASSERT_EQ(prlimit(m_host->Pid(), RLIMIT_NOFILE, &limit, nullptr), 0);
    std::vector<int> flood;
    for (int i = 0; i < 40; ++i) {
        // Connecting can succeed without an accept, since the kernel completes it and queues the
        // connection.
        int fd = OpenIdleConnection(m_host->Port());
        if (fd >= 0)
            flood.push_back(fd);
    }
    double cpuBefore = CpuSeconds(m_host->Pid());
    // A host that retried without a pause would use up to 1.5 seconds of processor time in this
    // span, three times what is allowed.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    double cpu = CpuSeconds(m_host->Pid()) - cpuBefore;
    // Spinning on accept would take a whole core.
    EXPECT_LT(cpu, 0.5);
    EXPECT_EQ(ask(kept), "HTTP/1.1 200 OK") << m_host->Errors().substr(0, 2000);
    std::string errors = m_host->Errors();
    // The short log shows that the failure is not reported again on every attempt to accept.
    EXPECT_LT(errors.size(), 1000u) << errors.substr(0, 1000);
    EXPECT_NE(errors.find("cannot accept connections: Too many open files"), std::string::npos)
        << errors.substr(0, 1000);

    // Closing these lets the host free their descriptors. The limit stays low, so the last request
    // succeeds only if accepting resumes.
    for (int fd : flood)
        close(fd);
    close(kept);
    HttpAnswer after = Fetch(m_host->Url("/quillon/"));
    EXPECT_EQ(after.status, 200) << after.statusLine << "\n" << m_host->Errors().substr(0, 2000);
}

// Reads the kernel's count from the process's status file, or gives 0 when there is no such line.
// The label "Threads:" is eight characters long, and stoul skips the blanks after it.
std::size_t ThreadsOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0)
            return std::stoul(line.substr(8));
    return 0;
}

// The count includes the network threads, hence a lower bound and not an exact number.
TEST_F(EndToEnd, TheThreadsForWaitingPagesAreReadyOnceTheHostServes) {
    // A burst of waiting pages at once after the start finds them rather than waiting for each
    // to be made, which took seconds on a loaded machine.
    EXPECT_GE(ThreadsOf(m_host->Pid()), 128u);
}

TEST_F(EndToEnd, PagesWaitingForASlowPrinterHoldUpNoOtherPage) {
    const std::string slow = "Slow Laser";
    {
        // A second process writes to the store while the host serves from it; the new printer has
        // to be found without a restart.
        statmon::StatusStore store;
        ASSERT_EQ(statmon::StatusStore::Open(&store), 0u);
        AddPrinter(store, slow, {0, 0, status::kStatus2Ready});
        statmon::PrinterSettings settings;
        // Six seconds of delay and the page's own pause of one second make the seven seconds of
        // each waiting page.
        settings.answerDelayMs = 6000;
        ASSERT_EQ(store.WriteSettings(slow, settings), 0u);
    }
    // More waiting pages than a fixed pool of 128 threads would hold, each seven seconds long.
    std::vector<HttpAnswer> waiting;
    std::thread slowClients([&] {
        waiting = FetchAll(std::vector<std::string>(150, StatusUrl("lanternx.dll", slow)));
    });
    // Gives the slow requests time to reach the host and occupy their threads before the quick
    // ones are sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));

    HttpAnswer quick = Fetch(StatusUrl("lantern.dll", kLaser));
    HttpAnswer refreshed = Fetch(StatusUrl("lanternx.dll", kLaser));
    // The checks wait until after the join: leaving the test with the thread still joinable would
    // end the whole process.
    slowClients.join();

    EXPECT_EQ(quick.status, 200);
    // Queued behind the slow pages these would take six seconds and more; the room below that
    // is for loaded machines and sanitizer builds, where making 150 threads takes a while.
    EXPECT_LT(quick.seconds, 2.5);
    EXPECT_EQ(refreshed.status, 200);
    // The lower bound shows that this page really took its one-second pause and went through the
    // threads for waiting calls.
    EXPECT_GE(refreshed.seconds, 1.0);
    EXPECT_LT(refreshed.seconds, 4.5) << "after the quick page's " << quick.seconds << " s\n"
                                      << m_host->Errors().substr(0, 2000);
    for (const HttpAnswer& a : waiting)
        EXPECT_EQ(a.status, 200) << a.statusLine;
}

TEST(EndToEndStart, ASignalAsSoonAsTheHostServesStopsItCleanly) {
    quillon::testing::TempRoot root;
    // Whether a signal comes too early is a matter of timing, so one clean stop would prove
    // little; five starts give the race more chances to show.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        HostProcess host(root.Path());
        ASSERT_TRUE(host.Started()) << host.Errors();
        EXPECT_EQ(host.Stop(), 0) << host.Errors();
    }
}

TEST(EndToEndStart, UnusableAddressIsReportedAndEndsTheHost) {
    quillon::testing::TempRoot root;
    // The address belongs to a range reserved for documentation, so binding to it is expected to
    // fail. Main then returns 1, which Stop hands back. The fixture is not used because its SetUp
    // demands a host that starts.
    HostProcess host(root.Path(), {"--listen", "203.0.113.1:1"});
    EXPECT_FALSE(host.Started());
    EXPECT_EQ(host.Stop(), 1);
    EXPECT_NE(host.Errors().find("cannot listen"), std::string::npos) << host.Errors();
}

} // namespace
} // namespace quillon::web::testing
