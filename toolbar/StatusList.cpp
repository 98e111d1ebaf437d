// The list that Pulse hands over: checked before use and copied into gantry's own storage, and
// the texts of the status pop-up made from it.

#include <cstring>

#include "platform/text/Text.h"
#include "toolbar/Gantry.h"

namespace {

// Turns the block from Pulse into strings and each string into a menu text. A block is a
// little-endian count, that many offsets from the block's start, then zero-terminated texts; an
// empty block means an empty list. Every offset and terminator is checked against the length
// before a text is copied.
DWORD ReadDword(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
           (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

} // namespace

bool ParseStatusListBlock(const BYTE* block, DWORD length, StatusEntries& out) {
    if (length == 0) {
        out.entries.clear();
        return true;
    }
    if (block == nullptr || length < 4) {
        return false;
    }
    const DWORD count = ReadDword(block);
    // In 64 bits, so that a huge count cannot wrap the table's size.
    if (4 + 4 * static_cast<unsigned long long>(count) > length) {
        return false;
    }
    StatusEntries parsed;
    parsed.entries.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        const DWORD offset = ReadDword(block + 4 + 4 * static_cast<size_t>(i));
        if (offset >= length) {
            return false;
        }
        const void* end = std::memchr(block + offset, '\0', length - offset);
        if (end == nullptr) {
            return false;
        }
        parsed.entries.emplace_back(reinterpret_cast<const char*>(block + offset),
                                    static_cast<const BYTE*>(end) - (block + offset));
    }
    // Assigned only once every entry has passed, so a refused block leaves the caller's list
    // untouched.
    out = std::move(parsed);
    return true;
}

// Indexes 0 to 8 get the access keys 1 to 9, and later ones get 0. An ampersand is doubled so that
// the menu shows it, and a text too long stops before a character that would not fit whole, never
// inside a double-byte pair.
std::string StatusItemText(int index, const std::string& entry) {
    char prefix[16];
    wsprintfA(prefix, "&%d ", index < 9 ? index + 1 : 0);
    std::string text = prefix;
    const size_t limit = kStatusItemBuffer - 1;
    for (size_t i = 0; i < entry.size();) {
        const auto byte = static_cast<BYTE>(entry[i]);
        const size_t unit = (IsDBCSLeadByte(byte) && i + 1 < entry.size()) ? 2 : 1;
        const size_t needed = byte == '&' ? 2 : unit;
        if (text.size() + needed > limit) {
            break;
        }
        if (byte == '&') {
            text += "&&";
        } else {
            text.append(entry, i, unit);
        }
        i += unit;
    }
    return text;
}
