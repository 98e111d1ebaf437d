#pragma once
#include <cstdint>
#include <optional>

#include "platform/base/Types.h"

namespace quillon::registry {

// What a key handle stands for: a row of the keys table, or a predefined root (resolved to its
// row on each use, so that it follows the machine root and the OS user).
struct KeyRef {
    bool predefined = false;
    HKEY root = nullptr;
    std::int64_t id = 0;
};

// Handles are shared by the process's threads, as on the platform.
HKEY NewKeyHandle(std::int64_t id);
std::optional<KeyRef> LookUpKeyHandle(HKEY key);
bool CloseKeyHandle(HKEY key);
bool IsPredefinedKey(HKEY key);

} // namespace quillon::registry
