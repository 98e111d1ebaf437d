// What Start and Delete send: the rules that fill a request, then the panel's reprint and delete
// roads on the scripted stand-in of statmon.

#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/modules/Modules.h"
#include "platform/system/System.h"
#include "platform/ui/user/Testing.h"
#include "reprint/MessageTable.h"
#include "reprint/ReprintMessages.h"
#include "reprint/RequestFields.h"
#include "reprint/StatusClient.h"
#include "reprint/tests/PanelFixture.h"
#include "shared/StatusItems.h"

namespace vellum::testing {
namespace {

using namespace quillon::reprint;
using namespace quillon::status;
namespace ui = quillon::ui::testing;

// Puts the default clock and computer name back whatever the test did.
class RequestSourcesGuard {
public:
    // Some sources installed by the tests are lambdas that capture test locals by reference, so
    // they must be gone before the next test reads the clock or the name. A destructor also runs
    // when a failed ASSERT leaves the test early.
    ~RequestSourcesGuard() { SetRequestSources(DefaultRequestSources()); }
};

// The capability's low two bits decide collation: bit 1 gives 0x3 with or without bit 0, and bit 0
// alone gives 0x1. Bit 2 decides separation and adds 0x4. The row {3, 1, 1, TRUE, 6} has bits 1
// and 2, so it ends at 0x3 + 0x4 = 0x7.
TEST(RequestFields, CollateAndSeparationFollowTheCapabilityValue) {
    struct Case {
        DWORD copies;
        BOOL collate;
        BOOL jobSeparate;
        BOOL allSeparable;
        DWORD capability;
        // Result for the standard base. The joined base is derived from it in the loop.
        DWORD expected;
    } cases[] = {
        // One copy is never collated.
        {1, 1, 0, TRUE, 3, 0x0},
        {2, 1, 0, TRUE, 3, 0x3},
        {2, 1, 0, TRUE, 1, 0x1},
        {2, 1, 0, TRUE, 2, 0x3},
        {2, 1, 0, TRUE, 0, 0x0},
        {99, 1, 0, TRUE, 7, 0x3},
        // "On" is the value 1 exactly.
        {2, 0, 0, TRUE, 3, 0x0},
        {2, 2, 0, TRUE, 3, 0x0},
        {2, 1, 2, TRUE, 7, 0x3},
        // Separation needs the option, every document and the capability's bit 2.
        {1, 0, 1, TRUE, 4, 0x4},
        {1, 0, 1, FALSE, 4, 0x0},
        {1, 0, 1, TRUE, 3, 0x0},
        {3, 1, 1, TRUE, 5, 0x5},
        {3, 1, 1, TRUE, 6, 0x7},
        {3, 1, 1, FALSE, 6, 0x3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "copies " << c.copies << ", collate " << c.collate
                                          << ", separate " << c.jobSeparate << ", all separable "
                                          << c.allSeparable << ", capability " << c.capability);
        EXPECT_EQ(RequestOptions(kOptionBaseStandard, c.copies, c.collate, c.jobSeparate,
                                 c.allSeparable, c.capability),
                  c.expected);
        // The joined base must add its own bit and change nothing else, so both bases share one
        // table.
        EXPECT_EQ(RequestOptions(kOptionBaseJobCombine, c.copies, c.collate, c.jobSeparate,
                                 c.allSeparable, c.capability),
                  c.expected | kOptionJoinedJob);
    }
}

// The pairs sit on both sides of the two limits. 100 becomes 1 and not 99, so a value too high is
// replaced, not clamped to the nearest limit.
TEST(RequestFields, CopiesOutsideOneToNinetyNineGoOutAsOne) {
    const std::pair<DWORD, DWORD> cases[] = {{0, 1},   {1, 1},   {12, 12},
                                             {99, 99}, {100, 1}, {0xFFFFFFFF, 1}};
    for (auto [copies, expected] : cases) {
        SCOPED_TRACE(copies);
        EXPECT_EQ(RequestCopies(copies), expected);
    }
}

// The count less one sits above the low byte and the zero-based place in it: (3 - 1) * 0x100 + 2 =
// 0x202. A single document therefore gives 0, the same value a standard reprint carries.
TEST(RequestFields, JoinedJobSequenceCarriesCountAndPlace) {
    EXPECT_EQ(JobCombineSequence(3, 0), 0x200u);
    EXPECT_EQ(JobCombineSequence(3, 1), 0x201u);
    EXPECT_EQ(JobCombineSequence(3, 2), 0x202u);
    EXPECT_EQ(JobCombineSequence(1, 0), 0x000u);
    // The place reaches 254 at most, so the last value is 0xFEFE and the low byte does not carry
    // into the count.
    for (DWORD i = 0; i < 255; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(JobCombineSequence(255, i), 0xFE00u + i);
    }
}

TEST(RequestFields, StampWaitsForTheTickCountToMoveOn) {
    RequestSourcesGuard guard;
    // The clock stands at 500 for three readings, then moves on a millisecond per reading.
    std::deque<DWORD> readings = {500, 500, 500, 501, 502, 503};
    int read = 0;
    // The lambda works on the test's own deque and counter, so the test can check how often the
    // clock was read as well as the stamp that came out.
    SetRequestSources({[&] {
                           ++read;
                           DWORD now = readings.front();
                           // The last reading stays in the deque, so front() is valid however
                           // often the clock is asked.
                           if (readings.size() > 1)
                               readings.pop_front();
                           return now;
                       },
                       DefaultRequestSources().computerName});
    // Traced: 500, 500 and 500 equal the last stamp, 501 shows that the clock moved, and the
    // reading after it, 502, becomes the stamp.
    EXPECT_EQ(NextRequestStamp(500), 502u) << "read until it moved, then once more";
    EXPECT_EQ(read, 5);
    // A last stamp the clock has already left costs two readings.
    read = 0;
    // The deque is down to 503 by now. The first reading already differs from 7 and the second one
    // is the stamp, so both return 503.
    EXPECT_EQ(NextRequestStamp(7), 503u);
    EXPECT_EQ(read, 2);
}

// Uses the default sources, so it depends on the tests that replace them putting them back.
TEST(RequestFields, RealClockGivesTwoStampsInARowDifferentValues) {
    DWORD first = NextRequestStamp(0);
    // Taken at once, within one tick of the clock: the second must still wait it out.
    DWORD second = NextRequestStamp(first);
    EXPECT_NE(second, first);
}

// The field holds 32 bytes with its terminator, so 31 characters is the longest name that goes
// out. A longer one is sent as an empty name, not as a shortened one.
TEST(RequestFields, ComputerNameStaysInsideItsField) {
    RequestSourcesGuard guard;
    struct Case {
        const char* what;
        std::string name;
        bool partialWrite; // the source writes what fits before it fails
        std::string expected;
    } cases[] = {
        {"a short name", "DESK01", false, "DESK01"},
        {"31 bytes", std::string(31, 'A'), false, std::string(31, 'A')},
        {"32 bytes", std::string(32, 'B'), false, ""},
        {"40 bytes", std::string(40, 'C'), false, ""},
        {"40 bytes, written in part", std::string(40, 'D'), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GetComputerNameA's contract: a name that does not fit with its terminator fails with
        // ERROR_BUFFER_OVERFLOW and the size needed.
        SetRequestSources({DefaultRequestSources().tickCount, [&](LPSTR buffer, LPDWORD size) {
                               // On entry *size is the room in the buffer. A 31-byte name needs 32
                               // and fits, while a 32-byte name needs 33 and fails.
                               if (c.name.size() + 1 > *size) {
                                   // Fills the buffer to its last byte without a terminator and
                                   // then reports failure. The empty result expected for this row
                                   // shows that what a failed call left behind is discarded.
                                   if (c.partialWrite)
                                       std::memcpy(buffer, c.name.data(), *size);
                                   *size = static_cast<DWORD>(c.name.size() + 1);
                                   SetLastError(ERROR_BUFFER_OVERFLOW);
                                   return FALSE;
                               }
                               std::memcpy(buffer, c.name.c_str(), c.name.size() + 1);
                               *size = static_cast<DWORD>(c.name.size());
                               return TRUE;
                           }});
        ReprintRequest request;
        // A non-zero pattern makes a missing terminator or a stray write visible, which a zeroed
        // request would hide.
        std::memset(&request, 0x5A, sizeof request);
        FillComputerName(request.computerName);
        // strnlen stops at 32, so a field without a terminator fails the check instead of sending
        // the read into the members behind it.
        EXPECT_EQ(std::string(request.computerName, strnlen(request.computerName, 32)), c.expected);
        EXPECT_LT(strnlen(request.computerName, 32), 32u) << "terminated inside the field";
        EXPECT_EQ(request.code, 0x5A5A5A5Au) << "nothing written past the field";
    }
}

// Here the source reports success but fills the whole buffer. The last of the 32 bytes has to
// become the terminator, which leaves 31 letters.
TEST(RequestFields, SourceThatForgetsTheTerminatorIsCutInsideTheField) {
    RequestSourcesGuard guard;
    SetRequestSources({DefaultRequestSources().tickCount, [](LPSTR buffer, LPDWORD size) {
                           std::memset(buffer, 'E', *size);
                           return TRUE;
                       }});
    char field[32];
    FillComputerName(field);
    EXPECT_EQ(std::string(field), std::string(31, 'E'));
}

// ---------------------------------------------------------------------------------------------
// The panel's requests, on the scripted stand-in of statmon: its items are what the test sets,
// it keeps every block written to it and never answers a refresh by itself, so each test says
// when the Start refresh is answered (or refused).

constexpr char kPrinter[] = "Front";
// Flags of a listed document that also permits job separation. Document 33 in the fixture goes
// without them to give the other case.
constexpr DWORD kSeparable = kDocumentListed | kDocumentSeparable;

// statmon's notices, as ConnectStatusManager registers them.
constexpr UINT kNoticeLMStatus = 0x40C;
// Announces a change of the printer status words. A notice carries no data, so the item has to be
// set before it is sent.
constexpr UINT kNoticePrinterStatus = 0x413;
constexpr UINT kNoticeSpoolInfo = 0x415;
constexpr UINT kNoticePort = 0x416; // every item is read again

template <class Function> Function* FakeEntry(const char* name) {
    return reinterpret_cast<Function*>(FakeEntryPoint(name));
}

// The value's bytes as they lie in memory, which is the form a four-byte status item takes. Two of
// them joined make an item with two values.
std::string Dword(DWORD value) {
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

// Sets the second and third members of the block and leaves the first at zero.
std::string Words(DWORD word1, DWORD word2) {
    PrinterStatusWords words{0, word1, word2};
    return std::string(reinterpret_cast<const char*>(&words), sizeof words);
}

// A four-byte count followed by the entries with nothing between them. An empty vector gives a
// count of zero and no entries, which is how a test says that no documents are stored.
std::string List(const std::vector<SpoolInfoEntry>& documents) {
    return Dword(static_cast<DWORD>(documents.size())) +
           std::string(reinterpret_cast<const char*>(documents.data()),
                       documents.size() * sizeof(SpoolInfoEntry));
}

class PanelRequestsTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Copied into a string at once, because the pointer getenv returns can become invalid when
        // the environment is changed.
        if (const char* libdir = std::getenv("QUILLON_LIBDIR"))
            m_libdir = libdir;
        UseFakeStatusManager("scripted");
        // Held for the whole test, so the stand-in keeps its items across the program's loads.
        m_fake = LoadLibraryA("STATMON.DLL");
        ASSERT_NE(m_fake, nullptr);
        AddModel("LX", true, 7, 7);
        AddPrinter(kPrinter, "Qor LX", "WinPrint", false);
        SetReadyItems();
        // Records the text before asking m_answer, so m_messages keeps the order in which boxes
        // appeared even when an answer itself changes the panel. Without an m_answer the box is
        // answered with OK.
        ui::SetMessageBoxAnswerer([this](const ui::MessageBoxCall& call) {
            m_messages.push_back(call.text);
            return m_answer ? m_answer(call) : IDOK;
        });
        ASSERT_NE(Start(), nullptr);
        // Makes sure the panel has read the list, since the row lookups of the tests depend on it.
        ASSERT_EQ(m_panel->GetDocumentList().GetItemCount(), 3);
        // Drops whatever start-up showed, so a test sees just its own messages.
        m_messages.clear();
    }
    // The base fixture's teardown runs while m_fake still keeps the library loaded. The folder
    // variable is put back last, and removed if it was not set before.
    void TearDown() override {
        PanelTest::TearDown();
        SetRequestSources(DefaultRequestSources());
        if (m_fake != nullptr)
            FreeLibrary(m_fake);
        if (m_libdir)
            setenv("QUILLON_LIBDIR", m_libdir->c_str(), 1);
        else
            unsetenv("QUILLON_LIBDIR");
    }

    // A ready printer that lists m_documents, and nothing called or written yet.
    void SetReadyItems() {
        // Reset comes first because it also forgets earlier calls and writes. Tests that loop over
        // cases use this to count from zero again.
        auto reset = FakeEntry<void()>("FakeReset");
        ASSERT_NE(reset, nullptr);
        reset();
        FakeItem(kPrinterExtStatus, Dword(0x3));
        FakeItem(kRunningVault, Dword(0x1));
        FakeItem(kSpoolerStatus, Dword(kSpoolerRunning));
        FakeItem(kUserAuthority, Dword(kAuthorityAll));
        FakeItem(kPrinterStatus, Words(0, kStatus2Ready));
        FakeItem(kPort, std::string(kPortSize, '\0'));
        FakeItem(kPrivateSpoolInfo, List(m_documents));
    }

    CStatusClient& Client() { return m_app->GetStatusClient(); }
    // Tells the panel that an item changed, as statmon's notice would.
    void Notify(UINT message) { ::SendMessageA(m_panel->GetSafeHwnd(), message, 0, 0); }
    // statmon's answer to the refresh Start asked for.
    void AnswerStartRefresh() { Notify(UM_START_REFRESH_DONE); }
    // Counts the refreshes asked for since the last reset by finding the word "request " in the
    // call log. The search moves on one character after a hit, so it does not find the same one
    // again.
    int Refreshes() {
        std::string log = FakeCallLog();
        int count = 0;
        for (size_t at = log.find("request "); at != std::string::npos;
             at = log.find("request ", at + 1))
            ++count;
        return count;
    }
    // Returns everything written since the last reset, oldest first, not just the newest request.
    // The blocks are copied out, so a result stays as it was when more are written.
    std::vector<ReprintRequest> Written() {
        DWORD size = 0;
        auto writes = FakeEntry<const char*(DWORD*)>("FakeWrites");
        if (writes == nullptr)
            return {};
        const char* bytes = writes(&size);
        std::vector<ReprintRequest> requests(size / sizeof(ReprintRequest));
        // With nothing written both pointers may be null, which memcpy does not allow even for
        // zero bytes.
        if (!requests.empty())
            std::memcpy(requests.data(), bytes, requests.size() * sizeof(ReprintRequest));
        return requests;
    }
    // Finds a document by the id stored with its row, so tests do not depend on how the list is
    // sorted. A missing id fails the test and gives -1.
    int Row(DWORD id) {
        CDocListCtrl& list = m_panel->GetDocumentList();
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemData(row) == id)
                return row;
        ADD_FAILURE() << "no row for document " << id;
        return -1;
    }
    void Select(DWORD id) {
        m_panel->GetDocumentList().SelectOnly(Row(id), LVIS_SELECTED | LVIS_FOCUSED,
                                              LVIS_SELECTED | LVIS_FOCUSED);
        // The selection has to reach the print options, since the requests are filled from there.
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(m_panel->GetPrintOptions()->documentId, id);
    }
    // Enters job-combine mode through the panel's own command and checks the documents in the
    // order given, which becomes the print order. The checks are toggled, so an id that is already
    // checked would drop out, and the count at the end would show it.
    void JobCombine(const std::vector<DWORD>& order) {
        ::SendMessageA(m_panel->GetSafeHwnd(), WM_COMMAND, IDC_MODE_JOB_COMBINE, 0);
        ASSERT_EQ(m_panel->GetModeId(), static_cast<int>(IDC_MODE_JOB_COMBINE));
        for (DWORD id : order)
            m_panel->GetDocumentList().ToggleDocumentCheck(Row(id), FALSE);
        ASSERT_EQ(Client().GetPrintOrderCount(), order.size());
    }
    // Start with the status not limited: the requests go out with the refresh's answer.
    std::vector<ReprintRequest> StartAndAnswer() {
        // Several tests call this in a loop without a reset, so the comparison is with the earlier
        // count and not with zero. The returned list still includes the earlier requests.
        size_t before = Written().size();
        m_panel->StartReprint();
        EXPECT_EQ(Written().size(), before) << "nothing before the answer";
        AnswerStartRefresh();
        return Written();
    }

    // Document 22 belongs to someone else and 33 does not permit separation. SetReadyItems sends
    // whatever stands here, so a test can replace the list and announce it.
    std::vector<SpoolInfoEntry> m_documents = {
        Document(11, Me(), kSeparable), Document(22, "someone", kSeparable), Document(33, Me())};
    std::optional<std::string> m_libdir;
    HMODULE m_fake = nullptr;
    std::vector<std::string> m_messages;
    // Left empty for OK to everything. A function set here can also act on the panel while the box
    // is up.
    std::function<int(const ui::MessageBoxCall&)> m_answer;
};

// Unusual values are chosen for the pages and copies, so a field that was left at its default or
// swapped with another shows.
TEST_F(PanelRequestsTest, StandardReprintCarriesTheChoicesOfStart) {
    Select(22);
    PrintOptions& options = *m_panel->GetPrintOptions();
    options.copies = 12;
    options.firstPage = 2;
    options.lastPage = 3;
    options.collate = TRUE;
    options.jobSeparate = TRUE;
    DWORD before = GetTickCount();
    std::vector<ReprintRequest> written = StartAndAnswer();
    ASSERT_EQ(written.size(), 1u);
    const ReprintRequest& r = written[0];
    EXPECT_EQ(r.documentId, 22u);
    // Unsigned differences keep this right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
    // 0x20. A stamp older than the start would give a huge difference and fail.
    EXPECT_LE(r.stamp - before, GetTickCount() - before) << "a tick count of the send";
    EXPECT_EQ(r.stamp, m_panel->m_dwLastStamp);
    char name[32] = {};
    DWORD size = sizeof name;
    ASSERT_TRUE(GetComputerNameA(name, &size));
    EXPECT_STREQ(r.computerName, name);
    EXPECT_EQ(r.code, kRequestReprint);
    EXPECT_EQ(r.firstPage, 2u);
    EXPECT_EQ(r.lastPage, 3u);
    EXPECT_EQ(r.copies, 12u);
    EXPECT_EQ(r.options, kOptionCollate | kOptionCollateAlt | kOptionJobSeparation);
    // Zero marks a request that belongs to no joined job.
    EXPECT_EQ(r.sequence, 0u);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(m_panel->m_bCopiesFresh);
}

TEST_F(PanelRequestsTest, StatusLimitedTestDecidesWhetherStartWaitsForFreshStatus) {
    struct Case {
        const char* what;
        const char* item;
        std::string value;
        // True when Start must send at once, since a limited status is not worth waiting for;
        // false when it must ask for a refresh first.
        bool limited;
        bool printable;
    } cases[] = {
        {"nothing limits", kLMStatus, Dword(0), false, true},
        {"LMStatus bit 0", kLMStatus, Dword(0x1), true, true},
        {"CompulsivePolling bit 0", kCompulsivePolling, Dword(0x1), true, true},
        {"SpoolerStatus without bit 3", kSpoolerStatus, Dword(kSpoolerPaused), true, true},
        // A relayed port without its relay also makes the printer unable to print.
        {"relayed port, relay not running", kPort, std::string(1, '\x08') + std::string(259, '\0'),
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetReadyItems();
        FakeItem(c.item, c.value);
        // This notice makes the panel read every item again, so one call serves whichever item the
        // case changed.
        Notify(kNoticePort);
        Select(11);
        m_messages.clear();
        int refreshes = Refreshes();
        m_panel->StartReprint();
        // A limited status adds no refresh, and its request must already be written when
        // StartReprint returns. The other case adds exactly one and writes after the answer.
        EXPECT_EQ(Refreshes(), refreshes + (c.limited ? 0 : 1));
        if (!c.limited)
            AnswerStartRefresh();
        if (c.printable) {
            EXPECT_EQ(Written().size(), 1u);
            EXPECT_TRUE(m_messages.empty());
        } else {
            EXPECT_TRUE(Written().empty());
            EXPECT_EQ(m_messages, std::vector<std::string>{kMsgCannotReprint});
        }
    }
}

TEST_F(PanelRequestsTest, RefusedRefreshSendsAtOnceOnlyWhileThePrinterIsPrinting) {
    // The refusal stays set for both halves of the test, so the printer's state is the sole
    // difference between them.
    FakeItem("fake:RefuseRefresh", Dword(31));
    Select(11);
    m_panel->StartReprint();
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(m_messages, std::vector<std::string>{kMsgStatusRefreshFailed});

    m_messages.clear();
    // Adds the printing bit to the ready bit. With a job running, the refused refresh no longer
    // stops the reprint and no message appears.
    FakeItem(kPrinterStatus, Words(0, kStatus2Ready | kStatus2Printing));
    Notify(kNoticePrinterStatus);
    m_panel->StartReprint();
    EXPECT_EQ(Written().size(), 1u) << "sent without fresh status";
    EXPECT_TRUE(m_messages.empty());
}

// The delete setting is switched on after Start but before the answer, and still changes the
// request code. It is read at the time of sending, unlike the document and the copies, which Start
// fixes.
TEST_F(PanelRequestsTest, DeleteAfterPrintIsReadWhenTheAnswerComes) {
    Select(11);
    m_panel->StartReprint();
    ::SendMessageA(m_panel->GetSafeHwnd(), WM_COMMAND, 32775, 0); // delete after printing
    ASSERT_EQ(m_panel->GetSettings()->deleteFile, TRUE);
    AnswerStartRefresh();
    std::vector<ReprintRequest> written = Written();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].code, kRequestReprintThenDelete);
}

TEST_F(PanelRequestsTest, SnapshotOfStartIsWhatIsSent) {
    Select(11);
    m_panel->GetPrintOptions()->copies = 4;
    m_panel->StartReprint();
    // The person goes on choosing while the refresh is out.
    Select(22);
    // Both the selection and the copies now differ from what Start saw. The request must still
    // carry 11 and 4, not 22 and 9.
    m_panel->GetPrintOptions()->copies = 9;
    AnswerStartRefresh();
    std::vector<ReprintRequest> written = Written();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].documentId, 11u);
    EXPECT_EQ(written[0].copies, 4u);
}

// These checks come before the refresh, so a refusal shows one message and leaves neither a
// refresh nor a request behind.
TEST_F(PanelRequestsTest, ChecksAtStartRefuseWithTheirMessageAndSendNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* message;
    } cases[] = {
        {"copies 0", [this] { m_panel->GetPrintOptions()->copies = 0; }, kMsgCopiesOutOfRange},
        {"copies 100", [this] { m_panel->GetPrintOptions()->copies = 100; }, kMsgCopiesOutOfRange},
        {"job combine without a checked document", [this] { JobCombine({}); },
         kMsgNoDocumentChosen},
        {"no stored documents",
         [this] {
             // This case has to stay last: it empties the list, and the Select(11) that opens each
             // round would find no row after it.
             FakeItem(kPrivateSpoolInfo, List({}));
             Notify(kNoticeSpoolInfo);
         },
         kMsgNoDocuments},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(11);
        m_panel->GetPrintOptions()->copies = 1;
        c.arrange();
        // Cleared after the arrangement, so a box raised while setting up the case is not counted
        // as Start's.
        m_messages.clear();
        int refreshes = Refreshes();
        m_panel->StartReprint();
        EXPECT_EQ(m_messages, std::vector<std::string>{c.message});
        EXPECT_EQ(Refreshes(), refreshes) << "no refresh asked";
        EXPECT_TRUE(Written().empty());
        ::SendMessageA(m_panel->GetSafeHwnd(), WM_COMMAND, IDC_MODE_STANDARD, 0);
    }
}

TEST_F(PanelRequestsTest, NothingLeftToSendEndsWithTheNoDocumentMessage) {
    // Standard mode: the selection is gone by the time Start runs.
    m_panel->GetPrintOptions()->documentId = kNoDocument;
    m_panel->StartReprint();
    AnswerStartRefresh();
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(m_messages, std::vector<std::string>{kMsgNoDocuments});

    // Job combine on a printer whose model lost its job-combine value.
    m_messages.clear();
    JobCombine({11});
    // Taken away after the mode was entered and a document checked. Start's own checks still pass,
    // and it is the sending step that comes up with nothing.
    m_panel->GetCurrentCaps()->modelFlags &= ~0x4u;
    m_panel->StartReprint();
    AnswerStartRefresh();
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(m_messages, std::vector<std::string>{kMsgNoDocuments});
}

TEST_F(PanelRequestsTest, JobCombineSendsTheOrderWithOneStampAndItsSequence) {
    // An order unlike the list's 11, 22, 33 shows that the requests follow the checks and not the
    // rows.
    JobCombine({33, 11, 22});
    m_panel->GetPrintOptions()->copies = 2;
    std::vector<ReprintRequest> written = StartAndAnswer();
    ASSERT_EQ(written.size(), 3u);
    const DWORD ids[] = {33, 11, 22};
    for (DWORD i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(written[i].documentId, ids[i]);
        EXPECT_EQ(written[i].sequence, 0x200u + i);
        // The shared stamp holds the joined job together, while the sequence gives each request
        // its place in it.
        EXPECT_EQ(written[i].stamp, written[0].stamp);
        EXPECT_EQ(written[i].firstPage, 0u);
        EXPECT_EQ(written[i].lastPage, 0u);
        EXPECT_EQ(written[i].copies, 2u);
        // 33 does not allow separation, so no request of the joined job asks for it.
        EXPECT_EQ(written[i].options, kOptionJoinedJob | kOptionCollate | kOptionCollateAlt);
    }
}

TEST_F(PanelRequestsTest, JobSeparationNeedsEveryDocumentOfTheReprint) {
    m_panel->GetPrintOptions()->jobSeparate = TRUE;
    struct Case {
        const char* what;
        // Tells the two modes apart: an order is checked in job-combine mode, and without one the
        // selected document is reprinted alone.
        std::vector<DWORD> order; // empty: standard mode with the first id selected
        DWORD selected;
        DWORD options;
    } cases[] = {
        {"standard, separable", {}, 11, kOptionJobSeparation},
        {"standard, not separable", {}, 33, 0},
        {"joined, all separable", {22, 11}, 0, kOptionJoinedJob | kOptionJobSeparation},
        {"joined, one not separable", {22, 33, 11}, 0, kOptionJoinedJob},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::SendMessageA(m_panel->GetSafeHwnd(), WM_COMMAND, IDC_MODE_STANDARD, 0);
        if (c.order.empty())
            Select(c.selected);
        else
            JobCombine(c.order);
        // Requests pile up over the cases. The third starts with two already written and ends with
        // four, so just the new ones from index 2 on are compared.
        size_t before = Written().size();
        std::vector<ReprintRequest> written = StartAndAnswer();
        ASSERT_EQ(written.size(), before + (c.order.empty() ? 1 : c.order.size()));
        for (size_t i = before; i < written.size(); ++i)
            EXPECT_EQ(written[i].options, c.options) << i;
    }
}

// The largest count tried for the sequence: 255 gives 0xFE in the high byte and places up to 0xFE
// in the low one.
TEST_F(PanelRequestsTest, JobCombineOfTwoHundredFiftyFiveDocuments) {
    m_documents.clear();
    for (DWORD id = 1; id <= 255; ++id)
        m_documents.push_back(Document(1000 + id, Me(), kSeparable));
    FakeItem(kPrivateSpoolInfo, List(m_documents));
    // The panel still shows the fixture's three documents until this notice makes it read the new
    // list.
    Notify(kNoticePort);
    std::vector<DWORD> order;
    for (const SpoolInfoEntry& d : m_documents)
        order.push_back(d.id);
    JobCombine(order);
    std::vector<ReprintRequest> written = StartAndAnswer();
    ASSERT_EQ(written.size(), 255u);
    for (DWORD i = 0; i < 255; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(written[i].documentId, order[i]);
        EXPECT_EQ(written[i].sequence, 0xFE00u + i);
    }
}

TEST_F(PanelRequestsTest, JobCombineFailureIsOneMessageAfterTheWholeBatch) {
    JobCombine({11, 22, 33});
    // The second value picks the write to refuse. With 2 it is the one for document 22, so 11 and
    // 33 arrive and the batch is seen to carry on past the failure.
    FakeItem("fake:RefuseWrite", Dword(5) + Dword(2));
    std::vector<ReprintRequest> written = StartAndAnswer();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].documentId, 11u);
    EXPECT_EQ(written[1].documentId, 33u);
    EXPECT_EQ(m_messages, std::vector<std::string>{kMsgReprintFailed});
}

TEST_F(PanelRequestsTest, RequestsInOneTickWaitForTheNextAndShareStampsOnlyInAJoinedJob) {
    // A clock that moves on only every fourth reading.
    DWORD readings = 0;
    // Integer division keeps four readings in a row on one value: readings 0 to 3 give 5000 and 4
    // to 7 give 5001. Requests sent back to back would share a stamp unless each waited for the
    // clock.
    SetRequestSources(
        {[&] { return 5000 + readings++ / 4; }, DefaultRequestSources().computerName});
    Select(11);
    FakeItem(kLMStatus, Dword(0x1)); // limited: sent at once
    Notify(kNoticeLMStatus);
    m_panel->StartReprint();
    m_panel->StartReprint();
    m_panel->DeleteDocuments();
    JobCombine({11, 22});
    m_panel->StartReprint();
    m_panel->DeleteDocuments();
    std::vector<ReprintRequest> written = Written();
    // Two reprints, one delete, a joined job of two and two deletes make seven. Index 4 is the
    // second half of the joined job and alone repeats the stamp before it. The two deletes at 5
    // and 6 have a stamp each, although they come from one order.
    ASSERT_EQ(written.size(), 7u);
    for (size_t i = 1; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 4)
            EXPECT_EQ(written[i].stamp, written[3].stamp) << "one joined job";
        else
            EXPECT_NE(written[i].stamp, written[i - 1].stamp);
    }
    // The panel has to remember the newest stamp, whichever road sent it, because the next request
    // waits for the clock to leave that value.
    EXPECT_EQ(m_panel->m_dwLastStamp, written.back().stamp);
}

TEST_F(PanelRequestsTest, DeleteAsksFirstAndSendsOnlyOnOk) {
    Select(22);
    m_answer = [](const ui::MessageBoxCall&) { return IDCANCEL; };
    m_panel->DeleteDocuments();
    EXPECT_EQ(m_messages, std::vector<std::string>{kMsgDeleteConfirm});
    // Cancel must leave nothing behind. The second half then shows that OK alone makes the
    // difference.
    EXPECT_TRUE(Written().empty());

    m_messages.clear();
    m_answer = nullptr;
    m_panel->DeleteDocuments();
    std::vector<ReprintRequest> written = Written();
    ASSERT_EQ(written.size(), 1u);
    // Starts from zeros so that the byte comparison also covers pages, copies, options, sequence
    // and the rest of the name field after its terminator.
    ReprintRequest expected{};
    expected.documentId = 22;
    // The stamp comes from the real clock and cannot be foretold, so it is taken from the request
    // itself.
    expected.stamp = written[0].stamp;
    DWORD size = sizeof expected.computerName;
    GetComputerNameA(expected.computerName, &size);
    expected.code = kRequestDelete;
    EXPECT_EQ(std::memcmp(&written[0], &expected, sizeof expected), 0) << "all else zero";
    EXPECT_EQ(m_panel->GetDocumentList().GetItemCount(), 3) << "the list waits for statmon";
}

// The selection moves from 22 to 33 while the question is up. The id is read after OK, so the
// document selected at that moment is the one deleted.
TEST_F(PanelRequestsTest, DeleteReadsTheSelectionAfterTheAnswer) {
    Select(22);
    m_answer = [this](const ui::MessageBoxCall&) {
        Select(33);
        return IDOK;
    };
    m_panel->DeleteDocuments();
    std::vector<ReprintRequest> written = Written();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].documentId, 33u);
}

TEST_F(PanelRequestsTest, StandardDeleteRefusedShowsItsMessage) {
    Select(11);
    FakeItem("fake:RefuseWrite", Dword(5));
    m_panel->DeleteDocuments();
    // The failure is told after the confirmation, and in standard mode it is a plain notice, not a
    // question about going on.
    EXPECT_EQ(m_messages, (std::vector<std::string>{kMsgDeleteConfirm, kMsgDeleteFailed}));
}

// In both cases 11 is deleted and 22 refused. The answer to the question then decides whether 33
// is still tried.
TEST_F(PanelRequestsTest, JobCombineDeleteWalksTheOrderAsItWasAnswered) {
    struct Case {
        const char* what;
        int answer;
        std::vector<DWORD> expected;
    } cases[] = {
        {"go on", IDOK, {11, 33}},
        {"stop", IDCANCEL, {11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the writes of the case before and brings document 11 back into the list.
        SetReadyItems();
        Notify(kNoticePort);
        JobCombine({11, 22, 33});
        FakeItem("fake:RefuseWrite", Dword(5) + Dword(2));
        m_messages.clear();
        m_answer = [&](const ui::MessageBoxCall& call) {
            // Lets the opening confirmation through, so the changes below happen just at the
            // question after the failure.
            if (call.text != kMsgDeleteFailedContinue)
                return IDOK;
            // While the question is up statmon reports the first one deleted: the order
            // loses it, and a walk of the live order would skip 33.
            FakeItem(kPrivateSpoolInfo, List({m_documents[1], m_documents[2]}));
            Notify(kNoticeSpoolInfo);
            // The live order is now 22 and 33. The walk goes on at place 2, which is already past
            // its end, so it needs the order as it was at the start.
            EXPECT_EQ(Client().GetPrintOrderCount(), 2u);
            return c.answer;
        };
        m_panel->DeleteDocuments();
        std::vector<DWORD> ids;
        for (const ReprintRequest& r : Written())
            ids.push_back(r.documentId);
        EXPECT_EQ(ids, c.expected);
        EXPECT_EQ(m_messages,
                  (std::vector<std::string>{kMsgDeleteConfirm, kMsgDeleteFailedContinue}));
        // The answer refers to this round's case by reference and must not stay installed after
        // the round ends.
        m_answer = nullptr;
        ::SendMessageA(m_panel->GetSafeHwnd(), WM_COMMAND, IDC_MODE_STANDARD, 0);
    }
}

// An empty list is noticed before the confirmation, so the sole message is the one about missing
// documents.
TEST_F(PanelRequestsTest, DeleteWithoutDocumentsSaysSoWithoutAsking) {
    FakeItem(kPrivateSpoolInfo, List({}));
    Notify(kNoticeSpoolInfo);
    m_panel->DeleteDocuments();
    EXPECT_EQ(m_messages, std::vector<std::string>{kMsgNoDocuments});
    EXPECT_TRUE(Written().empty());
}

} // namespace
} // namespace vellum::testing
