/*
 * Routes commands, notifications and reflected messages to handlers listed in chained message
 * maps. OnCmdMsg unpacks the routed code into a message record, and DispatchEntry walks the maps
 * from the object's own class towards its bases. Before that walk a small bit filter, kept in the
 * first map, turns away messages that no entry can match. The filter is filled on first use, so a
 * map's entries must not change afterwards.
 */
#include "classlib/CmdTarget.h"

#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/user/User.h"

// Only finds the entry and does not call it. Derived maps come before their bases, and an entry
// without a handler ends each list.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code,
                                            UINT id) {
    for (; map != nullptr; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry && entry->handler; ++entry) {
            if (entry->nMessage == message && entry->nCode == code && id >= entry->nID &&
                id <= entry->nLastID)
                return entry;
        }
    }
    return nullptr;
}

namespace {

// The top 8 bits of the product give a number from 0 to 255, one for each bit of the four 64-bit
// words.
unsigned HeldBit(UINT message, UINT code) {
    const std::uint32_t key = message * 0x9E3779B1u + code * 0x85EBCA77u;
    return ((key ^ (key >> 15)) * 0x2C1B3C6Du) >> 24;
}

// False when no map of the chain from `map` has an entry for `message` with `code`.
bool ChainMayHold(const AFX_MSGMAP* map, UINT message, UINT code) {
    // The acquire pairs with the release below: a thread that sees the flag set also sees all four
    // words.
    if (!map->heldKnown.load(std::memory_order_acquire)) {
        std::uint64_t bits[4] = {};
        for (const AFX_MSGMAP* m = map; m != nullptr;
             m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
            for (const AFX_MSGMAP_ENTRY* entry = m->lpEntries; entry && entry->handler; ++entry) {
                const unsigned bit = HeldBit(entry->nMessage, entry->nCode);
                bits[bit / 64] |= std::uint64_t{1} << (bit % 64);
            }
        }
        // Threads that fill it at once store the same bits.
        for (int i = 0; i < 4; ++i) {
            map->held[i].store(bits[i], std::memory_order_relaxed);
        }
        map->heldKnown.store(true, std::memory_order_release);
    }
    const unsigned bit = HeldBit(message, code);
    // Bit 130 is bit 2 of word 2. Two pairs may share a bit, so true only means that the walk is
    // worth making; the id is not looked at here.
    return (map->held[bit / 64].load(std::memory_order_relaxed) >> (bit % 64)) & 1;
}

} // namespace

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The entry without a handler ends the list, and the null base ends every chain that reaches
    // this map.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

bool CCmdTarget::DispatchEntry(UINT message, UINT code, UINT id, AfxMessage& msg) {
    const AFX_MSGMAP* first = GetMessageMap();
    if (first == nullptr || !ChainMayHold(first, message, code))
        return false;
    // Entries further down the chain are tried when a handler declines (the _EX forms).
    for (const AFX_MSGMAP* map = first; map != nullptr;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry && entry->handler; ++entry) {
            if (entry->nMessage == message && entry->nCode == code && id >= entry->nID &&
                id <= entry->nLastID) {
                if (entry->handler(this, msg))
                    return true;
            }
        }
    }
    return false;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* /*pHandlerInfo*/) {
    UINT kind = HIWORD(static_cast<DWORD>(nCode));
    UINT code = LOWORD(static_cast<DWORD>(nCode));
    AfxMessage msg;
    // A plain command comes with a high word of 0.
    if (kind == 0)
        kind = WM_COMMAND;
    msg.message = kind;
    if (kind == WM_NOTIFY || kind == WM_REFLECT_BASE + WM_NOTIFY) {
        auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
        if (notify == nullptr || notify->pNMHDR == nullptr)
            return FALSE;
        // Notification codes are negative numbers carried in the low word.
        code = notify->pNMHDR->code;
        msg.wParam = nID;
        msg.lParam = reinterpret_cast<LPARAM>(notify->pNMHDR);
        // Reflected messages are looked up with id 0, so their entries must cover 0.
        bool handled = DispatchEntry(kind, code, kind == WM_NOTIFY ? nID : 0, msg);
        // The caller's result is left untouched when no handler took the message.
        if (handled && notify->pResult)
            *notify->pResult = msg.result;
        return handled;
    }
    // Puts the command's wParam together again: id 5 with code 2 gives 0x00020005.
    msg.wParam = MAKEWPARAM(static_cast<WORD>(nID), static_cast<WORD>(code));
    msg.lParam = reinterpret_cast<LPARAM>(pExtra);
    return DispatchEntry(kind, code, kind == WM_COMMAND ? nID : 0, msg);
}
