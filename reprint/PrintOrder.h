#pragma once
// The order in which the documents chosen in job-combine mode are sent: up to 255 distinct ids
// in 256 slots, every unused slot 0xFFFFFFFF.

#include "platform/base/Types.h"

class PrintOrder {
public:
    static constexpr int kSlots = 256;
    static constexpr DWORD kMaxIds = 255;
    static constexpr DWORD kEmptySlot = 0xFFFFFFFF;

    PrintOrder() { Clear(); }

    void Clear();
    DWORD GetCount() const { return m_count; }
    void Get(DWORD out[kSlots]) const;
    // 1-based; -1 when absent.
    int Position(DWORD id) const;
    BOOL Add(DWORD id);
    BOOL Remove(DWORD id);
    BOOL IsFirst(DWORD id) const;
    BOOL IsLast(DWORD id) const;
    BOOL MoveUp(DWORD id);
    BOOL MoveDown(DWORD id);

private:
    // Swaps the id with its neighbour step slots away, unless it stands at that edge.
    BOOL Swap(DWORD id, bool atEdge, int step);

    DWORD m_slots[kSlots];
    DWORD m_count = 0;
};
