/*
 * Fills the registry, the spooler and the status store with the data a test's pages will read. The
 * functions return nothing and report failures through GoogleTest; a failed ASSERT leaves only the
 * helper, and the calling test runs on.
 */
#include "webext/common/tests/SuiteSetup.h"

#include <gtest/gtest.h>

#include "platform/registry/Registry.h"
#include "platform/spooler/Spooler.h"
#include "platform/statmon/StatusStore.h"

namespace quillon::webext::testing {

namespace {

// The caller owns the returned key and must close it. It starts as null so that callers can test
// for a failed create.
HKEY CreateKey(HKEY parent, const std::string& path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(parent, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS)
        << path;
    return key;
}

} // namespace

void InstallModel(const ModelKey& model) {
    HKEY key = CreateKey(HKEY_LOCAL_MACHINE, "Software\\Qor\\Quillon\\Printers\\" + model.name);
    ASSERT_NE(key, nullptr);
    for (const auto& [name, text] : model.strings) {
        // The size of a REG_SZ value includes its terminator, hence the + 1: "abc" is stored as 4
        // bytes.
        EXPECT_EQ(RegSetValueExA(key, name.c_str(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
    }
    for (const auto& [name, value] : model.dwords) {
        EXPECT_EQ(RegSetValueExA(key, name.c_str(), 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&value), sizeof value),
                  ERROR_SUCCESS);
    }
    // The subkey is left empty. It is created relative to key, so this must come before key is
    // closed.
    if (model.statusVariables) {
        HKEY variables = CreateKey(key, "Status Variables");
        if (variables)
            RegCloseKey(variables);
    }
    RegCloseKey(key);
}

void InstallPrinter(const std::string& name, const std::string& driver, const std::string& port,
                    const std::string& location) {
    ASSERT_EQ(spooler::AddPrinter(name, driver, port, "WinPrint", location), spooler::Result::Ok)
        << name;
}

void WriteStatusItem(const std::string& printer, const char* item, const std::string& value) {
    statmon::StatusStore store;
    ASSERT_EQ(statmon::StatusStore::Open(&store, true), 0u);
    // The result of FindItem is dereferenced unchecked, so item must be a name it knows.
    ASSERT_EQ(store.WriteItem(printer, *statmon::FindItem(item), "", value), 0u) << item;
}

} // namespace quillon::webext::testing
