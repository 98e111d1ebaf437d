#pragma once
// Operations on the key tree beyond the platform's own functions, for the set-up tools.

#include <functional>
#include <string>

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

// The name of an opened key as stored, in the case it was created (or renamed) with; so a key
// opened by a name that differs in case gives its own spelling. ERROR_INVALID_PARAMETER for a
// predefined root, ERROR_KEY_DELETED for a key deleted since it was opened.
LONG QueryKeyName(HKEY key, std::string* name);

} // namespace quillon::registry
