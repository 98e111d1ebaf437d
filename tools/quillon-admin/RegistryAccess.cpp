/*
 * Wraps one registry key handle in an object and moves strings, DWORDs and subkey names through
 * it. Open or Create has to succeed first, since the other calls pass the handle it stored, and
 * the destructor closes it. Writers return the raw registry code, which Check can turn into a
 * StoreError, while the two value readers fold a failure into an empty optional.
 */
#include "tools/quillon-admin/RegistryAccess.h"

#include "tools/quillon-admin/Admin.h"

namespace quillon::admin {

RegistryKey::~RegistryKey() {
    if (m_key != nullptr)
        RegCloseKey(m_key);
}

LONG RegistryKey::Open(HKEY root, const std::string& path) {
    // Call Open or Create once per object: the new handle is stored straight into m_key, and the
    // destructor closes just the last one.
    return RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &m_key);
}

LONG RegistryKey::Create(HKEY root, const std::string& path, bool* created) {
    DWORD disposition = 0;
    LONG rc = RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &m_key, &disposition);
    // disposition starts at 0, which is neither "new" nor "opened", so it has to be set by the
    // call before created can read true.
    if (created != nullptr)
        *created = disposition == REG_CREATED_NEW_KEY;
    return rc;
}

LONG RegistryKey::SetString(const char* name, const std::string& value) {
    // The size counts the closing zero, as REG_SZ data should: "abc" is stored as 4 bytes.
    return RegSetValueExA(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1));
}

LONG RegistryKey::SetDword(const char* name, DWORD value) {
    return RegSetValueExA(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value);
}

std::optional<std::string> RegistryKey::String(const char* name) const {
    DWORD type = 0, size = 0;
    // With no buffer this call only reports how many bytes the second one needs.
    if (RegQueryValueExA(m_key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::string value(size, '\0');
    if (RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                         &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The stored zeros count in size, so they are cut here: the 4 bytes of "abc" read back as 3
    // characters.
    value.resize(size);
    while (!value.empty() && value.back() == '\0')
        value.pop_back();
    return value;
}

std::optional<DWORD> RegistryKey::Dword(const char* name) const {
    DWORD type = 0, value = 0, size = sizeof value;
    // size goes in as the room available and comes back as the stored length, so a value that is
    // not exactly 4 bytes gives nullopt.
    if (RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        size != sizeof value)
        return std::nullopt;
    return value;
}

std::vector<std::string> RegistryKey::SubKeys() const {
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
        char name[1024];
        // Set again for every index, because the call replaces it with the length of the name it
        // returned.
        DWORD size = sizeof name;
        LONG rc = RegEnumKeyExA(m_key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (rc == static_cast<LONG>(ERROR_NO_MORE_ITEMS))
            break;
        // Any other failure repeats at every index (a key deleted meanwhile, a store fault).
        Check(rc, "listing subkeys");
        names.emplace_back(name, size);
    }
    return names;
}

void Check(LONG result, const std::string& what) {
    if (result != ERROR_SUCCESS)
        throw StoreError(what + " failed (registry error " + std::to_string(result) + ")");
}

} // namespace quillon::admin
