// A peer process that sends garbage, dies or stalls halfway through a send, in both directions:
// a window of ours keeps its state and keeps answering, a stalled request is cut off, and a send
// to the broken peer fails with a clear error instead of hanging or taking its garbage for an
// answer.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/base/LastError.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/user/Testing.h"
#include "platform/ui/user/User.h"

extern char** environ;

namespace {

std::string ProgramBeside(const char* name) {
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/')) + "/" + name;
}

std::string g_received;
int g_copies = 0;
pid_t g_lateSender = 0;

// Whether a child has ended, leaving it to be reaped.
bool Ended(pid_t child) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == child;
}

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        auto* copy = reinterpret_cast<COPYDATASTRUCT*>(lParam);
        // Tag 9: a block read only once its sender has given up waiting and ended.
        for (int i = 0; copy->dwData == 9 && i < 10000 && !Ended(g_lateSender); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        g_received.assign(static_cast<const char*>(copy->lpData), copy->cbData);
        ++g_copies;
        return 5;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

const char* const kHows[] = {"garbage", "half", "short-data", "oversized"};

class RemotePeerFaults : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ReceiverProc;
        wc.lpszClassName = "ReceiverClass";
        RegisterClassA(&wc);
        m_window = CreateWindowExA(0, "ReceiverClass", "receiver", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                   100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        g_received.clear();
        g_copies = 0;
    }
    void TearDown() override {
        DestroyWindow(m_window);
        StopPeer();
    }

    pid_t Spawn(std::vector<std::string> args) {
        std::string path = ProgramBeside("quillon_user_faulty_peer");
        args.insert(args.begin(), path);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        return pid;
    }

    // This window's handle as the faulty peer takes it on its command line.
    std::string WindowHandleText() const {
        char text[32];
        std::snprintf(text, sizeof text, "%llx",
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(m_window)));
        return text;
    }

    // A sender's exit status, this thread handling its window's messages until the sender ends.
    static int WaitHandlingMessages(pid_t sender) {
        int status = -1;
        while (waitpid(sender, &status, WNOHANG) == 0) {
            quillon::ui::testing::PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return status;
    }

    // The well-behaved peer's window, once it has registered it.
    HWND StartRealPeer() {
        std::string path = ProgramBeside("quillon_user_peer");
        char* argv[] = {path.data(), nullptr};
        EXPECT_EQ(posix_spawn(&m_peer, path.c_str(), nullptr, nullptr, argv, environ), 0);
        for (int i = 0; i < 500 && m_peer > 0; ++i) {
            if (HWND peer = FindWindowA("PeerWndClass", "Peer"))
                return peer;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return nullptr;
    }

    // The faulty peer's window, once it has registered it.
    HWND StartAnsweringPeer(const char* how) {
        m_peer = Spawn({"answer", how});
        for (int i = 0; i < 500; ++i) {
            if (HWND peer = FindWindowA("FaultyPeerClass", "Faulty"))
                return peer;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return nullptr;
    }

    void StopPeer() {
        if (m_peer > 0) {
            kill(m_peer, SIGKILL);
            waitpid(m_peer, nullptr, 0);
            m_peer = 0;
        }
    }

    quillon::testing::TempRoot m_root;
    HWND m_window = nullptr;
    pid_t m_peer = 0;
};

TEST_F(RemotePeerFaults, GarbageOrAHalfRequestReachesNoWindowAndServingGoesOn) {
    const std::string handle = WindowHandleText();
    for (const char* how : kHows) {
        SCOPED_TRACE(how);
        pid_t sender = Spawn({"send", how, std::to_string(getpid()), handle});
        // Keeps this thread handling messages while the sender does its worst.
        int status = WaitHandlingMessages(sender);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the sender ran";
        for (int i = 0; i < 50; ++i) {
            quillon::ui::testing::PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(g_copies, 0) << "a broken request never reaches the window";
    }
    char title[32];
    GetWindowTextA(m_window, title, sizeof title);
    EXPECT_STREQ(title, "receiver");

    // A well-behaved peer still gets through: the real one sends a block back to this window.
    HWND peer = StartRealPeer();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(SendMessageA(peer, WM_USER + 1, reinterpret_cast<WPARAM>(m_window), 0), 42 + 5);
    EXPECT_EQ(g_received, "list");
}

TEST_F(RemotePeerFaults, APeerThatStallsMidRequestIsCutOffWhileOthersAreServed) {
    const std::string handle = WindowHandleText();
    // Both stall at once, each on a connection of its own, and wait for this side to close it.
    const char* const stalls[] = {"stall-header", "stall-data"};
    pid_t senders[2] = {};
    for (int i = 0; i < 2; ++i)
        senders[i] = Spawn({"send", stalls[i], std::to_string(getpid()), handle});

    // Meanwhile a well-behaved peer gets through: it sends a block back to this window.
    HWND peer = StartRealPeer();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(SendMessageA(peer, WM_USER + 1, reinterpret_cast<WPARAM>(m_window), 0), 42 + 5);
    EXPECT_EQ(g_received, "list");
    EXPECT_EQ(g_copies, 1) << "the stalled requests never reach the window";

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(stalls[i]);
        int status = WaitHandlingMessages(senders[i]);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the connection was still held after 10 s";
    }
    EXPECT_EQ(g_copies, 1);
}

TEST_F(RemotePeerFaults, ABlockHandledAfterItsSenderGaveUpIsStillWhole) {
    const std::string handle = WindowHandleText();
    pid_t sender = Spawn({"send", "give-up", std::to_string(getpid()), handle});
    g_lateSender = sender;
    int status = WaitHandlingMessages(sender);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "4: the sender was not told that the window was late";
    EXPECT_EQ(g_copies, 1);
    EXPECT_EQ(g_received, "a block the window reads after its sender gave up");
}

TEST_F(RemotePeerFaults, APeerThatAnswersGarbageOrDiesMidAnswerFailsTheSendClearly) {
    for (const char* how : kHows) {
        SCOPED_TRACE(how);
        HWND peer = StartAnsweringPeer(how);
        ASSERT_NE(peer, nullptr);
        char block[] = "hello";
        COPYDATASTRUCT copy{2, 5, block};
        auto start = std::chrono::steady_clock::now();
        SetLastError(0);
        EXPECT_EQ(SendMessageA(peer, WM_COPYDATA, reinterpret_cast<WPARAM>(m_window),
                               reinterpret_cast<LPARAM>(&copy)),
                  0)
            << "its garbage is no answer";
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        // Text read from the peer: the buffer is left as it was rather than filled with garbage.
        char text[16] = "unchanged";
        DWORD_PTR result = 99;
        EXPECT_EQ(SendMessageTimeoutA(peer, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                                      SMTO_NORMAL, 5000, &result),
                  0);
        EXPECT_STREQ(text, "unchanged");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4))
            << "a broken answer is seen at once, not waited out";
        StopPeer();
        // Gone, its window goes with it.
        EXPECT_EQ(FindWindowA("FaultyPeerClass", nullptr), nullptr);
        EXPECT_FALSE(IsWindow(peer));
    }
}

} // namespace
