/*
 * Packs texts into one string in two passes, offsets first and texts second, with 32-bit numbers
 * written low byte first whatever the host's byte order.
 */
#include "platform/pulse/StatusListBlock.h"

#include <cstdint>

namespace quillon::pulse {

namespace {
void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}
} // namespace

std::string BuildStatusListBlock(const std::vector<std::string>& entries) {
    std::string block;
    Put32(block, static_cast<std::uint32_t>(entries.size()));
    // The texts start after the header: "ab" and "c" give 4 + 8 = 12, so their offsets are 12 and
    // 15.
    std::uint32_t offset = 4 + 4 * static_cast<std::uint32_t>(entries.size());
    for (const std::string& entry : entries) {
        Put32(block, offset);
        offset += static_cast<std::uint32_t>(entry.size() + 1);
    }
    for (const std::string& entry : entries) {
        block += entry;
        block += '\0';
    }
    return block;
}

} // namespace quillon::pulse
