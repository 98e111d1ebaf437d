/*
 * Checks how sessions behave when the store is missing, is not a database, is removed while in
 * use, or is locked by another writer. The first two tests use a bare root, because the fixture
 * would create a good store. The others start from the fixture's store and then disturb it from
 * outside.
 */
#include "platform/statmon/tests/StatusFixture.h"

#include <fstream>
#include <sqlite3.h>
#include <unistd.h>

namespace quillon::statmon::testing {
namespace {

TEST(StoreFaultTest, MissingStoreRefusesToOpen) {
    quillon::testing::TempRoot root;
    DWORD handle = 0xCCCC;
    EXPECT_EQ(OpenManagerExA("LP1", nullptr, 11, &handle), ERROR_CANTOPEN);
    EXPECT_EQ(handle, 0u);
    // Opening does not make a store of its own.
    EXPECT_NE(access(StorePath().c_str(), F_OK), 0);
}

TEST(StoreFaultTest, FileThatIsNoStoreRefusesToOpen) {
    quillon::testing::TempRoot root;
    std::ofstream(StorePath()) << "this is not a database, only some text that is long enough";
    DWORD handle = 0xCCCC;
    EXPECT_NE(OpenManagerExA("LP1", nullptr, 11, &handle), 0u);
    EXPECT_EQ(handle, 0u);
}

class LockedStoreTest : public StatmonTest {};

TEST_F(LockedStoreTest, StoreRemovedIsNoticedByTheNextOpen) {
    AddPrinter("LP1");
    DWORD handle = Open("LP1");
    // Removes only the name; connections already open keep their file. The next open has to notice
    // that the path is gone, and the old session must still close.
    ASSERT_EQ(unlink(StorePath().c_str()), 0);
    DWORD second = 0xCCCC;
    EXPECT_EQ(OpenManagerExA("LP1", nullptr, 11, &second), ERROR_CANTOPEN);
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(CloseManager(handle), 0u);
}

TEST_F(LockedStoreTest, WriterHoldingTheStoreMakesRequestsFailWithoutChange) {
    AddPrinter("LP1");
    SetDocuments("LP1", {Document(11, "mine.txt", Me())});
    SetDword("LP1", kUserAuthority, kAuthorityOwn);
    SetDword("LP1", kPrinterMemory, 8192);
    DWORD handle = Open("LP1");
    // Cuts the wait for the lock to 50 ms so the refusal comes quickly; the fixture's TearDown
    // restores the default.
    SetBusyTimeout(50);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without any change being made.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_EQ(Send(handle, Request(11, kRequestDelete)), kErrorBusy);
    // Readers are not held up by a writer.
    DWORD value = 0, needed = 0;
    EXPECT_EQ(
        GetPrinterStatusA(handle, kPrinterMemory, reinterpret_cast<BYTE*>(&value), 4, &needed), 0u);
    EXPECT_EQ(value, 8192u);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(Documents("LP1").size(), 1u);
    std::vector<RequestRecord> log;
    ASSERT_EQ(m_store.ListRequests("", &log), 0u);
    EXPECT_TRUE(log.empty());
    // The same request on the same session now succeeds, so the lock was the only thing in its way
    // and the failure did no lasting harm to the session.
    EXPECT_EQ(Send(handle, Request(11, kRequestDelete)), 0u);
    EXPECT_TRUE(Documents("LP1").empty());
    CloseManager(handle);
}

} // namespace
} // namespace quillon::statmon::testing
