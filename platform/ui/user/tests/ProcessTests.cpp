/*
 * Runs window calls against a second, real process and checks that they behave as they would
 * inside one process. The fixture gives the test process a receiver window and, on request, spawns
 * the peer program and waits until its window can be found by class and title. Further tests skip
 * the peer and write raw request structs to this process's own window socket, to check which
 * requests are refused before a window sees them. Results come back through send answers,
 * last-error values and two globals filled by the window procedures, so the thread that owns a
 * window must keep handling messages while a request is under way.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "platform/base/LastError.h"
#include "platform/base/MachineRoot.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/user/RemoteWire.h"
#include "platform/ui/user/Testing.h"
#include "platform/ui/user/User.h"

extern char** environ;

namespace {

// readlink writes no terminator, so the string is built from the returned length. A failed call
// gives an empty path and the result is just "/quillon_user_peer", which the spawn check then
// reports.
std::string PeerPath() {
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/')) + "/quillon_user_peer";
}

// Holds the last copied block. SetUp empties it, so a test that finds it empty knows that no block
// arrived during that test.
std::string g_received;
LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        auto* copy = reinterpret_cast<COPYDATASTRUCT*>(lParam);
        // The sender counts its bytes without a terminator, so the length must come from cbData.
        // The bytes are copied because the block is only valid while the message is being handled.
        g_received.assign(static_cast<const char*>(copy->lpData), copy->cbData);
        // A fixed answer that can be recognised inside another one: the peer adds it to 42, so a
        // nested send gives 47.
        return 5;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class Processes : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ReceiverProc;
        wc.lpszClassName = "ReceiverClass";
        RegisterClassA(&wc);
        m_window = CreateWindowExA(0, "ReceiverClass", "receiver", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                   100, nullptr, nullptr, nullptr, nullptr);
        g_received.clear();
    }
    // The check for a positive id matters: kill with 0 would signal the test's whole process
    // group. Waiting after the kill reaps the child, so it doesn't linger as a zombie into the
    // next test.
    void TearDown() override {
        DestroyWindow(m_window);
        if (m_peer > 0) {
            kill(m_peer, SIGKILL);
            waitpid(m_peer, nullptr, 0);
        }
    }

    // Spawning returns before the peer has made its window, so this polls up to 500 times with 10
    // ms sleeps, about 5 seconds in all. On failure it returns null but leaves m_peer set, so
    // TearDown still ends the child.
    HWND StartPeer() {
        std::string path = PeerPath();
        char* argv[] = {path.data(), nullptr};
        EXPECT_EQ(posix_spawn(&m_peer, path.c_str(), nullptr, nullptr, argv, environ), 0);
        for (int i = 0; i < 500; ++i) {
            if (HWND peer = FindWindowA("PeerWndClass", "Peer")) {
                return peer;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return nullptr;
    }

    // Returns the raw wait status, which is 0 only for a normal exit with code 0. m_peer is
    // cleared because the id is free for reuse once reaped, and TearDown must not signal it.
    int WaitPeer() {
        int status = 0;
        waitpid(m_peer, &status, 0);
        m_peer = 0;
        return status;
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it outlives both
    // the receiver window and the peer.
    quillon::testing::TempRoot m_root;
    HWND m_window = nullptr;
    pid_t m_peer = 0;
};

namespace wire = quillon::ui::detail::wire;

// Sends one raw request to this process's own window socket, as a peer that writes the wire by
// hand would, and keeps this thread handling what arrives until the reply comes.
bool RawExchange(const wire::Request& request, wire::Reply& reply) {
    // The lambda borrows request and reply by reference. That holds because the function does not
    // return before get() has collected the result.
    auto answer = std::async(std::launch::async, [&] {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = quillon::RuntimeDir() + "/windows/" + std::to_string(getpid()) + ".sock";
        // The struct starts zeroed and the last byte is never written, so the path stays
        // terminated. A path that is too long is cut short and names a different socket.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // The steps stop at the first failure. MSG_NOSIGNAL turns a closed connection into an
        // error instead of a SIGPIPE that would end the test program, and MSG_WAITALL keeps
        // reading until the whole reply is there, so an early close gives false.
        bool ok = fd >= 0 &&
                  connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  send(fd, &request, sizeof request, MSG_NOSIGNAL) == sizeof request &&
                  recv(fd, &reply, sizeof reply, MSG_WAITALL) == sizeof reply;
        if (fd >= 0) {
            close(fd);
        }
        return ok;
    });
    // The 1 ms wait doubles as the pause between pumps. Blocking on the future instead would leave
    // a request for this thread's window unanswered.
    while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        quillon::ui::testing::PumpMessages();
    }
    return answer.get();
}

// The size the window was told, kept so the test can compare it with the limit.
WPARAM g_textBufferSize = 0;
LRESULT CALLBACK FillingReaderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETTEXT) {
        // Uses the whole buffer it is told it has, as a window may.
        g_textBufferSize = wParam;
        std::memset(reinterpret_cast<char*>(lParam), 'x', wParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(Processes, FindWindowSeesAnotherProcessesWindow) {
    HWND peer = StartPeer();
    ASSERT_NE(peer, nullptr);
    // The upper 32 bits of a handle carry the id of the process that owns the window.
    EXPECT_EQ(static_cast<pid_t>(reinterpret_cast<std::uintptr_t>(peer) >> 32), m_peer);
    EXPECT_TRUE(IsWindow(peer));
    EXPECT_EQ(FindWindowA("peerwndclass", "Peer"), peer) << "class names compare without case";
    // Titles must match in full; a leading part of "Peer" finds nothing.
    EXPECT_EQ(FindWindowA(nullptr, "Pee"), nullptr);
    char title[32];
    EXPECT_EQ(GetWindowTextA(peer, title, sizeof title), 4);
    EXPECT_STREQ(title, "Peer");
}

TEST_F(Processes, CopyDataCarriesItsBlockAndASendBackArrivesBeforeTheAnswer) {
    HWND peer = StartPeer();
    ASSERT_NE(peer, nullptr);
    char block[] = "hello";
    // The length 5 leaves out the terminator. The peer answers cbData + dwData, here 5 + 2 = 7.
    COPYDATASTRUCT copy{2, 5, block};
    EXPECT_EQ(SendMessageA(peer, WM_COPYDATA, reinterpret_cast<WPARAM>(m_window),
                           reinterpret_cast<LPARAM>(&copy)),
              7);
    // The peer sends to m_window before it answers, so this thread has to run ReceiverProc while
    // still inside SendMessageA. If it didn't, the two processes would wait for each other.
    EXPECT_EQ(SendMessageA(peer, WM_USER + 1, reinterpret_cast<WPARAM>(m_window), 0), 42 + 5);
    EXPECT_EQ(g_received, "list");
}

TEST_F(Processes, ShowMoveAndActivateReachTheOtherProcess) {
    HWND peer = StartPeer();
    ASSERT_NE(peer, nullptr);
    // SWP_NOSIZE makes the two zeros for the size ignored, so the width must still be the 200 the
    // peer created its window with.
    EXPECT_TRUE(SetWindowPos(peer, HWND_TOPMOST, 50, 60, 0, 0, SWP_NOSIZE));
    RECT r{};
    ASSERT_TRUE(GetWindowRect(peer, &r));
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_FALSE(ShowWindow(peer, SW_SHOW)) << "it was hidden";
    // The return value tells the earlier visibility, so the second call reports what the first one
    // did.
    EXPECT_TRUE(ShowWindow(peer, SW_SHOW));
    EXPECT_TRUE(SetForegroundWindow(peer));
    HWND frame = FindWindowA("PeerWndClass", "Peer frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GetParent(frame), peer) << "a pop-up's parent is its owner, across processes too";
    EXPECT_TRUE(PostMessageA(peer, WM_SYSCOMMAND, SC_MINIMIZE, 0));
}

TEST_F(Processes, SendMessageTimeoutGivesUpOnASlowPeer) {
    HWND peer = StartPeer();
    ASSERT_NE(peer, nullptr);
    DWORD_PTR result = 0;
    SetLastError(0);
    // The peer sleeps for 1000 ms but the sender waits only 50, so the call must fail with a
    // time-out.
    EXPECT_EQ(SendMessageTimeoutA(peer, WM_USER + 2, 1000, 0, SMTO_ABORTIFHUNG, 50, &result), 0);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    // The peer is still in its first sleep here. The 5000 ms limit covers what is left of it,
    // after which this message sleeps 0 ms and answers 1.
    EXPECT_NE(SendMessageTimeoutA(peer, WM_USER + 2, 0, 0, SMTO_NORMAL, 5000, &result), 0);
    EXPECT_EQ(result, 1u);
}

TEST_F(Processes, AbortIfHungGivesUpAtOnceOnAHungPeer) {
    HWND peer = StartPeer();
    ASSERT_NE(peer, nullptr);
    // The peer's thread takes this and then asks for no message for six seconds.
    ASSERT_TRUE(PostMessageA(peer, WM_USER + 2, 6000, 0));
    // This goes past the five seconds after which a thread counts as hung, yet leaves about 600 ms
    // of the sleep. A return within 400 ms therefore can't come from the peer waking up.
    std::this_thread::sleep_for(std::chrono::milliseconds(5400));
    DWORD_PTR result = 99;
    SetLastError(0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendMessageTimeoutA(peer, WM_USER + 2, 0, 0, SMTO_ABORTIFHUNG, 3000, &result), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(result, 99u);
    // Once it listens again it answers.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    // By now 5400 + 1200 = 6600 ms have gone by, more than the 6000 ms sleep.
    EXPECT_NE(SendMessageTimeoutA(peer, WM_USER + 2, 0, 0, SMTO_ABORTIFHUNG, 5000, &result), 0);
    EXPECT_EQ(result, 1u);
}

TEST_F(Processes, PostedCloseEndsThePeerAndItsEntriesGo) {
    HWND peer = StartPeer();
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(PostMessageA(peer, WM_CLOSE, 0, 0));
    // The default handling of WM_CLOSE destroys the window, WM_DESTROY posts quit code 0, and the
    // peer's loop then ends with main returning 0.
    EXPECT_EQ(WaitPeer(), 0);
    EXPECT_EQ(FindWindowA("PeerWndClass", nullptr), nullptr);
    EXPECT_FALSE(IsWindow(peer));
}

TEST_F(Processes, ADeadPeerIsIgnoredAndCleanedUp) {
    HWND peer = StartPeer();
    ASSERT_NE(peer, nullptr);
    // WaitPeer clears m_peer, and the id is needed later to name the entry.
    pid_t pid = m_peer;
    kill(m_peer, SIGKILL);
    WaitPeer();
    EXPECT_EQ(FindWindowA("PeerWndClass", nullptr), nullptr);
    EXPECT_FALSE(IsWindow(peer));
    SetLastError(0);
    EXPECT_EQ(SendMessageA(peer, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(PostMessageA(peer, WM_USER, 0, 0));
    std::string entry = quillon::RuntimeDir() + "/windows/" + std::to_string(pid) + ".win";
    EXPECT_NE(access(entry.c_str(), F_OK), 0) << "the dead process's entry is removed";
}

// A peer killed but not yet reaped still counts as alive; its entries must not hide a live
// window of the same class, or a later start would talk to the dead one.
TEST_F(Processes, AnUnreapedDeadPeerDoesNotHideALiveOne) {
    HWND first = StartPeer();
    ASSERT_NE(first, nullptr);
    pid_t zombie = m_peer;
    kill(zombie, SIGKILL);
    siginfo_t info{};
    // WNOWAIT waits for the death but leaves the child unreaped, which is the state under test.
    // Without the wait, the search could run before the kill had taken effect.
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT), 0);
    // StartPeer overwrites this id, so from here the test itself has to reap the first child.
    m_peer = 0;

    HWND second = StartPeer();
    // Reaped before the assertions, so that a failing one doesn't leave the zombie behind.
    waitpid(zombie, nullptr, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(IsWindow(second));
}

TEST_F(Processes, ARequestWithAForeignPointerIsTurnedAway) {
    struct Case {
        const char* what;
        std::uint32_t kind;
        std::uint32_t message;
        std::uint32_t payload;
    };
    const Case cases[] = {
        {"a copy-data block sent as a bare address", wire::kSend, WM_COPYDATA, wire::kPlain},
        {"a caption sent as a bare address", wire::kSend, WM_SETTEXT, wire::kPlain},
        {"a copy-data block posted", wire::kPost, WM_COPYDATA, wire::kCopyData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wire::Request request;
        request.kind = c.kind;
        request.window = reinterpret_cast<std::uintptr_t>(m_window);
        request.message = c.message;
        request.timeout = 5000;
        // A value that means nothing as an address here. Handing it to a window procedure as a
        // block or a string would make it read from there.
        request.lParam = 0x1234;
        request.payload = c.payload;
        wire::Reply reply;
        ASSERT_TRUE(RawExchange(request, reply));
        // The exchange itself succeeds: a refusal is a full reply with ok set to 0, not a dropped
        // connection.
        EXPECT_EQ(reply.ok, 0u);
        // Pumps once more, so that a request wrongly left in the queue would reach the window
        // before the check.
        quillon::ui::testing::PumpMessages();
        EXPECT_TRUE(g_received.empty()) << "the window never saw the request";
    }
    // The unchanged caption covers the WM_SETTEXT case, which g_received can't show.
    char title[32];
    GetWindowTextA(m_window, title, sizeof title);
    EXPECT_STREQ(title, "receiver");
}

TEST_F(Processes, ATextRequestLargerThanAnyBufferIsToldTheBufferItGets) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FillingReaderProc;
    wc.lpszClassName = "FillingReader";
    RegisterClassA(&wc);
    HWND reader = CreateWindowExA(0, "FillingReader", "reader", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(reader, nullptr);
    wire::Request request;
    request.kind = wire::kSend;
    request.window = reinterpret_cast<std::uintptr_t>(reader);
    request.message = WM_GETTEXT;
    request.timeout = 5000;
    // Asks for twice the limit, multiplied in 64 bits. The window fills as much as it is told, so
    // the size it sees must be cut to kMaxData along with the buffer.
    request.wParam = std::int64_t{2} * wire::kMaxData;
    request.lParam = 0x1234;
    request.payload = wire::kTextBuffer;
    wire::Reply reply;
    ASSERT_TRUE(RawExchange(request, reply));
    EXPECT_EQ(reply.ok, 1u);
    EXPECT_EQ(g_textBufferSize, wire::kMaxData);
    DestroyWindow(reader);
}

TEST_F(Processes, ASendThatTimesOutWhereTheWindowLivesSaysSo) {
    // A window of a thread that never listens, so the send can only time out.
    std::promise<HWND> created;
    std::promise<void> release;
    // The thread creates the window and also destroys it, since a window belongs to its creating
    // thread. In between it only waits for release and handles no messages.
    std::thread owner([&] {
        HWND window = CreateWindowExA(0, "ReceiverClass", "deaf", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                                      nullptr, nullptr, nullptr, nullptr);
        created.set_value(window);
        release.get_future().wait();
        DestroyWindow(window);
    });
    HWND deaf = created.get_future().get();
    // EXPECT rather than ASSERT up to the join: leaving early would destroy a joinable
    // std::thread, which ends the program.
    EXPECT_NE(deaf, nullptr);
    wire::Request request;
    request.kind = wire::kSend;
    request.window = reinterpret_cast<std::uintptr_t>(deaf);
    request.message = WM_USER + 2;
    request.timeout = 50;
    wire::Reply reply;
    EXPECT_TRUE(RawExchange(request, reply));
    EXPECT_EQ(reply.ok, 0u);
    EXPECT_EQ(reply.error, static_cast<std::uint32_t>(ERROR_TIMEOUT));
    release.set_value();
    owner.join();
}

TEST_F(Processes, TheWindowDirectoryIsPrivate) {
    HWND peer = StartPeer();
    ASSERT_NE(peer, nullptr);
    std::string folder = quillon::RuntimeDir() + "/windows";
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::string socket = folder + "/" + std::to_string(m_peer) + ".sock";
    ASSERT_EQ(stat(socket.c_str(), &info), 0);
    // For the socket only the group and other bits have to be clear; the folder and the entry are
    // held to an exact mode.
    EXPECT_EQ(info.st_mode & 0077, 0u);
    std::string entry = folder + "/" + std::to_string(m_peer) + ".win";
    ASSERT_EQ(stat(entry.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(Processes, SettingChangeReachesTopLevelWindowsOfEveryProcess) {
    HWND peer = StartPeer();
    ASSERT_NE(peer, nullptr);
    // The title is read straight afterwards with no polling, so the peer must have handled the
    // change by the time its text is fetched.
    quillon::ui::BroadcastSettingChange("devices");
    char title[32];
    GetWindowTextA(peer, title, sizeof title);
    EXPECT_STREQ(title, "Peer saw devices");
}

} // namespace
