#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/base/LastError.h"
#include "platform/base/MachineRoot.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/user/User.h"

extern char** environ;

namespace {

std::string PeerPath() {
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/')) + "/quillon_user_peer";
}

std::string g_received;
LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        auto* copy = reinterpret_cast<COPYDATASTRUCT*>(lParam);
        g_received.assign(static_cast<const char*>(copy->lpData), copy->cbData);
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
    void TearDown() override {
        DestroyWindow(m_window);
        if (m_peer > 0) {
            kill(m_peer, SIGKILL);
            waitpid(m_peer, nullptr, 0);
        }
    }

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

    int WaitPeer() {
        int status = 0;
        waitpid(m_peer, &status, 0);
        m_peer = 0;
        return status;
    }

    quillon::testing::TempRoot m_root;
    HWND m_window = nullptr;
    pid_t m_peer = 0;
};

TEST_F(Processes, FindWindowSeesAnotherProcessesWindow) {
    HWND peer = StartPeer();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(static_cast<pid_t>(reinterpret_cast<std::uintptr_t>(peer) >> 32), m_peer);
    EXPECT_TRUE(IsWindow(peer));
    EXPECT_EQ(FindWindowA("peerwndclass", "Peer"), peer) << "class names compare without case";
    EXPECT_EQ(FindWindowA(nullptr, "Pee"), nullptr);
    char title[32];
    EXPECT_EQ(GetWindowTextA(peer, title, sizeof title), 4);
    EXPECT_STREQ(title, "Peer");
}

TEST_F(Processes, CopyDataCarriesItsBlockAndASendBackArrivesBeforeTheAnswer) {
    HWND peer = StartPeer();
    ASSERT_NE(peer, nullptr);
    char block[] = "hello";
    COPYDATASTRUCT copy{2, 5, block};
    EXPECT_EQ(SendMessageA(peer, WM_COPYDATA, reinterpret_cast<WPARAM>(m_window),
                           reinterpret_cast<LPARAM>(&copy)),
              7);
    EXPECT_EQ(SendMessageA(peer, WM_USER + 1, reinterpret_cast<WPARAM>(m_window), 0), 42 + 5);
    EXPECT_EQ(g_received, "list");
}

TEST_F(Processes, ShowMoveAndActivateReachTheOtherProcess) {
    HWND peer = StartPeer();
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(SetWindowPos(peer, HWND_TOPMOST, 50, 60, 0, 0, SWP_NOSIZE));
    RECT r{};
    ASSERT_TRUE(GetWindowRect(peer, &r));
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_FALSE(ShowWindow(peer, SW_SHOW)) << "it was hidden";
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
    EXPECT_EQ(SendMessageTimeoutA(peer, WM_USER + 2, 1000, 0, SMTO_ABORTIFHUNG, 50, &result), 0);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_NE(SendMessageTimeoutA(peer, WM_USER + 2, 0, 0, SMTO_NORMAL, 5000, &result), 0);
    EXPECT_EQ(result, 1u);
}

TEST_F(Processes, PostedCloseEndsThePeerAndItsEntriesGo) {
    HWND peer = StartPeer();
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(PostMessageA(peer, WM_CLOSE, 0, 0));
    EXPECT_EQ(WaitPeer(), 0);
    EXPECT_EQ(FindWindowA("PeerWndClass", nullptr), nullptr);
    EXPECT_FALSE(IsWindow(peer));
}

TEST_F(Processes, ADeadPeerIsIgnoredAndCleanedUp) {
    HWND peer = StartPeer();
    ASSERT_NE(peer, nullptr);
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

TEST_F(Processes, TheWindowDirectoryIsPrivate) {
    HWND peer = StartPeer();
    ASSERT_NE(peer, nullptr);
    std::string folder = quillon::RuntimeDir() + "/windows";
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::string socket = folder + "/" + std::to_string(m_peer) + ".sock";
    ASSERT_EQ(stat(socket.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);
    std::string entry = folder + "/" + std::to_string(m_peer) + ".win";
    ASSERT_EQ(stat(entry.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(Processes, SettingChangeReachesTopLevelWindowsOfEveryProcess) {
    HWND peer = StartPeer();
    ASSERT_NE(peer, nullptr);
    quillon::ui::BroadcastSettingChange("devices");
    char title[32];
    GetWindowTextA(peer, title, sizeof title);
    EXPECT_STREQ(title, "Peer saw devices");
}

} // namespace
