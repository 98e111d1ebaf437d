/*
 * Declares an owning wrapper for one registry key, the key names the commands share, and Check.
 * The wrapper's methods report failure by return value, so a caller that wants an exception passes
 * the code to Check.
 */
#pragma once
// Small helpers over the registry functions for the set-up commands.

#include <optional>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"

namespace quillon::admin {

inline constexpr char kModelsKey[] = "Software\\Qor\\Quillon\\Printers";
inline constexpr char kStatusVariables[] = "Status Variables";

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey();
    // Copying is off because two owners would close the same handle.
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    LONG Open(HKEY root, const std::string& path);
    LONG Create(HKEY root, const std::string& path, bool* created = nullptr);
    HKEY Handle() const { return m_key; }

    LONG SetString(const char* name, const std::string& value);
    LONG SetDword(const char* name, DWORD value);
    std::optional<std::string> String(const char* name) const;
    std::optional<DWORD> Dword(const char* name) const;
    std::vector<std::string> SubKeys() const;

private:
    // Stays null until a key is opened, and the destructor then has nothing to close.
    HKEY m_key = nullptr;
};

// A failed registry call as a StoreError.
void Check(LONG result, const std::string& what);

} // namespace quillon::admin
