/*
 * Checks how the status client turns a printer's published document list into a map, and how it
 * keeps the print order beside that map. The fixture tests write items to the status store, or
 * hand raw bytes to a fake status manager, then have the client read them through ReadAllItems or
 * FilterStatusMessage. User authority filters the list, so tests that use Publish set it and call
 * ReadAllItems first. The last tests need no connection: they drive the print order, creation-time
 * text and entry copies directly.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/nls/Nls.h"
#include "platform/statmon/ItemValues.h"
#include "platform/text/Text.h"
#include "reprint/StatusClient.h"
#include "reprint/tests/VellumFixture.h"

namespace vellum::testing {
namespace {

using namespace quillon::status;

// A null position ends the walk, so an empty map gives an empty vector. Sorting keeps the
// comparisons independent of the order in which the map yields its pairs.
std::vector<DWORD> Ids(const CDocumentMap& map) {
    std::vector<DWORD> ids;
    POSITION position = map.GetStartPosition();
    while (position != nullptr) {
        DWORD id = 0;
        CStoredDocument* document = nullptr;
        map.GetNextAssoc(position, id, document);
        ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The user's name with its ASCII letters' case swapped.
std::string SwapCase(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

class StoredDocumentsTest : public VellumTest {
protected:
    static constexpr char kPrinter[] = "Counter";
    void SetUp() override {
        VellumTest::SetUp();
        AddStatusPrinter(kPrinter);
        ASSERT_TRUE(m_client.LoadStatusManager());
        ASSERT_TRUE(m_client.SetPrinterName(kPrinter));
        ASSERT_TRUE(m_client.Connect());
    }
    // Publishes the list and lets the client see it as a PrivateSpoolInfo notice would.
    BOOL Publish(const std::vector<SpoolInfoEntry>& entries) {
        SetDocuments(kPrinter, entries);
        // The store is written first because the client reads the list in answer to the notice.
        // TRUE means it found a change.
        return m_client.FilterStatusMessage(0x415, 0, 0);
    }
    CStatusClient m_client;
};

TEST_F(StoredDocumentsTest, UserAuthorityDecidesWhichDocumentsAreSeen) {
    const std::string me = Me();
    // The second owner differs from the user only in letter case and still counts as the user. The
    // fourth passes kDocumentSeparable in place of the default kDocumentListed, so even
    // kAuthorityAll does not show it.
    const std::vector<SpoolInfoEntry> list = {
        Document(0x10, me), Document(0x20, SwapCase(me)), Document(0x30, "someone-else"),
        Document(0x40, me, kDocumentSeparable), // not listed
    };
    struct Case {
        DWORD authority;
        std::vector<DWORD> expected;
    };
    const Case cases[] = {
        {0, {}},
        {0x8, {}},
        {0xF0, {}},
        {kAuthorityOwn, {0x10, 0x20}},
        {kAuthorityOwnAlt, {0x10, 0x20}},
        {kAuthorityAll, {0x10, 0x20, 0x30}},
        {kAuthorityAll | kAuthorityOwn, {0x10, 0x20, 0x30}},
    };
    SetDocuments(kPrinter, list);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.authority);
        // The list stays as stored; ReadAllItems fetches the new authority, so each turn filters
        // the same four entries.
        SetDword(kPrinter, kUserAuthority, c.authority);
        m_client.ReadAllItems();
        EXPECT_EQ(Ids(m_client.GetDocumentMap()), c.expected);
    }
}

TEST_F(StoredDocumentsTest, ALaterEntryWithTheSameIdReplacesTheEarlier) {
    SetDword(kPrinter, kUserAuthority, kAuthorityAll);
    SpoolInfoEntry first = Document(5, "a");
    SpoolInfoEntry second = Document(5, "b");
    std::strcpy(second.name, "second");
    // Gets the authority to the client before the list arrives, so neither owner is filtered out
    // and the count of 1 comes from the shared id alone.
    m_client.ReadAllItems();
    EXPECT_TRUE(Publish({first, second}));
    ASSERT_EQ(m_client.GetDocumentMap().GetCount(), 1);
    EXPECT_STREQ(m_client.FindDocument(5)->Entry().name, "second");
}

TEST_F(StoredDocumentsTest, ChangeTestComparesWholeImages) {
    SetDword(kPrinter, kUserAuthority, kAuthorityAll);
    m_client.ReadAllItems();
    // No list was stored when ReadAllItems ran, and a list without entries counts as that same
    // state.
    EXPECT_FALSE(Publish({})) << "empty after empty";
    SpoolInfoEntry entry = Document(7, "a");
    EXPECT_TRUE(Publish({entry}));
    EXPECT_FALSE(Publish({entry})) << "the same list again";
    entry.created.dwLowDateTime ^= 1;
    EXPECT_TRUE(Publish({entry})) << "one byte of a creation time";
    // The altered time is kept from the step before, so the flag bit is the one difference from
    // the last image.
    entry.flags |= 0x1;
    EXPECT_TRUE(Publish({entry})) << "one flag bit";
    EXPECT_TRUE(Publish({})) << "emptied";
    EXPECT_FALSE(m_client.HasDocuments());
    EXPECT_EQ(m_client.GetDocumentMap().GetCount(), 0);
}

TEST_F(StoredDocumentsTest, UserAuthorityNoticeUpdatesTheCacheWithoutARebuild) {
    SetDword(kPrinter, kUserAuthority, 0);
    SetDocuments(kPrinter, {Document(9, "other")});
    m_client.ReadAllItems();
    EXPECT_EQ(m_client.GetDocumentMap().GetCount(), 0);
    SetDword(kPrinter, kUserAuthority, kAuthorityAll);
    EXPECT_TRUE(m_client.FilterStatusMessage(0x410, 0, 0));
    EXPECT_EQ(*m_client.LookupDwordItem(kUserAuthority), kAuthorityAll);
    EXPECT_EQ(m_client.GetDocumentMap().GetCount(), 0) << "the list did not change";
    // The stored list is still the first one; the rebuild filters it again, now with
    // kAuthorityAll, and document 9 appears.
    EXPECT_TRUE(m_client.FilterStatusMessage(0x416, 0, 0));
    EXPECT_EQ(m_client.GetDocumentMap().GetCount(), 1) << "a Port notice rebuilds";
}

TEST_F(StoredDocumentsTest, FindDocumentRefusesTheReservedIds) {
    SetDword(kPrinter, kUserAuthority, kAuthorityAll);
    m_client.ReadAllItems();
    // Ids 0 and 0xFFFFFFFF do enter the map, hence the count of 3, but FindDocument gives null for
    // them. HasDocument does not share that rule.
    Publish({Document(0, "a"), Document(0xFFFFFFFF, "b"), Document(3, "c")});
    EXPECT_EQ(m_client.GetDocumentMap().GetCount(), 3);
    EXPECT_EQ(m_client.FindDocument(0), nullptr);
    EXPECT_EQ(m_client.FindDocument(0xFFFFFFFF), nullptr);
    EXPECT_NE(m_client.FindDocument(3), nullptr);
    EXPECT_TRUE(m_client.HasDocument(0));
}

TEST_F(StoredDocumentsTest, PrintOrderIsPrunedAfterARebuild) {
    SetDword(kPrinter, kUserAuthority, kAuthorityAll);
    m_client.ReadAllItems();
    Publish({Document(1, "a"), Document(2, "a"), Document(3, "a")});
    // Added out of id order to show what pruning keeps: taking 1 out of 3, 1, 2 leaves 3, 2, not
    // 2, 3.
    ASSERT_TRUE(m_client.AddToPrintOrder(3));
    ASSERT_TRUE(m_client.AddToPrintOrder(1));
    ASSERT_TRUE(m_client.AddToPrintOrder(2));
    Publish({Document(2, "a"), Document(3, "a")});
    DWORD order[256];
    ASSERT_TRUE(m_client.GetPrintOrder(order));
    EXPECT_EQ(m_client.GetPrintOrderCount(), 2u);
    EXPECT_EQ(order[0], 3u);
    EXPECT_EQ(order[1], 2u);
    EXPECT_EQ(order[2], 0xFFFFFFFFu);
    // An emptied list is no rebuild, so the order waits for the next list to be pruned.
    Publish({});
    EXPECT_EQ(m_client.GetPrintOrderCount(), 2u);
    Publish({Document(9, "a")});
    EXPECT_EQ(m_client.GetPrintOrderCount(), 0u);
}

// Lists the real status manager never sends, from the scripted stand-in; the user sees every
// document, so only the list's shape decides.
class MalformedListTest : public VellumTest {
protected:
    void SetUp() override {
        VellumTest::SetUp();
        // The folder has to be chosen before LoadStatusManager runs, and FakeItem works only once
        // the module from that folder is loaded.
        UseFakeStatusManager("scripted");
        ASSERT_TRUE(m_client.LoadStatusManager());
        ASSERT_TRUE(m_client.SetPrinterName("Fake"));
        ASSERT_TRUE(m_client.Connect());
        FakeItem(kUserAuthority, quillon::statmon::EncodeDword(kAuthorityAll));
    }
    CStatusClient m_client;
};

TEST_F(MalformedListTest, ImagesThatDoNotHoldTheirCountAreNotUsed) {
    SpoolInfoEntry good = Document(4, "a");
    FakeItem(kPrivateSpoolInfo, quillon::statmon::EncodeList(std::vector<SpoolInfoEntry>{good}));
    m_client.ReadAllItems();
    ASSERT_EQ(m_client.GetDocumentMap().GetCount(), 1);

    struct Case {
        const char* what;
        std::string image;
    };
    std::string twoClaimed = quillon::statmon::EncodeList(std::vector<SpoolInfoEntry>{good});
    // The image starts with its count, low byte first, so this claims two entries over the data of
    // one.
    twoClaimed[0] = 2;
    std::string huge = twoClaimed;
    // The count becomes 0xFFFFFFFF, and its product with the entry size no longer fits 32 bits.
    std::memset(huge.data(), 0xFF, 4);
    // The first image is too short even for the 4-byte count; its length is given because the
    // literal holds NUL bytes. The last sets the count back to 1 but keeps only 311 bytes of the
    // entry.
    const Case cases[] = {
        {"three bytes", std::string("\x01\x00\x00", 3)},
        {"count beyond the data", twoClaimed},
        {"count that overflows 32 bits", huge},
        {"one byte short", twoClaimed.substr(0, 4 + 311).replace(0, 1, "\x01")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeItem(kPrivateSpoolInfo, c.image);
        EXPECT_FALSE(m_client.ReadSpoolInfo());
        // From the second case on the map is already empty and the answer is still TRUE, whereas a
        // readable empty list after an empty one gives FALSE.
        EXPECT_TRUE(m_client.FilterStatusMessage(0x415, 0, 0)) << "an unreadable list is a change";
        EXPECT_EQ(m_client.GetDocumentMap().GetCount(), 0);
    }
}

TEST_F(MalformedListTest, UnterminatedStringsAreCutInsideTheirFields) {
    SpoolInfoEntry entry = Document(8, "a");
    std::memset(entry.name, 'N', sizeof entry.name);
    std::memset(entry.owner, 'O', sizeof entry.owner);
    entry.owner[30] = '\x83'; // a lead byte whose trail would be outside the field
    entry.owner[31] = '\x76';
    FakeItem(kPrivateSpoolInfo, quillon::statmon::EncodeList(std::vector<SpoolInfoEntry>{entry}));
    m_client.ReadAllItems();
    const CStoredDocument* document = m_client.FindDocument(8);
    ASSERT_NE(document, nullptr);
    // The last byte of each field has to become the NUL. In the owner that displaces the trail
    // byte at 31, which would leave the lead byte at 30 alone, so it is dropped too and 30 bytes
    // remain.
    EXPECT_EQ(std::string(document->Entry().name), std::string(255, 'N'));
    EXPECT_EQ(std::string(document->Entry().owner), std::string(30, 'O'));
}

// The print order works without a status manager or connection. In an empty order an absent id
// counts as both first and last, yet its position is -1.
TEST(PrintOrderTest, OperationsKeepTheSlotsInOrder) {
    CStatusClient client;
    EXPECT_TRUE(client.IsFirstInPrintOrder(1)) << "empty order";
    EXPECT_TRUE(client.IsLastInPrintOrder(1));
    EXPECT_EQ(client.GetPrintOrderPosition(1), -1);
    EXPECT_FALSE(client.RemoveFromPrintOrder(1));
    for (DWORD id : {10u, 20u, 30u})
        ASSERT_TRUE(client.AddToPrintOrder(id));
    EXPECT_TRUE(client.AddToPrintOrder(20)) << "already present";
    EXPECT_EQ(client.GetPrintOrderCount(), 3u);
    EXPECT_EQ(client.GetPrintOrderPosition(30), 3);
    EXPECT_FALSE(client.MoveUpInPrintOrder(10));
    EXPECT_FALSE(client.MoveDownInPrintOrder(30));
    EXPECT_FALSE(client.MoveUpInPrintOrder(99));
    // From 10, 20, 30, moving 30 up gives 10, 30, 20; moving 10 down then gives 30, 10, 20. The
    // refused moves before this changed nothing.
    EXPECT_TRUE(client.MoveUpInPrintOrder(30));
    EXPECT_TRUE(client.MoveDownInPrintOrder(10));
    DWORD order[256];
    client.GetPrintOrder(order);
    EXPECT_EQ(std::vector<DWORD>(order, order + 4), (std::vector<DWORD>{30, 10, 20, 0xFFFFFFFF}));
    EXPECT_TRUE(client.RemoveFromPrintOrder(30));
    client.GetPrintOrder(order);
    EXPECT_EQ(std::vector<DWORD>(order, order + 3), (std::vector<DWORD>{10, 20, 0xFFFFFFFF}));
    EXPECT_TRUE(client.RemoveFromPrintOrder(10));
    EXPECT_FALSE(client.MoveUpInPrintOrder(20)) << "only one id";
    EXPECT_FALSE(client.MoveDownInPrintOrder(20));
}

TEST(PrintOrderTest, HoldsAtMost255Ids) {
    CStatusClient client;
    for (DWORD id = 1; id <= 255; ++id)
        ASSERT_TRUE(client.AddToPrintOrder(id)) << id;
    EXPECT_FALSE(client.AddToPrintOrder(256));
    // A full order still accepts an id it already holds, since that takes no new slot. The 255 ids
    // and the end mark fill order[256] exactly.
    EXPECT_TRUE(client.AddToPrintOrder(255));
    EXPECT_EQ(client.GetPrintOrderCount(), 255u);
    DWORD order[256];
    client.GetPrintOrder(order);
    EXPECT_EQ(order[254], 255u);
    EXPECT_EQ(order[255], 0xFFFFFFFFu);
}

// The text the locale gives for a UTC FILETIME, built from the platform's conversions.
std::string Expected(const FILETIME& utc) {
    FILETIME local{};
    SYSTEMTIME time{};
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &time);
    char text[64];
    wsprintfA(text, "%04d/%02d/%02d %d:%02d:%02d", time.wYear, time.wMonth, time.wDay, time.wHour,
              time.wMinute, time.wSecond);
    return text;
}

FILETIME Utc(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    // The third field is the day of the week, which SystemTimeToFileTime ignores. The 250
    // milliseconds show that a fraction of a second leaves no trace in the text.
    SYSTEMTIME time{year, month, 0, day, hour, minute, second, 250};
    FILETIME file{};
    SystemTimeToFileTime(&time, &file);
    return file;
}

TEST(CreationTimeTest, FormatsAsShortDateBlankAndTimeWithSeconds) {
    struct Case {
        const char* what;
        FILETIME created;
        BOOL ok;
    };
    // 03:14:07 on 2038-01-19 is the last second a signed 32-bit count from 1970 can hold; the two
    // rows after it must format all the same.
    const Case cases[] = {
        {"an ordinary day", Utc(2024, 3, 9, 14, 5, 7), TRUE},
        {"just before the 32-bit end", Utc(2038, 1, 19, 3, 14, 7), TRUE},
        {"after 2038", Utc(2040, 2, 29, 23, 59, 58), TRUE},
        {"far after 2038", Utc(2999, 12, 31, 0, 0, 0), TRUE},
        {"before 1970", Utc(1965, 6, 1, 12, 0, 0), FALSE},
        {"beyond what the conversion takes", {0xFFFFFFFF, 0xFFFFFFFF}, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpoolInfoEntry entry{};
        entry.created = c.created;
        CStoredDocument document;
        ASSERT_TRUE(document.CopyFromEntry(&entry));
        CString text;
        EXPECT_EQ(document.FormatCreationTime(text), c.ok);
        // A refused time still sets the text, to a fixed word, besides returning FALSE.
        EXPECT_EQ(text.Str(), c.ok ? Expected(c.created) : std::string("不明"));
    }
}

TEST(StoredDocumentTest, CopiesRefuseNullAndCarryTheEntry) {
    CStoredDocument document;
    EXPECT_FALSE(document.CopyFromEntry(nullptr));
    EXPECT_FALSE(document.CopyToEntry(nullptr));
    EXPECT_FALSE(document.GetDocumentId(nullptr));
    SpoolInfoEntry entry{};
    entry.id = 77;
    entry.pages = 12;
    ASSERT_TRUE(document.CopyFromEntry(&entry));
    SpoolInfoEntry out{};
    ASSERT_TRUE(document.CopyToEntry(&out));
    EXPECT_EQ(std::memcmp(&out, &entry, sizeof entry), 0);
    DWORD id = 0;
    ASSERT_TRUE(document.GetDocumentId(&id));
    EXPECT_EQ(id, 77u);
}

} // namespace
} // namespace vellum::testing
