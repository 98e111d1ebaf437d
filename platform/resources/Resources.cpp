/*
 * Keeps a process-wide map from module handle to resource tables and answers the resource calls
 * from it. ModuleResources objects add and remove tables, and lookups scan them under the same
 * mutex. FindResourceA hands out the address of a table entry as the HRSRC, which LoadResource and
 * SizeofResource check against the module's tables before reading through it. LoadStringA skips
 * the handles: it finds its block directly and walks it with ByteReader.
 */
#include "platform/resources/Resources.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/resources/ByteReader.h"
#include "platform/resources/ResourceTable.h"
#include "platform/resources/ResourceTables.h"
#include "platform/text/Cp932.h"

namespace quillon::res {

namespace {

struct Table {
    const ResourceEntry* entries;
    std::size_t count;
};

// Created on first use, like the map below, so a ModuleResources built during static
// initialisation finds both ready. The mutex is not recursive: code holding it must not call the
// lookup functions.
std::mutex& TablesMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<HMODULE, std::vector<Table>>& Tables() {
    static std::map<HMODULE, std::vector<Table>> tables;
    return tables;
}

std::string Upper(const char* text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

// A resource name as a number, or as an upper-case name; "#123" is the number 123.
struct Key {
    bool numbered = false;
    WORD id = 0;
    std::string name;
};

bool MakeKey(LPCSTR text, Key& key) {
    if (!text)
        return false;
    // Must come before text is dereferenced: a small value here is a number packed into the
    // pointer, not an address.
    if (IS_INTRESOURCE(text)) {
        key.numbered = true;
        key.id = LOWORD(reinterpret_cast<ULONG_PTR>(text));
        return true;
    }
    if (text[0] == '#') {
        char* end = nullptr;
        unsigned long value = std::strtoul(text + 1, &end, 10);
        // Refuses "#" without digits, trailing characters as in "#12a", and values that would be
        // cut when narrowed to a WORD.
        if (end == text + 1 || *end || value > 0xFFFF)
            return false;
        key.numbered = true;
        key.id = static_cast<WORD>(value);
        return true;
    }
    key.name = Upper(text);
    return !key.name.empty();
}

bool Matches(const ResourceEntry& entry, const Key& key) {
    // The test on entry.name keeps the two kinds apart: a named entry has id 0, so "#0" would
    // otherwise match it.
    return key.numbered ? (!entry.name && entry.id == key.id)
                        : (entry.name && key.name == entry.name);
}

} // namespace

ModuleResources::ModuleResources(HMODULE module, const ResourceEntry* entries, std::size_t count)
    : m_module(module), m_entries(entries) {
    std::lock_guard<std::mutex> lock(TablesMutex());
    Tables()[module].push_back(Table{entries, count});
}

ModuleResources::~ModuleResources() {
    std::lock_guard<std::mutex> lock(TablesMutex());
    auto it = Tables().find(m_module);
    if (it == Tables().end())
        return;
    // A module may have registered several tables, so only the one with this object's entries
    // pointer goes. The module's key is dropped with its last table.
    std::erase_if(it->second, [this](const Table& t) { return t.entries == m_entries; });
    if (it->second.empty())
        Tables().erase(it);
}

namespace {

// The first entry of the module's tables that matches, in registration order.
template <class Match> const ResourceEntry* FirstMatch(HMODULE module, const Match& match) {
    // The lock covers the scan only. The returned pointer leads into the registered array, not
    // into the vector, so later registrations do not move it; it lasts as long as that array.
    std::lock_guard<std::mutex> lock(TablesMutex());
    auto it = Tables().find(module);
    if (it == Tables().end())
        return nullptr;
    for (const Table& table : it->second)
        for (std::size_t i = 0; i < table.count; ++i)
            if (match(table.entries[i]))
                return &table.entries[i];
    return nullptr;
}

} // namespace

const ResourceEntry* FindEntry(HMODULE module, WORD type, LPCSTR name) {
    Key key;
    if (!MakeKey(name, key))
        return nullptr;
    return FirstMatch(module, [&](const ResourceEntry& entry) {
        return entry.type == type && Matches(entry, key);
    });
}

const ResourceEntry* FirstEntryOfType(HMODULE module, WORD type) {
    return FirstMatch(module, [&](const ResourceEntry& entry) { return entry.type == type; });
}

bool HasEntryOfType(HMODULE module, WORD type) {
    return FirstEntryOfType(module, type) != nullptr;
}

// Compares addresses without reading the entry, so a stale or foreign handle is rejected before it
// is dereferenced. An entry of another module fails too.
bool OwnsEntry(HMODULE module, const ResourceEntry* entry) {
    std::lock_guard<std::mutex> lock(TablesMutex());
    auto it = Tables().find(module);
    if (it == Tables().end())
        return false;
    for (const Table& table : it->second)
        if (entry >= table.entries && entry < table.entries + table.count)
            return true;
    return false;
}

} // namespace quillon::res

namespace {

// Tables are keyed by real handles, so null has to be replaced before any lookup.
HMODULE Resolve(HMODULE module) {
    return module ? module : GetModuleHandleA(nullptr);
}

} // namespace

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    module = Resolve(module);
    if (!quillon::IsLoadedModule(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Only numbered types exist in our tables.
    if (!type || !IS_INTRESOURCE(type)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    WORD typeId = LOWORD(reinterpret_cast<ULONG_PTR>(type));
    const auto* entry = quillon::res::FindEntry(module, typeId, name);
    if (!entry) {
        // A second lookup, made only on failure, tells a missing name from a type the module lacks
        // altogether.
        SetLastError(quillon::res::HasEntryOfType(module, typeId) ? ERROR_RESOURCE_NAME_NOT_FOUND
                                                                  : ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(const_cast<quillon::res::ResourceEntry*>(entry));
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    const auto* entry = reinterpret_cast<const quillon::res::ResourceEntry*>(resource);
    if (!resource || !quillon::res::OwnsEntry(Resolve(module), entry)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // The HGLOBAL is the data pointer itself, which is why LockResource can return its argument
    // unchanged.
    return const_cast<BYTE*>(entry->data);
}

LPVOID LockResource(HGLOBAL resourceData) {
    return resourceData;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    const auto* entry = reinterpret_cast<const quillon::res::ResourceEntry*>(resource);
    if (!resource || !quillon::res::OwnsEntry(Resolve(module), entry)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    return entry->size;
}

BOOL FreeResource(HGLOBAL) {
    // Resource data lives in the module's image; there is nothing to release.
    return FALSE;
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
    if (!buffer || bufferMax < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Done before the lookups so that each later failure leaves an empty string in the buffer.
    buffer[0] = '\0';
    HMODULE module = Resolve(instance);
    if (!quillon::IsLoadedModule(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const auto* block = quillon::res::FindEntry(
        module, 6, MAKEINTRESOURCEA(static_cast<WORD>(((id >> 4) + 1) & 0xFFFF)));
    // The block number is masked to 16 bits, so a large id can land on a real block: 0x100000
    // gives block 1. The range check refuses such ids.
    if (!block || id > 0xFFFF) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    quillon::res::ByteReader in(block->data, block->size);
    std::string text;
    // Strings have varying lengths and no index, so the ones before the wanted slot must be read
    // through. Id 37 is in block (37 >> 4) + 1 = 3 at slot 37 & 15 = 5, so six reads leave it in
    // text.
    for (UINT i = 0; i <= (id & 15); ++i) {
        if (!in.String(text)) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return 0;
        }
    }
    // An empty slot still takes up a length word to keep later slots in place, and is reported as
    // a missing string.
    if (text.empty()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    return static_cast<int>(
        quillon::Cp932CopyBounded(buffer, static_cast<std::size_t>(bufferMax), text));
}
