/*
 * Gives each test its own status store and fills it, the registry and the spooler with the state a
 * test asks for. Status items go through SetItem and registry values through WriteString, which
 * take bytes already in their stored form. The free functions serve tests with a fake status
 * manager: UseFakeStatusManager sets QUILLON_LIBDIR, the test loads the module, and the other
 * calls then look up its entry points by that path. The variable belongs to the process, so it
 * outlasts the test that set it.
 */
#include "reprint/tests/VellumFixture.h"

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>
#include <vector>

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
    // A derived fixture calls this before it adds printers or items, because those helpers write
    // through m_store. The store's calls return 0 for success.
    ASSERT_EQ(statmon::StatusStore::Open(&m_store, true), 0u);
}

void VellumTest::AddModel(const std::string& subkey, bool vspool, std::optional<DWORD> vaultSupport,
                          std::optional<DWORD> vaultSupportCJ) {
    std::string key = std::string(names::kPrinterModelsKey) + "\\" + subkey;
    HKEY handle = nullptr;
    // Creating a key that exists just opens it, so a second call for the same subkey adds to its
    // values and leaves the others in place.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(handle);
    // The length of 2 keeps the terminating NUL in the stored value. An optional left empty writes
    // no value at all, which differs from writing 0.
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

void VellumTest::AddPrinterAt(const std::string& name, const std::string& driver,
                              const std::string& port, DWORD attributes) {
    ASSERT_EQ(spooler::AddPrinter(name, driver, port, "WinPrint", "", attributes),
              spooler::Result::Ok)
        << name;
    AddStatusPrinter(name);
    SetDword(name, status::kPrinterExtStatus, 0);
}

void VellumTest::AddStatusPrinter(const std::string& name) {
    ASSERT_EQ(m_store.AddPrinter(name), 0u) << name;
}

void VellumTest::SetDeviceEntry(const std::string& text) {
    // The NUL is added as a one-character string because appending the literal "\0" would add
    // nothing.
    WriteString(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows",
                "Device", text + std::string(1, '\0'));
}

void VellumTest::SetItem(const std::string& printer, const char* item, const std::string& value) {
    // FindItem's result is dereferenced at once, so the item has to be a name the catalog knows.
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
    // Stores the bytes exactly as given, with no terminator added, so callers include the NUL
    // themselves. WriteDword relies on this to pass its four raw bytes.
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
    // The first query, without a buffer, asks only for the size; the second fetches the data and
    // may change the size, hence the cut. A string value comes back with its stored NUL.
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
    // Starting from zeros leaves the unused ends of the text fields zero, and the creation time
    // below is fixed. Equal arguments therefore give equal bytes, which the client's whole-image
    // comparison needs.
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
    // Straight from the user database, not through the call whose answer it checks.
    std::vector<char> scratch(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, leaving found null; the id as digits
    // then serves as the name. The returned string is a copy, since pw_name points into scratch.
    if (getpwuid_r(geteuid(), &entry, scratch.data(), scratch.size(), &found) == 0 &&
        found != nullptr && found->pw_name != nullptr)
        return found->pw_name;
    return std::to_string(geteuid());
}

namespace {

// The stand-in loaded from the folder QUILLON_LIBDIR names now. Found by its path, not by the
// module name: a status manager that an earlier test of the process loaded stays mapped (the
// loader keeps objects with unique C++ symbols), and a lookup by name may find that one.
HMODULE FakeModule() {
    const char* folder = std::getenv("QUILLON_LIBDIR");
    if (folder == nullptr)
        return nullptr;
    return FindModuleByName((std::string(folder) + "/statmon.so").c_str());
}

} // namespace

void UseFakeStatusManager(const char* variant) {
    std::string folder = std::string(VELLUM_FAKES_DIR) + "/" + variant;
    // Set before the lookup, because FakeModule reads the variable: "scripted" makes it look for
    // scripted/statmon.so under VELLUM_FAKES_DIR. A module without FakeReset is left as it is.
    setenv("QUILLON_LIBDIR", folder.c_str(), 1);
    // A stand-in still mapped from an earlier test starts again with nothing scripted.
    if (HMODULE module = FakeModule()) {
        using Reset = void (*)();
        if (auto reset = reinterpret_cast<Reset>(
                reinterpret_cast<void*>(GetProcAddress(module, "FakeReset"))))
            reset();
    }
}

void* FakeEntryPoint(const char* name) {
    HMODULE module = FakeModule();
    // EXPECT and not ASSERT, since ASSERT can only leave a function that returns void. The test
    // therefore runs on, and the caller has to check for null.
    EXPECT_NE(module, nullptr) << "load the stand-in first";
    void* entry =
        module != nullptr ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
    EXPECT_NE(entry, nullptr) << name;
    return entry;
}

void FakeItem(const char* name, const std::string& bytes) {
    HMODULE module = FakeModule();
    ASSERT_NE(module, nullptr) << "load the stand-in first";
    using SetItem = void (*)(const char*, const void*, DWORD);
    // The setter takes a pointer and a length, so values with zero bytes inside, such as an
    // encoded DWORD, arrive whole.
    auto set =
        reinterpret_cast<SetItem>(reinterpret_cast<void*>(GetProcAddress(module, "FakeSetItem")));
    ASSERT_NE(set, nullptr);
    set(name, bytes.data(), static_cast<DWORD>(bytes.size()));
}

} // namespace vellum::testing

namespace vellum::testing {

std::string FakeCallLog() {
    HMODULE module = FakeModule();
    // Unlike FakeEntryPoint this reports no failure, so an empty log can also mean that the module
    // is not loaded.
    if (module == nullptr)
        return "";
    using CallLog = const char* (*)();
    auto log =
        reinterpret_cast<CallLog>(reinterpret_cast<void*>(GetProcAddress(module, "FakeCallLog")));
    return log != nullptr ? log() : "";
}

} // namespace vellum::testing
