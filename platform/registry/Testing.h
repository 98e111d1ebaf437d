#pragma once
// Faults a test can make the registry answer, for code whose error paths the stored tree never
// takes. Each one is armed for this process, answers once and is then gone. Tests only.

#include <string>

#include "platform/base/Types.h"

namespace quillon::registry::testing {

// The next RegEnumKeyExA on a key whose path ends in keyPath (whole components, without case,
// e.g. "Software\\Qor\\Quillon\\Printers") answers error instead of a name.
void FailNextEnumKey(const std::string& keyPath, LONG error);

// The next RegOpenKeyExA that would open a key whose path ends in keyPath answers error instead.
void FailNextOpenKey(const std::string& keyPath, LONG error);

// Disarms every fault not yet answered.
void ClearFaults();

} // namespace quillon::registry::testing
