#pragma once
// The typed controls' temporary wrappers (list boxes, list headers), released when the plain
// windows' temporary wrappers are.

namespace quillon::classlib {
void DeleteControlTemporaries();
} // namespace quillon::classlib
