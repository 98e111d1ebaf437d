/*
 * Makes a chosen registry call fail on demand for tests. Arming a fault puts a point, a folded
 * path and an error code in a process-wide list. A registry function then passes its key to
 * TakeInjectedFault, which rebuilds the key's path from the keys table and hands back the first
 * matching error. A mutex guards the list, and an atomic count of its entries lets calls skip both
 * the lock and the database while nothing is armed.
 */
#include "platform/registry/InjectedFaults.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "platform/registry/Database.h"
#include "platform/registry/KeyName.h"
#include "platform/registry/Testing.h"

namespace quillon::registry {

namespace {

struct Fault {
    FaultPoint point;
    std::vector<std::string> foldedPath;
    LONG error;
};

// Mirrors g_faults.size(). It is written under g_mutex but read without it, so a change to the
// list must be followed by a store here.
std::atomic<int> g_armed{0};
std::mutex g_mutex;
std::vector<Fault> g_faults;

std::vector<std::string> FoldedComponents(const std::string& path) {
    std::vector<std::string> components;
    std::string current;
    for (char c : path) {
        if (c == '\\') {
            if (!current.empty())
                components.push_back(FoldName(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        components.push_back(FoldName(current));
    return components;
}

// The key's folded names from the top of the tree down; empty when it cannot be read.
std::vector<std::string> FoldedPathOf(sqlite3* db, std::int64_t key) {
    // The walk goes from the key up to parent 0, which the root rows have, so names arrive leaf
    // first and are reversed at the end.
    std::vector<std::string> reversed;
    // A bound on the depth keeps a damaged parent chain from looping.
    for (int depth = 0; key != 0 && depth < 512; ++depth) {
        Statement query(db, "SELECT parent, folded FROM keys WHERE id = ?");
        query.Bind(1, key);
        if (query.Step() != SQLITE_ROW)
            return {};
        key = query.ColumnInt(0);
        reversed.push_back(query.ColumnBlob(1));
    }
    return std::vector<std::string>(reversed.rbegin(), reversed.rend());
}

// A fault path may leave out the upper levels: SOFTWARE\APP matches ROOT\SOFTWARE\APP. An empty
// tail is refused because it would otherwise match any key.
bool EndsWith(const std::vector<std::string>& path, const std::vector<std::string>& tail) {
    if (tail.empty() || tail.size() > path.size())
        return false;
    return std::equal(tail.rbegin(), tail.rend(), path.rbegin());
}

void Arm(FaultPoint point, const std::string& keyPath, LONG error) {
    std::lock_guard lock(g_mutex);
    g_faults.push_back(Fault{point, FoldedComponents(keyPath), error});
    g_armed.store(static_cast<int>(g_faults.size()), std::memory_order_release);
}

} // namespace

LONG TakeInjectedFault(sqlite3* db, FaultPoint point, std::int64_t key) {
    if (g_armed.load(std::memory_order_relaxed) == 0)
        return ERROR_SUCCESS;
    // Read before the lock is taken, so no thread waits on g_mutex during a database query. A
    // failed read gives an empty path, which matches no fault and leaves the armed ones in place.
    std::vector<std::string> path = FoldedPathOf(db, key);
    std::lock_guard lock(g_mutex);
    for (auto it = g_faults.begin(); it != g_faults.end(); ++it) {
        if (it->point == point && EndsWith(path, it->foldedPath)) {
            LONG error = it->error;
            // Erasing spends the fault: two armed alike fail two calls, in the order they were
            // armed.
            g_faults.erase(it);
            g_armed.store(static_cast<int>(g_faults.size()), std::memory_order_release);
            return error;
        }
    }
    return ERROR_SUCCESS;
}

} // namespace quillon::registry

namespace quillon::registry::testing {

void FailNextEnumKey(const std::string& keyPath, LONG error) {
    Arm(FaultPoint::EnumKey, keyPath, error);
}

void FailNextOpenKey(const std::string& keyPath, LONG error) {
    Arm(FaultPoint::OpenKey, keyPath, error);
}

void ClearFaults() {
    std::lock_guard lock(g_mutex);
    g_faults.clear();
    g_armed.store(0, std::memory_order_release);
}

} // namespace quillon::registry::testing
