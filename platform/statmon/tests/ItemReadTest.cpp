/*
 * Checks what a client gets when it reads status items through a session: sizes, values, zeros for
 * unwritten items, cut-off buffers, errors and the choice between a user's row and the printer's.
 * Set-up adds the printer LP1 and opens a session on it for each test. The tests mostly change the
 * store directly and then read back through that session.
 */
#include "platform/statmon/tests/StatusFixture.h"

#include <cstring>

namespace quillon::statmon::testing {
namespace {

class ItemReadTest : public StatmonTest {
protected:
    void SetUp() override {
        StatmonTest::SetUp();
        AddPrinter("LP1");
        m_session = Open("LP1");
    }
    void TearDown() override { CloseManager(m_session); }
    DWORD m_session = 0;
};

TEST_F(ItemReadTest, SizeQueryReportsEachItemsSize) {
    SetDocuments("LP1", {Document(1, "a", "u"), Document(2, "b", "u")});
    SetItem("LP1", kSpoolerQueue, EncodeList(std::vector<JobEntry>{Job(5, "a", "u")}));
    // A list's size is 4 bytes of count plus its entries: two documents of 312 bytes give 628, one
    // job of 292 gives 296, and a list never written still takes 4.
    struct Case {
        const char* item;
        DWORD size;
    } cases[] = {
        {kLMStatus, 4},           {kUserAuthority, 4},
        {kPrinterMemory, 4},      {kJobStatus, 4},
        {kPrinterStatus, 12},     {kPort, 260},
        {kPrinterName, 512},      {kSendingJobInfo, 292},
        {kPrintingJobInfo, 296},  {kPrivateSpoolInfo, 4 + 2 * 312},
        {kSpoolerQueue, 4 + 292}, {kPrinterBinConfig, 4},
        {kPrinterOptConfig, 4},   {kPrinterFontInfo, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        DWORD needed = 0;
        // A null buffer with size 0 is a valid way to ask for the size alone.
        EXPECT_EQ(GetPrinterStatusA(m_session, c.item, nullptr, 0, &needed), 0u);
        EXPECT_EQ(needed, c.size);
    }
}

TEST_F(ItemReadTest, ReadsTheCurrentValues) {
    SetDword("LP1", kSpoolerStatus, 0x8);
    PrinterStatusWords words{0, 0x1000, 0x41};
    SetItem("LP1", kPrinterStatus, EncodeRecord(words));
    DWORD value = 0, needed = 0;
    ASSERT_EQ(
        GetPrinterStatusA(m_session, kSpoolerStatus, reinterpret_cast<BYTE*>(&value), 4, &needed),
        0u);
    EXPECT_EQ(value, 0x8u);
    EXPECT_EQ(needed, 4u);
    PrinterStatusWords read{};
    ASSERT_EQ(
        GetPrinterStatusA(m_session, kPrinterStatus, reinterpret_cast<BYTE*>(&read), 12, &needed),
        0u);
    EXPECT_EQ(read.word1, 0x1000u);
    EXPECT_EQ(read.word2, 0x41u);
}

TEST_F(ItemReadTest, ItemsNeverWrittenReadAsZeros) {
    BYTE port[260];
    // Filled with a non-zero pattern so that zeros found afterwards must have been written by the
    // call.
    std::memset(port, 0xAA, sizeof port);
    DWORD needed = 0;
    ASSERT_EQ(GetPrinterStatusA(m_session, kPort, port, sizeof port, &needed), 0u);
    EXPECT_EQ(needed, 260u);
    for (BYTE b : port)
        ASSERT_EQ(b, 0);
}

TEST_F(ItemReadTest, ShortBufferGetsTheFirstBytesAndTheFullSize) {
    std::vector<FeedSlotEntry> slots(3);
    for (WORD i = 0; i < 3; ++i)
        slots[i] = FeedSlotEntry{static_cast<WORD>(i + 1), 1, 9, 100, {}};
    SetItem("LP1", kPrinterBinConfig, EncodeList(slots));
    BYTE buffer[64];
    std::memset(buffer, 0xEE, sizeof buffer);
    DWORD needed = 0;
    // The 16 bytes hold the count and one 12-byte slot, while needed reports the full 40. The call
    // still returns 0, so a client notices the cut only by comparing needed with its buffer size.
    ASSERT_EQ(GetPrinterStatusA(m_session, kPrinterBinConfig, buffer, 16, &needed), 0u);
    EXPECT_EQ(needed, 4u + 3 * 12);
    DWORD count = 0;
    std::memcpy(&count, buffer, 4);
    EXPECT_EQ(count, 3u);
    FeedSlotEntry first{};
    std::memcpy(&first, buffer + 4, 12);
    EXPECT_EQ(first.slotId, 1);
    EXPECT_EQ(first.paperLevel, 100);
    // The array is larger than the size passed in, so a write beyond those 16 bytes would show
    // here.
    for (size_t i = 16; i < sizeof buffer; ++i)
        ASSERT_EQ(buffer[i], 0xEE) << i;
}

TEST_F(ItemReadTest, UnknownOrUnreadableItemWritesNothing) {
    // "lmstatus" fails because item names match by case. The request and refresh names are known
    // to the service but cannot be read as items.
    for (const char* item : {"NoSuchItem", "lmstatus", kVaultRequest, kRefreshStatus, ""}) {
        SCOPED_TRACE(item);
        BYTE buffer[8];
        std::memset(buffer, 0x5A, sizeof buffer);
        // Preset so that a change to the size on failure would show, as well as one to the buffer.
        DWORD needed = 0x12345678;
        EXPECT_NE(GetPrinterStatusA(m_session, item, buffer, sizeof buffer, &needed), 0u);
        EXPECT_EQ(needed, 0x12345678u);
        for (BYTE b : buffer)
            EXPECT_EQ(b, 0x5A);
    }
    DWORD needed = 0;
    EXPECT_NE(GetPrinterStatusA(m_session, nullptr, nullptr, 0, &needed), 0u);
    // Unlike the size query, a null buffer with a size above 0 is a parameter error.
    EXPECT_EQ(GetPrinterStatusA(m_session, kLMStatus, nullptr, 4, &needed),
              ERROR_INVALID_PARAMETER);
}

TEST_F(ItemReadTest, UserAuthorityOfTheSessionsUserComesFirst) {
    // This row names no user and serves as the fallback. Beside a row for somebody else the
    // session still reads 1; once its own user has a row, it reads that row's 4.
    SetDword("LP1", kUserAuthority, 1);
    SetDword("LP1", kUserAuthority, 2, "somebody-else");
    DWORD value = 0, needed = 0;
    GetPrinterStatusA(m_session, kUserAuthority, reinterpret_cast<BYTE*>(&value), 4, &needed);
    EXPECT_EQ(value, 1u);
    SetDword("LP1", kUserAuthority, 4, Me());
    GetPrinterStatusA(m_session, kUserAuthority, reinterpret_cast<BYTE*>(&value), 4, &needed);
    EXPECT_EQ(value, 4u);
}

TEST_F(ItemReadTest, PrinterRemovedDuringTheSessionFailsReads) {
    // The session was opened before the removal, so its handle is still open when the read must
    // fail.
    ASSERT_EQ(m_store.RemovePrinter("LP1"), 0u);
    DWORD value = 0, needed = 0;
    EXPECT_EQ(GetPrinterStatusA(m_session, kLMStatus, reinterpret_cast<BYTE*>(&value), 4, &needed),
              ERROR_INVALID_PRINTER_NAME);
}

TEST_F(ItemReadTest, ClientsCannotSetStatusItems) {
    DWORD value = 1;
    // A known item is refused for lack of right, an unknown name as a bad parameter.
    EXPECT_EQ(UpdatePrinterStatusA(m_session, kLMStatus, reinterpret_cast<BYTE*>(&value), 4),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(UpdatePrinterStatusA(m_session, "NoSuchItem", reinterpret_cast<BYTE*>(&value), 4),
              ERROR_INVALID_PARAMETER);
    // Read from the store to prove that the refused value 1 was not written.
    EXPECT_EQ(DecodeDword(Item("LP1", kLMStatus)), 0u);
}

} // namespace
} // namespace quillon::statmon::testing
