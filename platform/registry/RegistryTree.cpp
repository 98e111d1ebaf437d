/*
 * Adds transaction grouping, renaming, subtree deletion and name lookup on top of the keys table.
 * The three writing functions run inside WithWriteTransaction, and renaming and deletion check
 * their names before entering it. Rows link to their parent by id, so a rename updates one row,
 * while deleting a tree means walking those links. QueryKeyName only reads, through the calling
 * thread's connection.
 */
#include "platform/registry/RegistryTree.h"

#include <sqlite3.h>
#include <string>
#include <vector>

#include "platform/registry/Database.h"
#include "platform/registry/KeyHandles.h"
#include "platform/registry/KeyName.h"
#include "platform/registry/KeyStore.h"
#include "platform/registry/Registry.h"

namespace quillon::registry {

namespace {

bool IsOneComponent(LPCSTR name) {
    if (!name)
        return false;
    std::vector<std::string> parts = SplitKeyPath(name);
    // Comparing the part with the whole input refuses any name that splitting altered, so
    // RenameSubKey stores exactly the text that was checked.
    return parts.size() == 1 && parts[0] == name && ValidComponents(parts);
}

} // namespace

LONG RunInTransaction(const std::function<LONG()>& body) {
    return WithWriteTransaction([&](sqlite3*) -> LONG {
        LONG error = body();
        // An error here fails the outermost transaction, so a nested call cannot have its partial
        // work committed by an outer one.
        if (error != ERROR_SUCCESS)
            FailOutermostTransaction();
        return error;
    });
}

LONG RenameSubKey(HKEY key, LPCSTR oldName, LPCSTR newName) {
    if (!IsOneComponent(oldName) || !IsOneComponent(newName))
        return ERROR_INVALID_PARAMETER;
    return WithWriteTransaction([&](sqlite3* db) -> LONG {
        std::int64_t parent = 0;
        LONG error = OpenSubKey(db, key, nullptr, &parent);
        if (error != ERROR_SUCCESS)
            return error;
        std::int64_t id = FindChild(db, parent, oldName);
        // FindChild answers a negative number for a store failure, 0 for no such child, and
        // otherwise the row id.
        if (id < 0)
            return ERROR_REGISTRY_IO_FAILED;
        if (id == 0)
            return ERROR_FILE_NOT_FOUND;
        std::int64_t clash = FindChild(db, parent, newName);
        if (clash < 0)
            return ERROR_REGISTRY_IO_FAILED;
        // Renaming "renamed" to "RENAMED" finds the same row twice, which is no clash.
        if (clash != 0 && clash != id)
            return ERROR_ALREADY_EXISTS;
        // The stored spelling and its folded form must change together, or lookups would still go
        // by the old name.
        Statement update(db, "UPDATE keys SET name = ?, folded = ? WHERE id = ?");
        update.Bind(1, std::string(newName)).Bind(2, FoldName(newName)).Bind(3, id);
        int rc = update.Step();
        return rc == SQLITE_DONE ? ERROR_SUCCESS : ErrorFromSqlite(rc);
    });
}

LONG DeleteKeyTree(HKEY key, LPCSTR subKey) {
    if (!subKey || SplitKeyPath(subKey).empty())
        return ERROR_INVALID_PARAMETER;
    return WithWriteTransaction([&](sqlite3* db) -> LONG {
        std::int64_t id = 0;
        LONG error = OpenSubKey(db, key, subKey, &id);
        if (error != ERROR_SUCCESS)
            return error;
        // Collect the subtree first, then delete it, children before parents.
        std::vector<std::int64_t> ids{id};
        // The list grows while it is walked, hence the index instead of an iterator. A\Deep\Deeper
        // gives A, Deep, Deeper; each child lands after its parent, so the reverse pass below
        // deletes Deeper first.
        for (size_t i = 0; i < ids.size(); ++i) {
            Statement children(db, "SELECT id FROM keys WHERE parent = ?");
            children.Bind(1, ids[i]);
            int rc;
            while ((rc = children.Step()) == SQLITE_ROW)
                ids.push_back(children.ColumnInt(0));
            if (rc != SQLITE_DONE)
                return ErrorFromSqlite(rc);
        }
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
            error = DeleteKeyRow(db, *it);
            if (error != ERROR_SUCCESS)
                return error;
        }
        return ERROR_SUCCESS;
    });
}

LONG QueryKeyName(HKEY key, std::string* name) {
    if (!name)
        return ERROR_INVALID_PARAMETER;
    std::optional<KeyRef> ref = LookUpKeyHandle(key);
    if (!ref)
        return ERROR_INVALID_HANDLE;
    if (ref->predefined)
        return ERROR_INVALID_PARAMETER;
    LONG error = ERROR_SUCCESS;
    sqlite3* db = ThreadConnection(&error);
    if (!db)
        return error;
    Statement query(db, "SELECT name FROM keys WHERE id = ?");
    query.Bind(1, ref->id);
    int rc = query.Step();
    // No row means the handle outlived its key; *name is left untouched.
    if (rc == SQLITE_DONE)
        return ERROR_KEY_DELETED;
    if (rc != SQLITE_ROW)
        return ErrorFromSqlite(rc);
    *name = query.ColumnBlob(0);
    return ERROR_SUCCESS;
}

} // namespace quillon::registry
