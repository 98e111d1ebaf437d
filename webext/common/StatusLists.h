#pragma once
// Variable-size status items: a DWORD count and packed entries, read whole into a block of the
// size statmon reports.

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/base/Types.h"
#include "webext/common/StatusSession.h"

namespace quillon::webext {

// The size query, then the read into a zero-filled block of that size; an empty block when the
// item has no value.
std::vector<BYTE> ReadListItem(CStatusSession& session, LPCSTR itemName);

// The count the block claims, cut to the entries it really holds.
DWORD ListCount(const std::vector<BYTE>& block, std::size_t entrySize);

// Entry index of the block (index below ListCount), copied out so that no packed entry is read
// in place.
template <class Entry> Entry ListEntry(const std::vector<BYTE>& block, DWORD index) {
    Entry entry{};
    std::memcpy(&entry, block.data() + 4 + sizeof(Entry) * static_cast<std::size_t>(index),
                sizeof entry);
    return entry;
}

} // namespace quillon::webext
