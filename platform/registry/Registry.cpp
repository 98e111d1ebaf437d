/*
 * Implements the Reg* calls on top of the key store. A call that touches stored data gets the
 * thread's connection, turns its handle into a row id, runs its SQL and maps the result to a
 * registry error code. Changes run inside a write transaction, so a step that fails leaves nothing
 * half done. Enumeration and value queries first fetch into local strings, then copy to the
 * caller's buffers under the size rules of CopyName and CopyData. Faults armed by tests are taken
 * after the key is resolved and before the result is produced.
 */
#include "platform/registry/Registry.h"

#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "platform/registry/Database.h"
#include "platform/registry/InjectedFaults.h"
#include "platform/registry/KeyHandles.h"
#include "platform/registry/KeyName.h"
#include "platform/registry/KeyStore.h"

namespace quillon::registry {

namespace {

// A null name and an empty one mean the same value, the key's unnamed one.
std::string ValueName(LPCSTR name) {
    return name ? std::string(name) : std::string();
}

struct StoredValue {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};

// Copies data to a caller's buffer under the size rules: no buffer asks for the size, a small
// buffer learns it.
LONG CopyData(const std::string& data, LPBYTE buffer, LPDWORD size) {
    // Asking for neither data nor size is allowed; it tells the caller that the value exists and,
    // through the calling function, its type.
    if (!size)
        return buffer ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    DWORD needed = static_cast<DWORD>(data.size());
    if (!buffer) {
        *size = needed;
        return ERROR_SUCCESS;
    }
    // With 8 bytes stored and room for 4, the buffer stays untouched, *size becomes 8 and the
    // caller can retry with that.
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (needed)
        std::memcpy(buffer, data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// Copies a name; the size is in bytes with the terminator on entry, without it on return.
LONG CopyName(const std::string& name, LPSTR buffer, LPDWORD size) {
    if (!buffer || !size)
        return ERROR_INVALID_PARAMETER;
    // The terminator needs a byte too: "Fonts" fits from a size of 6 up, and 5 gives
    // ERROR_MORE_DATA. Unlike CopyData, the size is then left as it was, so the caller doesn't
    // learn how much is needed.
    if (*size <= name.size())
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.data(), name.size());
    buffer[name.size()] = '\0';
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Opens the key at the end of the path, adding each missing level on the way. If A exists,
// creating A\B\C inserts B and C and reports a new key; a second call inserts nothing and reports
// an existing one.
LONG CreateKey(HKEY key, LPCSTR subKey, PHKEY result, LPDWORD disposition) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    LONG error = ERROR_SUCCESS;
    sqlite3* db = ThreadConnection(&error);
    if (!db)
        return error;
    std::vector<std::string> components;
    std::int64_t id = 0;
    error = ResolveHandle(db, key, &id, &components);
    if (error != ERROR_SUCCESS)
        return error;
    std::vector<std::string> sub = SplitKeyPath(subKey);
    if (!ValidComponents(sub))
        return ERROR_INVALID_PARAMETER;
    components.insert(components.end(), sub.begin(), sub.end());

    // Taken before the walk, so that no other writer can add or remove a level between a lookup
    // and its insert. An early return below rolls back the levels already inserted.
    WriteTransaction transaction(db);
    if (transaction.BeginResult() != ERROR_SUCCESS)
        return transaction.BeginResult();
    // The handle's row may have been deleted since it was opened; without this check, new rows
    // would hang under a parent that no longer exists.
    if (!KeyExists(db, id, &error))
        return error;
    bool created = false;
    for (const std::string& component : components) {
        std::int64_t child = FindChild(db, id, component);
        if (child < 0)
            return ERROR_REGISTRY_IO_FAILED;
        if (child == 0) {
            Statement insert(db, "INSERT INTO keys (parent, name, folded) VALUES (?, ?, ?)");
            insert.Bind(1, id).Bind(2, component).Bind(3, FoldName(component));
            int rc = insert.Step();
            if (rc != SQLITE_DONE)
                return ErrorFromSqlite(rc);
            // SQLite keeps this id per connection, so inserts made by other connections cannot
            // change it.
            child = sqlite3_last_insert_rowid(db);
            created = true;
        }
        id = child;
    }
    // The handle is made after the commit, so a failed commit neither leaves an entry in the
    // handle table nor names a key that was rolled back.
    error = transaction.Commit();
    if (error != ERROR_SUCCESS)
        return error;
    *result = NewKeyHandle(id);
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

// Fetches one value by position. Past the last value the query returns no row, which becomes
// ERROR_NO_MORE_ITEMS and ends a caller's loop.
LONG ReadValueAt(HKEY key, DWORD index, StoredValue* value) {
    LONG error = ERROR_SUCCESS;
    sqlite3* db = ThreadConnection(&error);
    if (!db)
        return error;
    std::int64_t id = 0;
    error = ResolveExisting(db, key, &id);
    if (error != ERROR_SUCCESS)
        return error;
    // The offset counts the rows present now. After the value at index 0 is deleted, the former
    // index 1 answers to 0, so a loop that deletes as it goes must not advance its index.
    Statement query(db, "SELECT name, type, data FROM key_values WHERE key = ? ORDER BY id "
                        "LIMIT 1 OFFSET ?");
    query.Bind(1, id).Bind(2, static_cast<std::int64_t>(index));
    int rc = query.Step();
    if (rc == SQLITE_DONE)
        return ERROR_NO_MORE_ITEMS;
    if (rc != SQLITE_ROW)
        return ErrorFromSqlite(rc);
    value->name = query.ColumnBlob(0);
    value->type = static_cast<DWORD>(query.ColumnInt(1));
    value->data = query.ColumnBlob(2);
    return ERROR_SUCCESS;
}

LONG SubKeyNameAt(HKEY key, DWORD index, std::string* name) {
    LONG error = ERROR_SUCCESS;
    sqlite3* db = ThreadConnection(&error);
    if (!db)
        return error;
    std::int64_t id = 0;
    error = ResolveExisting(db, key, &id);
    if (error != ERROR_SUCCESS)
        return error;
    // Placed after the handle is resolved, because matching a fault needs the key's row, and
    // before the query, so an injected error can strike at any index.
    error = TakeInjectedFault(db, FaultPoint::EnumKey, id);
    if (error != ERROR_SUCCESS)
        return error;
    Statement query(db, "SELECT name FROM keys WHERE parent = ? ORDER BY id LIMIT 1 OFFSET ?");
    query.Bind(1, id).Bind(2, static_cast<std::int64_t>(index));
    int rc = query.Step();
    if (rc == SQLITE_DONE)
        return ERROR_NO_MORE_ITEMS;
    if (rc != SQLITE_ROW)
        return ErrorFromSqlite(rc);
    *name = query.ColumnBlob(0);
    return ERROR_SUCCESS;
}

} // namespace

} // namespace quillon::registry

using namespace quillon::registry;

// Returns a new handle for an existing key; a null or empty sub-path gives a second handle to the
// same key, to be closed separately. The options and access mask have no effect.
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    LONG error = ERROR_SUCCESS;
    sqlite3* db = ThreadConnection(&error);
    if (!db)
        return error;
    std::int64_t id = 0;
    error = OpenSubKey(db, key, subKey, &id);
    if (error != ERROR_SUCCESS)
        return error;
    // A fault applies just to keys that were found; a missing key still reports
    // ERROR_FILE_NOT_FOUND.
    error = TakeInjectedFault(db, FaultPoint::OpenKey, id);
    if (error != ERROR_SUCCESS)
        return error;
    *result = NewKeyHandle(id);
    return ERROR_SUCCESS;
}

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    return RegOpenKeyExA(key, subKey, 0, KEY_ALL_ACCESS, result);
}

// The class name, options, access mask and security attributes are ignored, so these arguments do
// not change the key that is stored.
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                     PHKEY result, LPDWORD disposition) {
    return CreateKey(key, subKey, result, disposition);
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    return CreateKey(key, subKey, result, nullptr);
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize) {
    if (reserved)
        return ERROR_INVALID_PARAMETER;
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    LONG error = ERROR_SUCCESS;
    sqlite3* db = ThreadConnection(&error);
    if (!db)
        return error;
    std::int64_t id = 0;
    error = ResolveExisting(db, key, &id);
    if (error != ERROR_SUCCESS)
        return error;
    // Matching the folded column makes the lookup ignore ASCII case.
    Statement query(db, "SELECT type, data FROM key_values WHERE key = ? AND folded = ?");
    query.Bind(1, id).Bind(2, FoldName(ValueName(valueName)));
    int rc = query.Step();
    if (rc == SQLITE_DONE)
        return ERROR_FILE_NOT_FOUND;
    if (rc != SQLITE_ROW)
        return ErrorFromSqlite(rc);
    // Set before the copy, so the type is reported even when the data does not fit.
    if (type)
        *type = static_cast<DWORD>(query.ColumnInt(0));
    return CopyData(query.ColumnBlob(1), data, dataSize);
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data,
                    DWORD dataSize) {
    if (!data && dataSize)
        return ERROR_INVALID_PARAMETER;
    std::string name = ValueName(valueName);
    // This limit is in bytes, unlike the one for key names, which counts characters.
    if (name.size() > QUILLON_REG_MAX_VALUE_NAME)
        return ERROR_INVALID_PARAMETER;
    // The handle is resolved inside the transaction, so the key cannot be deleted by another
    // writer between the check and the write.
    return WithWriteTransaction([&](sqlite3* db) -> LONG {
        std::int64_t id = 0;
        LONG error = ResolveExisting(db, key, &id);
        if (error != ERROR_SUCCESS)
            return error;
        // Replacing a value keeps its place in the enumeration and the case of its first name.
        Statement update(db,
                         "UPDATE key_values SET type = ?, data = ? WHERE key = ? AND folded = ?");
        update.Bind(1, static_cast<std::int64_t>(type))
            .BindBlob(2, data, dataSize)
            .Bind(3, id)
            .Bind(4, FoldName(name));
        int rc = update.Step();
        if (rc != SQLITE_DONE)
            return ErrorFromSqlite(rc);
        // SQLite counts matched rows even if their content stays the same, so zero means that the
        // value does not exist yet. The write lock keeps another writer from adding it before the
        // insert below.
        if (sqlite3_changes(db) > 0)
            return ERROR_SUCCESS;
        Statement insert(db, "INSERT INTO key_values (key, name, folded, type, data) "
                             "VALUES (?, ?, ?, ?, ?)");
        insert.Bind(1, id)
            .Bind(2, name)
            .Bind(3, FoldName(name))
            .Bind(4, static_cast<std::int64_t>(type))
            .BindBlob(5, data, dataSize);
        rc = insert.Step();
        return rc == SQLITE_DONE ? ERROR_SUCCESS : ErrorFromSqlite(rc);
    });
}

// On success *nameSize shrinks to the length of the name, so a loop must reset it before each
// call: after "Fonts" it holds 5, too small to fetch "Fonts" again.
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                   LPSTR className, LPDWORD classSize, FILETIME* lastWriteTime) {
    if (reserved || !name || !nameSize)
        return ERROR_INVALID_PARAMETER;
    std::string found;
    LONG error = SubKeyNameAt(key, index, &found);
    if (error != ERROR_SUCCESS)
        return error;
    error = CopyName(found, name, nameSize);
    if (error != ERROR_SUCCESS)
        return error;
    // Keys have no stored class or write time, so these outputs are given empty values.
    if (className && classSize && *classSize > 0)
        className[0] = '\0';
    if (classSize)
        *classSize = 0;
    if (lastWriteTime)
        *lastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

LONG RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD nameSize) {
    // The size is passed by value here, so the length written by the inner call stays in this
    // copy; the caller relies on the terminator.
    DWORD size = nameSize;
    return RegEnumKeyExA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD reserved,
                   LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    if (reserved || !valueName || !valueNameSize || (data && !dataSize))
        return ERROR_INVALID_PARAMETER;
    StoredValue value;
    LONG error = ReadValueAt(key, index, &value);
    if (error != ERROR_SUCCESS)
        return error;
    // The name is copied first: if it does not fit, type and data are left alone. If the data does
    // not fit, name and type are already written and *valueNameSize already shortened, so both
    // sizes need setting before a retry.
    error = CopyName(value.name, valueName, valueNameSize);
    if (error != ERROR_SUCCESS)
        return error;
    if (type)
        *type = value.type;
    return CopyData(value.data, data, dataSize);
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName) {
    return WithWriteTransaction([&](sqlite3* db) -> LONG {
        std::int64_t id = 0;
        LONG error = ResolveExisting(db, key, &id);
        if (error != ERROR_SUCCESS)
            return error;
        Statement remove(db, "DELETE FROM key_values WHERE key = ? AND folded = ?");
        remove.Bind(1, id).Bind(2, FoldName(ValueName(valueName)));
        int rc = remove.Step();
        if (rc != SQLITE_DONE)
            return ErrorFromSqlite(rc);
        // A delete that matches nothing is still a success for SQLite, so the count of changed
        // rows is what reveals a missing value.
        return sqlite3_changes(db) == 0 ? static_cast<LONG>(ERROR_FILE_NOT_FOUND) : ERROR_SUCCESS;
    });
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    // The platform refuses to delete a key through an empty sub-path.
    if (!subKey || SplitKeyPath(subKey).empty())
        return ERROR_INVALID_PARAMETER;
    return WithWriteTransaction([&](sqlite3* db) -> LONG {
        std::int64_t id = 0;
        LONG error = OpenSubKey(db, key, subKey, &id);
        if (error != ERROR_SUCCESS)
            return error;
        // Checked in the same transaction as the delete, so no other writer can add a subkey in
        // between and be left with a missing parent.
        Statement children(db, "SELECT 1 FROM keys WHERE parent = ? LIMIT 1");
        children.Bind(1, id);
        int rc = children.Step();
        if (rc == SQLITE_ROW)
            return ERROR_ACCESS_DENIED;
        if (rc != SQLITE_DONE)
            return ErrorFromSqlite(rc);
        return DeleteKeyRow(db, id);
    });
}

LONG RegCloseKey(HKEY key) {
    // Roots are not in the handle table, so they are accepted here and stay usable after being
    // closed.
    if (IsPredefinedKey(key))
        return ERROR_SUCCESS;
    return CloseKeyHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY key) {
    // Every change is committed when its call returns; there is nothing to flush.
    return LookUpKeyHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
