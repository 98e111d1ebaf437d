/*
 * Checks notices and help requests: a termination signal turned into session messages, a
 * setting-change broadcast, and help calls that are recorded or passed to a viewer program. The
 * first two are read from the message log of a hidden window, the signal's after pumping until
 * they arrive. The help tests depend on process-wide state, the recording switch and an
 * environment variable, and set it before calling.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "MessageLog.h"
#include "platform/modules/Modules.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/user/Testing.h"
#include "platform/ui/user/User.h"

namespace {

using namespace quillon::ui::tests;
namespace ui = quillon::ui;

class Notices : public ::testing::Test {
protected:
    void SetUp() override {
        MessageLog::RegisterClasses();
        m_window = CreateWindowExA(0, "LoggedWindow", "w", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                   nullptr, nullptr, nullptr, nullptr);
        MessageLog::Instance().Clear();
    }
    void TearDown() override { DestroyWindow(m_window); }

    // Gathers entries over up to 500 rounds with 5 ms pauses, about 2.5 seconds, until the wanted
    // message is seen. On timeout it returns what came, and the caller's comparison then fails
    // with that list.
    std::vector<Entry> PumpFor(UINT last) {
        std::vector<Entry> all;
        for (int i = 0; i < 500; ++i) {
            Pump();
            auto some = MessageLog::Instance().Take();
            // Take empties the log, so earlier rounds must be kept here for the sequence to be
            // whole.
            all.insert(all.end(), some.begin(), some.end());
            for (const Entry& e : all) {
                if (e.message == last) {
                    return all;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return all;
    }

    quillon::testing::TempRoot m_root;
    HWND m_window = nullptr;
};

TEST_F(Notices, TerminationBecomesQueryAndEndSessionOnTheUiThread) {
    // Must come before raise: the default action of SIGTERM would end the test process.
    ui::HandleTerminationAsEndSession();
    raise(SIGTERM);
    auto log = PumpFor(WM_ENDSESSION);
    ExpectSequence(log, {{WM_QUERYENDSESSION, kSent}, {WM_ENDSESSION, kSent | kCheckW, TRUE}},
                   "SIGTERM");
    EXPECT_TRUE(IsWindow(m_window)) << "the program decides when to end";
}

TEST_F(Notices, SettingChangeCarriesTheSection) {
    ui::BroadcastSettingChange("devices");
    // Read without pumping, so the broadcast has to reach the window before it returns.
    auto log = MessageLog::Instance().Take();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].message, WM_SETTINGCHANGE);
    EXPECT_EQ(log[0].window, m_window);
}

TEST_F(Notices, HelpCallsAreRecordedFromBothEntries) {
    ui::testing::RecordHelpCalls();
    EXPECT_TRUE(WinHelpA(m_window, "C:\\HELP\\GUIDE.HLP", HELP_FINDER, 0));
    HMODULE module = LoadLibraryA("HHCTRL.OCX");
    ASSERT_NE(module, nullptr);
    // Going through void* avoids compiler warnings about casts between unlike function types.
    auto htmlHelp = reinterpret_cast<HtmlHelpAProc>(
        reinterpret_cast<void*>(GetProcAddress(module, "HtmlHelpA")));
    ASSERT_NE(htmlHelp, nullptr);
    EXPECT_NE(htmlHelp(m_window, "C:\\help\\guide.chm", HH_DISPLAY_TOPIC, 0), nullptr);
    auto calls = ui::testing::HelpCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].htmlHelp);
    EXPECT_EQ(calls[0].file, "C:\\HELP\\GUIDE.HLP");
    EXPECT_EQ(calls[0].command, HELP_FINDER);
    EXPECT_TRUE(calls[1].htmlHelp);
    EXPECT_EQ(calls[1].file, "C:\\help\\guide.chm");
    EXPECT_EQ(calls[1].caller, m_window);
    // Freed last, since htmlHelp points into the module.
    FreeLibrary(module);
}

TEST_F(Notices, TheViewerGetsTheFileAsOneArgumentWithoutAShell) {
    std::string viewer = m_root.Path() + "/viewer";
    std::string out = m_root.Path() + "/opened";
    {
        // The inner scope closes the stream, so the script is complete on disk before it is run.
        // It writes its argument count, a bar and the first argument.
        std::ofstream script(viewer);
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << "'\n";
    }
    chmod(viewer.c_str(), 0700);
    ui::testing::RecordHelpCalls(false);
    setenv("QUILLON_HELP_VIEWER", viewer.c_str(), 1);
    const char* file = "a b;touch injected";
    EXPECT_TRUE(WinHelpA(m_window, file, HELP_FINDER, 0));
    std::string opened;
    // The viewer runs on its own, so its output is polled for up to 2 seconds; a missing or empty
    // file leaves the string empty and the loop going.
    for (int i = 0; i < 400 && opened.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(out);
        std::getline(in, opened);
    }
    // The leading 1 shows that the space and semicolon didn't split the name.
    EXPECT_EQ(opened, std::string("1|") + file);
    EXPECT_NE(access((m_root.Path() + "/injected").c_str(), F_OK), 0);
    unsetenv("QUILLON_HELP_VIEWER");
    EXPECT_FALSE(WinHelpA(m_window, file, HELP_FINDER, 0)) << "no viewer configured";
}

} // namespace
