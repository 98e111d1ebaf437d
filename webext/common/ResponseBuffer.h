#pragma once
// The bytes of one answer, header block and body together, as handlers write them.

#include <cstddef>
#include <vector>

#include "platform/base/Types.h"

namespace quillon::webext {

class ResponseBuffer {
public:
    static constexpr std::size_t kGrowthStep = 4096;

    // Throws std::bad_alloc when memory is exhausted, like any handler allocation.
    void Append(const void* bytes, std::size_t length);
    void Reset();
    std::size_t Size() const { return m_size; }
    const char* Data() const { return m_bytes.data(); }
    // Hands over the bytes, NUL-terminated after Size() bytes; the buffer is empty afterwards.
    std::vector<char> Detach();
    void Free();

private:
    std::vector<char> m_bytes; // capacity in growth steps; one spare byte for the terminator
    std::size_t m_size = 0;
};

} // namespace quillon::webext
