/*
 * Answers the platform's version calls from the resources of a module found by file name. A caller
 * asks GetFileVersionInfoSizeA for the size, has GetFileVersionInfoA copy the block into a buffer
 * at least that large, and then queries that copy with VerQueryValueA, which no longer needs the
 * module. The block is laid out as CompileVersion writes it: total length, magic, fixed info,
 * string tables, translation pairs. Failures are reported through the last error.
 */
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/resources/ByteReader.h"
#include "platform/resources/ResourceFormat.h"
#include "platform/resources/ResourceTables.h"
#include "platform/resources/Resources.h"

namespace {

const quillon::res::ResourceEntry* VersionEntry(LPCSTR fileName) {
    HMODULE module = quillon::FindModuleByName(fileName);
    if (!module) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    const auto* entry = quillon::res::FirstEntryOfType(module, 16);
    if (!entry)
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return entry;
}

// Folds just the bytes A to Z, whatever the locale, so "041104b0" matches "041104B0"; other bytes
// have to be equal.
bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Empty parts are dropped, so leading, doubled and trailing backslashes make no difference, and
// "\\" alone gives an empty list, which VerQueryValueA takes as the root.
std::vector<std::string> SplitPath(const char* path) {
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += *p;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// The fixed info follows the 4-byte length and the 4-byte magic.
constexpr std::size_t kFixedOffset = 8;
constexpr std::size_t kFixedSize = sizeof(VS_FIXEDFILEINFO);

} // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle) {
    if (handle)
        *handle = 0;
    const auto* entry = VersionEntry(fileName);
    return entry ? entry->size : 0;
}

BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD size, LPVOID data) {
    // The lookup comes before the buffer check, so a missing module or resource is reported as
    // such even when data is null.
    const auto* entry = VersionEntry(fileName);
    if (!entry)
        return FALSE;
    if (!data || size < entry->size) {
        // A partial block could not be read safely later; refuse rather than cut it.
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, entry->data, entry->size);
    return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length) {
    if (!block || !subBlock || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const BYTE* bytes = static_cast<const BYTE*>(block);
    DWORD total = 0;
    // The block's own first four bytes give the limit for the reads below, so the caller must pass
    // a block that really is that long.
    std::memcpy(&total, bytes, sizeof total);
    quillon::res::ByteReader in(bytes, total);
    if (!in.Skip(4) || !in.Magic(quillon::res::kVersionMagic) || !in.Skip(kFixedSize)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    std::vector<std::string> parts = SplitPath(subBlock);
    if (parts.empty()) {
        *buffer = const_cast<BYTE*>(bytes + kFixedOffset);
        if (length)
            *length = kFixedSize;
        return TRUE;
    }
    // A string path has three parts, as in StringFileInfo, 041104B0, ProductVersion; the length
    // test comes first so that parts[1] and parts[2] exist when they are used.
    bool wantString = parts.size() == 3 && EqualNoCase(parts[0], "StringFileInfo");
    bool wantTranslation = parts.size() == 2 && EqualNoCase(parts[0], "VarFileInfo") &&
                           EqualNoCase(parts[1], "Translation");
    WORD tables = 0;
    if (!in.Word(tables)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    // Strings vary in length, so the tables are walked in full even for a translation query: the
    // translation count can be found only by reading past them.
    for (WORD t = 0; t < tables; ++t) {
        std::string language;
        std::size_t offset = 0;
        WORD values = 0;
        if (!in.TerminatedString(language, offset) || !in.Word(values)) {
            SetLastError(ERROR_INVALID_DATA);
            return FALSE;
        }
        bool tableWanted = wantString && EqualNoCase(language, parts[1]);
        for (WORD v = 0; v < values; ++v) {
            std::string key, value;
            std::size_t keyOffset = 0, valueOffset = 0;
            if (!in.TerminatedString(key, keyOffset) || !in.TerminatedString(value, valueOffset)) {
                SetLastError(ERROR_INVALID_DATA);
                return FALSE;
            }
            if (tableWanted && EqualNoCase(key, parts[2])) {
                *buffer = const_cast<BYTE*>(bytes + valueOffset);
                // The length counts the terminating zero, so a three-byte value reports 4.
                if (length)
                    *length = static_cast<UINT>(value.size() + 1);
                return TRUE;
            }
        }
    }
    WORD translations = 0;
    // The count is read only for a translation query; each pair takes 4 bytes, and all of them
    // must lie inside the block before a pointer to the first is given out.
    if (wantTranslation && in.Word(translations) && translations > 0 &&
        in.Remaining() >= translations * 4u) {
        *buffer = const_cast<BYTE*>(bytes + in.Position());
        if (length)
            *length = translations * 4u;
        return TRUE;
    }
    *buffer = nullptr;
    if (length)
        *length = 0;
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
}
