// A full disk while the status store is written: the write that does not fit fails with an
// error, every write before it is kept, and the store stays sound and writable once there is
// room. The disk fills by RLIMIT_FSIZE in a child process (SIGXFSZ ignored, so a write past the
// limit fails with EFBIG as one on a full disk fails with ENOSPC): no root needed, and SQLite
// meets it in the same write calls a full file system would fail.

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/statmon/ItemCatalog.h"
#include "platform/statmon/ItemValues.h"
#include "platform/statmon/StatusStore.h"
#include "platform/testing/TempRoot.h"
#include "shared/StatusItems.h"

namespace quillon::statmon::testing {
namespace {

constexpr int kMostPrinters = 100000;

struct ChildReport {
    int added = 0;
    DWORD error = 0;
};

std::string PrinterName(int i) {
    return "LP" + std::to_string(i);
}

// In a child, so that no store connection of the parent's crosses the fork: a printer with a
// value first, then printers added until one does not fit.
ChildReport AddUntilFull(const std::string& root) {
    int report[2];
    EXPECT_EQ(pipe(report), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        ChildReport result;
        StatusStore store;
        result.error = StatusStore::Open(&store, true);
        if (result.error == 0)
            result.error = store.AddPrinter("kept");
        if (result.error == 0)
            result.error =
                store.WriteItem("kept", *FindItem(status::kPrinterMemory), "", EncodeDword(8192));
        if (result.error == 0) {
            off_t largest = 0;
            for (const char* file : {"/statmon.db", "/statmon.db-wal", "/statmon.db-shm"}) {
                struct stat info {};
                if (stat((root + file).c_str(), &info) == 0)
                    largest = std::max(largest, info.st_size);
            }
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(largest) + 64 * 1024;
            signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &limit);
            for (int i = 0; i < kMostPrinters; ++i) {
                result.error = store.AddPrinter(PrinterName(i));
                if (result.error != 0)
                    break;
                ++result.added;
            }
        }
        (void)!write(report[1], &result, sizeof result);
        _exit(0);
    }
    close(report[1]);
    ChildReport result;
    EXPECT_EQ(read(report[0], &result, sizeof result), static_cast<ssize_t>(sizeof result));
    close(report[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer itself survived";
    return result;
}

std::string IntegrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "(cannot check)";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

TEST(StoreFullDisk, WriteThatDoesNotFitFailsAndKeepsEveryEarlierWrite) {
    quillon::testing::TempRoot root;
    ChildReport report = AddUntilFull(root.Path());
    EXPECT_GT(report.added, 0) << "some printers fit";
    EXPECT_LT(report.added, kMostPrinters) << "the limit was met";
    EXPECT_NE(report.error, 0u) << "the write that did not fit says so";

    EXPECT_EQ(IntegrityOf(StorePath()), "ok");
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
