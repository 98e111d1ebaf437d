// A full disk while the registry is written: the write that does not fit fails with an error,
// every write before it is kept, and the database stays sound and writable once there is room.
// The disk fills by RLIMIT_FSIZE in a child process (with SIGXFSZ ignored, a write past the
// limit fails with EFBIG as one on a full disk fails with ENOSPC), which needs no root and
// reaches the same write calls of SQLite that a full file system does.

#include <gtest/gtest.h>

#include <string>

#include "platform/registry/Registry.h"
#include "platform/testing/DiskFaults.h"
#include "platform/testing/TempRoot.h"

namespace {

constexpr char kKey[] = "Software\\Quillon\\Full";

struct ChildReport {
    int written = 0;
    LONG error = ERROR_SUCCESS;
    bool survived = false;
};

std::string ValueName(int i) {
    return "value " + std::to_string(i);
}

std::string ValueText(int i) {
    return std::string(4000, static_cast<char>('a' + i % 26));
}

// In a child: writes values until one fails, with the files allowed to grow only a little.
ChildReport WriteUntilFull(const std::string& root) {
    return quillon::testing::RunInChildFor<ChildReport>([&](ChildReport& result) {
        // First a database with something in it before the disk fills.
        HKEY kept = nullptr, key = nullptr;
        result.error = RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Quillon\\Kept", &kept);
        if (result.error == ERROR_SUCCESS)
            result.error =
                RegSetValueExA(kept, "kept", 0, REG_SZ, reinterpret_cast<const BYTE*>("yes"), 4);
        if (result.error == ERROR_SUCCESS)
            result.error = RegCreateKeyA(HKEY_LOCAL_MACHINE, kKey, &key);
        if (result.error != ERROR_SUCCESS)
            return;
        // Room for some values beyond what the files hold now (the write-ahead log holds the
        // newest pages until they are copied into the database).
        quillon::testing::LimitFileGrowth(
            root, {"registry.db", "registry.db-wal", "registry.db-shm"}, 64 * 1024);
        for (int i = 0; i < 10000; ++i) {
            std::string text = ValueText(i);
            result.error = RegSetValueExA(key, ValueName(i).c_str(), 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(text.c_str()),
                                          static_cast<DWORD>(text.size() + 1));
            if (result.error != ERROR_SUCCESS)
                break;
            ++result.written;
        }
        result.survived = true;
    });
}

TEST(FullDisk, WriteThatDoesNotFitFailsAndKeepsEveryEarlierWrite) {
    quillon::testing::TempRoot root;
    ChildReport report = WriteUntilFull(root.Path());
    EXPECT_TRUE(report.survived) << "the writer itself survived";
    EXPECT_GT(report.written, 0) << "some values fit";
    EXPECT_LT(report.written, 10000) << "the limit was met";
    EXPECT_EQ(report.error, ERROR_REGISTRY_IO_FAILED);

    EXPECT_EQ(quillon::testing::SqliteIntegrity(root.Path() + "/registry.db"), "ok");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, kKey, &key), 0);
    for (int i = 0; i < report.written; ++i) {
        SCOPED_TRACE(i);
        char value[4096] = {};
        DWORD size = sizeof value, type = 0;
        ASSERT_EQ(RegQueryValueExA(key, ValueName(i).c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(value), &size),
                  0);
        EXPECT_EQ(std::string(value), ValueText(i));
    }
    DWORD size = 0;
    EXPECT_EQ(
        RegQueryValueExA(key, ValueName(report.written).c_str(), nullptr, nullptr, nullptr, &size),
        ERROR_FILE_NOT_FOUND)
        << "the write that failed left nothing";
    // With room again the database takes writes.
    std::string text = ValueText(report.written);
    EXPECT_EQ(RegSetValueExA(key, ValueName(report.written).c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              0);
    RegCloseKey(key);
    char kept[8] = {};
    DWORD keptSize = sizeof kept;
    ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Quillon\\Kept", &key), 0);
    EXPECT_EQ(
        RegQueryValueExA(key, "kept", nullptr, nullptr, reinterpret_cast<BYTE*>(kept), &keptSize),
        0);
    EXPECT_STREQ(kept, "yes");
    RegCloseKey(key);
}

} // namespace
