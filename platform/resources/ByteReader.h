/*
 * Walks a byte buffer it does not own with a single cursor, decoding little-endian numbers and
 * length-prefixed strings. Multi-part reads go through Word, and Remaining is checked before
 * memory is touched. A failed multi-part read is not rolled back: Dword or String may already have
 * consumed a word, so stop at the first false.
 */
#pragma once
// Bounds-checked reading of resource bytes: every read fails instead of passing the end.

#include <cstring>
#include <string>

#include "platform/base/Types.h"

namespace quillon::res {

class ByteReader {
public:
    // A null pointer counts as an empty buffer, whatever size says.
    ByteReader(const BYTE* data, std::size_t size) : m_data(data), m_size(data ? size : 0) {}

    bool Magic(const char (&magic)[4]) {
        if (Remaining() < 4 || std::memcmp(m_data + m_pos, magic, 4) != 0)
            return false;
        m_pos += 4;
        return true;
    }
    bool Word(WORD& value) {
        if (Remaining() < 2)
            return false;
        // Low byte first: 0x34 0x12 gives 0x34 | 0x1200 = 0x1234.
        value = static_cast<WORD>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return true;
    }
    bool Short(short& value) {
        WORD w = 0;
        if (!Word(w))
            return false;
        value = static_cast<short>(w);
        return true;
    }
    bool Dword(DWORD& value) {
        WORD lo = 0, hi = 0;
        if (!Word(lo) || !Word(hi))
            return false;
        value = MAKELONG(lo, hi);
        return true;
    }
    bool String(std::string& value) {
        WORD length = 0;
        if (!Word(length) || Remaining() < length)
            return false;
        value.assign(reinterpret_cast<const char*>(m_data + m_pos), length);
        m_pos += length;
        return true;
    }
    // A string followed by its terminator; gives its place in the data.
    bool TerminatedString(std::string& value, std::size_t& offset) {
        // Taken before String moves the cursor; the 2 steps over the length word to the first text
        // byte.
        offset = m_pos + 2;
        if (!String(value) || Remaining() < 1 || m_data[m_pos] != 0)
            return false;
        ++m_pos;
        return true;
    }
    bool Skip(std::size_t count) {
        if (Remaining() < count)
            return false;
        m_pos += count;
        return true;
    }
    std::size_t Position() const { return m_pos; }
    // Cannot wrap below zero, because m_pos never exceeds m_size.
    std::size_t Remaining() const { return m_size - m_pos; }

private:
    const BYTE* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace quillon::res
