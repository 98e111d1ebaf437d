// The pool of threads for calls that may block: a thread for each call that waits, up to the
// limit; beyond it calls queue; idle threads end; Join finishes what was posted.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tools/quillon-web/BlockingPool.h"

namespace quillon::web {
namespace {

using namespace std::chrono_literals;

// Tasks that wait until released, counting how many run at once.
struct Gate {
    // Guards the fields below. Each change to them is followed by a notify, since the tasks and
    // the test wait on the same condition.
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int running = 0;
    int done = 0;

    // The task keeps a pointer to the gate. Tests declare the gate after the pool, so it is
    // destroyed first: they must open it and Join before leaving.
    std::function<void()> Task() {
        return [this] {
            std::unique_lock lock(mutex);
            ++running;
            changed.notify_all();
            changed.wait(lock, [this] { return open; });
            --running;
            ++done;
            changed.notify_all();
        };
    }
    bool WaitRunning(int count) {
        std::unique_lock lock(mutex);
        // The wait ends after ten seconds with false, so a pool that starts too few threads fails
        // the test instead of hanging it.
        return changed.wait_for(lock, 10s, [&] { return running == count; });
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

TEST(BlockingPool, EveryWaitingCallGetsAThreadOfItsOwn) {
    BlockingPool pool(64);
    Gate gate;
    for (int i = 0; i < 40; ++i)
        pool.Post(gate.Task());
    EXPECT_TRUE(gate.WaitRunning(40));
    // Forty is below the limit of 64, so no task has to share a thread.
    EXPECT_EQ(pool.Threads(), 40u);
    gate.Open();
    pool.Join();
    EXPECT_EQ(gate.done, 40);
}

TEST(BlockingPool, PastTheLimitCallsWaitForAThread) {
    BlockingPool pool(3);
    Gate gate;
    for (int i = 0; i < 5; ++i)
        pool.Post(gate.Task());
    EXPECT_TRUE(gate.WaitRunning(3));
    // Three running tasks alone would not prove the limit; the pause gives a wrongly started
    // fourth time to show.
    std::this_thread::sleep_for(50ms);
    {
        std::lock_guard lock(gate.mutex);
        EXPECT_EQ(gate.running, 3);
    }
    EXPECT_EQ(pool.Threads(), 3u);
    gate.Open();
    pool.Join();
    EXPECT_EQ(gate.done, 5);
}

TEST(BlockingPool, IdleThreadsEndAndNewOnesComeWhenNeeded) {
    // No ready threads and an idle time of 50 ms, so the count can fall to zero. The later Post
    // then needs a new thread, which brings ran to 4 + 1 = 5.
    BlockingPool pool(8, 0, 50ms);
    std::atomic<int> ran{0};
    for (int i = 0; i < 4; ++i)
        pool.Post([&] { ++ran; });
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (pool.Threads() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(pool.Threads(), 0u);
    pool.Post([&] { ++ran; });
    pool.Join();
    EXPECT_EQ(ran.load(), 5);
}

TEST(BlockingPool, ReadyThreadsWaitFromTheStartAndStay) {
    BlockingPool pool(8, 3, 20ms);
    pool.WaitReady();
    EXPECT_EQ(pool.Threads(), 3u);
    Gate gate;
    for (int i = 0; i < 5; ++i)
        pool.Post(gate.Task());
    EXPECT_TRUE(gate.WaitRunning(5));
    gate.Open();
    // The two made past the ready ones end when idle; the ready ones stay.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (pool.Threads() != 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    // Five times the idle time of 20 ms, long enough for a ready thread to end if the idle rule
    // applied to it too.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(pool.Threads(), 3u);
    pool.Join();
    EXPECT_EQ(gate.done, 5);
}

TEST(BlockingPool, JoinRunsWhatWasPostedAndLaterPostsAreDropped) {
    BlockingPool pool(1);
    std::atomic<int> ran{0};
    for (int i = 0; i < 10; ++i)
        pool.Post([&] {
            std::this_thread::sleep_for(1ms);
            ++ran;
        });
    // With one thread most tasks are still queued here, so ten runs show that Join empties the
    // queue.
    pool.Join();
    EXPECT_EQ(ran.load(), 10);
    pool.Post([&] { ++ran; });
    EXPECT_EQ(ran.load(), 10);
}

} // namespace
} // namespace quillon::web
