// A full disk while the status store is written: the write that does not fit fails with an
// error, every write before it is kept, and the store stays sound and writable once there is
// room. The disk fills by RLIMIT_FSIZE in a child process (SIGXFSZ ignored, so a write past the
// limit fails with EFBIG as one on a full disk fails with ENOSPC): no root needed, and SQLite
// meets it in the same write calls a full file system would fail.

#include <gtest/gtest.h>

#include <string>

#include "platform/statmon/ItemCatalog.h"
#include "platform/statmon/ItemValues.h"
#include "platform/statmon/StatusStore.h"
#include "platform/testing/DiskFaults.h"
#include "platform/testing/TempRoot.h"
#include "shared/StatusItems.h"

namespace quillon::statmon::testing {
namespace {

constexpr int kMostPrinters = 100000;

struct ChildReport {
    int added = 0;
    DWORD error = 0;
    bool survived = false;
};

std::string PrinterName(int i) {
    return "LP" + std::to_string(i);
}

// In a child, so that no store connection of the parent's crosses the fork: a printer with a
// value first, then printers added until one does not fit.
ChildReport AddUntilFull(const std::string& root) {
    return quillon::testing::RunInChildFor<ChildReport>([&](ChildReport& result) {
        StatusStore store;
        result.error = StatusStore::Open(&store, true);
        if (result.error == 0)
            result.error = store.AddPrinter("kept");
        if (result.error == 0)
            result.error =
                store.WriteItem("kept", *FindItem(status::kPrinterMemory), "", EncodeDword(8192));
        if (result.error != 0)
            return;
        quillon::testing::LimitFileGrowth(root, {"statmon.db", "statmon.db-wal", "statmon.db-shm"},
                                          64 * 1024);
        for (int i = 0; i < kMostPrinters; ++i) {
            result.error = store.AddPrinter(PrinterName(i));
            if (result.error != 0)
                break;
            ++result.added;
        }
        result.survived = true;
    });
}

TEST(StoreFullDisk, WriteThatDoesNotFitFailsAndKeepsEveryEarlierWrite) {
    quillon::testing::TempRoot root;
    ChildReport report = AddUntilFull(root.Path());
    EXPECT_TRUE(report.survived) << "the writer itself survived";
    EXPECT_GT(report.added, 0) << "some printers fit";
    EXPECT_LT(report.added, kMostPrinters) << "the limit was met";
    EXPECT_NE(report.error, 0u) << "the write that did not fit says so";

    EXPECT_EQ(quillon::testing::SqliteIntegrity(StorePath()), "ok");
    StatusStore store;
    ASSERT_EQ(StatusStore::Open(&store, false), 0u);
    std::vector<std::string> printers;
    ASSERT_EQ(store.ListPrinters(&printers), 0u);
    EXPECT_EQ(printers.size(), static_cast<std::size_t>(report.added) + 1);
    for (int i = 0; i < report.added; ++i) {
        bool exists = false;
        ASSERT_EQ(store.PrinterExists(PrinterName(i), &exists), 0u);
        EXPECT_TRUE(exists) << PrinterName(i);
    }
    bool exists = true;
    ASSERT_EQ(store.PrinterExists(PrinterName(report.added), &exists), 0u);
    EXPECT_FALSE(exists) << "the write that failed left nothing";
    std::string memory;
    ASSERT_EQ(store.ReadItem("kept", *FindItem(status::kPrinterMemory), "", &memory), 0u);
    EXPECT_EQ(DecodeDword(memory), 8192u);
    // With room again the store takes writes.
    EXPECT_EQ(store.AddPrinter(PrinterName(report.added)), 0u);
}

} // namespace
} // namespace quillon::statmon::testing
