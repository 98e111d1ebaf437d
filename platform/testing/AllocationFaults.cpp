/*
 * Replaces the global allocation operators so that one chosen allocation on the current thread
 * fails. FailingAllocation arms a per-thread countdown, the new operators pass through ShouldFail
 * by way of Allocate, and the destructor disarms it. There is one countdown per thread, so a
 * second object on the same thread takes over the first one's setting.
 */
#include "platform/testing/AllocationFaults.h"

#include <cstdlib>
#include <new>

namespace {

// Per thread, so that threads the code under test does not control (a library's watcher) never
// take the failure meant for the test's own call.
thread_local long t_countdown = -1;
thread_local bool t_failed = false;

// A negative countdown means disarmed. With index 2 two allocations pass (2 to 1, 1 to 0), and the
// third fails and leaves -1, so later ones succeed again.
bool ShouldFail() {
    if (t_countdown < 0)
        return false;
    if (t_countdown-- > 0)
        return false;
    t_failed = true;
    return true;
}

void* Allocate(std::size_t size) {
    if (ShouldFail())
        return nullptr;
    // malloc(0) may return null, which the callers would take for a failure.
    return std::malloc(size != 0 ? size : 1);
}

} // namespace

namespace quillon::testing {

FailingAllocation::FailingAllocation(long index) {
    // The flag outlives the previous object, so it is cleared before arming.
    t_failed = false;
    t_countdown = index;
}

FailingAllocation::~FailingAllocation() {
    t_countdown = -1;
}

bool FailingAllocation::Failed() const {
    return t_failed;
}

} // namespace quillon::testing

void* operator new(std::size_t size) {
    if (void* memory = Allocate(size))
        return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    if (void* memory = Allocate(size))
        return memory;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete[](void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
