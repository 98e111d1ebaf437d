/*
 * Holds one action for a test to run inside the spooler, right after a size query.
 * RunAfterNextSizeQuery arms it, RunSizeQueryHook takes it out and runs it once, and ClearHooks
 * drops it. The mutex guards the action, and the flag, changed under the same lock, spares the
 * usual call from locking.
 */
#include "platform/spooler/InjectedHooks.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "platform/spooler/Testing.h"

namespace quillon::spooler {

namespace {

std::atomic<bool> g_armed{false};
std::mutex g_mutex;
std::function<void()> g_afterSizeQuery;

} // namespace

void RunSizeQueryHook() {
    // Relaxed order is enough, since the action itself is read only under the mutex.
    if (!g_armed.load(std::memory_order_relaxed))
        return;
    std::function<void()> action;
    {
        std::lock_guard lock(g_mutex);
        // Emptied before it runs, so of two callers that both saw the flag only one gets the
        // action.
        action = std::exchange(g_afterSizeQuery, nullptr);
        g_armed.store(false, std::memory_order_release);
    }
    // Run unlocked: the action calls back into the spooler.
    if (action)
        action();
}

} // namespace quillon::spooler

namespace quillon::spooler::testing {

void RunAfterNextSizeQuery(std::function<void()> action) {
    std::lock_guard lock(g_mutex);
    g_afterSizeQuery = std::move(action);
    // An empty action disarms the hook.
    g_armed.store(static_cast<bool>(g_afterSizeQuery), std::memory_order_release);
}

void ClearHooks() {
    std::lock_guard lock(g_mutex);
    g_afterSizeQuery = nullptr;
    g_armed.store(false, std::memory_order_release);
}

} // namespace quillon::spooler::testing
