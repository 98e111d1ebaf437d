// A thousand connections held against the host, half of them silent and half sending a request
// a byte at a time, while other clients keep asking for pages: those are answered as quickly as
// ever, and the held connections cost the host no CPU to speak of.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/testing/TempRoot.h"
#include "platform/text/Cp932.h"
#include "tools/quillon-web/tests/HostProcess.h"

namespace quillon::web::testing {
namespace {

constexpr int kHeld = 1000;

std::size_t OpenDescriptors(pid_t pid) {
    std::size_t count = 0;
    if (DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
        while (dirent* entry = readdir(dir))
            count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

TEST(HeldConnections, AThousandIdleAndSlowConnectionsStarveNoOtherClient) {
    // Room for the held connections in this process too.
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    files.rlim_cur = files.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
    ASSERT_GE(files.rlim_cur, static_cast<rlim_t>(kHeld + 200)) << "the hard limit is too low";

    quillon::testing::TempRoot root;
    ASSERT_EQ(std::system(QUILLON_ADMIN " demo > /dev/null"), 0);
    HostProcess host(root.Path());
    ASSERT_TRUE(host.Started()) << host.Errors();
    const std::string page = host.Url("/quillon/lantern.dll?PrinterInfo?" +
                                      QueryEncode(Utf8ToCp932("経理部 Scribeline 742V").text));
    // How long a page takes with nothing held, the yardstick for the rest.
    double alone = 0;
    for (int i = 0; i < 5; ++i)
        alone = std::max(alone, Fetch(page).seconds);

    std::vector<int> idle, slow;
    for (int i = 0; i < kHeld; ++i) {
        int fd = OpenIdleConnection(host.Port());
        ASSERT_GE(fd, 0) << "connection " << i;
        (i % 2 ? slow : idle).push_back(fd);
    }
    // The slow ones send the start of a request, then one more byte every half second.
    const std::string request = "GET /quillon/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    std::atomic<bool> stop{false};
    std::thread dripping([&] {
        for (std::size_t at = 0; !stop; ++at) {
            for (int fd : slow) {
                char byte = at < request.size() ? request[at] : 'x';
                (void)send(fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            for (int i = 0; i < 50 && !stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    double cpuBefore = CpuSeconds(host.Pid());
    std::vector<double> seconds;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < end) {
        HttpAnswer answer = Fetch(page);
        EXPECT_EQ(answer.status, 200) << answer.statusLine;
        seconds.push_back(answer.seconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::vector<HttpAnswer> burst = FetchAll(std::vector<std::string>(32, page));
    // The host took every held connection in, rather than leaving them in the listen queue.
    EXPECT_GE(OpenDescriptors(host.Pid()), static_cast<std::size_t>(kHeld));
    double cpu = CpuSeconds(host.Pid()) - cpuBefore;
    stop = true;
    dripping.join();

    for (const HttpAnswer& a : burst) {
        EXPECT_EQ(a.status, 200) << a.statusLine;
        seconds.push_back(a.seconds);
    }
    std::sort(seconds.begin(), seconds.end());
    ASSERT_GE(seconds.size(), 40u);
    // Generous bounds for loaded machines and sanitizer builds: a starved client would wait
    // until a held connection gave up (30 seconds), not a few.
    EXPECT_LT(seconds.back(), std::max(5.0, 20 * alone)) << "the slowest page";
    EXPECT_LT(seconds[seconds.size() / 2], std::max(1.0, 5 * alone)) << "the median page";
    // Four seconds of held connections and some fifty pages: far from a core spinning.
    EXPECT_LT(cpu, 3.0);

    // The held connections are still open, neither answered nor dropped early.
    int open = 0;
    for (int fd : idle) {
        char byte;
        open += recv(fd, &byte, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN;
    }
    EXPECT_EQ(open, static_cast<int>(idle.size()));
    for (int fd : idle)
        close(fd);
    for (int fd : slow)
        close(fd);
    EXPECT_EQ(Fetch(page).status, 200);
    EXPECT_EQ(host.Stop(), 0) << host.Errors().substr(0, 4000);
    std::string errors = host.Errors();
    EXPECT_EQ(errors.find("ThreadSanitizer"), std::string::npos) << errors.substr(0, 8000);
}

} // namespace
} // namespace quillon::web::testing
