/*
 * Drives CStatusClient through its life: load the status library, name a printer, connect, read
 * items, send requests, disconnect. Most of the tests change printer items on the status manager's
 * side, let the client reread them through FilterStatusMessage, ReadAllItems or a single read, and
 * then compare what the Lookup methods return from its cache. Sink supplies a real window where a
 * posted notification or refresh answer has to arrive. Connect succeeds only with both a loaded
 * library and a known printer name, so tests that need a session begin with Open.
 */
#include <cstring>

#include "platform/statmon/ItemValues.h"
#include "platform/system/System.h"
#include "platform/ui/user/User.h"
#include "reprint/NotifyItems.h"
#include "reprint/Printability.h"
#include "reprint/ReprintMessages.h"
#include "reprint/StatusClient.h"
#include "reprint/tests/VellumFixture.h"

namespace vellum::testing {
namespace {

using namespace quillon::status;
using quillon::statmon::EncodeRecord;

// The window class needs a procedure, but WaitFor takes posted messages straight from the queue
// and never dispatches them, so default handling is enough here.
LRESULT CALLBACK QuietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// A window of the test thread that statmon's messages are posted to.
class Sink {
public:
    // Results are not checked: from the second Sink in a process on, RegisterClassA fails because
    // the class name is already taken, and CreateWindowExA then uses the class registered earlier.
    // Style 0 leaves the window hidden.
    Sink() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = QuietProc;
        windowClass.lpszClassName = "VellumTestSink";
        RegisterClassA(&windowClass);
        m_window = CreateWindowExA(0, "VellumTestSink", "sink", 0, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    }
    // DestroyWindow works only on the thread that created the window, so a Sink has to be built
    // and destroyed on the same thread.
    ~Sink() { DestroyWindow(m_window); }
    HWND Handle() const { return m_window; }
    // Polls for one message number and removes only that one; other numbers stay queued, so a
    // later call can still find them. The queue is looked at once even with a timeout of 0. Call
    // it on the thread that created the window, since PeekMessageA sees only the calling thread's
    // queue.
    bool WaitFor(UINT message, int timeoutMs) {
        DWORD start = GetTickCount();
        MSG msg;
        do {
            if (PeekMessageA(&msg, m_window, message, message, PM_REMOVE))
                return true;
            // The unsigned subtraction below still gives the right elapsed time when GetTickCount
            // wraps past zero during the wait.
            Sleep(2);
        } while (GetTickCount() - start < static_cast<DWORD>(timeoutMs));
        return false;
    }

private:
    HWND m_window = nullptr;
};

// Each test starts with one printer, kPrinter, made known to the status manager. The setters
// change the item there, not in the client, whose cache follows only when it reads.
class StatusClientTest : public VellumTest {
protected:
    static constexpr char kPrinter[] = "Counter";
    void SetUp() override {
        VellumTest::SetUp();
        AddStatusPrinter(kPrinter);
    }
    // Connect needs the library and the name, but either may be set first. A failing ASSERT
    // returns from this helper only, so the calling test carries on after it.
    void Open(CStatusClient& client, const char* printer = kPrinter) {
        ASSERT_TRUE(client.LoadStatusManager());
        ASSERT_TRUE(client.SetPrinterName(printer));
        ASSERT_TRUE(client.Connect());
    }
    // The record is three DWORDs, 12 bytes, with the first fixed at 0. When it is read back as a
    // DWORD array, word1 is therefore at index 1 and word2 at index 2.
    void SetStatus(DWORD word1, DWORD word2) {
        PrinterStatusWords words{0, word1, word2};
        SetItem(kPrinter, kPrinterStatus, EncodeRecord(words));
    }
};

TEST_F(StatusClientTest, LoadingTwiceFailsAndKeepsTheLibrary) {
    CStatusClient client;
    EXPECT_TRUE(client.LoadStatusManager());
    // FALSE here means "already loaded", not "no library": the first load stays in force and one
    // unload is enough to end it.
    EXPECT_FALSE(client.LoadStatusManager());
    EXPECT_TRUE(client.IsLoaded());
    EXPECT_TRUE(client.UnloadStatusManager());
    EXPECT_FALSE(client.IsLoaded());
}

TEST_F(StatusClientTest, ALibraryWithoutAllEntryPointsIsAFailedLoad) {
    UseFakeStatusManager("partial");
    CStatusClient client;
    EXPECT_FALSE(client.LoadStatusManager());
    // Setting a name succeeds without a library, so the refused Connect below cannot be put down
    // to an empty name.
    ASSERT_TRUE(client.SetPrinterName("Anything"));
    EXPECT_FALSE(client.Connect());
}

// The obstacles are removed one at a time, so each refusal has a single cause: first no library,
// then an empty name, then an unknown printer, then a session that is already open.
TEST_F(StatusClientTest, ConnectRefusesWhatCannotBeASession) {
    CStatusClient client;
    ASSERT_TRUE(client.SetPrinterName(kPrinter));
    EXPECT_FALSE(client.Connect()) << "no library";
    ASSERT_TRUE(client.LoadStatusManager());
    // SetPrinterName accepts an empty or unknown name; it is Connect that turns them down. Only an
    // open session makes SetPrinterName itself fail, and the old name is then kept.
    ASSERT_TRUE(client.SetPrinterName(""));
    EXPECT_FALSE(client.Connect()) << "empty name";
    ASSERT_TRUE(client.SetPrinterName("Unknown"));
    EXPECT_FALSE(client.Connect()) << "printer statmon does not know";
    EXPECT_FALSE(client.IsConnected());
    ASSERT_TRUE(client.SetPrinterName(kPrinter));
    ASSERT_TRUE(client.Connect());
    EXPECT_FALSE(client.Connect()) << "session already open";
    EXPECT_FALSE(client.SetPrinterName("Other")) << "name is fixed while open";
    EXPECT_EQ(client.GetPrinterName(), CString(kPrinter));
}

TEST_F(StatusClientTest, NotificationsBelowUserMessagesAreRefusedAndRepeatsReplaced) {
    CStatusClient client;
    Sink sink;
    EXPECT_FALSE(client.SetNotification(sink.Handle(), kLMStatus, 0x40C)) << "no session";
    Open(client);
    // User messages start at 0x400 (WM_USER), so 0x3FF is the highest number that must be refused.
    EXPECT_FALSE(client.SetNotification(sink.Handle(), kLMStatus, 0x3FF));
    EXPECT_EQ(client.GetNotificationCount(), 0);
    EXPECT_FALSE(client.SetNotification(sink.Handle(), nullptr, 0x40C));
    ASSERT_TRUE(client.SetNotification(sink.Handle(), kLMStatus, 0x40C));
    // Registering the same item again replaces its message, which is why the count stays at 1.
    ASSERT_TRUE(client.SetNotification(sink.Handle(), kLMStatus, 0x40D));
    EXPECT_EQ(client.GetNotificationCount(), 1);

    SetDword(kPrinter, kLMStatus, 5);
    // Waiting for the new message first shows that the change has been delivered, so a short wait
    // is enough for the old one. A 0x40C that had come earlier would still be queued and would be
    // found.
    EXPECT_TRUE(sink.WaitFor(0x40D, 2000));
    EXPECT_FALSE(sink.WaitFor(0x40C, 100)) << "the first registration was ended";
}

// The order of the rows is checked as well as the pairs, and it is not numeric: 0x414 comes before
// 0x413, and 0x40F after 0x415.
TEST(NotifyItemTest, RowsPairEachItemWithItsMessageInOrder) {
    struct Row {
        WORD message;
        const char* item;
    };
    const Row expected[] = {
        {0x40C, "LMStatus"},      {0x40D, "CompulsivePolling"}, {0x40E, "SpoolerStatus"},
        {0x410, "UserAuthority"}, {0x411, "RunningVault"},      {0x414, "PrinterName"},
        {0x413, "PrinterStatus"}, {0x415, "PrivateSpoolInfo"},  {0x40F, "PrinterExtStatus"},
        {0x416, "Port"},          {0x417, "RunningRelay"},
    };
    // This must be an ASSERT: with more than 11 items the loop would read past the end of
    // expected.
    ASSERT_EQ(quillon::reprint::kNotifyItemCount, 11);
    for (int i = 0; i < quillon::reprint::kNotifyItemCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(quillon::reprint::kNotifyItems[i].message, expected[i].message);
        EXPECT_STREQ(quillon::reprint::kNotifyItems[i].item, expected[i].item);
    }
}

TEST_F(StatusClientTest, EveryWatchedItemPostsItsMessage) {
    CStatusClient client;
    Sink sink;
    Open(client);
    for (const auto& row : quillon::reprint::kNotifyItems)
        ASSERT_TRUE(client.SetNotification(sink.Handle(), row.item, row.message)) << row.item;
    EXPECT_EQ(client.GetNotificationCount(), quillon::reprint::kNotifyItemCount);
    // Delivery is tried with one DWORD item and one byte record; the remaining rows are checked by
    // their registration and by the count.
    SetDword(kPrinter, kRunningVault, 1);
    EXPECT_TRUE(sink.WaitFor(0x411, 2000));
    SetStatus(0, 1);
    EXPECT_TRUE(sink.WaitFor(0x413, 2000));
    EXPECT_TRUE(client.KillAllNotifications());
    EXPECT_FALSE(client.HasNotifications());
    EXPECT_FALSE(client.KillAllNotifications()) << "nothing left to end";
}

// Messages are handed to the filter directly, with no window or registration involved. The return
// value tells whether the filter accepts the message, and the cache shows whether the matching
// item was read.
TEST_F(StatusClientTest, FilterReadsTheItemOfEachMessage) {
    struct Case {
        UINT message;
        const char* item; // a DWORD item whose cache the message updates, or NULL
        BOOL expected;
    };
    const Case cases[] = {
        {0x401, nullptr, TRUE},
        {UM_START_REPRINT, nullptr, TRUE},
        {0x405, nullptr, FALSE},
        {0x40B, nullptr, FALSE},
        {0x412, nullptr, FALSE},
        {0x418, nullptr, FALSE},
        {0x400, nullptr, FALSE},
        {0x40C, kLMStatus, TRUE},
        {0x40D, kCompulsivePolling, TRUE},
        {0x40E, kSpoolerStatus, TRUE},
        {0x40F, kPrinterExtStatus, TRUE},
        {0x411, kRunningVault, TRUE},
        {0x417, kRunningRelay, TRUE},
        {0x410, kUserAuthority, TRUE},
    };
    CStatusClient client;
    Open(client);
    DWORD value = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Every DWORD row gets a fresh value, from 101 for kLMStatus to 107 for kUserAuthority, so
        // a value left over from an earlier row cannot pass.
        if (c.item != nullptr)
            SetDword(kPrinter, c.item, ++value);
        EXPECT_EQ(client.FilterStatusMessage(c.message, 0, 0), c.expected);
        if (c.item != nullptr) {
            EXPECT_EQ(*client.LookupDwordItem(c.item), value);
        }
    }
    // Messages outside the table touch no DWORD item.
    SetDword(kPrinter, kLMStatus, 999);
    // 999 lies above all values used in the loop, so finding it in the cache would mean that this
    // refused message had caused a read.
    client.FilterStatusMessage(0x405, 0, 0);
    EXPECT_NE(*client.LookupDwordItem(kLMStatus), 999u);
}

TEST_F(StatusClientTest, FilterReadsTheFixedItems) {
    CStatusClient client;
    Open(client);
    SetStatus(0x11, 0x22);
    EXPECT_TRUE(client.FilterStatusMessage(0x413, 0, 0));
    DWORD size = 0;
    const auto* words =
        reinterpret_cast<const DWORD*>(client.LookupByteItem(kPrinterStatus, &size));
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(words[1], 0x11u);
    EXPECT_EQ(words[2], 0x22u);

    // "Renamed" is 7 bytes, and 505 zeros fill the field up to its 512 bytes. The cached size is
    // that of the field, not the length of the text.
    SetItem(kPrinter, kPrinterName, std::string("Renamed") + std::string(505, '\0'));
    EXPECT_TRUE(client.FilterStatusMessage(0x414, 0, 0));
    EXPECT_STREQ(reinterpret_cast<const char*>(client.LookupByteItem(kPrinterName, &size)),
                 "Renamed");
    EXPECT_EQ(size, 512u);
    // size still holds 512 from the lookup above, so the 0 below proves that a failed lookup
    // resets it.
    EXPECT_EQ(client.LookupByteItem("Unknown", &size), nullptr);
    EXPECT_EQ(size, 0u);
    // kPort is kept as bytes, so the DWORD lookup does not find it; LookupByteItem is the way to
    // read it.
    EXPECT_EQ(client.LookupDwordItem(kPort), nullptr);
}

// A single port message has to refresh a DWORD item, a byte item and the document list together,
// although none of the changes was announced by its own message.
TEST_F(StatusClientTest, PortMessageRereadsEverything) {
    CStatusClient client;
    Open(client);
    SetDword(kPrinter, kSpoolerStatus, 8);
    SetDword(kPrinter, kUserAuthority, kAuthorityAll);
    SetStatus(0, 1);
    std::string port(260, '\0');
    port[0] = 0x08;
    SetItem(kPrinter, kPort, port);
    SetDocuments(kPrinter, {Document(17, "someone")});
    EXPECT_TRUE(client.FilterStatusMessage(0x416, 0, 0));
    EXPECT_EQ(*client.LookupDwordItem(kSpoolerStatus), 8u);
    DWORD size = 0;
    EXPECT_EQ(client.LookupByteItem(kPort, &size)[0], 0x08);
    EXPECT_NE(client.FindDocument(17), nullptr);
}

TEST_F(StatusClientTest, PrinterNameItemIsTerminatedInsideItsField) {
    CStatusClient client;
    Open(client);
    std::string name(510, 'n');
    name += "\x82\xA0"; // 512 bytes, ending in a double-byte character, no NUL
    SetItem(kPrinter, kPrinterName, name);
    BYTE out[512];
    ASSERT_TRUE(client.ReadByteItem(kPrinterName, out));
    DWORD size = 0;
    const char* cached = reinterpret_cast<const char*>(client.LookupByteItem(kPrinterName, &size));
    // Putting a NUL over byte 511 alone would leave the lead byte 0x82 without its second half.
    // The whole character is dropped instead, so 510 bytes of text remain.
    EXPECT_EQ(std::string(cached), std::string(510, 'n'));
    EXPECT_EQ(cached[511], '\0');
}

TEST_F(StatusClientTest, FailedReadsLeaveTheCacheAsItWas) {
    UseFakeStatusManager("scripted");
    CStatusClient client;
    Open(client);
    FakeItem(kPrinterStatus, EncodeRecord(PrinterStatusWords{1, 2, 3}));
    FakeItem(kLMStatus, EncodeRecord(DWORD{7}));
    // A null output is allowed: the value still goes into the cache, which the checks at the end
    // rely on.
    ASSERT_TRUE(client.ReadByteItem(kPrinterStatus, nullptr));
    ASSERT_TRUE(client.ReadDwordItem(kLMStatus, nullptr));
    // Too long for the item: the library fills what it is given and still fails.
    FakeItem(kPrinterStatus, std::string(20, '\x55'));
    // A DWORD item has room for 4 bytes and the status record for 12, so 8 and 20 bytes are both
    // too long. Since the library writes into the buffer before failing, reading straight into the
    // cache would leave 0x55 bytes there.
    FakeItem(kLMStatus, std::string(8, '\x55'));
    EXPECT_FALSE(client.ReadByteItem(kPrinterStatus, nullptr));
    EXPECT_FALSE(client.ReadDwordItem(kLMStatus, nullptr));
    DWORD size = 0;
    const auto* words =
        reinterpret_cast<const DWORD*>(client.LookupByteItem(kPrinterStatus, &size));
    EXPECT_EQ(words[1], 2u);
    EXPECT_EQ(words[2], 3u);
    EXPECT_EQ(*client.LookupDwordItem(kLMStatus), 7u);
}

// The first rule that fails decides the text: port and relay, ext bits, vault, the 0x200 bit of
// word1, its other masked bits, then the error bit in word2. For example, word1 0x1200 gives the
// "unsupported" text because 0x200 is looked at before 0x1000, and in the last row the missing
// relay wins over that same 0x200.
TEST_F(StatusClientTest, PrintabilityRulesApplyInOrder) {
    struct Case {
        const char* what;
        BYTE port;
        DWORD relay, ext, vault, word1, word2;
        BOOL result;
        const char* text;
    };
    // The ext value needs bit 0 plus bit 1 or bit 2: 0x3 and 0x5 pass, while 0x6 lacks bit 0 and
    // 0x1 has neither of the others. Texts are compared byte by byte, so these literals must be
    // compiled in the same encoding as the client's.
    const Case cases[] = {
        {"ready", 0, 0, 0x3, 1, 0, 1, TRUE, "印刷できます"},
        {"relayed port without relay", 0x08, 0, 0x3, 1, 0, 1, FALSE, "情報が取得できません"},
        {"relayed port with relay", 0x08, 1, 0x3, 1, 0, 1, TRUE, "印刷できます"},
        {"ext bit 0 clear", 0, 0, 0x6, 1, 0, 1, FALSE, "情報が取得できません"},
        {"ext bits 1 and 2 clear", 0, 0, 0x1, 1, 0, 1, FALSE, "情報が取得できません"},
        {"ext bit 2 alone suffices", 0, 0, 0x5, 1, 0, 1, TRUE, "印刷できます"},
        {"vault not running", 0, 0, 0x3, 0, 0, 1, FALSE, "情報が取得できません"},
        {"vault all ones", 0, 0, 0x3, 0xFFFFFFFF, 0, 1, FALSE, "情報が取得できません"},
        {"unsupported before other status bits", 0, 0, 0x3, 1, 0x200 | 0x1000, 0, FALSE,
         "サポート外プリンタです"},
        {"status word 1 bits", 0, 0, 0x3, 1, 0x100, 1, FALSE, "情報が取得できません"},
        {"status word 1 high bits", 0, 0, 0x3, 1, 0x80000, 1, FALSE, "情報が取得できません"},
        {"status word 1 bit 10", 0, 0, 0x3, 1, 0x400, 1, FALSE, "情報が取得できません"},
        {"status word 1 bit 12", 0, 0, 0x3, 1, 0x1000, 1, FALSE, "情報が取得できません"},
        {"status word 1 bit 16", 0, 0, 0x3, 1, 0x10000, 1, FALSE, "情報が取得できません"},
        {"status word 1 bits outside the mask", 0, 0, 0x3, 1, 0x80 | 0x800 | 0x2000 | 0x100000, 1,
         TRUE, "印刷できます"},
        {"printer error", 0, 0, 0x3, 1, 0, 0x2, FALSE, "プリンタにエラーがあります"},
        {"relay rule before ext rule", 0x08, 0, 0, 0, 0x200, 0, FALSE, "情報が取得できません"},
    };
    CStatusClient client;
    Open(client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row writes all the inputs again, so none carries over from the row before. The port
        // flags are in the first byte of the 260-byte item.
        std::string port(260, '\0');
        port[0] = static_cast<char>(c.port);
        SetItem(kPrinter, kPort, port);
        SetDword(kPrinter, kRunningRelay, c.relay);
        SetDword(kPrinter, kPrinterExtStatus, c.ext);
        SetDword(kPrinter, kRunningVault, c.vault);
        SetStatus(c.word1, c.word2);
        client.ReadAllItems();
        LPCSTR text = nullptr;
        EXPECT_EQ(client.GetPrintability(&text), c.result);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text);
    }
    client.Disconnect();
    // The starting value shows that the text pointer is written even when there is no session.
    LPCSTR text = "unset";
    EXPECT_FALSE(client.GetPrintability(&text));
    EXPECT_STREQ(text, "");
}

TEST_F(StatusClientTest, SpoolRequestIsWrittenAsItsSixtyFourBytes) {
    CStatusClient client;
    ReprintRequest request{};
    EXPECT_FALSE(client.SendSpoolRequest(&request)) << "no session";
    Open(client);
    EXPECT_FALSE(client.SendSpoolRequest(nullptr));
    SetDocuments(kPrinter, {Document(41, Me())});
    SetDword(kPrinter, kUserAuthority, kAuthorityOwn);
    request.documentId = 41;
    request.stamp = 0x01020304;
    std::strcpy(request.computerName, "DESK01");
    request.code = kRequestReprint;
    request.firstPage = 2;
    request.lastPage = 3;
    request.copies = 4;
    request.options = kOptionCollate | kOptionJobSeparation;
    ASSERT_TRUE(client.SendSpoolRequest(&request));
    std::vector<quillon::statmon::RequestRecord> records;
    ASSERT_EQ(m_store.ListRequests(kPrinter, &records), 0u);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(std::memcmp(&records[0].request, &request, 64), 0);

    // These offsets fix the layout that goes to the status manager, so moving or resizing a field
    // breaks the test. Numbers are little-endian: stamp 0x01020304 puts 0x04 at byte 4 and 0x01 at
    // byte 7. The two options combine to 0x05 at byte 56.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&request);
    const std::pair<int, BYTE> expected[] = {{0, 41},    {4, 0x04},  {7, 0x01}, {8, 'D'},
                                             {40, 0x01}, {42, 0x08}, {44, 2},   {48, 3},
                                             {52, 4},    {56, 0x05}, {60, 0}};
    for (auto [offset, value] : expected) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(bytes[offset], value);
    }
}

TEST_F(StatusClientTest, RefreshAnswerArrivesAndIsCollected) {
    CStatusClient client;
    Sink sink;
    EXPECT_FALSE(client.RequestStatusRefresh(sink.Handle(), UM_REFRESH_DONE)) << "no session";
    Open(client);
    // The refresh key asks with the one answer, Start with the other; both are collected alike.
    DWORD word2 = 0;
    for (UINT answer : {UM_REFRESH_DONE, UM_START_REFRESH_DONE}) {
        SCOPED_TRACE(answer);
        // word2 is 1 in the first round and 2 in the second, so the second cannot pass on what the
        // first left in the cache.
        SetStatus(0, ++word2);
        ASSERT_TRUE(client.RequestStatusRefresh(sink.Handle(), answer));
        EXPECT_TRUE(client.HasPendingRequest());
        ASSERT_TRUE(sink.WaitFor(answer, 3000));
        // Handing the answer message to the filter completes the request: the status record is
        // reread and nothing is pending afterwards.
        EXPECT_TRUE(client.FilterStatusMessage(answer, 0, 0));
        EXPECT_FALSE(client.HasPendingRequest());
        DWORD size = 0;
        EXPECT_EQ(reinterpret_cast<const DWORD*>(client.LookupByteItem(kPrinterStatus, &size))[2],
                  word2);
    }
}

// The call log proves the order: "res" for an outstanding request must come before "close", and
// before the next "request" when a second one is made. Registrations leave the expected log
// unchanged.
TEST_F(StatusClientTest, PendingRequestIsDroppedBeforeTheSessionCloses) {
    struct Case {
        const char* what;
        bool registered;
        bool secondRequest;
        const char* expectedLog;
    };
    const Case cases[] = {
        {"no registrations", false, false, "open request res close "},
        {"with registrations", true, false, "open request res close "},
        {"second request drops the first", false, true, "open request res request res close "},
    };
    UseFakeStatusManager("scripted");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log keeps growing from case to case, so its length is noted before Open and only the
        // text added after that is compared.
        std::string before = FakeCallLog();
        CStatusClient client;
        Sink sink;
        Open(client);
        if (c.registered) {
            ASSERT_TRUE(client.SetNotification(sink.Handle(), kLMStatus, 0x40C));
        }
        ASSERT_TRUE(client.RequestStatusRefresh(sink.Handle(), UM_REFRESH_DONE));
        if (c.secondRequest) {
            ASSERT_TRUE(client.RequestStatusRefresh(sink.Handle(), UM_REFRESH_DONE));
        }
        client.Disconnect();
        EXPECT_FALSE(client.HasPendingRequest());
        EXPECT_EQ(FakeCallLog().substr(before.size()), c.expectedLog);
        client.UnloadStatusManager();
    }
}

// Disconnect ends the session and empties the print order, but the last values and documents stay
// readable. CloseAll also resets the values to 0 and clears the documents and the printer name,
// yet leaves the library loaded.
TEST_F(StatusClientTest, DisconnectKeepsTheCacheAndCloseAllClearsIt) {
    CStatusClient client;
    Open(client);
    SetDword(kPrinter, kLMStatus, 9);
    SetDword(kPrinter, kUserAuthority, kAuthorityAll);
    SetDocuments(kPrinter, {Document(33, "x")});
    client.ReadAllItems();
    ASSERT_TRUE(client.AddToPrintOrder(33));
    client.Disconnect();
    EXPECT_EQ(*client.LookupDwordItem(kLMStatus), 9u);
    EXPECT_EQ(client.GetDocumentMap().GetCount(), 1);
    EXPECT_EQ(client.GetPrintOrderCount(), 0u);
    client.CloseAll();
    EXPECT_EQ(*client.LookupDwordItem(kLMStatus), 0u);
    EXPECT_EQ(client.GetDocumentMap().GetCount(), 0);
    EXPECT_TRUE(client.GetPrinterName().IsEmpty());
    EXPECT_TRUE(client.IsLoaded());
}

TEST_F(StatusClientTest, UserNameIsTheOsUserCutTo32Bytes) {
    CStatusClient client;
    std::string me = Me();
    // This uses the real account name, which may well be shorter than 32 bytes; the cut itself is
    // tested with fixed names in UserNameTest.
    EXPECT_EQ(client.GetUserName().Str(), me.substr(0, 32));
}

TEST(UserNameTest, KeptNameIsCutWholeAndEmptyWhenUnread) {
    struct Case {
        const char* what;
        BOOL read;
        std::string name;
        std::string kept;
    };
    const std::string forty(40, 'u');
    // 0x83 0x76 is one double-byte character; placed at bytes 31 and 32 it does not fit.
    const std::string straddling = std::string(31, 'a') + "\x83\x76" + "zz";
    // Here the character takes up bytes 30 and 31, which makes exactly 32 bytes, so it is kept. In
    // the straddling name it would end at 33 bytes, so only the 31 letters before it remain.
    const std::string fitting = std::string(30, 'a') + "\x83\x76" + "zz";
    const Case cases[] = {
        {"short name whole", TRUE, "alice", "alice"},
        {"exactly 32 bytes", TRUE, std::string(32, 'b'), std::string(32, 'b')},
        {"40 bytes keep the first 32", TRUE, forty, forty.substr(0, 32)},
        {"a character across the limit is left out", TRUE, straddling, std::string(31, 'a')},
        {"a character ending at the limit stays", TRUE, fitting, fitting.substr(0, 32)},
        {"an unreadable name is no name", FALSE, "garbage", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::string(quillon::reprint::KeptUserName(c.read, c.name.c_str()).Str()),
                  c.kept);
    }
}

} // namespace
} // namespace vellum::testing
