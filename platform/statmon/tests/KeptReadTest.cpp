// Reads from what a thread keeps of a printer: current after every change by any process,
// never a mix of two moments, and still right when nothing can be kept.

#include "platform/statmon/tests/StatusFixture.h"

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/statmon/ChangeCounters.h"

namespace quillon::statmon::testing {
namespace {

// Reads go through sessions of this process, while writes come either from a store in this process
// or from RunWriter, which plays the other process.
class KeptReadTest : public StatmonTest {
protected:
    static DWORD ReadDword(DWORD session, const char* item) {
        // A start value no test writes keeps a read that filled in nothing from passing for a real
        // 0 or 1.
        DWORD value = 0xCCCCCCCC, needed = 0;
        EXPECT_EQ(GetPrinterStatusA(session, item, reinterpret_cast<BYTE*>(&value), 4, &needed),
                  0u);
        return value;
    }
    static PrinterStatusWords ReadWords(DWORD session) {
        PrinterStatusWords words{};
        DWORD needed = 0;
        EXPECT_EQ(GetPrinterStatusA(session, kPrinterStatus, reinterpret_cast<BYTE*>(&words),
                                    sizeof words, &needed),
                  0u);
        return words;
    }
    // The value of a fresh session, as the next web request reads it.
    static DWORD ReadInNewSession(const std::string& printer, const char* item) {
        DWORD handle = 0;
        EXPECT_EQ(OpenManagerExA(printer.c_str(), "web", 10, &handle), 0u);
        DWORD value = ReadDword(handle, item);
        CloseManager(handle);
        return value;
    }
};

TEST_F(KeptReadTest, ChangeOfThisProcessIsReadAtOnce) {
    AddPrinter("LP1");
    SetDword("LP1", kPrinterMemory, 1);
    DWORD session = Open("LP1");
    // This read gives the thread a value to keep; the same open session must then return 2, not
    // the kept 1.
    EXPECT_EQ(ReadDword(session, kPrinterMemory), 1u);
    SetDword("LP1", kPrinterMemory, 2);
    EXPECT_EQ(ReadDword(session, kPrinterMemory), 2u);
    EXPECT_EQ(ReadInNewSession("LP1", kPrinterMemory), 2u);
    CloseManager(session);
}

TEST_F(KeptReadTest, ChangeOfAnotherProcessIsReadByTheNextSession) {
    AddPrinter("LP1");
    AddPrinter("LP2");
    SetDword("LP1", kPrinterMemory, 1);
    SetDword("LP2", kPrinterMemory, 7);
    // These reads give the thread values to keep for both printers. Each write in the loop must
    // then make LP1's stale, while LP2 goes on reading 7.
    EXPECT_EQ(ReadInNewSession("LP1", kPrinterMemory), 1u);
    EXPECT_EQ(ReadInNewSession("LP2", kPrinterMemory), 7u);
    for (DWORD value : {2u, 3u, 4u}) {
        ASSERT_EQ(RunWriter("LP1", {{kPrinterMemory, EncodeDword(value)}}), 0);
        EXPECT_EQ(ReadInNewSession("LP1", kPrinterMemory), value);
        EXPECT_EQ(ReadInNewSession("LP2", kPrinterMemory), 7u);
    }
}

TEST_F(KeptReadTest, PrinterAddedOrRemovedIsSeenByTheNextOpen) {
    AddPrinter("LP1");
    DWORD handle = 0;
    // Tried before LP9 exists, so that a remembered failure would spoil the open that follows
    // AddPrinter.
    EXPECT_EQ(OpenManagerExA("LP9", nullptr, 11, &handle), ERROR_INVALID_PRINTER_NAME);
    AddPrinter("LP9");
    DWORD opened = Open("LP9");
    CloseManager(opened);
    // Kept since this open, then removed.
    CloseManager(Open("LP1"));
    ASSERT_EQ(m_store.RemovePrinter("LP1"), 0u);
    EXPECT_EQ(OpenManagerExA("LP1", nullptr, 11, &handle), ERROR_INVALID_PRINTER_NAME);
}

TEST_F(KeptReadTest, WithoutCountersEveryReadGoesToTheStore) {
    // A fresh root whose counter file cannot be made: nothing may be kept.
    quillon::testing::TempRoot root;
    // A directory with the counter file's name makes opening that file for writing fail. It has to
    // be in place before the store is opened.
    ASSERT_EQ(mkdir((StorePath() + "-changes").c_str(), 0755), 0);
    StatusStore store;
    ASSERT_EQ(StatusStore::Open(&store, true), 0u);
    ASSERT_EQ(store.AddPrinter("LP1"), 0u);
    ASSERT_EQ(store.WriteItem("LP1", *FindItem(kPrinterMemory), "", EncodeDword(1)), 0u);
    EXPECT_EQ(ReadInNewSession("LP1", kPrinterMemory), 1u);
    // No counter can announce this write, so the 2 read next must come from the store itself and
    // not from the 1 read before.
    ASSERT_EQ(RunWriter("LP1", {{kPrinterMemory, EncodeDword(2)}}), 0);
    EXPECT_EQ(ReadInNewSession("LP1", kPrinterMemory), 2u);
}

TEST_F(KeptReadTest, UserRowsAreKeptApartFromThePrintersRow) {
    AddPrinter("LP1");
    SetDword("LP1", kUserAuthority, 1);
    SetDword("LP1", kUserAuthority, 3, Me());
    EXPECT_EQ(ReadInNewSession("LP1", kUserAuthority), 3u);
    // With the user's row gone the printer's 1 must show again: neither may the kept 3 outlive its
    // row, nor may it have replaced the printer's value.
    ASSERT_EQ(m_store.ClearItem("LP1", *FindItem(kUserAuthority), Me()), 0u);
    EXPECT_EQ(ReadInNewSession("LP1", kUserAuthority), 1u);
}

// Another process writes records whose three words always agree while threads of this process
// read them and this process writes a second item: every read is whole, none goes back in
// time, and the last write of each is what the next session reads.
TEST_F(KeptReadTest, TwoProcessesWritingWhileThreadsReadSeeNoTornOrOldRecord) {
    AddPrinter("LP1");
    SetItem("LP1", kPrinterStatus, EncodeRecord(PrinterStatusWords{0, 0, 0}));
    // This thread keeps the first values; the last read below must not get them.
    EXPECT_EQ(ReadInNewSession("LP1", kPrinterMemory), 0u);
    constexpr DWORD kWrites = 150;
    std::vector<std::pair<std::string, std::string>> writes;
    for (DWORD i = 1; i <= kWrites; ++i)
        writes.emplace_back(kPrinterStatus, EncodeRecord(PrinterStatusWords{i, i, i}));

    std::atomic<bool> done{false};
    std::atomic<int> torn{0}, backwards{0}, reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            // Kept per thread, because the order of reads is only defined within one reader.
            DWORD lastStatus = 0, lastMemory = 0;
            while (!done.load()) {
                DWORD handle = 0;
                if (OpenManagerExA("LP1", "web", 10, &handle) != 0)
                    continue;
                PrinterStatusWords words{};
                DWORD memory = 0, needed = 0;
                GetPrinterStatusA(handle, kPrinterStatus, reinterpret_cast<BYTE*>(&words),
                                  sizeof words, &needed);
                GetPrinterStatusA(handle, kPrinterMemory, reinterpret_cast<BYTE*>(&memory), 4,
                                  &needed);
                CloseManager(handle);
                // The writer puts the same number in all three words, so a record such as 5, 5, 4
                // would be a mix of two writes.
                if (words.word0 != words.word1 || words.word1 != words.word2)
                    ++torn;
                // Both writers only count upwards, so a value below this thread's last one must be
                // an older state. The two items are not compared with each other, as their writers
                // run independently.
                if (words.word0 < lastStatus || memory < lastMemory)
                    ++backwards;
                lastStatus = words.word0;
                lastMemory = memory;
                ++reads;
            }
        });
    }
    std::thread localWriter([&] {
        // The thread opens a store of its own rather than using the fixture's. A failed ASSERT_EQ
        // leaves only this lambda, and the writes then missing show up in the final reads.
        StatusStore store;
        ASSERT_EQ(StatusStore::Open(&store), 0u);
        for (DWORD i = 1; i <= kWrites; ++i)
            ASSERT_EQ(store.WriteItem("LP1", *FindItem(kPrinterMemory), "", EncodeDword(i)), 0u);
    });
    EXPECT_EQ(RunWriter("LP1", writes), 0);
    localWriter.join();
    // Set only after both writers have ended, so the readers keep running for as long as anything
    // is written.
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(backwards.load(), 0);
    // Without at least one completed pass the two zero counts above would prove nothing.
    EXPECT_GT(reads.load(), 0);
    DWORD session = Open("LP1");
    PrinterStatusWords last = ReadWords(session);
    EXPECT_EQ(last.word0, kWrites);
    EXPECT_EQ(last.word2, kWrites);
    // This thread read 0 for the item at the start, so 150 here shows that the kept value was
    // replaced.
    EXPECT_EQ(ReadDword(session, kPrinterMemory), kWrites);
    CloseManager(session);
}

TEST(ChangeCountersTest, WriteInFlightLeavesItsPrinterUnsettled) {
    quillon::testing::TempRoot root;
    ChangeCounters* counters = ChangeCounters::ForStore(StorePath());
    ASSERT_NE(counters, nullptr);
    // Asking again for the same path gives the same object, so its users in this process share one
    // set of counters.
    EXPECT_EQ(ChangeCounters::ForStore(StorePath()), counters);
    ChangeCounters::Stamp before = counters->Current("LP1");
    EXPECT_TRUE(before.settled);
    counters->BeginWrite("LP1");
    // Between BeginWrite and EndWrite the stamp is unsettled, which tells a reader that the
    // printer's values may be changing.
    EXPECT_FALSE(counters->Current("LP1").settled);
    counters->EndWrite("LP1");
    ChangeCounters::Stamp after = counters->Current("LP1");
    EXPECT_TRUE(after.settled);
    // One finished write moves ended by exactly one, so a stamp taken before it differs from one
    // taken after, even though both are settled.
    EXPECT_EQ(after.ended, before.ended + 1);
}

} // namespace
} // namespace quillon::statmon::testing
