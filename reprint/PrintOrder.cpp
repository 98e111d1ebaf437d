/*
 * Keeps the ids packed at the front of the slot array in sending order, with the count marking
 * where they end. Lookups, edge tests and moves work on that packed range, so adding and removing
 * must leave it without gaps or duplicates.
 */
#include "reprint/PrintOrder.h"

#include <utility>

void PrintOrder::Clear() {
    for (DWORD& slot : m_slots)
        slot = kEmptySlot;
    m_count = 0;
}

void PrintOrder::Get(DWORD out[kSlots]) const {
    for (int i = 0; i < kSlots; ++i)
        out[i] = static_cast<DWORD>(i) < m_count ? m_slots[i] : kEmptySlot;
}

int PrintOrder::Position(DWORD id) const {
    for (DWORD i = 0; i < m_count; ++i)
        if (m_slots[i] == id)
            return static_cast<int>(i) + 1;
    return -1;
}

BOOL PrintOrder::Add(DWORD id) {
    if (Position(id) > 0)
        return TRUE;
    if (m_count >= kMaxIds)
        return FALSE;
    m_slots[m_count++] = id;
    return TRUE;
}

BOOL PrintOrder::Remove(DWORD id) {
    int position = Position(id);
    if (position < 0)
        return FALSE;
    // With A, B, C, removing B gives position 2, so i starts at 1, C moves to slot 1 and slot 2 is
    // emptied.
    for (DWORD i = static_cast<DWORD>(position) - 1; i + 1 < m_count; ++i)
        m_slots[i] = m_slots[i + 1];
    m_slots[--m_count] = kEmptySlot;
    return TRUE;
}

BOOL PrintOrder::IsFirst(DWORD id) const {
    return m_count == 0 || m_slots[0] == id;
}

BOOL PrintOrder::IsLast(DWORD id) const {
    return m_count == 0 || m_slots[m_count - 1] == id;
}

// The caller's edge test must match the direction of step; it keeps the neighbour's index inside
// the used slots.
BOOL PrintOrder::Swap(DWORD id, bool atEdge, int step) {
    if (m_count <= 1 || atEdge)
        return FALSE;
    int position = Position(id);
    if (position < 0)
        return FALSE;
    std::swap(m_slots[position - 1], m_slots[position - 1 + step]);
    return TRUE;
}

BOOL PrintOrder::MoveUp(DWORD id) {
    return Swap(id, IsFirst(id), -1);
}

BOOL PrintOrder::MoveDown(DWORD id) {
    return Swap(id, IsLast(id), +1);
}
