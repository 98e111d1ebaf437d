/*
 * Takes an application object through start, message loop and exit, then checks frame creation,
 * message pre-translation, the help command, error boxes, point fonts, runtime classes and
 * top-most order. Overrides and command handlers append to one shared call list, which the
 * Application fixture empties before each of its tests, and a test compares the complete list with
 * what it expects. Windows held in local variables are destroyed by hand before their scope ends,
 * and an app that was pointed at such a window has that pointer cleared first.
 */
#include "classlib/Afx.h"
#include "classlib/tests/Recorder.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/user/Testing.h"

#include <gtest/gtest.h>

#include <cstring>

using classlib_test::Call;
using classlib_test::Calls;
using classlib_test::Record;
namespace uitest = quillon::ui::testing;

namespace {

constexpr UINT kFrameResource = 128;

// Made with new and not deleted by the tests: the frame deletes itself once its window is
// destroyed. The destructor writes through m_deleted, so the flag must outlive the frame; the
// tests pass a fixture member.
class CHiddenFrame : public CFrameWnd {
public:
    explicit CHiddenFrame(bool* deleted) : m_deleted(deleted) {}
    ~CHiddenFrame() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

class CRecordingWnd : public CWnd {
public:
    explicit CRecordingWnd(const char* name) : m_name(name) {}
    BOOL PreTranslateMessage(MSG* msg) override {
        Record(m_name + " PreTranslateMessage", msg->message);
        return FALSE;
    }

protected:
    DECLARE_MESSAGE_MAP()
    void OnHelpCommand() { Record(m_name + " ID_HELP"); }

private:
    std::string m_name;
};
BEGIN_MESSAGE_MAP(CRecordingWnd, CWnd)
ON_COMMAND(ID_HELP, OnHelpCommand)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("Quillon リプリント2") {}

    BOOL m_initResult = TRUE;
    // Must be set before a successful start, because the frame's destructor writes through it
    // without a null check.
    bool* m_frameDeleted = nullptr;
    CHiddenFrame* m_frame = nullptr;

    BOOL InitInstance() override {
        Record("InitInstance");
        if (!m_initResult)
            return FALSE;
        m_frame = new CHiddenFrame(m_frameDeleted);
        if (!m_frame->LoadFrame(kFrameResource, WS_OVERLAPPEDWINDOW))
            return FALSE;
        m_pMainWnd = m_frame;
        // The program's first message: close the main window.
        m_frame->PostMessage(WM_CLOSE);
        // The close request is only queued at this point. The frame is still alive when
        // InitInstance returns and goes when the run loop dispatches the message.
        return TRUE;
    }
    int ExitInstance() override {
        Record("ExitInstance");
        return 7;
    }

protected:
    DECLARE_MESSAGE_MAP()
    void OnAppAbout() { Record("OnAppAbout"); }
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

class Application : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        uitest::SetMessageBoxAnswerer([](const uitest::MessageBoxCall&) { return IDOK; });
        uitest::ClearMessageBoxCalls();
    }

    quillon::testing::TempRoot m_root;
    bool m_frameDeleted = false;
};

TEST_F(Application, RunEndsWhenTheMainWindowIsDestroyed) {
    CTestApp app;
    app.m_frameDeleted = &m_frameDeleted;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, SW_SHOW), 7);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"InitInstance"}, {"ExitInstance"}}));
    EXPECT_TRUE(m_frameDeleted);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(Application, FailedStartGoesStraightToExitInstance) {
    CTestApp app;
    // The start stops before a frame is made, so m_frameDeleted may stay null. ExitInstance still
    // runs and supplies the result 7.
    app.m_initResult = FALSE;
    EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, SW_SHOW), 7);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"InitInstance"}, {"ExitInstance"}}));
}

TEST_F(Application, FrameTakesTitleClassAndMenuFromItsResource) {
    CTestApp app;
    app.SetUpNames();
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    auto* frame = new CHiddenFrame(&m_frameDeleted);
    ASSERT_TRUE(frame->LoadFrame(kFrameResource, 0, &owner));
    // Copied because WM_CLOSE deletes the frame object below, after which its m_hWnd can no longer
    // be read.
    HWND hWnd = frame->m_hWnd;

    char title[64] = {0};
    GetWindowTextA(hWnd, title, sizeof title);
    EXPECT_STREQ(title, "Quillon リプリント2");
    EXPECT_EQ(GetWindow(hWnd, GW_OWNER), owner.m_hWnd);
    char className[64] = {0};
    GetClassNameA(hWnd, className, sizeof className);
    WNDCLASSA info{};
    EXPECT_TRUE(GetClassInfoA(AfxGetInstanceHandle(), className, &info));
    EXPECT_EQ(info.lpfnWndProc, &AfxWndProc);
    EXPECT_NE(info.hIcon, nullptr);
    HMENU menu = GetMenu(hWnd);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 0), 0), ID_APP_ABOUT);

    // The menu's command reaches the application's command table.
    SendMessageA(hWnd, WM_COMMAND, ID_APP_ABOUT, 0);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"OnAppAbout"}}));

    // Closing the frame destroys it, and the object with it.
    SendMessageA(hWnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_TRUE(m_frameDeleted);
    // The owner goes last: destroying it also destroys the windows it owns, so an earlier call
    // would hide whether WM_CLOSE had destroyed the frame.
    owner.DestroyWindow();
}

TEST_F(Application, PreTranslationWalksFromTheTargetUpToTheMainWindow) {
    CTestApp app;
    CRecordingWnd main("main");
    ASSERT_TRUE(
        main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr));
    CRecordingWnd child("child");
    ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD, 0, 0, 20, 20, main.m_hWnd,
                               reinterpret_cast<HMENU>(3)));
    CRecordingWnd popup("popup");
    // For a WS_POPUP window the parent argument names an owner, so the walk has to follow
    // ownership here, not parenthood.
    ASSERT_TRUE(popup.CreateEx(0, nullptr, "popup", WS_POPUP, 0, 0, 20, 20, main.m_hWnd, nullptr));
    app.m_pMainWnd = &main;
    struct Case {
        const char* name;
        HWND target;
        std::vector<Call> calls;
    };
    // Each list names main once, even where it is the target as well as the main window: the walk
    // must not visit it twice.
    const Case cases[] = {
        {"child, then its parent",
         child.m_hWnd,
         {{"child PreTranslateMessage", WM_KEYDOWN}, {"main PreTranslateMessage", WM_KEYDOWN}}},
        {"owned pop-up, then its owner",
         popup.m_hWnd,
         {{"popup PreTranslateMessage", WM_KEYDOWN}, {"main PreTranslateMessage", WM_KEYDOWN}}},
        {"the main window alone", main.m_hWnd, {{"main PreTranslateMessage", WM_KEYDOWN}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls().clear();
        MSG msg{c.target, WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
        EXPECT_FALSE(app.PreTranslateMessage(&msg));
        EXPECT_EQ(Calls(), c.calls);
    }
    // The app is declared before main and so outlives it. Clearing the pointer keeps the app from
    // referring to a window object that is gone.
    app.m_pMainWnd = nullptr;
    popup.DestroyWindow();
    main.DestroyWindow();
}

TEST_F(Application, HelpKeyBecomesTheHelpCommandOfTheMainWindow) {
    CTestApp app;
    CRecordingWnd main("main");
    ASSERT_TRUE(
        main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr));
    app.m_pMainWnd = &main;
    HELPINFO info{};
    info.cbSize = sizeof info;
    EXPECT_EQ(main.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
    EXPECT_EQ(Calls(), (std::vector<Call>{{"main ID_HELP"}}));
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST_F(Application, OutOfMemoryIsReportedWithTheLibrarysText) {
    CTestApp app;
    try {
        AfxThrowMemoryException();
    } catch (CException* e) {
        e->ReportError(MB_OK);
        // The exception arrives as a pointer, so leaving the catch block does not free it; Delete
        // does.
        e->Delete();
    }
    auto boxes = uitest::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "メモリが不足しています。");
    EXPECT_EQ(boxes[0].caption, "Quillon リプリント2");
    EXPECT_EQ(boxes[0].type, MB_OK);
}

TEST_F(Application, PointFontsAreGivenInTenthsOfAPoint) {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    struct Case {
        LONG tenths;
    };
    for (Case c : {Case{90}, Case{120}, Case{220}}) {
        SCOPED_TRACE(c.tenths);
        LOGFONTA request{};
        request.lfHeight = c.tenths;
        request.lfWeight = FW_NORMAL;
        request.lfCharSet = 128; // SHIFTJIS_CHARSET
        std::strcpy(request.lfFaceName, "MS UI Gothic");
        CFont font;
        ASSERT_TRUE(font.CreatePointFontIndirect(&request));
        LOGFONTA made{};
        ASSERT_TRUE(font.GetLogFont(&made));
        // A point is 1/72 inch, so tenths * dpi / 720 gives pixels, and the added 360 rounds to
        // the nearest. At 96 dpi, 90 tenths give (8640 + 360) / 720 = 12 after integer division,
        // and 220 give (21120 + 360) / 720 = 29. The minus sign asks for character height instead
        // of cell height.
        EXPECT_EQ(made.lfHeight, -((c.tenths * dpi + 360) / 720));
        EXPECT_STREQ(made.lfFaceName, "MS UI Gothic");
    }
}

} // namespace

namespace {

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
};
IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

TEST(RuntimeClasses, NameBaseChainAndCreationByClass) {
    const CRuntimeClass* info = RUNTIME_CLASS(CMainFrame);
    EXPECT_STREQ(info->m_lpszClassName, "CMainFrame");
    CObject* made = info->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), info);
    struct Case {
        const CRuntimeClass* base;
        BOOL derived;
    };
    // Every class from CMainFrame up to CObject answers TRUE. CDialog and CWinApp share ancestors
    // with the frame but are not on its own chain, so they answer FALSE.
    const Case cases[] = {{RUNTIME_CLASS(CMainFrame), TRUE}, {RUNTIME_CLASS(CFrameWnd), TRUE},
                          {RUNTIME_CLASS(CWnd), TRUE},       {RUNTIME_CLASS(CCmdTarget), TRUE},
                          {RUNTIME_CLASS(CObject), TRUE},    {RUNTIME_CLASS(CDialog), FALSE},
                          {RUNTIME_CLASS(CWinApp), FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base->m_lpszClassName);
        EXPECT_EQ(made->IsKindOf(c.base), c.derived);
    }
    delete made;
    EXPECT_EQ(RUNTIME_CLASS(CWnd)->CreateObject(), nullptr);
}

TEST(WindowOrder, TopMostPlacesChangeTheWindowsStyle) {
    quillon::testing::TempRoot root;
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // With these flags the zero position and size are ignored, and only the window's place in the
    // order changes.
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    EXPECT_TRUE(window.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, keep));
    EXPECT_TRUE(window.GetExStyle() & WS_EX_TOPMOST);
    EXPECT_TRUE(window.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, keep));
    EXPECT_FALSE(window.GetExStyle() & WS_EX_TOPMOST);
    window.DestroyWindow();
}

} // namespace
