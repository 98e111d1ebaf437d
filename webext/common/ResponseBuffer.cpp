/*
 * Collects an answer in a growing byte array, terminated anew after each append. Reset keeps the
 * memory for reuse, Free releases it, and Detach moves it to the caller.
 */
#include "webext/common/ResponseBuffer.h"

#include <cstring>

namespace quillon::webext {

void ResponseBuffer::Append(const void* bytes, std::size_t length) {
    if (length == 0)
        return;
    // The extra one is for the terminator. With 4000 bytes held, adding 200 needs 4201, which
    // rounds up to two steps, 8192 bytes.
    std::size_t needed = m_size + length + 1;
    if (needed > m_bytes.size()) {
        std::size_t steps = (needed + kGrowthStep - 1) / kGrowthStep;
        m_bytes.resize(steps * kGrowthStep);
    }
    std::memcpy(m_bytes.data() + m_size, bytes, length);
    m_size += length;
    m_bytes[m_size] = '\0';
}

void ResponseBuffer::Reset() {
    m_size = 0;
    if (!m_bytes.empty())
        m_bytes[0] = '\0';
}

std::vector<char> ResponseBuffer::Detach() {
    std::vector<char> out = std::move(m_bytes);
    // Drops the unused tail of the last step; for a buffer never written it makes the single
    // terminator byte.
    out.resize(m_size + 1);
    out[m_size] = '\0';
    m_bytes.clear();
    m_size = 0;
    return out;
}

void ResponseBuffer::Free() {
    std::vector<char>().swap(m_bytes);
    m_size = 0;
}

} // namespace quillon::webext
