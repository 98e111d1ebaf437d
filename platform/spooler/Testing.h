#pragma once
// Events a test can make happen inside the spooler functions, at moments a test cannot reach
// from outside. Each one is armed for this process and runs once. Tests only.

#include <functional>

namespace quillon::spooler::testing {

// Runs action once, right after the next EnumPrintersA that only asks for the size (no buffer)
// has worked out its answer and before it returns; e.g. to install a printer between a caller's
// size query and its fill.
void RunAfterNextSizeQuery(std::function<void()> action);

// Disarms whatever has not run yet.
void ClearHooks();

} // namespace quillon::spooler::testing
