// The hidden frame: found by its class and title, never shown, passing activation on to the
// panel that owns it, and ending the program when it closes.

#include <gtest/gtest.h>

#include "platform/ui/user/Testing.h"
#include "reprint/MainFrame.h"
#include "reprint/tests/PanelFixture.h"
#include "reprint/tests/PartsFixture.h"

namespace vellum::testing {
namespace {

class MainFrameTest : public PartsTest {
protected:
    void SetUp() override {
        PartsTest::SetUp();
        // The panel's stand-in: a dialog with the program's title, as a second start looks for.
        m_owner = MakeRecordingWindow(kProgramTitle, true);
        m_frame = new CMainFrame;
        m_frame->LoadFrame(IDR_MAINFRAME, 0, CWnd::FromHandle(m_owner));
        ASSERT_NE(m_frame->m_hWnd, nullptr);
        m_window = m_frame->m_hWnd;
        ShowWindow(m_window, SW_HIDE);
    }
    void TearDown() override {
        if (IsWindow(m_window))
            DestroyWindow(m_window); // the frame deletes itself
        PartsTest::TearDown();
    }
    HWND m_owner = nullptr;
    CMainFrame* m_frame = nullptr;
    HWND m_window = nullptr;
};

TEST_F(MainFrameTest, ASecondStartFindsTheFrameByClassAndTitle) {
    EXPECT_EQ(FindWindowA(kFrameClassName, kProgramTitle), m_window);
    EXPECT_EQ(GetWindow(m_window, GW_OWNER), m_owner);
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(AfxGetInstanceHandle(), kFrameClassName, &wc));
    EXPECT_NE(wc.hIcon, nullptr);
    // Style 0: the frame has no system menu, so there is nothing to trim.
    EXPECT_EQ(GetSystemMenu(m_window, FALSE), nullptr);
    EXPECT_FALSE(IsWindowVisible(m_window));
}

TEST_F(MainFrameTest, RestoringOrActivatingTheFrameRaisesThePanelInstead) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {{"restore", WM_SYSCOMMAND, SC_RESTORE},
                          {"activate", WM_ACTIVATE, WA_ACTIVE},
                          {"click-activate", WM_ACTIVATE, WA_CLICKACTIVE}};
    int restores = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowWindow(m_window, SW_SHOWNA);
        SendMessageA(m_window, c.message, c.wParam, 0);
        Pump();
        EXPECT_FALSE(IsWindowVisible(m_window));
        EXPECT_EQ(GetForegroundWindow(), m_owner);
        EXPECT_EQ(ReceivedCount(m_owner, WM_SYSCOMMAND), ++restores);
    }
    // Being deactivated asks nothing of the panel.
    SendMessageA(m_window, WM_ACTIVATE, WA_INACTIVE, 0);
    Pump();
    EXPECT_EQ(ReceivedCount(m_owner, WM_SYSCOMMAND), restores);
}

TEST_F(MainFrameTest, ClosingTheFrameDestroysIt) {
    PostMessageA(m_window, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(m_window));
    // No panel belongs to the application here, so nothing else goes.
    EXPECT_TRUE(IsWindow(m_owner));
}

} // namespace
} // namespace vellum::testing

namespace vellum::testing {
namespace {

class FrameOverPanelTest : public PanelTest {};

TEST_F(FrameOverPanelTest, ClosingTheFrameEndsThePanelVisibleOrHidden) {
    AddReadyPrinter("Qor LX-3000");
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "panel hidden" : "panel shown");
        ASSERT_NE(Start(), nullptr);
        ASSERT_NE(m_app->GetHiddenFrame(), nullptr);
        HWND frame = m_app->GetHiddenFrame()->m_hWnd;
        HWND panel = Panel();
        // Enter or Escape end the modeless panel's dialog and leave its window hidden.
        if (hidden)
            ShowWindow(panel, SW_HIDE);
        PostMessageA(frame, WM_CLOSE, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(panel); }));
        EXPECT_FALSE(IsWindow(frame));
        EXPECT_EQ(m_app->GetHiddenFrame(), nullptr);
        EXPECT_EQ(m_app->GetMainDlg(), nullptr);
        m_app->ExitInstance();
        m_app.reset();
        m_panel = nullptr;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
}

} // namespace
} // namespace vellum::testing
