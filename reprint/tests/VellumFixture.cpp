#include "reprint/tests/VellumFixture.h"

#include <cstdlib>
#include <cstring>

#include "platform/modules/Modules.h"
#include "platform/registry/Registry.h"
#include "platform/spooler/Spooler.h"
#include "platform/statmon/ItemCatalog.h"
#include "platform/statmon/ItemValues.h"
#include "platform/system/System.h"
#include "platform/text/Cp932.h"
#include "shared/RegistryNames.h"

namespace vellum::testing {

using namespace quillon;

void VellumTest::SetUp() {
    ASSERT_EQ(statmon::StatusStore::Open(&m_store, true), 0u);
}

void VellumTest::AddModel(const std::string& subkey, bool vspool, std::optional<DWORD> vaultSupport,
                          std::optional<DWORD> vaultSupportCJ) {
    std::string key = std::string(names::kPrinterModelsKey) + "\\" + subkey;
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(handle);
    if (vspool)
        WriteString(HKEY_LOCAL_MACHINE, key, names::kVspool, std::string("1\0", 2));
    if (vaultSupport)
        WriteDword(HKEY_LOCAL_MACHINE, key, names::kVaultSupport, *vaultSupport);
    if (vaultSupportCJ)
        WriteDword(HKEY_LOCAL_MACHINE, key, names::kVaultSupportCJ, *vaultSupportCJ);
}

void VellumTest::AddPrinter(const std::string& name, const std::string& driver,
                            const std::string& processor, bool status, DWORD extStatus) {
    ASSERT_EQ(spooler::AddPrinter(name, driver, "LPT1:", processor, ""), spooler::Result::Ok)
        << name;
    if (status) {
        AddStatusPrinter(name);
        SetDword(name, status::kPrinterExtStatus, extStatus);
    }
}

void VellumTest::AddStatusPrinter(const std::string& name) {
    ASSERT_EQ(m_store.AddPrinter(name), 0u) << name;
}

void VellumTest::SetDeviceEntry(const std::string& text) {
    WriteString(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows",
                "Device", text + std::string(1, '\0'));
}

void VellumTest::SetItem(const std::string& printer, const char* item, const std::string& value) {
    ASSERT_EQ(m_store.WriteItem(printer, *statmon::FindItem(item), "", value), 0u) << item;
}

void VellumTest::SetDword(const std::string& printer, const char* item, DWORD value) {
    SetItem(printer, item, statmon::EncodeDword(value));
}

void VellumTest::SetDocuments(const std::string& printer,
                              const std::vector<SpoolInfoEntry>& documents) {
    SetItem(printer, status::kPrivateSpoolInfo, statmon::EncodeList(documents));
}

void VellumTest::WriteString(HKEY root, const std::string& key, const std::string& name,
                             const std::string& bytes, DWORD type) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(handle, name.c_str(), 0, type,
                             reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(handle);
}

void VellumTest::WriteDword(HKEY root, const std::string& key, const std::string& name,
                            DWORD value) {
    WriteString(root, key, name, std::string(reinterpret_cast<const char*>(&value), 4), REG_DWORD);
}

std::optional<std::string> VellumTest::ReadValue(HKEY root, const std::string& key,
                                                 const std::string& name) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    std::optional<std::string> value;
    if (RegQueryValueExA(handle, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::string bytes(size, '\0');
        if (RegQueryValueExA(handle, name.c_str(), nullptr, &type,
                             reinterpret_cast<BYTE*>(bytes.data()), &size) == ERROR_SUCCESS)
            value = bytes.substr(0, size);
    }
    RegCloseKey(handle);
    return value;
}

bool VellumTest::KeyExists(HKEY root, const std::string& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

SpoolInfoEntry VellumTest::Document(DWORD id, const std::string& owner, DWORD flags) {
    SpoolInfoEntry entry{};
    entry.id = id;
    Cp932CopyBounded(entry.name, sizeof entry.name, "doc" + std::to_string(id));
    Cp932CopyBounded(entry.owner, sizeof entry.owner, owner);
    entry.pages = 3;
    entry.flags = flags;
    entry.created = {0xD53E8000u, 0x01DB0000u};
    return entry;
}

std::string VellumTest::Me() {
    char name[512] = {};
    DWORD size = sizeof name;
    EXPECT_TRUE(GetUserNameA(name, &size));
    return name;
}

void UseFakeStatusManager(const char* variant) {
    std::string folder = std::string(VELLUM_FAKES_DIR) + "/" + variant;
    setenv("QUILLON_LIBDIR", folder.c_str(), 1);
}

void FakeItem(const char* name, const std::string& bytes) {
    HMODULE module = GetModuleHandleA("STATMON.DLL");
    ASSERT_NE(module, nullptr) << "load the stand-in first";
    using SetItem = void (*)(const char*, const void*, DWORD);
    auto set =
        reinterpret_cast<SetItem>(reinterpret_cast<void*>(GetProcAddress(module, "FakeSetItem")));
    ASSERT_NE(set, nullptr);
    set(name, bytes.data(), static_cast<DWORD>(bytes.size()));
}

} // namespace vellum::testing

namespace vellum::testing {

std::string FakeCallLog() {
    HMODULE module = GetModuleHandleA("STATMON.DLL");
    if (module == nullptr)
        return "";
    using CallLog = const char* (*)();
    auto log =
        reinterpret_cast<CallLog>(reinterpret_cast<void*>(GetProcAddress(module, "FakeCallLog")));
    return log != nullptr ? log() : "";
}

} // namespace vellum::testing
