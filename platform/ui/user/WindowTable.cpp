/*
 * Keeps the process-wide table of windows, queues and timers, and answers lookups in it. Functions
 * ending in Locked expect the caller to hold the state's mutex; MyQueue takes it itself, so
 * calling it with the lock held would deadlock. A thread's queue is made on first use and shared
 * between the table and a thread-local holder, whose destructor takes it out at thread end.
 */
#include "platform/ui/user/WindowTable.h"

#include <cctype>

namespace quillon::ui::detail {

State& S() {
    static State* state = new State; // never destroyed: threads may outlive static teardown
    return *state;
}

Window* FindLocked(HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    auto& windows = S().windows;
    auto it = windows.find(HandleValue(window));
    if (it == windows.end()) {
        return nullptr;
    }
    return it->second.get();
}

std::shared_ptr<ThreadQueue> QueueLocked(DWORD tid) {
    auto it = S().queues.find(tid);
    if (it == S().queues.end()) {
        return nullptr;
    }
    return it->second;
}

namespace {

// Ends the thread's queue when the thread ends: senders waiting on it are released.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (!queue) {
            return;
        }
        std::lock_guard lock(S().mutex);
        queue->alive = false;
        for (auto& sent : queue->sent) {
            // Marked done without being handled, so the result keeps whatever value it had.
            sent->done = true;
            if (sent->sender) {
                sent->sender->wake.notify_all();
            }
        }
        queue->sent.clear();
        S().queues.erase(queue->tid);
        auto& timers = S().timers;
        // Timers go with their thread.
        std::erase_if(timers, [&](const Timer& t) { return t.tid == queue->tid; });
    }
};

thread_local QueueHolder t_queue;

} // namespace

ThreadQueue& MyQueueLocked() {
    if (!t_queue.queue) {
        t_queue.queue = std::make_shared<ThreadQueue>();
        t_queue.queue->tid = CurrentThreadId();
        S().queues[t_queue.queue->tid] = t_queue.queue;
    }
    return *t_queue.queue;
}

std::shared_ptr<ThreadQueue> MyQueue() {
    std::lock_guard lock(S().mutex);
    // Called for its side effect of filling t_queue; the shared pointer returned keeps the queue
    // alive even after its thread ends.
    MyQueueLocked();
    return t_queue.queue;
}

void WakeAllLocked() {
    for (auto& [tid, queue] : S().queues) {
        queue->wake.notify_all();
    }
}

std::string FoldName(const char* name) {
    std::string folded;
    for (const char* p = name; p != nullptr && *p != '\0'; ++p) {
        // The cast matters: tolower is undefined for negative char values. A null name folds to an
        // empty string.
        folded += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    return folded;
}

bool IsShownLocked(const Window& w) {
    const Window* current = &w;
    while (current != nullptr) {
        if ((current->style & WS_VISIBLE) == 0) {
            return false;
        }
        if (current->parent == nullptr) {
            return true;
        }
        // An ancestor missing from the table ends the loop, and the window counts as not shown.
        current = FindLocked(current->parent);
    }
    return false;
}

HWND TopLevelLocked(HWND window) {
    Window* w = FindLocked(window);
    while (w != nullptr && w->parent != nullptr) {
        Window* parent = FindLocked(w->parent);
        // If a parent is missing, the highest window found so far is the answer.
        if (parent == nullptr) {
            break;
        }
        w = parent;
    }
    return w != nullptr ? w->handle : nullptr;
}

} // namespace quillon::ui::detail
