/*
 * Checks how the program starts, refuses to start or hands over to an instance already running,
 * and how its messages and fonts are prepared. Most start-up tests run InitInstance inside the
 * test process with hooks that replace the panel by a plain window and record the settings at that
 * moment. Two others run the built program as a child process and read its exit code and error
 * output. Process-wide state such as hooks, font faces and the Windows version outlives an
 * application object, so fixtures and loops set it again. Loops also discard one application
 * object before they make the next.
 */
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/registry/Registry.h"
#include "platform/system/System.h"
#include "platform/testing/EnvironmentGuard.h"
#include "platform/ui/gdi/Testing.h"
#include "platform/ui/user/Testing.h"
#include "reprint/MainPanelSeam.h"
#include "reprint/MessageTable.h"
#include "reprint/ReprintApp.h"
#include "reprint/tests/VellumFixture.h"
#include "shared/RegistryNames.h"

extern char** environ;

namespace vellum::testing {
namespace {

using namespace quillon::reprint;
namespace ui = quillon::ui::testing;
namespace names = quillon::names;

// Ends in a space, and box captions are compared with it exactly. The window titles used further
// down have no such space.
constexpr char kCaption[] = "Quillon リプリント2 ";

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// A window procedure is a plain function without access to the fixture, so the count lives at file
// level. The test that reads it sets it to zero for each case.
std::atomic<int> g_closes{0};

// The earlier reprint tool as a stubborn one: it counts WM_CLOSE and stays open.
LRESULT CALLBACK StubbornProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        ++g_closes;
        // Handling the message here keeps it from DefWindowProcA, which would destroy the window.
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The earlier reprint tool as a well-behaved one: it counts WM_CLOSE and goes away.
LRESULT CALLBACK ObedientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE)
        ++g_closes;
    // For WM_CLOSE the default procedure destroys the window, and that is how this tool goes away.
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow(const char* className, const char* title, HWND owner = nullptr,
                WNDPROC proc = PlainProc) {
    // "#32770" is the system's dialog class and exists already, so it is not registered and proc
    // has no effect for it.
    if (std::string(className) != "#32770") {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = proc;
        windowClass.lpszClassName = className;
        // A second registration of a name fails and the first procedure stays in force, which is
        // harmless while the procedure is the same. Windows with different procedures need
        // different class names.
        RegisterClassA(&windowClass);
    }
    return CreateWindowExA(0, className, title, WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, owner,
                           nullptr, nullptr, nullptr);
}

// A message of that number waiting for the window, taken off the queue.
bool Posted(HWND window, UINT message, WPARAM* wParam = nullptr) {
    MSG msg;
    // The same number as lower and upper bound lets other waiting messages stay in the queue.
    if (!PeekMessageA(&msg, window, message, message, PM_REMOVE))
        return false;
    if (wParam != nullptr)
        *wParam = msg.wParam;
    return true;
}

// Its address stands in for a panel object. The hooks hand it around without looking inside, so
// nothing may use it as a real CReprintDlg.
int g_panelToken = 0;

// Replaces the panel by a token and a plain window, so start-up can be followed up to the panel
// without building a real one.
class StartupTest : public VellumTest {
protected:
    void SetUp() override {
        VellumTest::SetUp();
        ASSERT_TRUE(quillon::SetWindowsVersion(quillon::KnownWindows::Nt5));
        ui::ClearMessageBoxCalls();
        // Starts from the default hooks and replaces two, so the others keep their normal
        // behaviour.
        WindowHooks hooks = DefaultWindowHooks();
        hooks.createPanel = [this]() -> CReprintDlg* {
            // Counted before the success check, so a panel that was asked for but failed counts as
            // well.
            ++m_panelsBuilt;
            // A copy taken now shows what was ready before the panel, whatever start-up changes
            // later. The pointer is null in tests that use an application object of their own.
            if (m_app != nullptr)
                m_atPanel = *m_app->GetSettings();
            if (m_app != nullptr)
                m_fontsAtPanel = m_app->GetNormalFont() != nullptr;
            if (!m_panelSucceeds)
                return nullptr;
            m_panelWindow = MakeWindow("VellumTestPanel", "panel");
            // MakeWindow creates visible windows. Hiding this one lets a test see that start-up
            // itself shows the panel.
            ShowWindow(m_panelWindow, SW_HIDE);
            return reinterpret_cast<CReprintDlg*>(&g_panelToken);
        };
        hooks.panelWindow = [this](CReprintDlg*) { return m_panelWindow; };
        SetWindowHooks(hooks);
    }
    // The hooks capture this fixture, so they must not outlive it.
    void TearDown() override { SetWindowHooks(DefaultWindowHooks()); }

    // Runs start-up on a fresh application object; the answer of InitInstance.
    BOOL Start() {
        // The new object is constructed before an old one still held here is destroyed. Tests that
        // start more than once reset m_app first, so that two do not exist together.
        m_app = std::make_unique<CReprintApp>();
        return m_app->InitInstance();
    }
    void ExpectOneMessage(const char* text, UINT style) {
        auto calls = ui::MessageBoxCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].text, text);
        EXPECT_EQ(calls[0].caption, kCaption);
        EXPECT_EQ(calls[0].type, style);
        // Start-up messages appear before there is a panel, so they have no owner window.
        EXPECT_EQ(calls[0].owner, nullptr);
    }
    // An existing but empty folder makes the search for the status manager's library fail, as on a
    // broken installation.
    void UseModuleFolderWithoutLibraries() {
        std::string folder = m_root.Path() + "/nolib";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        setenv("QUILLON_LIBDIR", folder.c_str(), 1);
    }

    std::unique_ptr<CReprintApp> m_app;
    int m_panelsBuilt = 0;
    bool m_panelSucceeds = true;
    HWND m_panelWindow = nullptr;
    // Settings and font state as they were when the panel was asked for, not as they are at the
    // end.
    AppSettings m_atPanel{};
    bool m_fontsAtPanel = false;
};

TEST_F(StartupTest, UnsupportedWindowsGetsMessageZeroAndEnds) {
    for (auto which : {quillon::KnownWindows::Win32s, quillon::KnownWindows::Nt351}) {
        SCOPED_TRACE(static_cast<int>(which));
        ui::ClearMessageBoxCalls();
        ASSERT_TRUE(quillon::SetWindowsVersion(which));
        EXPECT_FALSE(Start());
        ExpectOneMessage(kMsgUnsupportedWindows, 0x10);
        // A refused start must not hold on to the mutex, or a later instance would take this one
        // for a running program.
        EXPECT_EQ(m_app->GetInstanceMutex(), nullptr);
        EXPECT_EQ(m_panelsBuilt, 0);
        // InitInstance failed, so the exit code reports it. An instance that merely hands over to
        // the first ends with 0 instead.
        EXPECT_EQ(m_app->ExitInstance(), kStartFailedExitCode);
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, names::kVellumKey)) << "settings untouched";
        m_app.reset();
    }
}

TEST_F(StartupTest, SupportedWindowsReachThePanel) {
    using K = quillon::KnownWindows;
    for (auto which : {K::Win95, K::Win98, K::WinMe, K::Nt4, K::Nt5}) {
        SCOPED_TRACE(static_cast<int>(which));
        ASSERT_TRUE(quillon::SetWindowsVersion(which));
        int before = m_panelsBuilt;
        EXPECT_TRUE(Start());
        EXPECT_EQ(m_panelsBuilt, before + 1);
        EXPECT_TRUE(ui::MessageBoxCalls().empty());
        // Ending and discarding the object lets the next version start without finding this
        // instance.
        m_app->ExitInstance();
        m_app.reset();
    }
}

TEST_F(StartupTest, EarlierToolGetsMessageOneAndAtMostTwoCloses) {
    struct Case {
        const char* what;
        const char* className;
        WNDPROC proc;
        // Closes expected before start-up gives up: two for a tool that stays open and one for a
        // tool that has gone after the first.
        int closes;
    };
    const Case cases[] = {
        {"a tool that ignores WM_CLOSE", "StubbornTool", StubbornProc, 2},
        {"a tool that closes at once", "ObedientTool", ObedientProc, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ClearMessageBoxCalls();
        g_closes = 0;
        HWND earlier = MakeWindow(c.className, "Quillon リプリント", nullptr, c.proc);
        ASSERT_NE(earlier, nullptr);
        int before = m_panelsBuilt;
        EXPECT_TRUE(Start());
        ExpectOneMessage(kMsgEarlierToolRunning, 0x40);
        EXPECT_EQ(g_closes.load(), c.closes);
        EXPECT_EQ(m_panelsBuilt, before + 1) << "start-up carries on";
        m_app->ExitInstance();
        m_app.reset();
        // The obedient tool has already destroyed its window, while the stubborn one is still
        // there and would be found by the next case.
        if (IsWindow(earlier))
            DestroyWindow(earlier);
    }
}

// The window belongs to another thread that answers no messages. A plain SendMessage to it would
// wait until the release below, which comes after Start, so the test would not end.
TEST_F(StartupTest, HungEarlierToolCannotHangStartUp) {
    std::promise<void> release;
    std::promise<HWND> created;
    std::thread tool([&] {
        HWND window = MakeWindow("HungTool", "Quillon リプリント");
        created.set_value(window);
        release.get_future().wait(); // never asks for a message until released
        // A window can be destroyed just by the thread that created it, so this stays in the
        // tool's thread.
        DestroyWindow(window);
    });
    // Waits until the window exists, so start-up is certain to find it.
    ASSERT_NE(created.get_future().get(), nullptr);
    // Five seconds without asking for a message make the window hung, as the platform has it.
    Sleep(5300);
    DWORD start = GetTickCount();
    EXPECT_TRUE(Start());
    // Two seconds leave room for a send with a time limit but not for a wait without one.
    EXPECT_LT(GetTickCount() - start, 2000u);
    ExpectOneMessage(kMsgEarlierToolRunning, 0x40);
    EXPECT_EQ(m_panelsBuilt, 1);
    // Must come before join, since the thread is waiting for this value.
    release.set_value();
    tool.join();
}

// The library is looked for before settings are written, so the key does not exist after the
// failure.
TEST_F(StartupTest, MissingStatusManagerGetsMessageTwoAndLeavesSettingsAlone) {
    UseModuleFolderWithoutLibraries();
    EXPECT_FALSE(Start());
    ExpectOneMessage(kMsgStatusManagerMissing, 0x10);
    EXPECT_EQ(m_app->GetInstanceMutex(), nullptr);
    EXPECT_EQ(m_app->ExitInstance(), kStartFailedExitCode);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, names::kVellumKey));
}

TEST_F(StartupTest, IncompleteStatusManagerGetsMessageTwo) {
    // The library can be loaded here but is incomplete, and the person sees the same message as
    // for a missing one.
    UseFakeStatusManager("partial");
    EXPECT_FALSE(Start());
    ExpectOneMessage(kMsgStatusManagerMissing, 0x10);
}

TEST_F(StartupTest, NoQualifyingPrinterOpensThePanelWithoutOneAndSavesThat) {
    AddModel("LX", true, 3, 4);
    AddPrinter("Plain", "Acme 3000");
    // The length of 4 takes in the terminator, as a registry string is stored. The name belongs to
    // no installed printer and must not survive.
    WriteString(HKEY_CURRENT_USER, names::kVellumKey, names::kPrinterName, std::string("Old\0", 4));
    EXPECT_TRUE(Start());
    EXPECT_STREQ(m_atPanel.printerName, "");
    // Without a printer the capabilities fall back to 1, not 0, so standard mode still has a value
    // to work with.
    EXPECT_EQ(m_atPanel.printerCaps.modelFlags, 1u);
    EXPECT_EQ(m_atPanel.printerCaps.jobCombineValue, 1u);
    EXPECT_EQ(m_app->ExitInstance(), 0);
    // The name is saved as its whole 512-byte field, so an empty name is 512 zero bytes and
    // nothing of "Old" remains.
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, names::kVellumKey, names::kPrinterName),
              std::string(512, '\0'));
}

TEST_F(StartupTest, FullStartUpPreparesEverythingBeforeThePanel) {
    AddModel("LX", true, 3, 4);
    AddPrinter("Front", "Qor LX");
    // Both printers qualify, so the stored name has to decide. "Back" is added second to show that
    // the first one found is not simply taken.
    AddPrinter("Back", "Qor LX");
    WriteDword(HKEY_CURRENT_USER, names::kVellumKey, names::kWindowPosX, 40);
    WriteDword(HKEY_CURRENT_USER, names::kVellumKey, names::kWindowPosY, 50);
    WriteString(HKEY_CURRENT_USER, names::kVellumKey, names::kPrinterName,
                std::string("Back\0", 5));
    WriteDword(HKEY_CURRENT_USER, names::kVellumKey, names::kAlwaysOnTop, 1);
    WriteDword(HKEY_CURRENT_USER, names::kVellumKey, names::kDeleteFile, 0);
    ASSERT_TRUE(Start());
    EXPECT_STREQ(m_atPanel.printerName, "Back");
    EXPECT_TRUE(m_atPanel.storedPosition);
    EXPECT_EQ(m_atPanel.currentPos.x, 40);
    EXPECT_EQ(m_atPanel.printerCaps.modelFlags, 7u);
    EXPECT_EQ(m_atPanel.printerCaps.standardValue, 3u);
    EXPECT_EQ(m_atPanel.printerCaps.jobCombineValue, 4u);
    EXPECT_EQ(m_atPanel.featureFlags.jobCombineOffered, 1u);
    EXPECT_EQ(m_atPanel.featureFlags.collateOffered, 1u);
    // The standard value 3 has bits 0 and 1 for collation but not bit 2 for separation. The
    // job-combine value 4 does have bit 2, and that does not make the option offered.
    EXPECT_EQ(m_atPanel.featureFlags.jobSeparateOffered, 0u);
    // All bits set means that no document is chosen yet.
    EXPECT_EQ(m_atPanel.printOptions.documentId, 0xFFFFFFFFu);
    EXPECT_EQ(m_atPanel.printOptions.collate, TRUE);
    EXPECT_EQ(m_atPanel.fontFace, kFaceUiGothic);
    EXPECT_TRUE(m_fontsAtPanel);
    // The fixture hid this window when it made it, so being visible here is start-up's doing.
    EXPECT_TRUE(IsWindowVisible(m_app->GetMainWindow()));
    EXPECT_TRUE(m_app->GetStatusClient().IsLoaded());
    EXPECT_FALSE(m_app->GetStatusClient().IsConnected()) << "the panel connects, not start-up";
    m_app->ExitInstance();
    // ExitInstance lets go of the library itself, without waiting for the object to be destroyed.
    EXPECT_FALSE(m_app->GetStatusClient().IsLoaded());
}

TEST_F(StartupTest, PanelThatCannotBeBuiltEndsStartUp) {
    m_panelSucceeds = false;
    EXPECT_FALSE(Start());
    EXPECT_EQ(m_panelsBuilt, 1);
    EXPECT_EQ(m_app->ExitInstance(), kStartFailedExitCode);
}

// The handover happens in the constructor, before InitInstance is called. The window checks
// therefore come between the two.
TEST_F(StartupTest, SecondInstanceRaisesTheFirstPanelAndEnds) {
    struct Case {
        const char* what;
        bool panel;
        bool frame;
    };
    const Case cases[] = {
        {"frame and panel", true, true},
        {"panel only, still starting", true, false},
        {"nothing to raise", false, false},
    };
    // Holding a mutex of this name is enough to pass for a running first instance.
    HANDLE first = CreateMutexA(nullptr, FALSE, "VELLUM Instance");
    ASSERT_NE(first, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made before the frame because it is the frame's owner.
        HWND panel = c.panel ? MakeWindow("#32770", "Quillon リプリント2") : nullptr;
        if (c.panel) {
            ASSERT_NE(panel, nullptr);
        }
        HWND frame = c.frame ? MakeWindow("VELLUMWndClass", "Quillon リプリント2", panel) : nullptr;
        CReprintApp second;
        EXPECT_EQ(second.GetInstanceMutex(), nullptr);
        if (c.frame) {
            EXPECT_FALSE(IsWindowVisible(frame)) << "the frame is hidden again";
        }
        if (c.panel) {
            WPARAM command = 0;
            // The restore command is posted and not sent, so it is still waiting in this thread's
            // queue and can be taken off.
            EXPECT_TRUE(Posted(panel, WM_SYSCOMMAND, &command));
            EXPECT_EQ(command, SC_RESTORE);
        }
        EXPECT_FALSE(second.InitInstance());
        EXPECT_EQ(m_panelsBuilt, 0);
        EXPECT_EQ(second.ExitInstance(), 0) << "raising the first is a success";
        EXPECT_TRUE(ui::MessageBoxCalls().empty());
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, names::kQuillonKey));
        // The owned frame goes first. Destroying the panel would take the frame with it and leave
        // a stale handle.
        if (frame != nullptr)
            DestroyWindow(frame);
        if (panel != nullptr)
            DestroyWindow(panel);
    }
    CloseHandle(first);
}

// Runs the program and gives its exit code and what it wrote to stderr.
std::pair<int, std::string> RunVellum(const std::string& root) {
    std::string errors = root + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's error output to a file, which can be read after the child has ended
    // without a pipe filling up.
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    char* argv[] = {const_cast<char*>(VELLUM_PROGRAM), nullptr};
    pid_t child = 0;
    // The child gets the current environment, so variables a test has set, such as the library
    // folder, apply to it as well.
    int spawned = posix_spawn(&child, VELLUM_PROGRAM, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {-1, ""};
    int status = 0;
    // Waits for the end of the child, so the file is complete when it is read.
    waitpid(child, &status, 0);
    std::string text;
    if (FILE* file = std::fopen(errors.c_str(), "r")) {
        char buffer[512];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        std::fclose(file);
    }
    // A leak checker's summary of its suppressions is not the program's own output.
    size_t summary =
        text.find("-----------------------------------------------------\nSuppressions used:");
    if (summary != std::string::npos)
        text.erase(summary);
    // A child ended by a signal has no exit code and gives -1, which matches none of the expected
    // codes.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// What the program writes for a message box when nobody is there to see it: UTF-8, spelled out.
std::string Utf8(const char8_t* text) {
    // UTF-8 literals have their own character type, and this view of the same bytes lets them be
    // compared with what was read.
    return reinterpret_cast<const char*>(text);
}

TEST_F(StartupTest, ProgramThatCannotStartSaysWhyAndFails) {
    struct Case {
        const char* what;
        quillon::KnownWindows windows;
        bool statusManager;
        std::string errors;
    };
    const Case cases[] = {
        {"unsupported Windows", quillon::KnownWindows::Win32s, true,
         Utf8(u8"Quillon リプリント2: "
              u8"このWindowsバージョンでは動作しません。リプリントを終了します。\n")},
        {"no status manager", quillon::KnownWindows::Nt5, false,
         Utf8(u8"Quillon リプリント2: ファイルが不正の為起動できません。リプリントを終了します。\n"
              u8"Quillonのセットアップが正しく行われてないか、"
              u8"ファイルが壊れている可能性があります。\n"
              u8"Quillonを再セットアップしてください。\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the environment back after each round, so the folder set for one case does not
        // reach the next.
        quillon::testing::EnvironmentGuard environment;
        ASSERT_TRUE(quillon::SetWindowsVersion(c.windows));
        if (!c.statusManager)
            setenv("QUILLON_LIBDIR", (m_root.Path() + "/nowhere").c_str(), 1);
        auto [code, errors] = RunVellum(m_root.Path());
        EXPECT_EQ(code, kStartFailedExitCode);
        EXPECT_EQ(errors, c.errors);
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, names::kVellumKey)) << "settings untouched";
    }
}

TEST_F(StartupTest, SecondProgramEndsWithoutWindowMessageOrRegistryWrite) {
    HANDLE first = CreateMutexA(nullptr, FALSE, "VELLUM Instance");
    ASSERT_NE(first, nullptr);
    // Mutex names are seen across processes, so the child finds the one held by this test.
    auto [code, errors] = RunVellum(m_root.Path());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(errors, "");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, names::kQuillonKey));
    CloseHandle(first);
}

class ShowMessageTest : public VellumTest {
protected:
    void SetUp() override {
        VellumTest::SetUp();
        ui::ClearMessageBoxCalls();
    }
    // Constructed but not started: ShowMessage works without InitInstance.
    CReprintApp m_app;
};

TEST_F(ShowMessageTest, RowsAreFoundByTheirTextWithTheirStyles) {
    // Written out apart from the table, so a changed style shows. Rows 6, 8 and 9 are the
    // questions with OK and Cancel, and 0x111 on row 8 also makes Cancel the default button.
    const UINT styles[kMessageCount] = {0x10,  0x40, 0x10, 0x10, 0x10, 0x10, 0x31, 0x10,
                                        0x111, 0x31, 0x30, 0x30, 0x10, 0x30, 0x30, 0x30};
    HWND owner = MakeWindow("VellumOwner", "owner");
    for (int i = 0; i < kMessageCount; ++i) {
        SCOPED_TRACE(i);
        ui::ClearMessageBoxCalls();
        // A copy of the text, so the row is found by content, not by address.
        std::string copy = kMessageTable[i].text;
        ui::SetMessageBoxAnswerer([](const ui::MessageBoxCall&) { return IDOK; });
        EXPECT_EQ(m_app.ShowMessage(owner, copy.c_str()), IDOK);
        auto calls = ui::MessageBoxCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].text, kMessageTable[i].text);
        EXPECT_EQ(calls[0].caption, kCaption);
        EXPECT_EQ(calls[0].type, styles[i]);
        EXPECT_EQ(calls[0].owner, owner);
    }
    DestroyWindow(owner);
}

TEST_F(ShowMessageTest, RowsHoldTheProgramsTextsInTheirOrder) {
    // Spelled out here rather than taken from the table, so that a changed byte shows.
    const char* const texts[kMessageCount] = {
        /*  0 */ "このWindowsバージョンでは動作しません。リプリントを終了します。",
        /*  1 */
        "旧バージョンのリプリントと同時に起動できません。旧バージョンのリプリントを終了します。\n"
        "また、旧バージョンのリプリントのアンインストールをお勧めします。",
        /*  2 */
        "ファイルが不正の為起動できません。リプリントを終了します。\n"
        "Quillonのセットアップが正しく行われてないか、ファイルが壊れている可能性があります。\n"
        "Quillonを再セットアップしてください。",
        /*  3 */
        "再印刷できません。処理を中止します。\n"
        "プリンタの状態を確認するか、リプリント機能に関する設定に問題がないかを確認してください。\n"
        "詳細はヘルプをご覧ください。",
        /*  4 */ "再印刷に失敗しました。再度、再印刷を実行してください。",
        /*  5 */
        "プリンタの情報取得に失敗しました。処理を中止します。\n"
        "再度、再印刷を実行してください。",
        /*  6 */ "選択されたドキュメントを削除しますか？",
        /*  7 */
        "削除に失敗しました。\n"
        "再度、削除を実行してください。",
        /*  8 */
        "削除に失敗しました。\n"
        "削除できなかったドキュメントは、再度、削除を実行してください。\n"
        "処理を継続しますか？",
        /*  9 */ "選択されたドキュメントを解除しますか？",
        /* 10 */
        "有効なページの範囲外です。\n"
        "ページ数の範囲内の値を入力してください。",
        /* 11 */ "開始ページが終了ページより大きくなっています。",
        /* 12 */ "指定数の上限を超えました。ドキュメントを選択できません。",
        /* 13 */
        "有効な部数の範囲外です。\n"
        "1～99の値を入力してください。",
        /* 14 */
        "ドキュメントが選択されていません。\n"
        "再印刷したいドキュメントを選択してください。",
        /* 15 */
        "ドキュメントが見つかりません。\n"
        "リプリント機能の設定を確認してから、アプリケーションで印刷してください。\n"
        "詳細はヘルプをご覧ください。",
    };
    for (int i = 0; i < kMessageCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(kMessageTable[i].text, texts[i]);
    }
}

TEST_F(ShowMessageTest, TextThatIsNoRowShowsNothing) {
    // The last text is just the beginning of row 4, so a match has to cover the whole text.
    for (const char* text : {"", "unknown", "再印刷に失敗しました。"}) {
        SCOPED_TRACE(text);
        // Cancel is the cautious answer for a text that was not shown, because callers go on just
        // for OK.
        EXPECT_EQ(m_app.ShowMessage(nullptr, text), IDCANCEL);
    }
    EXPECT_TRUE(ui::MessageBoxCalls().empty());
}

TEST_F(ShowMessageTest, ShowAllTriggerShowsEveryRowInOrder) {
    HWND owner = MakeWindow("VellumOwner", "owner");
    ui::SetMessageBoxAnswerer([](const ui::MessageBoxCall&) { return IDOK; });
    // This text is no row of the table. The result is Cancel although each box was answered with
    // OK.
    EXPECT_EQ(m_app.ShowMessage(owner, "peek into logs"), IDCANCEL);
    auto calls = ui::MessageBoxCalls();
    ASSERT_EQ(calls.size(), static_cast<size_t>(kMessageCount));
    for (int i = 0; i < kMessageCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].text, kMessageTable[i].text);
        // Rows 0 to 2 are the start-up messages and appear without an owner even when one is
        // passed.
        EXPECT_EQ(calls[i].owner, i <= 2 ? nullptr : owner);
        EXPECT_EQ(calls[i].type, kMessageTable[i].style);
    }
    DestroyWindow(owner);
}

TEST_F(ShowMessageTest, MessageTextsAreTheProgramsOwnBytes) {
    // CP932: "～" is 0x81 0x60 and each line break one line feed.
    const std::string copies = kMsgCopiesOutOfRange;
    // The literal is split because a hex escape takes in all hex digits that follow, and the 99
    // would become part of \x60.
    EXPECT_NE(copies.find("1\x81\x60"
                          "99"),
              std::string::npos);
    EXPECT_EQ(std::count(copies.begin(), copies.end(), '\n'), 1);
    EXPECT_EQ(std::string(kMsgDeleteConfirm).size(), 38u); // 19 double-byte characters
}

class FontTest : public VellumTest {
protected:
    // Removed faces are missing for the whole process, so they must be put back for the tests that
    // follow.
    void TearDown() override { quillon::gdi::testing::RestoreFaces(); }
    CReprintApp m_app;
};

TEST_F(FontTest, TheFirstFaceThatWorksMakesBothFonts) {
    struct Case {
        std::vector<const char*> removed;
        // One bit per face found: 0x1, 0x10 and 0x100 in order of preference. With the first face
        // removed 0x110 is left, and the lowest bit still set, 0x10, is chosen.
        DWORD faces;
        DWORD chosen;
    };
    const Case cases[] = {
        {{}, 0x111, kFaceUiGothic},
        {{"MS UI Gothic"}, 0x110, kFacePGothic},
        {{"MS UI Gothic", "ＭＳ Ｐゴシック"}, 0x100, kFaceGothic},
        {{"MS UI Gothic", "ＭＳ Ｐゴシック", "ＭＳ ゴシック"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faces);
        // Each case lists everything it removes, so it starts again from the full set.
        quillon::gdi::testing::RestoreFaces();
        for (const char* face : c.removed)
            quillon::gdi::testing::RemoveFace(face);
        // Must run before CreateFonts, which picks from the faces found here.
        m_app.DetectFonts();
        EXPECT_EQ(m_app.GetSettings()->fontFaces, c.faces);
        m_app.CreateFonts();
        EXPECT_EQ(m_app.GetSettings()->fontFace, c.chosen);
        // The same object is used for all cases, so the last one also shows that fonts of an
        // earlier round are dropped when no face is left.
        EXPECT_EQ(m_app.GetNormalFont() != nullptr, c.chosen != 0);
        EXPECT_EQ(m_app.GetLargeFont() != nullptr, c.chosen != 0);
    }
}

TEST_F(FontTest, CreateFaceFontRefusesAFaceNotFound) {
    // Set by hand without a detection. The face refused below is installed, so the refusal comes
    // from this mask alone.
    m_app.GetSettings()->fontFaces = kFaceGothic;
    CFont font;
    EXPECT_FALSE(m_app.CreateFaceFont(&font, 90, kFaceUiGothic));
    EXPECT_EQ(font.GetSafeHandle(), nullptr);
    EXPECT_TRUE(m_app.CreateFaceFont(&font, 120, kFaceGothic));
    ASSERT_NE(font.GetSafeHandle(), nullptr);
    LOGFONTA logFont{};
    ASSERT_NE(font.GetLogFont(&logFont), 0);
    EXPECT_STREQ(logFont.lfFaceName, "ＭＳ ゴシック");
    EXPECT_EQ(logFont.lfCharSet, SHIFTJIS_CHARSET);
    // FF_MODERN, 0x30, together with FIXED_PITCH, 0x01.
    EXPECT_EQ(logFont.lfPitchAndFamily, 0x31);
    EXPECT_EQ(logFont.lfWeight, FW_NORMAL);
    // A negative height asks for the size of the characters and not of the whole cell.
    EXPECT_LT(logFont.lfHeight, 0);
    EXPECT_EQ(m_app.GetSettings()->fontFaces, kFaceGothic);
}

} // namespace
} // namespace vellum::testing

namespace vellum::testing {
namespace {

// Stands in for a frame object in the same way as the panel's token, and must not be used as a
// real one.
int g_frameToken = 0;

TEST_F(StartupTest, HiddenFrameIsMadeOnceOwnedByThePanelAndHidden) {
    int framesMade = 0;
    HWND owner = nullptr;
    HWND frameWindow = MakeWindow("VELLUMWndClass", "Quillon リプリント2");
    // Takes the hooks now installed and not the defaults, so the fixture's panel stays in place.
    WindowHooks hooks = GetWindowHooks();
    hooks.createFrame = [&]() -> CMainFrame* {
        ++framesMade;
        return reinterpret_cast<CMainFrame*>(&g_frameToken);
    };
    hooks.loadFrame = [&](CMainFrame*, HWND parent) { owner = parent; };
    hooks.frameWindow = [&](CMainFrame*) { return frameWindow; };
    SetWindowHooks(hooks);
    ASSERT_TRUE(Start());
    // Still visible after start-up, so the hiding checked below comes from CreateHiddenFrame.
    ASSERT_TRUE(IsWindowVisible(frameWindow));
    EXPECT_TRUE(m_app->CreateHiddenFrame());
    // A second call reports success but must keep the first frame, which the count of one
    // confirms.
    EXPECT_TRUE(m_app->CreateHiddenFrame());
    EXPECT_EQ(framesMade, 1);
    EXPECT_EQ(owner, m_panelWindow);
    EXPECT_FALSE(IsWindowVisible(frameWindow));
    DestroyWindow(frameWindow);
}

TEST_F(StartupTest, HiddenFrameThatCannotBeMadeIsReported) {
    WindowHooks hooks = GetWindowHooks();
    hooks.createFrame = []() -> CMainFrame* { return nullptr; };
    SetWindowHooks(hooks);
    ASSERT_TRUE(Start());
    // Start-up has succeeded by now, so a missing frame is told by the return value, and no
    // pointer to a frame is kept.
    EXPECT_FALSE(m_app->CreateHiddenFrame());
    EXPECT_EQ(m_app->GetHiddenFrame(), nullptr);
}

} // namespace
} // namespace vellum::testing
