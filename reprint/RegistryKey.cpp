/*
 * Opens one registry key at a time and reads its values without the caller having to know their
 * size beforehand. QueryValue needs a successful OpenKey first; it probes the value, then reads it
 * into a fixed slot or an owned heap buffer. CloseKey, which the destructor and a repeated OpenKey
 * also run, clears both, so a pointer from GetValueBuffer lasts no longer than the open key or the
 * next read into the buffer.
 */
#include "reprint/RegistryKey.h"

#include <new>

namespace {

// The index is the REG_ type number itself, so the order is fixed: type 4 gives REG_DWORD, and 9
// or more gives NULL.
const char* const kTypeNames[] = {
    "REG_NONE",   "REG_SZ",       "REG_EXPAND_SZ",
    "REG_BINARY", "REG_DWORD",    "REG_DWORD_BIG_ENDIAN",
    "REG_LINK",   "REG_MULTI_SZ", "REG_RESOURCE_LIST",
};

} // namespace

const char* RegistryTypeName(DWORD type) {
    return type < sizeof kTypeNames / sizeof kTypeNames[0] ? kTypeNames[type] : nullptr;
}

CRegistryKey::~CRegistryKey() {
    CloseKey();
}

void CRegistryKey::FreeValueBuffer() {
    delete[] m_buffer;
    m_buffer = nullptr;
    m_bufferSize = 0;
}

LONG CRegistryKey::OpenKey(HKEY root, const char* subkey, REGSAM access) {
    if (m_key != nullptr)
        CloseKey();
    FreeValueBuffer();
    return RegOpenKeyExA(root, subkey, 0, access, &m_key);
}

LONG CRegistryKey::CloseKey() {
    LONG result = 0;
    if (m_key != nullptr)
        result = RegCloseKey(m_key);
    m_key = nullptr;
    m_byte = 0;
    m_word = 0;
    m_dword = 0;
    FreeValueBuffer();
    return result;
}

// On entry size must hold sizeof(Slot), which QueryValue ensures by choosing the slot from it. A
// value that grew since the probe fails with ERROR_MORE_DATA and leaves out untouched.
template <typename Slot>
LONG CRegistryKey::ReadIntoSlot(const char* name, Slot* slot, void* out, DWORD* size) {
    DWORD type = 0;
    LONG result =
        RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(slot), size);
    if (result == ERROR_SUCCESS && out != nullptr)
        *static_cast<Slot*>(out) = *slot;
    return result;
}

LONG CRegistryKey::QueryValue(const char* name, DWORD type, void* out, DWORD* size) {
    if (m_key == nullptr || name == nullptr) {
        if (size != nullptr)
            *size = 0;
        return -1;
    }
    // The one-byte read is a probe: a longer value fails with ERROR_MORE_DATA and reports its real
    // size. A REG_DWORD thus sets valueSize to 4 and is read again into m_dword, while a 3-byte
    // value goes to the heap buffer. An empty value succeeds with size 0 and leaves out unwritten.
    DWORD valueSize = sizeof m_byte;
    LONG result = RegQueryValueExA(m_key, name, nullptr, &type, &m_byte, &valueSize);
    if (result == ERROR_SUCCESS) {
        if (out != nullptr && valueSize > 0)
            *static_cast<BYTE*>(out) = m_byte;
    } else if (result != static_cast<LONG>(ERROR_MORE_DATA)) {
        return result;
    } else if (valueSize == sizeof m_word) {
        result = ReadIntoSlot(name, &m_word, out, &valueSize);
        if (result != ERROR_SUCCESS)
            return result;
    } else if (valueSize == sizeof m_dword) {
        result = ReadIntoSlot(name, &m_dword, out, &valueSize);
        if (result != ERROR_SUCCESS)
            return result;
    } else {
        FreeValueBuffer();
        m_buffer = new (std::nothrow) BYTE[valueSize];
        if (m_buffer == nullptr)
            return static_cast<LONG>(ERROR_NOT_ENOUGH_MEMORY);
        m_bufferSize = valueSize;
        DWORD readSize = valueSize;
        result = RegQueryValueExA(m_key, name, nullptr, &type, m_buffer, &readSize);
        if (result != ERROR_SUCCESS) {
            FreeValueBuffer();
            return result;
        }
        // The value may have shrunk between the two calls; only what was read counts.
        m_bufferSize = readSize;
        valueSize = readSize;
        if (out != nullptr)
            *static_cast<BYTE*>(out) = 0;
    }
    if (size != nullptr)
        *size = valueSize;
    return 0;
}

LONG CRegistryKey::CreateKeyAndSetValue(const char* subkey, const char* name, REGSAM access,
                                        DWORD type, const void* data, DWORD size) {
    HKEY newKey = nullptr;
    DWORD disposition = 0;
    LONG result = RegCreateKeyExA(m_key, subkey, 0, const_cast<LPSTR>(RegistryTypeName(type)),
                                  REG_OPTION_NON_VOLATILE, access, nullptr, &newKey, &disposition);
    if (result != ERROR_SUCCESS)
        return result;
    // Without data, size or name the key is just created or opened, and that counts as success.
    if (data != nullptr && size != 0 && name != nullptr &&
        (disposition == REG_CREATED_NEW_KEY || disposition == REG_OPENED_EXISTING_KEY))
        result = RegSetValueExA(newKey, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(newKey);
    return result;
}
