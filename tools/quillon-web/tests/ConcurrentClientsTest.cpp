// Many browsers at once against the host on the demo suite while another process changes the
// printers' statuses: every page answers whole, and the host ends cleanly. In the
// ThreadSanitizer build the host's own report of any race fails the test.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/TempRoot.h"
#include "platform/text/Cp932.h"
#include "tools/quillon-web/tests/HostProcess.h"

namespace quillon::web::testing {
namespace {

constexpr int kClients = 64;
// Bounded so that the ThreadSanitizer build, some ten times slower, stays within a minute.
constexpr std::chrono::seconds kLoadTime(8);

std::string Printer(const char* utf8) {
    return QueryEncode(Utf8ToCp932(utf8).text);
}

class ConcurrentClients : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(std::system(QUILLON_ADMIN " demo > /dev/null"), 0);
        m_host = std::make_unique<HostProcess>(m_root.Path(),
                                               std::vector<std::string>{"--threads", "4"});
        ASSERT_TRUE(m_host->Started()) << m_host->Errors();
    }

    quillon::testing::TempRoot m_root;
    std::unique_ptr<HostProcess> m_host;
};

// Status, job, configuration, list and image pages of a built-in model, of a model with its own
// library (whose status page waits a second for the printer) and of another computer's printer.
std::vector<std::string> Pages() {
    const std::string builtIn = Printer("経理部 Scribeline 742V");
    const std::string ownLibrary = Printer("開発部 Scribeline 761N");
    const std::string remote = Printer("営業部 Scribeline 753V");
    std::vector<std::string> pages = {"lantern.dll?PrinterList?noselect!!",
                                      "lanternpix.dll?SpcImg?503", "lanternx.dll?SpcImg?1000",
                                      "lanternguide.dll"};
    for (const std::string& printer : {builtIn, remote}) {
        for (const char* command :
             {"PrinterInfo", "SendingJob", "PrinterConfiguration", "PrinterSpec", "LookoutInfo"})
            pages.push_back(std::string("lantern.dll?") + command + "?" + printer);
    }
    for (const char* command : {"PrinterInfo", "SendingJob", "PrinterConfiguration"})
        pages.push_back(std::string("lanternx.dll?") + command + "?" + ownLibrary);
    return pages;
}

TEST_F(ConcurrentClients, SixtyFourClientsWhileStatusesChangeGetWholePages) {
    const std::vector<std::string> pages = Pages();
    const std::string failed = Utf8ToCp932("プリンタとの通信に失敗しました").text;
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    std::mutex failuresLock;
    std::vector<std::string> failures;

    // Another process changing statuses under the pages, as the status manager does.
    int changes = 0;
    std::thread admin([&] {
        const char* commands[] = {
            " status set '経理部 Scribeline 742V' PrinterStatus 0,16",
            " status bits '開発部 Scribeline 761N' PrinterStatus +paper-jam",
            " status bits '経理部 Scribeline 742V' PrinterStatus -ready +printing",
            " status bits '開発部 Scribeline 761N' PrinterStatus -paper-jam",
        };
        while (!stop) {
            std::string command =
                std::string(QUILLON_ADMIN) + commands[changes % 4] + " > /dev/null";
            if (std::system(command.c_str()) != 0) {
                std::lock_guard<std::mutex> hold(failuresLock);
                failures.push_back("failed: " + command);
            }
            ++changes;
        }
    });

    std::vector<std::thread> clients;
    auto deadline = std::chrono::steady_clock::now() + kLoadTime;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            for (std::size_t i = c; std::chrono::steady_clock::now() < deadline; ++i) {
                const std::string& page = pages[i % pages.size()];
                HttpAnswer answer = Fetch(m_host->Url("/quillon/" + page));
                // A store being written is still read: no page may give up on the printer.
                bool whole =
                    answer.status == 200 &&
                    answer.headers["content-length"] == std::to_string(answer.body.size()) &&
                    answer.body.find(failed) == std::string::npos;
                if (!whole) {
                    std::lock_guard<std::mutex> hold(failuresLock);
                    failures.push_back(page + ": " + answer.statusLine);
                }
                ++answered;
            }
        });
    }
    for (std::thread& client : clients)
        client.join();
    stop = true;
    admin.join();

    EXPECT_TRUE(failures.empty()) << failures.size() << " failures, the first: " << failures[0];
    // Pages were answered throughout, and statuses changed while they were asked for.
    EXPECT_GE(answered.load(), kClients * 2);
    EXPECT_GE(changes, 3);
    RecordProperty("pages", answered.load());
    RecordProperty("status_changes", changes);
    EXPECT_EQ(m_host->Stop(), 0) << m_host->Errors().substr(0, 4000);
    std::string errors = m_host->Errors();
    EXPECT_EQ(errors.find("ThreadSanitizer"), std::string::npos) << errors.substr(0, 8000);
}

} // namespace
} // namespace quillon::web::testing
