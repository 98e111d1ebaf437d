/*
 * Checks message queues, sends between threads, timers and key translation within one process. A
 * worker thread with its own window and loop plays the other side of a send, while threads that
 * never ask for messages show how time-outs and hang detection end a wait. Answers are simple
 * arithmetic on wParam, so a result shows which path a message took. Order is checked through the
 * shared message log, which is cleared after a window is created so that its creation messages
 * don't count. Timer tests move a test clock by hand instead of waiting for real time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "MessageLog.h"
#include "platform/base/LastError.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/user/Testing.h"
#include "platform/ui/user/User.h"

namespace {

using namespace quillon::ui::tests;

// With a null lParam the answer is wParam doubled. Otherwise lParam is a window that is asked
// first, and the answer is its reply plus 1.
constexpr UINT kAsk = WM_USER + 1;
constexpr UINT kAnswerBack = WM_USER + 2;
constexpr UINT kStop = WM_USER + 3;

std::atomic<HWND> g_worker{nullptr};

LRESULT CALLBACK Answering(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kAsk:
        // Sends back to the asking thread's window before answering.
        if (HWND back = reinterpret_cast<HWND>(lParam)) {
            return SendMessageA(back, kAnswerBack, wParam, 0) + 1;
        }
        return static_cast<LRESULT>(wParam) * 2;
    case kAnswerBack:
        return static_cast<LRESULT>(wParam) * 10;
    case kStop:
        // The code 3 ends up in the wParam of WM_QUIT, from where Worker::Join returns it.
        PostQuitMessage(3);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

class Queues : public ::testing::Test {
protected:
    void SetUp() override {
        MessageLog::RegisterClasses();
        // The log is a single shared instance, so entries left by an earlier test have to go.
        MessageLog::Instance().Clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = Answering;
        wc.lpszClassName = "Answering";
        RegisterClassA(&wc);
    }
    quillon::testing::TempRoot m_root;
};

// The window belongs to the thread that calls this, which decides whose queue its messages go to.
HWND MakeAnswering() {
    return CreateWindowExA(0, "Answering", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
}

// A thread with a window of its own and a message loop, ended by kStop.
class Worker {
public:
    // Returns only once the window exists, so Window() can be used at once. m_window is a plain
    // field: it is written before the atomic m_ready is set and read after m_ready is seen, which
    // orders the two threads.
    Worker() {
        m_thread = std::thread([this] {
            m_window = MakeAnswering();
            m_ready = true;
            MSG msg;
            // The loop ends when GetMessageA returns 0 for WM_QUIT, or below 0 on an error. After
            // a quit, msg still holds the code passed to PostQuitMessage.
            while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
                DispatchMessageA(&msg);
            }
            m_exitCode = static_cast<int>(msg.wParam);
            // Done here because a window is destroyed by the thread that created it.
            DestroyWindow(m_window);
        });
        while (!m_ready) {
            std::this_thread::yield();
        }
    }
    // After Join the thread is no longer joinable, so the stop is not posted a second time.
    ~Worker() {
        if (m_thread.joinable()) {
            PostMessageA(m_window, kStop, 0, 0);
            m_thread.join();
        }
    }
    HWND Window() const { return m_window; }
    // Can be called once, as a second join on the same thread would throw. The exit code is read
    // after the join, when the worker can no longer be writing it.
    int Join() {
        PostMessageA(m_window, kStop, 0, 0);
        m_thread.join();
        return m_exitCode;
    }

private:
    // Started in the constructor body, not in an initialiser: the fields below are initialised
    // after this one, and a thread already running could have its writes overwritten.
    std::thread m_thread;
    std::atomic<bool> m_ready{false};
    HWND m_window = nullptr;
    int m_exitCode = -1;
};

TEST_F(Queues, SendToAnotherThreadWaitsForItsAnswer) {
    Worker worker;
    // The worker doubles 21 and answers 42.
    EXPECT_EQ(SendMessageA(worker.Window(), kAsk, 21, 0), 42);
    EXPECT_EQ(worker.Join(), 3);
}

TEST_F(Queues, ASendBackInsideASendIsHandledWhileTheSenderWaits) {
    Worker worker;
    HWND mine = MakeAnswering();
    // The worker sends kAnswerBack to mine, so this thread runs Answering while it waits in
    // SendMessageA. That gives 4 * 10 = 40, and the worker adds 1.
    EXPECT_EQ(SendMessageA(worker.Window(), kAsk, 4, reinterpret_cast<LPARAM>(mine)), 41);
    DestroyWindow(mine);
}

TEST_F(Queues, SendMessageTimeoutGivesUpOnAThreadThatDoesNotListen) {
    std::atomic<HWND> window{nullptr};
    std::atomic<bool> release{false};
    std::thread deaf([&] {
        window = MakeAnswering();
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        DestroyWindow(window);
    });
    while (window == nullptr) {
        std::this_thread::yield();
    }
    // A marker value: still 99 after the call means that a failed send leaves the result alone.
    DWORD_PTR result = 99;
    SetLastError(0);
    EXPECT_EQ(SendMessageTimeoutA(window, kAsk, 1, 0, SMTO_NORMAL, 50, &result), 0);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(result, 99u);
    // The thread borrows both atomics by reference and loops until release is set, so it has to be
    // let go and joined before they leave scope.
    release = true;
    deaf.join();
}

TEST_F(Queues, AbortIfHungGivesUpAtOnceOnAThreadThatAskedForNoMessageInFiveSeconds) {
    std::atomic<HWND> hung{nullptr};
    std::atomic<bool> release{false};
    std::thread stuck([&] {
        hung = MakeAnswering();
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        DestroyWindow(hung);
    });
    // Waiting in GetMessage all that time is idle, not hung.
    Worker idle;
    while (hung == nullptr) {
        std::this_thread::yield();
    }
    // Past the five-second mark for both threads. One has asked for no message since it made its
    // window; the other is blocked in GetMessageA.
    std::this_thread::sleep_for(std::chrono::milliseconds(5300));

    DWORD_PTR result = 99;
    SetLastError(0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendMessageTimeoutA(hung, kAsk, 1, 0, SMTO_ABORTIFHUNG, 4000, &result), 0);
    // Far below the 4000 ms limit, so the call gave up because of the hang and not because its
    // time ran out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(result, 99u);
    EXPECT_NE(SendMessageTimeoutA(idle.Window(), kAsk, 21, 0, SMTO_ABORTIFHUNG, 4000, &result), 0);
    EXPECT_EQ(result, 42u);
    // Without the flag the send waits for its time-out as before.
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendMessageTimeoutA(hung, kAsk, 1, 0, SMTO_NORMAL, 200, &result), 0);
    // The lower bound shows that the full 200 ms were waited, although the thread already counts
    // as hung.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    release = true;
    stuck.join();
}

TEST_F(Queues, PostedMessagesFromOtherThreadsArriveInOrder) {
    HWND w = CreateWindowExA(0, "LoggedWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr);
    std::thread poster([w] {
        for (WPARAM i = 0; i < 50; ++i) {
            PostMessageA(w, WM_USER, i, 0);
        }
        PostMessageA(w, WM_USER + 9, 0, 0);
    });
    // With the poster finished, all 51 messages (50 numbered ones and a last one) are queued
    // before the pump starts, so the count is exact.
    poster.join();
    // Drops what the window logged while being created; the posted messages are still in the
    // queue.
    MessageLog::Instance().Clear();
    Pump();
    auto log = MessageLog::Instance().Take();
    ASSERT_EQ(log.size(), 51u);
    for (WPARAM i = 0; i < 50; ++i) {
        EXPECT_EQ(log[i].wParam, i);
        EXPECT_EQ(log[i].flags, kPosted);
    }
    DestroyWindow(w);
}

TEST_F(Queues, QuitComesAfterThePostedMessages) {
    // A null window posts to the calling thread's own queue, so no window is needed.
    PostMessageA(nullptr, WM_USER, 1, 0);
    PostQuitMessage(7);
    // Posted after the quit but delivered before it: WM_QUIT is held back until the posted
    // messages are gone.
    PostMessageA(nullptr, WM_USER, 2, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 1u);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    // The quit is handed out once; after that the queue is empty.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queues, PeekHonoursTheRangeAndRemoveFlag) {
    PostMessageA(nullptr, WM_USER + 5, 0, 0);
    PostMessageA(nullptr, WM_USER + 1, 0, 0);
    MSG msg;
    // WM_USER + 5 was posted first but lies outside the range, so the later WM_USER + 1 is
    // returned.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER + 2, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    // Finding it again shows that PM_NOREMOVE left it in the queue. Once it is removed, only
    // WM_USER + 5 is left.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 5);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queues, TimersComeDueOnTheTestClock) {
    quillon::ui::testing::UseTestClock();
    HWND w = CreateWindowExA(0, "LoggedWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_EQ(SetTimer(w, 5, 100, nullptr), 5u);
    MSG msg;
    // One millisecond short of the 100 ms period; the next step of 1 makes the timer due.
    quillon::ui::testing::AdvanceClock(99);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    quillon::ui::testing::AdvanceClock(1);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, w);
    EXPECT_EQ(msg.wParam, 5u);
    // Ten periods of 100 ms pass at once, yet a single message is waiting.
    quillon::ui::testing::AdvanceClock(1000);
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
        << "missed periods give one WM_TIMER";
    EXPECT_TRUE(KillTimer(w, 5));
    quillon::ui::testing::AdvanceClock(1000);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_FALSE(KillTimer(w, 5));
    DestroyWindow(w);
}

// A global, because a TIMERPROC is a plain function pointer and the lambda that counts can't
// capture anything.
int g_timerCalls = 0;

TEST_F(Queues, OnlyACallbackSetWithSetTimerIsCalledForAWmTimer) {
    quillon::ui::testing::UseTestClock();
    g_timerCalls = 0;
    TIMERPROC counted = [](HWND, UINT, UINT_PTR, DWORD) { ++g_timerCalls; };
    HWND w = CreateWindowExA(0, "LoggedWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_EQ(SetTimer(w, 7, 100, counted), 7u);
    quillon::ui::testing::AdvanceClock(100);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    // The message taken from the queue carries the callback in its lParam, and dispatching it
    // calls that instead of the window procedure.
    DispatchMessageA(&msg);
    EXPECT_EQ(g_timerCalls, 1);

    // Posted by someone else: a callback of another timer id, or an address nobody set.
    const MSG forged[] = {{w, WM_TIMER, 8, reinterpret_cast<LPARAM>(counted), 0, {}},
                          {w, WM_TIMER, 7, static_cast<LPARAM>(0xc000801c0), 0, {}}};
    // The first one has the real callback but an id that was never set, the second a real id but a
    // different address. Both must match what SetTimer recorded, or the address would be called
    // blindly.
    for (const MSG& m : forged) {
        EXPECT_EQ(DispatchMessageA(&m), 0);
    }
    EXPECT_EQ(g_timerCalls, 1);
    KillTimer(w, 7);
    // This is the genuine message from before, which ran the callback while the timer was still
    // set.
    DispatchMessageA(&msg);
    EXPECT_EQ(g_timerCalls, 1) << "a killed timer's callback is not called";
    DestroyWindow(w);
}

TEST_F(Queues, ATimerWakesAWaitingLoop) {
    quillon::ui::testing::UseTestClock();
    HWND w = CreateWindowExA(0, "LoggedWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr);
    SetTimer(w, 1, 500, nullptr);
    // The real 20 ms give this thread time to block in GetMessageA. Should the clock move first,
    // the timer is simply due already and the call returns at once, so the test passes either way.
    std::thread clock([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        quillon::ui::testing::AdvanceClock(500);
    });
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    clock.join();
    DestroyWindow(w);
}

TEST_F(Queues, TranslateMessageMakesCharactersFromKeys) {
    HWND w = CreateWindowExA(0, "LoggedWindow", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr);
    quillon::ui::testing::PressKey(w, 'A');
    quillon::ui::testing::PressKey(w, VK_RETURN);
    // The key presses are already queued, so clearing the log removes only what was logged so far.
    MessageLog::Instance().Clear();
    Pump();
    // Each WM_CHAR comes between its key's down and up messages, because translating the down
    // message queues the character ahead of the waiting up message. With no shift held, the key
    // 'A' gives a small 'a'.
    ExpectSequence(MessageLog::Instance().Take(),
                   {{WM_KEYDOWN, kPosted | kCheckW, 'A'},
                    {WM_CHAR, kPosted | kCheckW, 'a'},
                    {WM_KEYUP, kPosted | kCheckW, 'A'},
                    {WM_KEYDOWN, kPosted | kCheckW, VK_RETURN},
                    {WM_CHAR, kPosted | kCheckW, '\r'},
                    {WM_KEYUP, kPosted | kCheckW, VK_RETURN}},
                   "keys through TranslateMessage");
    DestroyWindow(w);
}

TEST_F(Queues, MessagesToADestroyedWindowFail) {
    HWND w = MakeAnswering();
    DestroyWindow(w);
    SetLastError(0);
    EXPECT_FALSE(PostMessageA(w, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // A live window would answer 2 to this, so 0 can only mean that the send failed.
    EXPECT_EQ(SendMessageA(w, kAsk, 1, 0), 0);
}

} // namespace
