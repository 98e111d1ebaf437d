/*
 * Runs the whole toolbar program inside the test process and checks what it shows, sends to Pulse
 * and stores in the registry. RunGantry takes a list of steps, which run in order while the
 * toolbar is up, and returns the exit code. What one step triggers through messages is checked in
 * a later step, because the messages have to be handled in between. Live state is read through the
 * global Bar during the steps; stored values and recorded calls are mostly checked after the run
 * has ended. Menus are answered by a callback set beforehand, since no user is there to choose,
 * and a run ends when a step closes the bar or the program quits by itself.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/pulse/StatusListBlock.h"
#include "platform/registry/Registry.h"
#include "platform/system/System.h"
#include "platform/ui/gdi/Surface.h"
#include "platform/ui/user/Testing.h"
#include "toolbar/tests/GantryFixture.h"

namespace gantry::testing {
namespace {

namespace ui = quillon::ui::testing;

// Posts the message instead of sending it, so the calling step finishes before the bar starts to
// close. Bar must point to a running bar when this is called.
void Close() {
    PostMessageA(Bar->BarWindow, WM_CLOSE, 0, 0);
}

// Looks an item up by command id in a recorded menu and returns the state flags it had when the
// menu was opened. If an id occurs twice, the first one counts.
UINT ItemState(const ui::MenuCall& call, UINT id) {
    for (const auto& item : call.items) {
        if (item.id == id) {
            return item.state;
        }
    }
    // An id that is not found gives a value with every bit set, so it reads as checked and grayed
    // at once. A test that expects a flag to be clear therefore fails when the item, or the whole
    // menu, never appeared; a test that expects a flag to be set does not notice.
    return 0xFFFFFFFF;
}

using Bar_ = GantryTest;

// Starts with no settings written by the test, so the position, size and form seen here are the
// defaults that later tests rely on.
TEST_F(Bar_, FirstStartShowsTheBarAndSavesItsSettingsAtTheEnd) {
    EXPECT_EQ(RunGantry({[&] {
                  RECT r{};
                  GetWindowRect(Bar->BarWindow, &r);
                  EXPECT_EQ(r.left, 647);
                  EXPECT_EQ(r.top, 517);
                  EXPECT_EQ(r.right - r.left, 242);
                  EXPECT_EQ(r.bottom - r.top, 77);
                  EXPECT_TRUE(GetWindowLongA(Bar->BarWindow, GWL_EXSTYLE) & WS_EX_TOPMOST);
                  EXPECT_FALSE(IsWindowVisible(Bar->MainWindow));
                  // With the reprint button disabled, the focus has to start on the settings
                  // button. Once a VELLUM path is registered, the reprint test below expects the
                  // focus on the reprint button instead.
                  EXPECT_TRUE(IsWindowEnabled(BarItem(IDC_REPRINT)) == FALSE)
                      << "no VELLUM path is installed";
                  EXPECT_EQ(GetFocus(), BarItem(IDC_SETTINGS));
                  Close();
              }}),
              0);
    // The line and form settings are stored as menu command ids, not as small indexes. The
    // position saved at the end is the one the bar was shown at, 647 and 517, because nothing
    // moved it.
    const std::pair<const char*, DWORD> saved[] = {{"AlwaysOnTop", 1},
                                                   {"CurrentLine", IDM_HORIZONTAL},
                                                   {"CurrentBtn", IDM_TEXT_FORM},
                                                   {"WindowPosX", 647},
                                                   {"WindowPosY", 517}};
    for (const auto& [name, value] : saved) {
        SCOPED_TRACE(name);
        DWORD stored = 0;
        ASSERT_TRUE(UserDword(name, &stored));
        EXPECT_EQ(stored, value);
    }
}

// No steps are passed, so nothing here closes the bar: the run has to end by itself, with a
// nonzero code and no main window left behind.
TEST_F(Bar_, WithoutPulseGantryEndsAtOnceWithAFailure) {
    StopPulse();
    EXPECT_NE(RunGantry(), 0);
    EXPECT_EQ(FindWindowA(kMainClass, kMainTitle), nullptr);
}

TEST_F(Bar_, ASecondStartRaisesTheFirstAndSucceeds) {
    HANDLE first = CreateMutexA(nullptr, FALSE, kInstanceMutex);
    ASSERT_NE(first, nullptr);
    // Static because the window procedure must be a lambda without captures to convert to a plain
    // function pointer, and such a lambda can still use a static. It is set back to 0 since a
    // static keeps its count if the test is repeated in one process.
    static int raised = 0;
    raised = 0;
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == UM_RAISE_BAR) {
            ++raised;
        }
        return DefWindowProcA(w, m, wp, lp);
    };
    wc.lpszClassName = kMainClass;
    // An earlier run in this process may have left gantry's own class registered.
    UnregisterClassA(kMainClass, GantryModule());
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND running = CreateWindowA(kMainClass, kMainTitle, WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
    // Calls WinMain directly, because this start should return 0 without ever showing a bar that
    // steps could work on.
    EXPECT_EQ(WinMain(GantryModule(), nullptr, nullptr, SW_SHOWNORMAL), 0);
    // A raise message that was posted reaches the window procedure only when messages are pumped,
    // so the count is checked after this.
    ui::PumpMessages();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(GetForegroundWindow(), running);
    // The window has to go before the class, since a class cannot be unregistered while a window
    // of it exists. The class was registered with a null instance, so it is unregistered with null
    // as well.
    DestroyWindow(running);
    UnregisterClassA(kMainClass, nullptr);
    CloseHandle(first);
}

TEST_F(Bar_, AnUnsupportedWindowsIsRefusedWithItsMessage) {
    // The Windows version set here outlasts the run, so the earlier one is kept and put back at
    // the end for the tests that follow.
    const quillon::WindowsVersion before = quillon::CurrentWindowsVersion();
    ASSERT_TRUE(quillon::SetWindowsVersion(quillon::KnownWindows::Nt351));
    EXPECT_NE(RunGantry(), 0);
    const auto calls = ui::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text,
              "このWindowsバージョンでは動作しません｡「Quillon｣ツールバーを終了します｡");
    EXPECT_EQ(calls[0].type, MB_ICONERROR);
    EXPECT_EQ(FindWindowA(kMainClass, kMainTitle), nullptr);
    DWORD ignored = 0;
    EXPECT_FALSE(UserDword("CurrentLine", &ignored)) << "nothing saved";
    MSG quit{};
    // A WM_QUIT left in the queue would end the message loop of the next run in this process as
    // soon as it started. PM_NOREMOVE only looks at the queue.
    EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
        << "no quit left for the caller's loop";
    quillon::SetWindowsVersion(before);
}

// Runs the program once per Windows version and reads the code it settled on. Me shares the code
// 98 with Windows 98, while the NT family gives 4 and 5.
TEST_F(Bar_, WindowsCodesOfTheTwoFamilies) {
    struct Case {
        quillon::KnownWindows windows;
        DWORD code;
    };
    const Case cases[] = {{quillon::KnownWindows::Win95, 95},
                          {quillon::KnownWindows::Win98, 98},
                          {quillon::KnownWindows::WinMe, 98},
                          {quillon::KnownWindows::Nt4, 4},
                          {quillon::KnownWindows::Nt5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(quillon::SetWindowsVersion(c.windows));
        // None of the expected codes is 0, so a run whose step never executes fails the
        // comparison.
        DWORD seen = 0;
        RunGantry({[&] {
            seen = Bar->WindowsCode;
            Close();
        }});
        EXPECT_EQ(seen, c.code);
    }
}

// Neither 5 nor 40000 is accepted as a line or form id, and both settings fall back to the same
// defaults as on a first start. The values are copied out in the step, while the bar is still up.
TEST_F(Bar_, StoredValuesOutOfRangeFallBackSoTheBarShows) {
    SetUserDword("CurrentLine", 5);
    SetUserDword("CurrentBtn", 40000);
    LONG line = 0, form = 0;
    RunGantry({[&] {
        line = Bar->CurrentLine;
        form = Bar->CurrentBtn;
        Close();
    }});
    EXPECT_EQ(line, IDM_HORIZONTAL);
    EXPECT_EQ(form, IDM_TEXT_FORM);
}

// The value 2 counts as neither on nor off: the bar is not topmost and the menu item is unchecked,
// yet the value is written back as 2 and not turned into 0 or 1.
TEST_F(Bar_, AnAlwaysOnTopOfTwoIsKeptAndLeavesTheWindowOrderAlone) {
    SetUserDword("AlwaysOnTop", 2);
    ui::MenuCall tracked;
    ui::SetMenuAnswerer([&](const ui::MenuCall& call) -> UINT {
        tracked = call;
        // Returning 0 stands for a menu closed without a choice, so opening it does not toggle the
        // setting.
        return 0;
    });
    RunGantry({[&] {
                   EXPECT_FALSE(GetWindowLongA(Bar->BarWindow, GWL_EXSTYLE) & WS_EX_TOPMOST);
                   Press(IDC_MENUBTN);
               },
               [&] { Close(); }});
    // This also proves that the menu opened: an empty record would give the all-bits value from
    // ItemState, and the check would fail.
    EXPECT_FALSE(ItemState(tracked, IDM_ALWAYS_ON_TOP) & MF_CHECKED);
    DWORD stored = 0;
    ASSERT_TRUE(UserDword("AlwaysOnTop", &stored));
    EXPECT_EQ(stored, 2u);
}

// Opens the menu twice. The first answer toggles the setting from 1 to 0 and the second chooses
// nothing, so the two recorded menus show the item before and after the change.
TEST_F(Bar_, TheMenuButtonTogglesOnTopAndShowsTheCurrentForm) {
    std::vector<ui::MenuCall> calls;
    std::vector<UINT> answers = {IDM_ALWAYS_ON_TOP, 0};
    ui::SetMenuAnswerer([&](const ui::MenuCall& call) -> UINT {
        calls.push_back(call);
        // Each opening takes one answer from the front, so there must be as many answers as
        // presses of the menu button.
        const UINT answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    RunGantry({[&] { Press(IDC_MENUBTN); },
               [&] {
                   EXPECT_EQ(Bar->AlwaysOnTop, 0u);
                   EXPECT_FALSE(GetWindowLongA(Bar->BarWindow, GWL_EXSTYLE) & WS_EX_TOPMOST);
                   Press(IDC_MENUBTN);
               },
               [&] { Close(); }});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(ItemState(calls[0], IDM_ALWAYS_ON_TOP) & MF_CHECKED);
    EXPECT_FALSE(ItemState(calls[1], IDM_ALWAYS_ON_TOP) & MF_CHECKED);
    ASSERT_EQ(calls[0].items.size(), 11u);
    EXPECT_EQ(calls[0].items[0].text, "タスクバーに入れる(&I)");
    EXPECT_EQ(calls[0].items[10].text, "Quillonの終了(&C)");
    EXPECT_TRUE(calls[0].flags & TPM_BOTTOMALIGN) << "the bar stands low on the screen";
}

// Changing the form destroys no settings but replaces the bar window: the handle differs and the
// size goes from 242 by 77 to 239 by 57, while the top left corner stays at 647, 517. A handle
// kept across a form change is stale, so code has to read Bar->BarWindow again.
TEST_F(Bar_, ChoosingAnotherFormRebuildsTheBarAtTheStoredPlace) {
    ui::SetMenuAnswerer([&](const ui::MenuCall&) -> UINT { return IDM_BIG_FORM; });
    HWND first = nullptr;
    RunGantry({[&] {
                   first = Bar->BarWindow;
                   Press(IDC_MENUBTN);
               },
               [&] {
                   EXPECT_NE(Bar->BarWindow, first);
                   EXPECT_EQ(Bar->CurrentBtn, IDM_BIG_FORM);
                   RECT r{};
                   GetWindowRect(Bar->BarWindow, &r);
                   EXPECT_EQ(r.left, 647);
                   EXPECT_EQ(r.top, 517);
                   EXPECT_EQ(r.right - r.left, 239);
                   EXPECT_EQ(r.bottom - r.top, 57);
                   EXPECT_EQ(GetForegroundWindow(), Bar->BarWindow);
                   Close();
               }});
    DWORD stored = 0;
    ASSERT_TRUE(UserDword("CurrentBtn", &stored));
    EXPECT_EQ(stored, static_cast<DWORD>(IDM_BIG_FORM));
}

// Sends the four commands straight to the bar, without a menu, and expects Pulse to get the
// matching suite commands in the same order.
TEST_F(Bar_, SuiteCommandsGoToPulse) {
    const std::pair<int, WPARAM> cases[] = {{IDM_LOOKOUT_PROPERTIES, SUITE_LOOKOUT_PROPERTIES},
                                            {IDM_SUITE_PROPERTIES, SUITE_PROPERTIES},
                                            {IDM_SUITE_VERSION, SUITE_VERSION},
                                            {IDM_SUITE_EXIT, SUITE_EXIT}};
    RunGantry({[&] {
        for (const auto& [id, command] : cases) {
            SendMessageA(Bar->BarWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
        }
        Close();
    }});
    ASSERT_EQ(m_suiteCommands.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m_suiteCommands[i].first, cases[i].second);
        EXPECT_EQ(m_suiteCommands[i].second, 0);
    }
}

TEST_F(Bar_, ASettingsChoiceGoesToPulseAndBringsItForward) {
    // The callback runs while the popup is being tracked, which is the one moment at which
    // PopupOpen can be seen as 1. By the next step it must be 0 again, or the program would still
    // believe a popup is open.
    ui::SetMenuAnswerer([&](const ui::MenuCall& call) -> UINT {
        EXPECT_EQ(call.items.size(), 4u);
        EXPECT_EQ(Bar->PopupOpen, 1);
        return IDM_SUITE_PROPERTIES;
    });
    RunGantry({[&] { Press(IDC_SETTINGS); },
               [&] {
                   EXPECT_EQ(Bar->PopupOpen, 0);
                   EXPECT_EQ(GetForegroundWindow(), m_pulse);
                   Close();
               }});
    ASSERT_EQ(m_suiteCommands.size(), 1u);
    EXPECT_EQ(m_suiteCommands[0].first, SUITE_PROPERTIES);
}

// Replaces the list from inside the menu callback, so the choice refers to entries that are no
// longer in the same places. The chosen text is what counts, not its index: in the first round "F"
// has gone and nothing is sent, in the second it has moved from index 5 to index 0 and is still
// sent.
TEST_F(Bar_, AListThatShrinksWhileThePopupIsOpenSendsOnlyWhatTheUserSawAndPulseStillLists) {
    m_list = {"A", "B", "C", "D", "E", "F", "G"};
    std::vector<std::vector<std::string>> replacements = {{"A", "B", "C"}, {"F", "A", "B"}};
    ui::SetMenuAnswerer([&](const ui::MenuCall&) -> UINT {
        PushList(replacements.front());
        replacements.erase(replacements.begin());
        return IDM_STATUS_FIRST + 5; // "F", the sixth entry, behind the separator
    });
    std::vector<std::vector<std::string>> sentAfter;
    RunGantry({[&] { Press(IDC_STATUS); },
               [&] {
                   sentAfter.push_back(m_itemsSent);
                   // The full list is restored before the second press, so that index 5 is "F"
                   // again when the popup opens.
                   m_list = {"A", "B", "C", "D", "E", "F", "G"};
                   PushList(m_list);
                   Press(IDC_STATUS);
               },
               [&] {
                   // m_itemsSent keeps growing through the run, so each copy holds all that was
                   // sent so far. As the first copy is empty, the second shows just the outcome of
                   // the second round.
                   sentAfter.push_back(m_itemsSent);
                   Close();
               }});
    ASSERT_EQ(sentAfter.size(), 2u);
    EXPECT_TRUE(sentAfter[0].empty()) << "the sixth entry is gone";
    EXPECT_EQ(sentAfter[1], std::vector<std::string>{"F"}) << "not \"B\", now at that place";
}

TEST_F(Bar_, AnEmptyListDisablesTheStatusButtonAndAnUnsoundBlockChangesNothing) {
    m_list = {"A", "B"};
    RunGantry({[&] {
        EXPECT_TRUE(IsWindowEnabled(BarItem(IDC_STATUS)));
        // Built with an explicit length, because a literal would end at its first zero byte. The
        // block is refused as a whole, so the two old entries and the enabled button stay as they
        // were.
        PushBlock(std::string(3, '\0'));
        EXPECT_EQ(Bar->StatusList->entries.size(), 2u);
        EXPECT_TRUE(IsWindowEnabled(BarItem(IDC_STATUS)));
        PushBlock("");
        EXPECT_TRUE(Bar->StatusList->entries.empty());
        EXPECT_FALSE(IsWindowEnabled(BarItem(IDC_STATUS)));
        // With no entries left the button is disabled, and pressing it must not send an item; the
        // check after the run confirms this. The next list with an entry enables it again.
        Press(IDC_STATUS);
        PushList({"C"});
        EXPECT_TRUE(IsWindowEnabled(BarItem(IDC_STATUS)));
        Close();
    }});
    EXPECT_TRUE(m_itemsSent.empty());
}

// WM_ENDSESSION with FALSE means that the session goes on after all. Nothing may be written then,
// and the cancelled end must not use up the save that is due at the real close: the toggle from 1
// to 0 made afterwards has to reach the registry.
TEST_F(Bar_, ACancelledSessionEndSavesNothingSoLaterChangesSurvive) {
    RunGantry({[&] {
        SendMessageA(Bar->BarWindow, WM_ENDSESSION, FALSE, 0);
        DWORD stored = 0;
        EXPECT_FALSE(UserDword("AlwaysOnTop", &stored));
        SendMessageA(Bar->BarWindow, WM_COMMAND, IDM_ALWAYS_ON_TOP, 0);
        Close();
    }});
    // Starts at 1, the opposite of the expected value, so a read that leaves it untouched cannot
    // pass.
    DWORD stored = 1;
    ASSERT_TRUE(UserDword("AlwaysOnTop", &stored));
    EXPECT_EQ(stored, 0u);
}

// Moves the bar directly and expects the save to use that place, not the one it started at.
TEST_F(Bar_, TheSessionsEndSavesOnceWithTheBarsPosition) {
    RunGantry({[&] {
        MoveWindow(Bar->BarWindow, 200, 300, Bar->BarWidth, Bar->BarHeight, FALSE);
        SendMessageA(Bar->BarWindow, WM_ENDSESSION, TRUE, 0);
        // Read inside the step, right after the message returns, because Windows may end a process
        // once it has answered WM_ENDSESSION. A save put off until the normal close could be lost.
        DWORD x = 0, y = 0;
        EXPECT_TRUE(UserDword("WindowPosX", &x));
        EXPECT_TRUE(UserDword("WindowPosY", &y));
        EXPECT_EQ(x, 200u);
        EXPECT_EQ(y, 300u);
        // Windows tells top-level windows one by one, so the main window gets the message too. No
        // step closes the bar here; this message has to end the run.
        SendMessageA(Bar->MainWindow, WM_ENDSESSION, TRUE, 0);
    }});
    EXPECT_EQ(FindWindowA(kMainClass, kMainTitle), nullptr) << "the session's end ends gantry";
}

// Drags by the gripper 500 pixels to the right. From 600 that would put the left edge at 1100, but
// the bar stops with its right edge at 1024, so its left edge is 782. Dragging back must then
// bring it to 600 exactly.
TEST_F(Bar_, DraggingPastTheRightEdgeKeepsTheBarFlushAndTheGripComesBack) {
    SetUserDword("WindowPosX", 600);
    SetUserDword("WindowPosY", 300);
    RunGantry({[&] {
                   EXPECT_EQ(SendMessageA(Bar->BarWindow, WM_NCHITTEST, 0,
                                          MAKELPARAM(600 + 3 + 5, 300 + 3 + 18 + 10)),
                             HTCAPTION)
                       << "the gripper drags";
                   EXPECT_EQ(SendMessageA(Bar->BarWindow, WM_NCHITTEST, 0,
                                          MAKELPARAM(600 + 3 + 30, 300 + 3 + 18 + 10)),
                             HTCLIENT)
                       << "a button does not";
                   ui::Drag(Bar->BarWindow, POINT{5, 10}, POINT{505, 10}, 5);
                   ui::PumpMessages(); // input waits behind posted messages
               },
               [&] {
                   RECT r{};
                   GetWindowRect(Bar->BarWindow, &r);
                   EXPECT_EQ(r.right, 1024);
                   EXPECT_EQ(r.top, 300);
                   EXPECT_EQ(Bar->WindowPosX, 1024 - 242);
                   // Back to where the grip started: the bar follows the cursor again.
                   POINT grip{5, 10};
                   ClientToScreen(Bar->BarWindow, &grip);
                   // 608 is 600 + 3 + 5, the screen position of the grip when the bar stood at
                   // 600. At 782 the grip is at 790, so the way back is -182 and not the -500 that
                   // the cursor first travelled.
                   const int back = 608 - grip.x;
                   ui::Drag(Bar->BarWindow, POINT{5, 10}, POINT{5 + back, 10}, 3);
                   ui::PumpMessages();
               },
               [&] {
                   RECT r{};
                   GetWindowRect(Bar->BarWindow, &r);
                   EXPECT_EQ(r.left, 600);
                   Close();
               }});
    DWORD x = 0;
    ASSERT_TRUE(UserDword("WindowPosX", &x));
    EXPECT_EQ(x, 600u);
}

// The stored position lies on the second monitor, but the monitor calls fail, so the program has
// to manage with the primary work area and the bar ends at 1024. The three popups need a position
// too and must still open.
TEST_F(Bar_, FailingMonitorCallsStillPlaceTheBarAndOpenItsPopups) {
    ui::DesktopLayout desktop;
    desktop.monitors.push_back({RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 740}});
    desktop.monitors.push_back({RECT{1024, 0, 2048, 768}, RECT{1024, 0, 2048, 768}});
    ui::SetDesktop(desktop);
    SetUserDword("WindowPosX", 1500);
    SetUserDword("WindowPosY", 100);
    ui::FailMonitorCalls();
    m_list = {"A", "B"};
    int tracked = 0;
    ui::SetMenuAnswerer([&](const ui::MenuCall&) -> UINT {
        ++tracked;
        return 0;
    });
    RunGantry({[&] {
                   RECT r{};
                   GetWindowRect(Bar->BarWindow, &r);
                   EXPECT_EQ(r.right, 1024) << "kept inside the primary work area";
                   EXPECT_NE(Bar->ButtonMenu, nullptr);
                   Press(IDC_STATUS);
                   Press(IDC_SETTINGS);
                   Press(IDC_MENUBTN);
                   EXPECT_EQ(Bar->PopupOpen, 0);
               },
               [&] { Close(); }});
    EXPECT_EQ(tracked, 3);
}

// The registered path has a space in its folder, and its file name looks like an option followed
// by a second shell command. The whole string must be taken as one program path: split at the
// space it would name no such file, and read by a shell its tail would be run as a command of its
// own.
TEST_F(Bar_, ReprintStartsTheRegisteredPathAsAProgramWithoutSplittingIt) {
    const std::string folder = m_root.Path() + "/Program Files";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string program = folder + "/vellum --help; touch injected";
    {
        // The inner block closes the stream before the script is started, which writes the text
        // out; a file still open for writing may also be refused for execution.
        std::ofstream script(program);
        script << "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n";
    }
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    SetMachineString(kVellumMachineKey, "VELLUM", program);
    RunGantry({[&] {
        EXPECT_TRUE(IsWindowEnabled(BarItem(IDC_REPRINT)));
        EXPECT_EQ(GetFocus(), BarItem(IDC_REPRINT));
        Press(IDC_REPRINT);
        Close();
    }});
    bool started = false;
    // The program runs in its own process and may finish after the toolbar has ended, so its
    // marker file is polled for, up to 200 times at 25 ms, about 5 seconds.
    for (int i = 0; i < 200 && !started; ++i) {
        started = access((folder + "/started").c_str(), F_OK) == 0;
        usleep(25 * 1000);
    }
    EXPECT_TRUE(started);
    EXPECT_NE(access((m_root.Path() + "/injected").c_str(), F_OK), 0);
    EXPECT_TRUE(ui::MessageBoxCalls().empty());
}

// The reprint button works as soon as a path is registered, even if no file is there; the failure
// shows only on the press, as a message. This differs from the help button, which is disabled when
// its file is missing.
TEST_F(Bar_, AReprintPathThatDoesNotStartShowsTheInstallMessage) {
    SetMachineString(kVellumMachineKey, "VELLUM", m_root.Path() + "/missing/VELLUM.EXE");
    RunGantry({[&] {
        Press(IDC_REPRINT);
        EXPECT_TRUE(IsWindow(Bar->BarWindow)) << "the bar stays";
        Close();
    }});
    const auto calls = ui::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "VELLUM.EXEのインストールが正しく行われていません");
    EXPECT_EQ(calls[0].type, MB_ICONINFORMATION);
}

// Goes through how the registry decides whether help is offered and which viewer opens it. A path
// containing .hlp in either letter case picks the classic viewer, even for "help.hlp.chm", while
// other files open as HTML help. A missing key leaves the button enabled, but a missing value
// under an existing key disables it.
TEST_F(Bar_, HelpKinds) {
    struct Case {
        const char* what;
        const char* file; // created in the root; NULL: no GANTRYHLP value
        bool keyMissing;
        bool enabled;
        bool htmlHelp;
    };
    const Case cases[] = {
        {"classic help file", "GUIDE.HLP", false, true, false},
        {"HTML help", "guide.chm", false, true, true},
        {".hlp anywhere in the path", "help.hlp.chm", false, true, false},
        {"the key missing: enabled, with an empty path", nullptr, true, true, false},
        {"the value missing", nullptr, false, false, false},
        {"the file missing", "absent.chm", false, false, false},
    };
    ui::RecordHelpCalls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new root for each case keeps registry entries apart. The fourth case needs the key to
        // be absent, although the three before it create it.
        quillon::testing::TempRoot root;
        std::string path;
        // Creates the key by itself, so that the case without a file has a key but no value.
        if (!c.keyMissing) {
            HKEY key = nullptr;
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, kGantryMachineKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr);
            RegCloseKey(key);
        }
        if (c.file != nullptr) {
            path = root.Path() + "/" + c.file;
            // This one path is registered without creating its file, which gives the case of a
            // value that points nowhere.
            if (std::string(c.file) != "absent.chm") {
                std::ofstream(path) << "help";
            }
            SetMachineString(kGantryMachineKey, "GANTRYHLP", path);
        }
        // The recorded help calls add up over the cases, so the count before the run is kept and
        // exactly one more is expected. Opening the menu and choosing nothing must not add
        // another.
        const size_t before = ui::HelpCalls().size();
        UINT itemState = 0;
        ui::SetMenuAnswerer([&](const ui::MenuCall& call) -> UINT {
            itemState = ItemState(call, IDM_HELP);
            return 0;
        });
        bool enabled = false;
        RunGantry({[&] {
                       enabled = IsWindowEnabled(BarItem(IDC_HELPBTN)) != FALSE;
                       Press(IDC_HELPBTN);
                       Press(IDC_MENUBTN);
                   },
                   [&] { Close(); }});
        EXPECT_EQ(enabled, c.enabled);
        // The menu item and the button must agree: the item is grayed exactly when the button is
        // disabled.
        EXPECT_EQ((itemState & MF_GRAYED) != 0, !c.enabled);
        const auto calls = ui::HelpCalls();
        if (!c.enabled) {
            continue; // a disabled button sends no command in use; the press is not a click
        }
        ASSERT_EQ(calls.size(), before + 1);
        const ui::HelpCall& call = calls.back();
        EXPECT_EQ(call.htmlHelp, c.htmlHelp);
        EXPECT_EQ(call.file, path);
        EXPECT_EQ(call.command, c.htmlHelp ? HH_DISPLAY_TOPIC : HELP_FINDER);
    }
}

// Calls the drawing routine directly, without running the program, so the state it reads is set up
// by hand and swapped into the global Bar.
TEST_F(Bar_, AnImageSmallerThanItsButtonLeavesTheRestSilver) {
    BarState state{};
    state.BigForm = 1;
    state.Horizontal = 1;
    state.BackBrush = CreateSolidBrush(RGB(192, 192, 192));
    BarState* saved = Bar;
    Bar = &state;
    AppInstance = GantryModule();
    HDC dc = quillon::gdi::CreateSurfaceDC(60, 60);
    RECT all{0, 0, 60, 60};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    // White marks what was never painted: a pixel inside the button that stays white was missed,
    // and one outside that is no longer white was overdrawn.
    FillRect(dc, &all, white);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = IDC_REPRINT;
    item.itemAction = ODA_DRAWENTIRE;
    item.hDC = dc;
    // The button is 49 pixels wide, so its columns run from 0 to 48. A 48-pixel image covers 0 to
    // 47 and leaves column 48 to the background brush.
    item.rcItem = RECT{0, 0, 49, 48};
    EXPECT_TRUE(DrawBarButton(&item));
    EXPECT_EQ(GetPixel(dc, 48, 10), RGB(192, 192, 192)) << "the 49th column of a 48-pixel image";
    EXPECT_EQ(GetPixel(dc, 50, 10), RGB(255, 255, 255)) << "nothing outside the button";
    DeleteDC(dc);
    DeleteObject(white);
    DeleteObject(state.BackBrush);
    // The global has to be put back before the local state goes out of scope, or it would point to
    // a dead object.
    Bar = saved;
}

TEST_F(Bar_, ADoubleClickPressesTheButtonOnceMore) {
    m_list = {"LP-7000"};
    RunGantry({[&] {
                   ui::DoubleClick(BarItem(IDC_STATUS), POINT{10, 10});
                   // Handles the mouse input within this step, so all the presses have been
                   // counted before the next step closes the bar.
                   ui::PumpMessages();
               },
               [&] { Close(); }});
    // The click, the double-click notice, and the click that releasing the button reports.
    EXPECT_EQ(m_itemsSent.size(), 3u);
}

// Opens the about box through the menu and closes it again from a step, as its modal loop would
// otherwise wait for a user.
TEST_F(Bar_, TheAboutBoxOpensFromTheMenuCentredFromTheScreensOrigin) {
    ui::SetMenuAnswerer([&](const ui::MenuCall&) -> UINT { return IDM_ABOUT; });
    RECT about{};
    HWND owner = nullptr;
    RunGantry({[&] { Press(IDC_MENUBTN); },
               [] {}, // the bar passes the command on to the main window
               [&] {
                   // Runs inside the about box's own modal loop.
                   HWND box = FindWindowA("#32770", "バージョン情報");
                   ASSERT_NE(box, nullptr);
                   // The position and the owner are read before IDOK is sent, because the box is
                   // gone afterwards.
                   GetWindowRect(box, &about);
                   owner = GetWindow(box, GW_OWNER);
                   SendMessageA(box, WM_COMMAND, IDOK, 0);
               },
               [&] { Close(); }});
    const int width = about.right - about.left, height = about.bottom - about.top;
    EXPECT_GT(width, 0);
    // Both halves are rounded separately, as the expected position demands. For a width of 301
    // this gives 512 - 150 = 362, while (1024 - 301) / 2 would give 361.
    EXPECT_EQ(about.left, 1024 / 2 - width / 2);
    EXPECT_EQ(about.top, 740 / 2 - height / 2);
    EXPECT_NE(owner, nullptr);
}

} // namespace
} // namespace gantry::testing
