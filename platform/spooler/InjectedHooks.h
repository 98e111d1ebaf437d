#pragma once
// The spooler functions' side of the test hooks (see Testing.h).

namespace quillon::spooler {

// Runs and forgets the action armed for after a size query, if any. Costs one relaxed load when
// none is armed.
void RunSizeQueryHook();

} // namespace quillon::spooler
