/*
 * Maps the opaque handles given to callers to row ids of the keys table, in one mutex-guarded map
 * for the process. Predefined roots are recognized by value and never enter the map. Nothing here
 * looks at the database, so a handle can outlive its row and users of the id must check that the
 * row exists.
 */
#include "platform/registry/KeyHandles.h"

#include <mutex>
#include <unordered_map>

#include "platform/registry/Registry.h"

namespace quillon::registry {

namespace {

std::mutex g_mutex;
std::unordered_map<ULONG_PTR, std::int64_t> g_handles;
// Handle values are small multiples of four, far from the predefined roots' values.
ULONG_PTR g_next = 0x1000;

} // namespace

bool IsPredefinedKey(HKEY key) {
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE ||
           key == HKEY_USERS;
}

HKEY NewKeyHandle(std::int64_t id) {
    std::lock_guard lock(g_mutex);
    ULONG_PTR value = g_next;
    // Starting again below 0x80000000 keeps new handles from equalling HKEY_CLASSES_ROOT or the
    // roots after it.
    g_next += 4;
    if (g_next >= 0x80000000u)
        g_next = 0x1000;
    g_handles[value] = id;
    return reinterpret_cast<HKEY>(value);
}

std::optional<KeyRef> LookUpKeyHandle(HKEY key) {
    if (IsPredefinedKey(key))
        return KeyRef{true, key, 0};
    std::lock_guard lock(g_mutex);
    auto it = g_handles.find(reinterpret_cast<ULONG_PTR>(key));
    if (it == g_handles.end())
        return std::nullopt;
    return KeyRef{false, nullptr, it->second};
}

bool CloseKeyHandle(HKEY key) {
    std::lock_guard lock(g_mutex);
    // The erase count tells a live handle from an unknown one, so closing the same handle twice
    // gives true, then false.
    return g_handles.erase(reinterpret_cast<ULONG_PTR>(key)) == 1;
}

} // namespace quillon::registry
