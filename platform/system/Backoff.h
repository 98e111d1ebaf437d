#pragma once
// Pauses between polls of something that cannot be waited on directly (a lock of another
// process, a child's end): short at first so that a quick change is seen at once, then longer
// so that a long wait costs little.

#include <algorithm>
#include <chrono>
#include <thread>

namespace quillon::system {

class Backoff {
public:
    explicit Backoff(std::chrono::steady_clock::time_point deadline) : m_deadline(deadline) {}

    // False once the deadline has passed; otherwise sleeps, never past the deadline.
    bool Pause() {
        auto now = std::chrono::steady_clock::now();
        if (now >= m_deadline) {
            return false;
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(m_pause, m_deadline - now));
        m_pause = std::min(m_pause * 2, std::chrono::milliseconds(10));
        return true;
    }

private:
    std::chrono::steady_clock::time_point m_deadline;
    std::chrono::milliseconds m_pause{1};
};

} // namespace quillon::system
