// The progress dialog: at least one second for a reprint that succeeds, at once for one that
// fails, and a limit on the wait for the refresh asked for at Start.

#include <gtest/gtest.h>

#include "platform/ui/user/Testing.h"
#include "reprint/ProgressDlg.h"
#include "reprint/ReprintMessages.h"
#include "reprint/tests/PanelFixture.h"
#include "reprint/tests/PartsFixture.h"

namespace vellum::testing {
namespace {

namespace ui = quillon::ui::testing;

// Runs the dialog without its modal loop, on a clock that moves only when a test says so. The
// owner is a window that records the messages it gets, so a test can count what the dialog told
// it.
class ProgressDlgTest : public PartsTest {
protected:
    void SetUp() override {
        PartsTest::SetUp();
        // The clock has to be switched before Create, because the dialog's one-second timer is
        // already running once it is created.
        ui::UseTestClock();
        m_owner = MakeRecordingWindow("panel");
        m_dialog = std::make_unique<CProgressDlg>(CWnd::FromHandle(m_owner));
        ASSERT_TRUE(m_dialog->Create(IDD_PROGRESS, CWnd::FromHandle(m_owner)));
    }
    void TearDown() override {
        // The window is destroyed while its C++ object still exists, and both go before the base
        // fixture takes its parts down. The check covers a SetUp that failed before the window was
        // there.
        if (m_dialog != nullptr && m_dialog->m_hWnd != nullptr)
            m_dialog->DestroyWindow();
        m_dialog.reset();
        PartsTest::TearDown();
    }
    // Moving the clock only makes timers due. WM_TIMER reaches the dialog through the message
    // loop, hence the pump after each step.
    void Advance(DWORD milliseconds) {
        ui::AdvanceClock(milliseconds);
        Pump();
    }
    // Create makes the dialog modeless, so there is no DoModal result to look at; the end shows in
    // the modal result instead.
    bool Ended() const { return m_dialog->m_nModalResult == IDOK; }

    HWND m_owner = nullptr;
    std::unique_ptr<CProgressDlg> m_dialog;
};

TEST_F(ProgressDlgTest, SuccessAtOnceStaysForItsFirstSecond) {
    EXPECT_TRUE(m_dialog->IsTimerRunning());
    // WM_CLOSE is how success is reported. While the timer runs it is only remembered, and the
    // tick at 999 + 1 = 1000 ms carries it out.
    m_dialog->SendMessage(WM_CLOSE);
    EXPECT_FALSE(Ended());
    Advance(999);
    EXPECT_FALSE(Ended());
    Advance(1);
    EXPECT_TRUE(Ended());
    EXPECT_FALSE(m_dialog->IsTimerRunning());
}

TEST_F(ProgressDlgTest, SuccessAfterTheFirstSecondClosesAtOnce) {
    Advance(1000);
    // The second running out does not end the dialog by itself; it only stops the timer, so that
    // the next WM_CLOSE takes effect at once.
    EXPECT_FALSE(Ended());
    EXPECT_FALSE(m_dialog->IsTimerRunning());
    m_dialog->SendMessage(WM_CLOSE);
    EXPECT_TRUE(Ended());
}

TEST_F(ProgressDlgTest, FailureClosesAtOnceWhateverTheTimer) {
    Advance(100);
    // Sent 100 ms in, with 900 ms of the first second left, which an abort does not wait for.
    m_dialog->SendMessage(UM_PROGRESS_ABORT);
    EXPECT_TRUE(Ended());
    EXPECT_TRUE(m_dialog->IsCloseRequested());
    EXPECT_FALSE(m_dialog->IsTimerRunning());
}

TEST_F(ProgressDlgTest, AnUnansweredStartRefreshEndsTheWaitOnce) {
    m_dialog->BeginRefreshWait(5000);
    Advance(4999);
    EXPECT_EQ(ReceivedCount(m_owner, UM_START_REFRESH_TIMEOUT), 0);
    Advance(1);
    EXPECT_EQ(ReceivedCount(m_owner, UM_START_REFRESH_TIMEOUT), 1);
    EXPECT_FALSE(m_dialog->IsWaitingForRefresh());
    // Twice the limit again, to show that the wait does not rearm itself and the owner hears of
    // the timeout just once.
    Advance(10000);
    EXPECT_EQ(ReceivedCount(m_owner, UM_START_REFRESH_TIMEOUT), 1);
}

TEST_F(ProgressDlgTest, AnAnsweredStartRefreshNeverTimesOut) {
    m_dialog->BeginRefreshWait(5000);
    Advance(2000);
    m_dialog->EndRefreshWait();
    // Takes the clock to 12000 ms, well past the 5000 ms at which the unanswered wait would have
    // ended.
    Advance(10000);
    EXPECT_EQ(ReceivedCount(m_owner, UM_START_REFRESH_TIMEOUT), 0);
    // An abort ends the wait with the dialog.
    m_dialog->BeginRefreshWait(5000);
    m_dialog->SendMessage(UM_PROGRESS_ABORT);
    Advance(10000);
    EXPECT_EQ(ReceivedCount(m_owner, UM_START_REFRESH_TIMEOUT), 0);
}

TEST_F(ProgressDlgTest, FittedToItsSizeWithTheProgramIcon) {
    RECT client{};
    m_dialog->GetClientRect(&client);
    // The client size is compared only if the normal font could be made, since without it the
    // measurements may differ.
    if (m_app->GetNormalFont() != nullptr) {
        EXPECT_EQ(client.right, 292);
        EXPECT_EQ(client.bottom, 71);
    }
    EXPECT_NE(m_dialog->SendDlgItemMessage(IDC_PROGRESS_ICON, STM_GETICON), 0);
    // Without a panel there is nobody to start.
    EXPECT_EQ(ReceivedCount(m_owner, UM_START_REPRINT), 0);
}

class ProgressOverPanelTest : public PanelTest {};

TEST_F(ProgressOverPanelTest, CentredOverThePanelItStartsTheReprint) {
    const std::string printer = "Qor LX-3000";
    AddReadyPrinter(printer);
    SetDocuments(printer, {Document(1, Me()), Document(2, Me())});
    ASSERT_NE(Start(), nullptr);
    CProgressDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_PROGRESS, nullptr));
    RECT p{}, d{};
    GetWindowRect(Panel(), &p);
    dialog.GetWindowRect(&d);
    // Half the panel's width less half the dialog's, each half rounded down on its own: a panel
    // from 100 to 500 and a dialog 301 wide give 100 + 200 - 150 = 150.
    EXPECT_EQ(d.left, p.left + (p.right - p.left) / 2 - (d.right - d.left) / 2);
    EXPECT_EQ(d.top, p.top + (p.bottom - p.top) / 2 - (d.bottom - d.top) / 2);
    MSG msg{};
    // PM_REMOVE takes the start message out of the queue before the panel can handle it, so the
    // test sees that it was posted without a reprint being run.
    EXPECT_TRUE(PeekMessageA(&msg, Panel(), UM_START_REPRINT, UM_START_REPRINT, PM_REMOVE));
    WriteStackPng(Panel(), dialog.m_hWnd, "vellum-panel-progress.png");
    dialog.DestroyWindow();
}

} // namespace
} // namespace vellum::testing
