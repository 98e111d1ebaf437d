/*
 * Checks that a change to a watched printer item is posted as a window message to the registered
 * window, and that other changes are not. Most changes are written by a helper process through
 * RunWriter, so they reach the session from outside; one test changes the lists by a request on
 * the session itself. Where a message must not come, the test also makes a later change that is
 * watched, waits for its message, and then drains the queue for the unwanted one.
 */
#include "platform/statmon/tests/StatusFixture.h"

#include <chrono>

namespace quillon::statmon::testing {
namespace {

constexpr WORD kStatusMessage = 0x413;
constexpr WORD kSpoolMessage = 0x415;
constexpr WORD kQueueMessage = 0x420;
constexpr WORD kModeMessage = 0x40C;

class NotificationTest : public StatmonTest {
protected:
    void SetUp() override {
        StatmonTest::SetUp();
        AddPrinter("LP1");
        AddPrinter("LP2");
        m_session = Open("LP1");
    }
    // Replaces the fixture's TearDown, which restores the busy timeout; a test added here that
    // changes that timeout must put it back itself.
    void TearDown() override { CloseManager(m_session); }

    // Session 0 stands for the fixture's own session, so tests pass a session only when they have
    // opened a second one.
    DWORD Register(const char* item, WORD message, DWORD session = 0) {
        DWORD notification = 0;
        EXPECT_EQ(SetNotificationMsgA(session ? session : m_session, item, m_window.Handle(),
                                      message, &notification),
                  0u);
        EXPECT_NE(notification, 0u);
        return notification;
    }

    static std::string Status(DWORD word2) { return EncodeRecord(PrinterStatusWords{0, 0, word2}); }

    MessageWindow m_window;
    DWORD m_session = 0;
};

TEST_F(NotificationTest, ChangeByAnotherProcessIsPostedWithin200ms) {
    Register(kPrinterStatus, kStatusMessage);
    ASSERT_EQ(RunWriter("LP1", {{kPrinterStatus, Status(kStatus2PaperJam)}}), 0);
    // The clock starts once the writer process has ended, so the time to start and run it is not
    // counted. The wait below allows 1000 ms, more than the 200 checked, so a late message fails
    // with its measured latency and not as a missing one.
    auto written = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_window.WaitFor(kStatusMessage, 1000));
    auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - written);
    EXPECT_LT(latency.count(), 200);
    // One write gives one message: a second one left in the queue would be a duplicate.
    EXPECT_EQ(m_window.Drain(kStatusMessage), 0);
}

TEST_F(NotificationTest, OnlyRegisteredItemsOfThePrinterArePosted) {
    DWORD killed = Register(kLMStatus, kModeMessage);
    EXPECT_EQ(KillNotificationMsg(m_session, killed), 0u);
    // A registration can be ended once; its number is unknown afterwards.
    EXPECT_EQ(KillNotificationMsg(m_session, killed), ERROR_INVALID_HANDLE);
    Register(kPrinterStatus, kStatusMessage);
    // LP2's status and LP1's LMStatus first, then the watched item: once its message is in,
    // the earlier changes have been seen too.
    ASSERT_EQ(RunWriter("LP2", {{kPrinterStatus, Status(kStatus2CoverOpen)}}), 0);
    ASSERT_EQ(RunWriter("LP1", {{kLMStatus, EncodeDword(1)}}), 0);
    ASSERT_EQ(RunWriter("LP1", {{kPrinterStatus, Status(kStatus2Ready)}}), 0);
    ASSERT_TRUE(m_window.WaitFor(kStatusMessage, 1000));
    EXPECT_EQ(m_window.Drain(kStatusMessage), 0);
    EXPECT_EQ(m_window.Drain(kModeMessage), 0);
}

TEST_F(NotificationTest, RewritingTheSameValueIsNoChange) {
    SetItem("LP1", kPrinterStatus, Status(kStatus2Ready));
    Register(kPrinterStatus, kStatusMessage);
    Register(kLMStatus, kModeMessage);
    // The helper writes in the order given, so the unchanged status comes before the LMStatus
    // change. Once the message for LMStatus is in, the rewritten status has been passed over.
    ASSERT_EQ(
        RunWriter("LP1", {{kPrinterStatus, Status(kStatus2Ready)}, {kLMStatus, EncodeDword(1)}}),
        0);
    ASSERT_TRUE(m_window.WaitFor(kModeMessage, 1000));
    EXPECT_EQ(m_window.Drain(kStatusMessage), 0);
}

TEST_F(NotificationTest, AcceptedRequestPostsTheListsItChanged) {
    SetDocuments("LP1", {Document(11, "mine.txt", Me())});
    SetDword("LP1", kUserAuthority, kAuthorityOwn);
    Register(kPrivateSpoolInfo, kSpoolMessage);
    Register(kSpoolerQueue, kQueueMessage);
    // Reprint then delete touches both watched lists: the job is added to the queue and document
    // 11 leaves the document list.
    ASSERT_EQ(Send(m_session, Request(11, kRequestReprintThenDelete)), 0u);
    EXPECT_TRUE(m_window.WaitFor(kSpoolMessage, 200));
    EXPECT_TRUE(m_window.WaitFor(kQueueMessage, 200));
}

TEST_F(NotificationTest, ClosedSessionPostsNothingMore) {
    DWORD other = Open("LP1");
    Register(kPrinterStatus, kStatusMessage, other);
    Register(kLMStatus, kModeMessage);
    EXPECT_EQ(CloseManager(other), 0u);
    // The first item was watched only by the closed session, the second by the one still open,
    // whose message marks the point where both writes have been seen.
    ASSERT_EQ(
        RunWriter("LP1", {{kPrinterStatus, Status(kStatus2PaperOut)}, {kLMStatus, EncodeDword(1)}}),
        0);
    ASSERT_TRUE(m_window.WaitFor(kModeMessage, 1000));
    EXPECT_EQ(m_window.Drain(kStatusMessage), 0);
}

TEST_F(NotificationTest, EachRegistrationGetsItsMessage) {
    DWORD other = Open("LP1");
    Register(kPrinterStatus, kStatusMessage);
    // Two sessions watch the same item with different message numbers, so one write has to post
    // twice to the same window.
    Register(kPrinterStatus, kQueueMessage, other);
    ASSERT_EQ(RunWriter("LP1", {{kPrinterStatus, Status(kStatus2Printing)}}), 0);
    EXPECT_TRUE(m_window.WaitFor(kStatusMessage, 1000));
    EXPECT_TRUE(m_window.WaitFor(kQueueMessage, 1000));
    CloseManager(other);
}

TEST_F(NotificationTest, BadRegistrationsAreRefused) {
    DWORD notification = 0xCCCC;
    // Each case has one thing wrong and the rest valid, so the refusal can be put down to that
    // argument.
    struct Case {
        const char* what;
        const char* item;
        HWND window;
        DWORD expected;
    } cases[] = {
        {"unknown item", "NoSuchItem", m_window.Handle(), ERROR_INVALID_PARAMETER},
        {"written-only item", kVaultRequest, m_window.Handle(), ERROR_INVALID_PARAMETER},
        {"no item", nullptr, m_window.Handle(), ERROR_INVALID_PARAMETER},
        {"no window", kLMStatus, nullptr, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SetNotificationMsgA(m_session, c.item, c.window, 0x410, &notification),
                  c.expected);
        EXPECT_EQ(notification, 0u);
    }
    EXPECT_EQ(SetNotificationMsgA(m_session, kLMStatus, m_window.Handle(), 0x410, nullptr),
              ERROR_INVALID_PARAMETER);
}

} // namespace
} // namespace quillon::statmon::testing
