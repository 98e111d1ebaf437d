// gantry and the Pulse stand-in as the real programs, each in a process of its own. Pulse takes
// its entries and writes its log in UTF-8, so this file's texts are UTF-8 at run time.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/user/User.h"

extern char** environ;

namespace {

// Command ids posted to the bar. The tests expect Pulse to log the first as suite command 203 and
// the second as 204.
constexpr UINT kSuiteVersionItem = 32784;
constexpr UINT kSuiteExitItem = 32781;
constexpr int kStatusButton = 1024;

// Looks in the directory of the running test binary, so the programs must stand beside it:
// /b/exchange gives /b/pulse. readlink writes no NUL and returns -1 on failure, so the length
// comes from n.
std::string Program(const char* name) {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/')) + "/" + name;
}

// A file that cannot be opened gives an empty string, which lets LogHas poll before the log
// exists.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Tries the condition every 20 ms, 500 times with the default limit, and once more at the end so
// that a change during the last sleep still counts. The time the condition itself takes is not
// included.
template <typename Condition> bool WaitFor(Condition condition, int milliseconds = 10000) {
    for (int waited = 0; waited < milliseconds; waited += 20) {
        if (condition()) {
            return true;
        }
        usleep(20 * 1000);
    }
    return condition();
}

class PulseExchange : public ::testing::Test {
protected:
    void TearDown() override {
        // Ends the processes a test left running. Wait has already removed those it reaped, whose
        // ids the system may have given to others.
        for (pid_t pid : m_children) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    pid_t Start(const std::vector<std::string>& arguments) {
        // A copy, because argv needs mutable strings. It is complete before pointers into it are
        // taken and does not change afterwards, so they stay valid for the call.
        std::vector<std::string> words = arguments;
        std::vector<char*> argv;
        for (std::string& w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        m_children.push_back(pid);
        return pid;
    }

    // The exit status, or -1 when the process does not end in time.
    int Wait(pid_t pid, int milliseconds = 10000) {
        int status = 0;
        for (int waited = 0; waited <= milliseconds; waited += 20) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::erase(m_children, pid);
                // A process ended by a signal gives 128 plus the signal's number, for example 137
                // for SIGKILL, and so never passes for a success.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(20 * 1000);
        }
        return -1;
    }

    pid_t StartPulse(const std::vector<std::string>& extra) {
        std::vector<std::string> arguments{Program("pulse"), "--log", m_log};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const pid_t pid = Start(arguments);
        // Pulse's window has to exist before a test starts gantry, which ends with a failure
        // status when there is no Pulse.
        EXPECT_TRUE(WaitFor([] { return FindWindowA("PulseWndClass", "Quillon") != nullptr; }));
        return pid;
    }

    HWND WaitForBar() {
        HWND bar = nullptr;
        // The condition keeps the handle it finds. After a timeout it is still null, which the
        // callers assert against.
        WaitFor([&] { return (bar = FindWindowA("#32770", "Quillon")) != nullptr; });
        return bar;
    }

    bool LogHas(const std::string& line) {
        // Searches the whole log each time, so text from an earlier event matches too; a test has
        // to look for text that only the awaited event writes.
        return WaitFor([&] { return ReadAll(m_log).find(line) != std::string::npos; });
    }

    quillon::testing::TempRoot m_root;
    // Must be declared after m_root, whose path its initializer uses.
    std::string m_log = m_root.Path() + "/pulse.log";
    std::vector<pid_t> m_children;
};

TEST_F(PulseExchange, TheBarGetsItsListAndPassesTheEntryAndCommandsBack) {
    StartPulse({"LP-7000 (本社3F)"});
    const pid_t gantry = Start({Program("gantry")});
    HWND bar = WaitForBar();
    ASSERT_NE(bar, nullptr);
    // Waits for the list before the button is used. With its one entry the button sends the item
    // without a pop-up.
    EXPECT_TRUE(LogHas("list: sent 1 entries (requested)"));

    PostMessageA(bar, WM_COMMAND, kStatusButton, 0);
    EXPECT_TRUE(LogHas("status-item: LP-7000 (本社3F)"));
    PostMessageA(bar, WM_COMMAND, kSuiteVersionItem, 0);
    EXPECT_TRUE(LogHas("suite-command: 203 version lParam 0"));

    // A second start raises the first and ends at once, successfully.
    const pid_t second = Start({Program("gantry")});
    EXPECT_EQ(Wait(second), 0);
    EXPECT_NE(FindWindowA("#32770", "Quillon"), nullptr) << "the first bar stays";

    PostMessageA(bar, WM_CLOSE, 0, 0);
    // The wait comes before the registry check because the settings are saved as gantry ends.
    EXPECT_EQ(Wait(gantry), 0);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Qor\\Quillon\\GANTRY", 0, KEY_READ, &key),
              ERROR_SUCCESS)
        << "the settings were saved at the end";
    RegCloseKey(key);
}

TEST_F(PulseExchange, AListChangedWhileGantryRunsReachesTheBar) {
    const std::string list = m_root.Path() + "/list.txt";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // Pulse starts.
    std::ofstream(list) << "LP-7000\n";
    StartPulse({"--list", list});
    const pid_t gantry = Start({Program("gantry")});
    HWND bar = WaitForBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(LogHas("list: sent 1 entries (requested)"));
    usleep(50 * 1000);
    std::ofstream(list) << "LP-7000\nLP-9500\n再印刷テスト機\n";
    EXPECT_TRUE(LogHas("list: sent 3 entries (list file changed)"));
    // With several entries the button opens its pop-up (cancelled when headless): nothing sent.
    PostMessageA(bar, WM_COMMAND, kStatusButton, 0);
    PostMessageA(bar, WM_CLOSE, 0, 0);
    EXPECT_EQ(Wait(gantry), 0);
    // Looked up only once gantry has ended, when the posted button command can no longer be
    // pending. LogHas would spend its full ten seconds on text that is meant to be absent.
    EXPECT_EQ(ReadAll(m_log).find("status-item"), std::string::npos);
}

TEST_F(PulseExchange, EndingTheSuiteFromTheBarEndsGantryAndPulse) {
    const pid_t pulse = StartPulse({"LP-7000"});
    const pid_t gantry = Start({Program("gantry")});
    HWND bar = WaitForBar();
    ASSERT_NE(bar, nullptr);
    PostMessageA(bar, WM_COMMAND, kSuiteExitItem, 0);
    // Neither program is closed by the test: the one command posted to the bar has to end both.
    // The log file outlives Pulse and can still be read afterwards.
    EXPECT_EQ(Wait(pulse), 0);
    EXPECT_TRUE(LogHas("suite-command: 204 exit lParam 0"));
    EXPECT_EQ(Wait(gantry), 0) << "the bar stayed after the suite ended";
    EXPECT_EQ(FindWindowA("#32770", "Quillon"), nullptr);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Qor\\Quillon\\GANTRY", 0, KEY_READ, &key),
              ERROR_SUCCESS)
        << "gantry ended as by its own exit command, saving its settings";
    RegCloseKey(key);
}

TEST_F(PulseExchange, WithoutPulseGantryEndsWithAFailureStatus) {
    const pid_t gantry = Start({Program("gantry")});
    // A timeout would give -1 and fail here, so gantry must really have ended.
    EXPECT_GT(Wait(gantry), 0);
    EXPECT_EQ(FindWindowA("GANTRYWndClass", "GANTRY"), nullptr);
}

TEST_F(PulseExchange, PulseRecordsAMalformedEntryAndEndsOnSuiteExit) {
    const pid_t pulse = StartPulse({"A"});
    HWND window = FindWindowA("PulseWndClass", "Quillon");
    ASSERT_NE(window, nullptr);
    // No terminating NUL, so Pulse must refuse the item with FALSE, log its size and keep running
    // for the exit command that follows.
    char unterminated[] = {'A', 'B'};
    COPYDATASTRUCT copy{2, sizeof unterminated, unterminated};
    EXPECT_EQ(SendMessageA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), FALSE);
    EXPECT_TRUE(LogHas("status-item: malformed (2 bytes)"));
    // Sends suite command 204 straight to Pulse, without gantry, and expects the same log line as
    // when the bar's exit item causes it.
    PostMessageA(window, WM_USER + 4, 204, 0);
    EXPECT_EQ(Wait(pulse), 0);
    EXPECT_TRUE(LogHas("suite-command: 204 exit lParam 0"));
}

} // namespace
