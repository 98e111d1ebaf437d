#pragma once
// Out-of-memory on demand, for tests of what code does when an allocation fails. A binary that
// uses this gets global operator new and delete of its own (malloc and free underneath), which
// count the allocations of each thread; the armed one fails as the standard library's would
// (std::bad_alloc, or NULL from the nothrow forms), once.

namespace quillon::testing {

class FailingAllocation {
public:
    // The allocation numbered `index` (0 is the next one) made on this thread while this object
    // lives fails.
    explicit FailingAllocation(long index);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // True once the armed allocation has been reached and failed.
    bool Failed() const;
};

} // namespace quillon::testing
