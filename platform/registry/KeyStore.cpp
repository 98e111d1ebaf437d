/*
 * Finds, checks and deletes rows of the key tree. A handle is first resolved to a starting row
 * plus a prefix of names, then WalkPath follows the names one child lookup at a time. Predefined
 * roots are rows with parent 0, created the first time they are needed. Functions report registry
 * error codes, except FindChild, which folds its outcome into the returned id.
 */
#include "platform/registry/KeyStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include "platform/registry/Database.h"
#include "platform/registry/KeyHandles.h"
#include "platform/registry/KeyName.h"
#include "platform/registry/Registry.h"
#include "platform/system/System.h"

namespace quillon::registry {

namespace {

std::string CurrentUserName() {
    char name[256];
    DWORD size = sizeof name;
    return GetUserNameA(name, &size) ? std::string(name) : std::string();
}

// Root rows have parent 0; the current user's root is named after the OS user.
std::string RootRowName(HKEY root) {
    if (root == HKEY_CURRENT_USER) {
        static const std::string name = "HKEY_CURRENT_USER\\" + CurrentUserName();
        return name;
    }
    if (root == HKEY_USERS)
        return "HKEY_USERS";
    return "HKEY_LOCAL_MACHINE";
}

LONG RootRow(sqlite3* db, HKEY root, std::int64_t* id) {
    std::string name = RootRowName(root);
    // Looking first without a transaction spares the usual case, where the root exists, from
    // waiting for the write lock.
    std::int64_t found = FindChild(db, 0, name);
    if (found > 0) {
        *id = found;
        return ERROR_SUCCESS;
    }
    if (found < 0)
        return ERROR_REGISTRY_IO_FAILED;
    WriteTransaction transaction(db);
    if (transaction.BeginResult() != ERROR_SUCCESS)
        return transaction.BeginResult();
    // Another process may have added the root since the lookup; OR IGNORE accepts a row that is
    // already there.
    Statement insert(db, "INSERT OR IGNORE INTO keys (parent, name, folded) VALUES (0, ?, ?)");
    insert.Bind(1, name).Bind(2, FoldName(name));
    if (insert.Step() != SQLITE_DONE)
        return ERROR_REGISTRY_IO_FAILED;
    LONG result = transaction.Commit();
    if (result != ERROR_SUCCESS)
        return result;
    // Looked up again because an ignored insert yields no new row id.
    found = FindChild(db, 0, name);
    if (found <= 0)
        return ERROR_REGISTRY_IO_FAILED;
    *id = found;
    return ERROR_SUCCESS;
}

} // namespace

bool KeyExists(sqlite3* db, std::int64_t id, LONG* error) {
    Statement query(db, "SELECT 1 FROM keys WHERE id = ?");
    query.Bind(1, id);
    int rc = query.Step();
    if (rc == SQLITE_ROW)
        return true;
    *error = rc == SQLITE_DONE ? static_cast<LONG>(ERROR_KEY_DELETED) : ErrorFromSqlite(rc);
    return false;
}

LONG ResolveExisting(sqlite3* db, HKEY key, std::int64_t* id) {
    std::vector<std::string> prefix;
    LONG result = ResolveHandle(db, key, id, &prefix);
    if (result != ERROR_SUCCESS)
        return result;
    return WalkPath(db, *id, prefix, id);
}

// The two deletes are separate statements, so the caller should hold a write transaction;
// otherwise a failure of the second leaves a key stripped of its values.
LONG DeleteKeyRow(sqlite3* db, std::int64_t id) {
    Statement values(db, "DELETE FROM key_values WHERE key = ?");
    values.Bind(1, id);
    int rc = values.Step();
    if (rc != SQLITE_DONE)
        return ErrorFromSqlite(rc);
    Statement row(db, "DELETE FROM keys WHERE id = ?");
    row.Bind(1, id);
    rc = row.Step();
    return rc == SQLITE_DONE ? ERROR_SUCCESS : ErrorFromSqlite(rc);
}

// The limit is in characters: 255 double-byte characters pass although they take 510 bytes.
bool ValidComponents(const std::vector<std::string>& components) {
    for (const std::string& component : components)
        if (CharacterCount(component) > QUILLON_REG_MAX_KEY_NAME)
            return false;
    return true;
}

std::int64_t FindChild(sqlite3* db, std::int64_t parent, const std::string& name) {
    Statement query(db, "SELECT id FROM keys WHERE parent = ? AND folded = ?");
    query.Bind(1, parent).Bind(2, FoldName(name));
    int rc = query.Step();
    if (rc == SQLITE_ROW)
        return query.ColumnInt(0);
    // Row ids in use are positive, which leaves 0 for not found and -1 for an error. The SQLite
    // code is lost here, so callers report ERROR_REGISTRY_IO_FAILED.
    return rc == SQLITE_DONE ? 0 : -1;
}

LONG WalkPath(sqlite3* db, std::int64_t from, const std::vector<std::string>& components,
              std::int64_t* id) {
    // The start is passed by value, so id may point at the variable it came from, as in
    // ResolveExisting. On failure *id is not written.
    std::int64_t current = from;
    for (const std::string& component : components) {
        std::int64_t child = FindChild(db, current, component);
        if (child < 0)
            return ERROR_REGISTRY_IO_FAILED;
        if (child == 0)
            return ERROR_FILE_NOT_FOUND;
        current = child;
    }
    // With no names to follow, no query has yet shown that the starting row still exists.
    if (components.empty()) {
        LONG error = ERROR_SUCCESS;
        if (!KeyExists(db, current, &error))
            return error;
    }
    *id = current;
    return ERROR_SUCCESS;
}

// An ordinary handle's id comes back without a check of its row; callers go on to WalkPath or
// KeyExists for that. A predefined root may be inserted here, so even a read can write once.
LONG ResolveHandle(sqlite3* db, HKEY key, std::int64_t* id, std::vector<std::string>* prefix) {
    std::optional<KeyRef> ref = LookUpKeyHandle(key);
    if (!ref)
        return ERROR_INVALID_HANDLE;
    prefix->clear();
    if (!ref->predefined) {
        *id = ref->id;
        return ERROR_SUCCESS;
    }
    // Opening ".txt" under HKEY_CLASSES_ROOT thus walks Software, Classes, .txt from the
    // HKEY_LOCAL_MACHINE row.
    if (ref->root == HKEY_CLASSES_ROOT)
        *prefix = {"Software", "Classes"};
    return RootRow(db, ref->root == HKEY_CLASSES_ROOT ? HKEY_LOCAL_MACHINE : ref->root, id);
}

LONG OpenSubKey(sqlite3* db, HKEY key, const char* subKey, std::int64_t* id) {
    std::vector<std::string> components;
    LONG error = ResolveHandle(db, key, id, &components);
    if (error != ERROR_SUCCESS)
        return error;
    std::vector<std::string> sub = SplitKeyPath(subKey);
    // Just the caller's part is checked, before it is joined to the prefix.
    if (!ValidComponents(sub))
        return ERROR_INVALID_PARAMETER;
    components.insert(components.end(), sub.begin(), sub.end());
    return WalkPath(db, *id, components, id);
}

} // namespace quillon::registry
