#pragma once
// The key tree as the registry functions and the tree operations share it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Types.h"

struct sqlite3;

namespace quillon::registry {

// The row a handle names, and the path components still to walk (the classes root lives under
// the machine root's "Software\Classes"). ERROR_INVALID_HANDLE, ERROR_KEY_DELETED or a store
// error otherwise.
LONG ResolveHandle(sqlite3* db, HKEY key, std::int64_t* id, std::vector<std::string>* prefix);

// Finds the child of that name (without case); 0 when there is none, -1 on a store error.
std::int64_t FindChild(sqlite3* db, std::int64_t parent, const std::string& name);

// Walks components from a key; ERROR_FILE_NOT_FOUND when one is missing.
LONG WalkPath(sqlite3* db, std::int64_t from, const std::vector<std::string>& components,
              std::int64_t* id);

// Opens the key a handle and a sub-path name, after checking the sub-path.
LONG OpenSubKey(sqlite3* db, HKEY key, const char* subKey, std::int64_t* id);

// True when the key row exists; otherwise *error is ERROR_KEY_DELETED or a store error.
bool KeyExists(sqlite3* db, std::int64_t id, LONG* error);

// The key a handle names, checked to exist still.
LONG ResolveExisting(sqlite3* db, HKEY key, std::int64_t* id);

// Deletes a key's row and its values; the caller has dealt with its subkeys.
LONG DeleteKeyRow(sqlite3* db, std::int64_t id);

// True when every component is of an allowed length.
bool ValidComponents(const std::vector<std::string>& components);

} // namespace quillon::registry
