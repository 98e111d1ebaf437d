// The Start key's road through the progress dialog on the real status manager stand-in: the
// reprint waits for its own refresh answer, and an answer that comes too late, for a reprint
// given up, or never, sends nothing; a lost or unanswered one ends with message #5.

#include <functional>

#include "platform/ui/user/Testing.h"
#include "reprint/MessageTable.h"
#include "reprint/ProgressDlg.h"
#include "reprint/ReprintMessages.h"
#include "reprint/StatusClient.h"
#include "reprint/tests/PanelFixture.h"
#include "shared/StatusItems.h"

namespace vellum::testing {
namespace {

namespace ui = quillon::ui::testing;
namespace status = quillon::status;

// Checks what the Start key sends, and which message it ends with, when the refresh it waits for
// is answered, given up, unanswered or lost. The fixture puts its own window procedure in front of
// the panel's and runs the test's action right before UM_START_REFRESH_DONE goes on to the panel.
// A test passes that action to StartAndWhileWaiting, then counts the stored requests and the
// recorded messages. The action has to come first, since the very answer it precedes then arrives
// late.
constexpr char kPrinter[] = "Front";

class PanelStartRefreshTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        AddReadyPrinter(kPrinter);
        SetDocuments(kPrinter, {Document(41, Me(), status::kDocumentListed)});
        // Answers message boxes with OK and notes for each one whether a progress window was
        // visible at that moment. The two lists grow together, so equal indexes belong to the same
        // message.
        ui::SetMessageBoxAnswerer([this](const ui::MessageBoxCall& call) {
            m_messages.push_back(call.text);
            m_progressBehindMessage.push_back(ProgressOnScreen());
            return IDOK;
        });
        ASSERT_NE(Start(), nullptr);
        ASSERT_TRUE(PumpUntil([this] { return ListIds().size() == 1; }));
        // Whatever the test does "while the reprint waits" happens just before the panel
        // handles statmon's answer, the last moment a person could act.
        m_previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(Panel(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BeforeTheAnswer)));
        // No message is dispatched between the replacement above and this line. That matters
        // because without a current test the procedure hands messages to DefWindowProcA instead of
        // the panel.
        s_current = this;
    }
    void TearDown() override {
        // The panel gets its own procedure back before s_current is cleared, so that the messages
        // of its closing still reach it. A panel that is already gone is skipped.
        if (m_panel != nullptr && IsWindow(Panel()))
            SetWindowLongPtrA(Panel(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
        s_current = nullptr;
        PanelTest::TearDown();
    }
    static LRESULT CALLBACK BeforeTheAnswer(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
        PanelStartRefreshTest* test = s_current;
        // The panel must still be waiting for its Start refresh; answers to other refreshes pass
        // straight through and leave the action for later.
        if (message == UM_START_REFRESH_DONE && test != nullptr && test->m_whileWaiting &&
            test->m_panel->IsAwaitingStartRefresh()) {
            // Taken out and cleared before the call, so the action runs once even if it dispatches
            // further messages. The answer is still passed on afterwards.
            auto act = std::move(test->m_whileWaiting);
            test->m_whileWaiting = nullptr;
            act();
        }
        return CallWindowProcA(test != nullptr ? test->m_previous : DefWindowProcA, window, message,
                               wParam, lParam);
    }
    // Presses Start; while the reprint waits for its refresh, `act` runs inside the progress
    // dialog's loop. Returns once the dialog has gone and late answers had time to come.
    void StartAndWhileWaiting(std::function<void()> act) {
        // Replaces an action left over from a Start that was refused before it ever waited.
        m_whileWaiting = std::move(act);
        SendMessageA(Panel(), WM_COMMAND, IDC_START, 0);
        PumpFor(600);
    }
    // Counts what the store holds for the printer since the test began, not only what the last
    // Start added.
    size_t Requests() {
        std::vector<quillon::statmon::RequestRecord> records;
        m_store.ListRequests(kPrinter, &records);
        return records.size();
    }
    // Any progress window a person could see, whether or not the panel still knows it.
    static bool ProgressOnScreen() {
        bool seen = false;
        EnumWindows(
            [](HWND window, LPARAM found) -> BOOL {
                if (IsWindowVisible(window) && GetDlgItem(window, IDC_PROGRESS_TEXT) != nullptr)
                    *reinterpret_cast<bool*>(found) = true;
                // Returning TRUE goes on to the next window; the result travels through the LPARAM
                // because the callback cannot capture anything.
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&seen));
        return seen;
    }
    HWND ProgressWindow() const {
        CProgressDlg* dialog = m_panel->GetProgressDlg();
        return dialog != nullptr ? dialog->GetSafeHwnd() : nullptr;
    }

    static inline PanelStartRefreshTest* s_current = nullptr;
    std::function<void()> m_whileWaiting;
    WNDPROC m_previous = nullptr;
    std::vector<std::string> m_messages;
    std::vector<bool> m_progressBehindMessage;
};

TEST_F(PanelStartRefreshTest, StartSendsOnceItsRefreshIsAnswered) {
    bool waited = false;
    // Looked at during the wait, since the dialog is already gone when the helper returns.
    StartAndWhileWaiting([&] { waited = ProgressWindow() != nullptr; });
    EXPECT_TRUE(waited) << "the progress dialog stays while the refresh is awaited";
    EXPECT_EQ(m_panel->GetProgressDlg(), nullptr);
    EXPECT_EQ(Requests(), 1u);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(Enabled(IDC_REFRESH)) << "the answer gives the key back";
}

TEST_F(PanelStartRefreshTest, EscapeGivesUpTheReprintAndItsLateAnswerSendsNothing) {
    // Cancel reaches the dialog just before the answer, which then finds no waiting reprint.
    StartAndWhileWaiting([&] { SendMessageA(ProgressWindow(), WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(m_panel->GetProgressDlg(), nullptr);
    EXPECT_FALSE(m_panel->IsAwaitingStartRefresh());
    EXPECT_EQ(Requests(), 0u) << "nothing is sent for a reprint given up";
    EXPECT_TRUE(m_messages.empty());
    // Start can be pressed again, and sends once.
    StartAndWhileWaiting([] {});
    EXPECT_EQ(Requests(), 1u);
}

TEST_F(PanelStartRefreshTest, UnansweredRefreshEndsTheReprintWithMessageFive) {
    // The timeout message is sent by hand, so the test need not wait for a real one. The genuine
    // answer follows directly after it.
    StartAndWhileWaiting([&] { SendMessageA(Panel(), UM_START_REFRESH_TIMEOUT, 0, 0); });
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], quillon::reprint::kMsgStatusRefreshFailed);
    EXPECT_EQ(m_panel->GetProgressDlg(), nullptr) << "closed before the message";
    EXPECT_EQ(Requests(), 0u) << "the answer that comes after it sends nothing";
}

TEST_F(PanelStartRefreshTest, RefreshLostToANewConnectionEndsTheReprintWithMessageFive) {
    // Connecting anew in mid-wait drops the pending refresh; the reprint must end with one message
    // and a working connection.
    StartAndWhileWaiting([&] { m_panel->ConnectStatusManager(); });
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], quillon::reprint::kMsgStatusRefreshFailed);
    EXPECT_EQ(Requests(), 0u);
    EXPECT_TRUE(m_app->GetStatusClient().IsConnected());
}

TEST_F(PanelStartRefreshTest, StartRefusedAtOnceTakesItsProgressOffTheScreenBeforeTheMessage) {
    bool onScreen = false;
    // This first Start shows that the search does find a visible progress window; without it, the
    // false results below would prove nothing.
    StartAndWhileWaiting([&] { onScreen = ProgressOnScreen(); });
    ASSERT_TRUE(onScreen) << "a running progress window is seen";
    ASSERT_FALSE(ProgressOnScreen());

    struct Case {
        const char* what;
        std::vector<UINT> keys;
        const char* message;
    } cases[] = {
        {"copies 0", {IDC_DIGIT_CLEAR, IDC_DIGIT_0}, quillon::reprint::kMsgCopiesOutOfRange},
        {"job combine with nothing checked",
         {IDC_DIGIT_CLEAR, IDC_MODE_JOB_COMBINE},
         quillon::reprint::kMsgNoDocumentChosen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The panel is shared by both cases, so C comes first and sets the copies back to 1.
        // Otherwise the 0 from the first case would also stop the second one.
        for (UINT key : c.keys)
            ClickControl(key);
        m_messages.clear();
        m_progressBehindMessage.clear();
        StartAndWhileWaiting([] {});
        EXPECT_EQ(m_messages, std::vector<std::string>{c.message});
        EXPECT_EQ(m_progressBehindMessage, std::vector<bool>{false});
        EXPECT_EQ(m_panel->GetProgressDlg(), nullptr);
        EXPECT_FALSE(ProgressOnScreen());
    }
    EXPECT_EQ(Requests(), 1u) << "only the first Start sent";
}

TEST_F(PanelStartRefreshTest, StartWhileAProgressDialogRunsIsIgnored) {
    int starts = 0;
    StartAndWhileWaiting([&] {
        // A second Start arrives while the first still waits. The dialog must stay, and the count
        // must end at one request.
        SendMessageA(Panel(), WM_COMMAND, IDC_START, 0);
        starts = m_panel->GetProgressDlg() != nullptr ? 1 : 0;
    });
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(Requests(), 1u) << "one Start, one request";
}

} // namespace
} // namespace vellum::testing
