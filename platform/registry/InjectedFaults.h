#pragma once
// The registry functions' side of the test faults (see Testing.h).

#include <cstdint>

#include "platform/base/Types.h"

struct sqlite3;

namespace quillon::registry {

enum class FaultPoint { EnumKey, OpenKey };

// ERROR_SUCCESS unless a fault armed for this point matches the key; that fault is then used up.
// Costs one relaxed load when none is armed.
LONG TakeInjectedFault(sqlite3* db, FaultPoint point, std::int64_t key);

} // namespace quillon::registry
