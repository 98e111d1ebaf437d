/*
 * Fills a block from a session in a size query and a read, then bounds the count in its first four
 * bytes by the entries that follow them.
 */
#include "webext/common/StatusLists.h"

namespace quillon::webext {

std::vector<BYTE> ReadListItem(CStatusSession& session, LPCSTR itemName) {
    DWORD needed = 0;
    session.GetItem(itemName, nullptr, 0, &needed);
    std::vector<BYTE> block(needed, 0);
    if (needed > 0)
        session.GetItem(itemName, block.data(), needed, &needed);
    return block;
}

DWORD ListCount(const std::vector<BYTE>& block, std::size_t entrySize) {
    if (block.size() < 4 || entrySize == 0)
        return 0;
    DWORD count = 0;
    std::memcpy(&count, block.data(), 4);
    // With 12-byte entries a 30-byte block holds 26 / 12 = 2, so a claimed 5 comes back as 2.
    std::size_t held = (block.size() - 4) / entrySize;
    return count < held ? count : static_cast<DWORD>(held);
}

} // namespace quillon::webext
