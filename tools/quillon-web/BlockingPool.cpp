#include "tools/quillon-web/BlockingPool.h"

#include <algorithm>

namespace quillon::web {

BlockingPool::BlockingPool(unsigned maxThreads, unsigned ready, std::chrono::milliseconds idleEnd)
    : m_max(maxThreads ? maxThreads : 1), m_ready(std::min(ready, m_max)), m_idleEnd(idleEnd) {
    if (m_ready > 0) {
        std::lock_guard lock(m_mutex);
        m_starting = m_ready;
        m_readyLeft = m_ready;
        m_spawner = std::thread([this] { Spawn(); });
    }
}

BlockingPool::~BlockingPool() {
    Join();
}

void BlockingPool::Post(std::function<void()> task) {
    std::lock_guard lock(m_mutex);
    if (m_stopping)
        return;
    m_tasks.push_back(std::move(task));
    // Idle threads, and those on their way, take the queued tasks first.
    if (m_idle + m_starting < m_tasks.size() && m_threads.size() + m_starting < m_max) {
        ++m_starting;
        if (!m_spawner.joinable())
            m_spawner = std::thread([this] { Spawn(); });
        m_spawn.notify_one();
    } else {
        m_work.notify_one();
    }
}

void BlockingPool::Spawn() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_spawn.wait(lock, [this] { return m_starting > 0 || !m_finished.empty() || m_stopping; });
        std::vector<std::thread> ended;
        for (Worker worker : m_finished) {
            ended.push_back(std::move(*worker));
            m_threads.erase(worker);
        }
        m_finished.clear();
        if (m_starting == 0 && m_stopping) {
            lock.unlock();
            for (std::thread& thread : ended)
                thread.join();
            return;
        }
        Worker self = m_threads.end();
        if (m_starting > 0) {
            m_threads.emplace_back();
            self = std::prev(m_threads.end());
        }
        // Making and joining threads takes long: not while Post waits for the lock.
        lock.unlock();
        for (std::thread& thread : ended)
            thread.join();
        std::thread made;
        if (self != m_threads.end())
            made = std::thread([this, self] { Run(self); });
        lock.lock();
        // The new thread looks at the queue before it first waits, so no idle one is woken:
        // waking them all for each thread made cost the ready ones a wake-up per pair.
        if (self != m_threads.end()) {
            *self = std::move(made);
            --m_starting;
            if (m_readyLeft > 0 && --m_readyLeft == 0)
                m_readyMade.notify_all();
        }
    }
}

void BlockingPool::Run(Worker self) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_tasks.empty()) {
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            task = nullptr;
            lock.lock();
            continue;
        }
        if (m_stopping)
            return;
        ++m_idle;
        bool woken =
            m_work.wait_for(lock, m_idleEnd, [this] { return !m_tasks.empty() || m_stopping; });
        --m_idle;
        // Ends idle only once the spawner has handed this thread its handle, so that it can
        // be joined.
        if (!woken && self->joinable() && m_threads.size() - m_finished.size() > m_ready)
            break;
    }
    m_finished.push_back(self);
    m_spawn.notify_one();
}

void BlockingPool::WaitReady() {
    std::unique_lock lock(m_mutex);
    m_readyMade.wait(lock, [this] { return m_readyLeft == 0 || m_stopping; });
}

void BlockingPool::Join() {
    std::thread spawner;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        spawner = std::move(m_spawner);
    }
    m_spawn.notify_all();
    m_work.notify_all();
    m_readyMade.notify_all();
    // The spawner makes the threads it was asked for, joins the ended ones and stops: after it
    // no thread is made and every handle is in place.
    if (spawner.joinable())
        spawner.join();
    std::list<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_finished.clear();
        threads.swap(m_threads);
    }
    m_work.notify_all();
    for (std::thread& thread : threads)
        if (thread.joinable())
            thread.join();
}

unsigned BlockingPool::Threads() {
    std::lock_guard lock(m_mutex);
    return static_cast<unsigned>(m_threads.size() - m_finished.size());
}

} // namespace quillon::web
