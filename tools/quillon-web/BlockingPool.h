#pragma once
// The threads for extension calls that may block (a refresh that waits for a printer): one
// thread per call that runs at once, made when none is idle, up to a limit, so that a slow
// printer holds up only the calls that wait for it. Threads are made by a thread of the pool's
// own, never by the caller of Post (a network thread); past a number kept ready, they end after
// a while idle.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace quillon::web {

class BlockingPool {
public:
    // The first `ready` threads are made at once and never end: a burst of calls finds them
    // waiting, where making a thread for each would take a while on a busy machine.
    explicit BlockingPool(unsigned maxThreads, unsigned ready = 0,
                          std::chrono::milliseconds idleEnd = std::chrono::seconds(10));
    ~BlockingPool();
    BlockingPool(const BlockingPool&) = delete;
    BlockingPool& operator=(const BlockingPool&) = delete;

    // Past the limit, calls wait for a thread in the order they came.
    void Post(std::function<void()> task);
    // Returns once the ready threads are made, so that calls posted afterwards find them.
    void WaitReady();
    // Runs what was posted to its end, then ends every thread; later posts are dropped.
    void Join();

    // Threads made and not ended.
    unsigned Threads();

private:
    using Worker = std::list<std::thread>::iterator;
    void Run(Worker self);
    void Spawn();

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_spawn;
    std::condition_variable m_readyMade;
    std::deque<std::function<void()>> m_tasks;
    std::list<std::thread> m_threads;
    std::vector<Worker> m_finished;
    std::thread m_spawner;
    unsigned m_max;
    unsigned m_ready;
    unsigned m_idle = 0;
    unsigned m_starting = 0;
    unsigned m_readyLeft = 0; // ready threads not made yet
    std::chrono::milliseconds m_idleEnd;
    bool m_stopping = false;
};

} // namespace quillon::web
