/*
 * Checks how RegistryKey::SubKeys lists children, in order and after the key is gone, each test on
 * its own temporary root.
 */
#include <gtest/gtest.h>

#include "platform/testing/TempRoot.h"
#include "tools/quillon-admin/Admin.h"
#include "tools/quillon-admin/RegistryAccess.h"

namespace quillon::admin {
namespace {

// Beta is made before Alpha, so a listing sorted by name would fail.
TEST(RegistryKey, SubKeysComeInCreationOrder) {
    quillon::testing::TempRoot root;
    RegistryKey parent;
    ASSERT_EQ(parent.Create(HKEY_LOCAL_MACHINE, "Software\\Listing"), ERROR_SUCCESS);
    for (const char* name : {"Beta", "Alpha"}) {
        RegistryKey child;
        ASSERT_EQ(child.Create(parent.Handle(), name), ERROR_SUCCESS);
    }
    EXPECT_EQ(parent.SubKeys(), (std::vector<std::string>{"Beta", "Alpha"}));
}

// The key is deleted by path while its handle is still open; SubKeys must throw, not return an
// empty list.
TEST(RegistryKey, ListingAKeyDeletedMeanwhileFailsInsteadOfRunningOn) {
    quillon::testing::TempRoot root;
    RegistryKey key;
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, "Software\\Gone"), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Gone"), ERROR_SUCCESS);
    EXPECT_THROW(key.SubKeys(), StoreError);
}

} // namespace
} // namespace quillon::admin
