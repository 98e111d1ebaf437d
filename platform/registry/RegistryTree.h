#pragma once
// Operations on the key tree beyond the platform's own functions, for the set-up tools.

#include <cstdint>
#include <functional>
#include <optional>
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

// One committed state of the registry as every process sees it: each committed change of a key
// or value, by any process, gives the registry a new version, and the same version means the
// same keys and values. For readers that keep what they read.
struct Version {
    std::int64_t instance = 0; // the database's own
    std::int64_t changes = 0;
    bool operator==(const Version&) const = default;
};

// The version the calling thread's next read sees; nullopt when the store cannot be read or
// offers none, or the thread is inside a transaction (its changes are not committed yet).
std::optional<Version> CurrentVersion();

// Runs body so that every registry call it makes on this thread sees one committed state, whose
// version it gives; when there is none to give (as for CurrentVersion), body runs as it would
// alone and *version is nullopt. Body only reads.
LONG ReadAtOneVersion(const std::function<LONG()>& body, std::optional<Version>* version);

} // namespace quillon::registry
