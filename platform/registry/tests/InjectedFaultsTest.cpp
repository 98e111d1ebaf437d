/*
 * Checks which key an armed registry fault hits, that it answers once, and that it can be
 * disarmed. Each test starts from three stored keys, two below Vendor and one below Other, so that
 * a pattern can hit one Models key and miss the other. Armed faults belong to the process and not
 * to the fixture, so they are cleared after each test.
 */
#include <gtest/gtest.h>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/registry/Testing.h"
#include "platform/testing/TempRoot.h"

namespace {

namespace faults = quillon::registry::testing;

class InjectedFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* path : {"Software\\Vendor\\Models\\A", "Software\\Vendor\\Models\\B",
                                 "Software\\Other\\Models\\C"}) {
            HKEY key = nullptr;
            ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, path, &key), ERROR_SUCCESS);
            RegCloseKey(key);
        }
    }
    void TearDown() override { faults::ClearFaults(); }

    static HKEY Open(const char* path) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key), ERROR_SUCCESS);
        return key;
    }
    static LONG EnumFirst(HKEY key, std::string* name = nullptr) {
        char buffer[64] = {};
        DWORD size = sizeof buffer;
        LONG status = RegEnumKeyExA(key, 0, buffer, &size, nullptr, nullptr, nullptr, nullptr);
        if (name != nullptr)
            *name = buffer;
        return status;
    }

    quillon::testing::TempRoot m_root;
};

TEST_F(InjectedFaultsTest, EnumFaultAnswersOnceOnTheMatchingKeyOnly) {
    HKEY vendor = Open("Software\\Vendor\\Models");
    HKEY other = Open("Software\\Other\\Models");
    // The pattern differs in case from the stored path and includes the parent, so Other\Models
    // does not match. Enumerating that key first shows that a miss leaves the fault armed.
    faults::FailNextEnumKey("vendor\\MODELS", ERROR_ACCESS_DENIED);
    std::string name;
    EXPECT_EQ(EnumFirst(other, &name), ERROR_SUCCESS);
    EXPECT_EQ(name, "C");
    EXPECT_EQ(EnumFirst(vendor), ERROR_ACCESS_DENIED);
    EXPECT_EQ(EnumFirst(vendor, &name), ERROR_SUCCESS);
    EXPECT_EQ(name, "A");
    RegCloseKey(vendor);
    RegCloseKey(other);
}

TEST_F(InjectedFaultsTest, PathsMatchWholeComponentsAtTheEnd) {
    HKEY vendor = Open("Software\\Vendor\\Models");
    struct Case {
        const char* path;
        bool matches;
    };
    // "odels" ends the path as text but is not a whole component, "Vendor" is whole but not last,
    // and the final row reaches below the opened key.
    const Case cases[] = {
        {"Models", true},  {"Software\\Vendor\\Models", true},     {"odels", false},
        {"Vendor", false}, {"Software\\Vendor\\Models\\A", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        faults::FailNextEnumKey(c.path, ERROR_INVALID_HANDLE);
        EXPECT_EQ(EnumFirst(vendor), c.matches ? ERROR_INVALID_HANDLE : ERROR_SUCCESS);
        // A fault that did not match is still armed and must not reach the next row.
        faults::ClearFaults();
    }
    RegCloseKey(vendor);
}

TEST_F(InjectedFaultsTest, OpenFaultFailsOneOpenAndLeavesNoHandle) {
    faults::FailNextOpenKey("Vendor\\Models\\B", ERROR_ACCESS_DENIED);
    HKEY key = Open("Software\\Vendor\\Models\\A");
    RegCloseKey(key);
    HKEY models = Open("Software\\Vendor\\Models");
    // A non-null start value proves that the failed open resets the handle.
    key = reinterpret_cast<HKEY>(1);
    // The fault's path covers the handle's own path joined with the relative name.
    EXPECT_EQ(RegOpenKeyExA(models, "b", 0, KEY_READ, &key), ERROR_ACCESS_DENIED);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegOpenKeyExA(models, "B", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_NE(key, nullptr);
    RegCloseKey(key);
    RegCloseKey(models);
}

TEST_F(InjectedFaultsTest, FaultsQueueAndClearingDisarmsThem) {
    HKEY vendor = Open("Software\\Vendor\\Models");
    // Two faults for one key are answered in the order they were armed.
    faults::FailNextEnumKey("Models", ERROR_ACCESS_DENIED);
    faults::FailNextEnumKey("Models", ERROR_INVALID_HANDLE);
    EXPECT_EQ(EnumFirst(vendor), ERROR_ACCESS_DENIED);
    EXPECT_EQ(EnumFirst(vendor), ERROR_INVALID_HANDLE);
    EXPECT_EQ(EnumFirst(vendor), ERROR_SUCCESS);
    faults::FailNextEnumKey("Models", ERROR_ACCESS_DENIED);
    faults::FailNextOpenKey("A", ERROR_ACCESS_DENIED);
    faults::ClearFaults();
    EXPECT_EQ(EnumFirst(vendor), ERROR_SUCCESS);
    // Open expects success itself, so this shows that the open fault is gone too.
    RegCloseKey(Open("Software\\Vendor\\Models\\A"));
    RegCloseKey(vendor);
}

} // namespace
