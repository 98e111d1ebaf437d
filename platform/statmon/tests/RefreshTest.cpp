/*
 * Covers asking a printer to refresh its status, both as a request answered later by a window
 * message and as a direct call that waits for the result. A request is made by Ask, answered after
 * the delay in the printer's settings, and then collected with ResSetPrinterStatus, which also
 * drops one still pending. The refresh count kept in the store shows whether a refresh took place.
 */
#include "platform/statmon/tests/StatusFixture.h"

#include <chrono>

namespace quillon::statmon::testing {
namespace {

constexpr WORD kDone = 0x403;

class RefreshTest : public StatmonTest {
protected:
    void SetUp() override {
        StatmonTest::SetUp();
        AddPrinter("LP1");
        m_session = Open("LP1");
    }
    void TearDown() override { CloseManager(m_session); }

    DWORD Ask(const char* list = "PrinterStatus") {
        DWORD request = 0;
        EXPECT_EQ(SetReqPrinterStatusMsgA(m_session, kRefreshStatus, list, 1, m_window.Handle(),
                                          kDone, &request),
                  0u);
        EXPECT_NE(request, 0u);
        return request;
    }
    // Read afresh from the store on each call, so it shows the count as the session left it there.
    std::int64_t Refreshes() {
        PrinterSettings settings;
        EXPECT_EQ(m_store.ReadSettings("LP1", &settings), 0u);
        return settings.refreshes;
    }

    MessageWindow m_window;
    DWORD m_session = 0;
};

TEST_F(RefreshTest, AnsweredRequestPostsAndIsCollected) {
    DWORD request = Ask();
    ASSERT_TRUE(m_window.WaitFor(kDone, 1000));
    EXPECT_EQ(Refreshes(), 1);
    DWORD result = 0xCCCC;
    EXPECT_EQ(ResSetPrinterStatus(m_session, request, &result), 0u);
    EXPECT_EQ(result, 0u);
    // Collecting the result uses the request up, so the same number is refused the second time.
    EXPECT_EQ(ResSetPrinterStatus(m_session, request, &result), ERROR_INVALID_HANDLE);
}

TEST_F(RefreshTest, AnswerComesAfterThePrintersDelay) {
    SetSettings("LP1", 80, true);
    // Taken before the request is made, so the measured time cannot come out shorter than the
    // printer's delay.
    auto asked = std::chrono::steady_clock::now();
    Ask("PrinterStatus;PrinterBinConfig");
    ASSERT_TRUE(m_window.WaitFor(kDone, 2000));
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - asked);
    EXPECT_GE(waited.count(), 80);
}

TEST_F(RefreshTest, PrinterThatNeverAnswersLeavesTheRequestPendingUntilDropped) {
    SetSettings("LP1", 1, false);
    DWORD request = Ask();
    // With a delay of 1 ms, 60 ms is ample for an answer if one were coming.
    EXPECT_FALSE(m_window.WaitFor(kDone, 60));
    EXPECT_EQ(Refreshes(), 0);
    DWORD result = 0;
    // The call succeeds because the request was known; that it never finished is told by the
    // result value, kErrorTimeout.
    EXPECT_EQ(ResSetPrinterStatus(m_session, request, &result), 0u);
    EXPECT_EQ(result, kErrorTimeout);
    EXPECT_EQ(ResSetPrinterStatus(m_session, request, &result), ERROR_INVALID_HANDLE);
}

TEST_F(RefreshTest, DroppedOrClosedRequestsAreNeverAnswered) {
    // The 40 ms delay leaves time to drop one request and close the other's session before either
    // is due; the 100 ms wait at the end runs well past it.
    SetSettings("LP1", 40, true);
    DWORD other = Open("LP1");
    DWORD dropped = Ask();
    DWORD closed = 0;
    ASSERT_EQ(SetReqPrinterStatusMsgA(other, kRefreshStatus, "PrinterStatus", 1, m_window.Handle(),
                                      kDone, &closed),
              0u);
    DWORD result = 0;
    EXPECT_EQ(ResSetPrinterStatus(m_session, dropped, &result), 0u);
    // A request belongs to the session that made it and cannot be collected through another one.
    EXPECT_EQ(ResSetPrinterStatus(m_session, closed, &result), ERROR_INVALID_HANDLE);
    EXPECT_EQ(CloseManager(other), 0u);
    EXPECT_FALSE(m_window.WaitFor(kDone, 100));
}

TEST_F(RefreshTest, BadRequestsAreRefused) {
    // One argument is wrong in each case. The list ";" has a separator but no item name, and one
    // unknown name spoils a list whose other name is good.
    struct Case {
        const char* what;
        const char* item;
        const char* list;
        DWORD count;
        HWND window;
    } cases[] = {
        {"other item", kPrinterStatus, "PrinterStatus", 1, m_window.Handle()},
        {"unknown listed item", kRefreshStatus, "PrinterStatus;Nothing", 1, m_window.Handle()},
        {"empty list", kRefreshStatus, ";", 1, m_window.Handle()},
        {"no list", kRefreshStatus, nullptr, 1, m_window.Handle()},
        {"count 0", kRefreshStatus, "PrinterStatus", 0, m_window.Handle()},
        {"no window", kRefreshStatus, "PrinterStatus", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD request = 0xCCCC;
        EXPECT_EQ(
            SetReqPrinterStatusMsgA(m_session, c.item, c.list, c.count, c.window, kDone, &request),
            ERROR_INVALID_PARAMETER);
        EXPECT_EQ(request, 0u);
    }
}

TEST_F(RefreshTest, DirectRefreshIsDoneWhenTheCallReturns) {
    // The length passed is sizeof list - 1, which leaves out the closing null. A length of 10 cuts
    // the text to "PrinterBin", which is no item.
    const char list[] = "PrinterBinConfig;PrinterOptConfig;PrinterMemory";
    EXPECT_EQ(SetPrinterStatusDirectA(m_session, kRefreshStatus, list, sizeof list - 1), 0u);
    EXPECT_EQ(Refreshes(), 1);
    // Only the given length counts: the cut text names an unknown item.
    EXPECT_EQ(SetPrinterStatusDirectA(m_session, kRefreshStatus, list, 10),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetPrinterStatusDirectA(m_session, kPrinterStatus, list, sizeof list - 1),
              ERROR_INVALID_PARAMETER);
    SetSettings("LP1", 1, false);
    EXPECT_EQ(SetPrinterStatusDirectA(m_session, kRefreshStatus, "PrinterStatus", 13),
              kErrorTimeout);
    // Still 1: neither the refused calls nor the one that timed out counted as a refresh, and
    // writing new settings did not reset the count.
    EXPECT_EQ(Refreshes(), 1);
}

} // namespace
} // namespace quillon::statmon::testing
