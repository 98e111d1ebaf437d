#pragma once
// Operations on the key tree beyond the platform's own functions, for the set-up tools.

#include <functional>

#include "platform/base/Types.h"

namespace quillon::registry {

// Runs body inside one write transaction of the calling thread: the registry functions it calls
// take effect together when it returns ERROR_SUCCESS, and not at all otherwise.
LONG RunInTransaction(const std::function<LONG()>& body);

// Gives the subkey oldName of key the name newName, keeping its values, subkeys and place.
// ERROR_FILE_NOT_FOUND when oldName is missing, ERROR_ALREADY_EXISTS when another subkey has
// the new name (without case); a change of case only is allowed.
LONG RenameSubKey(HKEY key, LPCSTR oldName, LPCSTR newName);

// Deletes a subkey with everything under it.
LONG DeleteKeyTree(HKEY key, LPCSTR subKey);

} // namespace quillon::registry
