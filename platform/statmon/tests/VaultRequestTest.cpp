/*
 * Covers requests to reprint or delete a stored document, sent as a ReprintRequest through the
 * session. Each test prepares documents, queue and authority in the store, sends requests, and
 * then reads back the three places a request can change: the document list, the spooler queue and
 * the request log. A refused request must leave them as they were, while an accepted one adds one
 * log record. Authority is a set of bits, read from the caller's own row if there is one and
 * otherwise from the printer's.
 */
#include "platform/statmon/tests/StatusFixture.h"

#include <cctype>

namespace quillon::statmon::testing {
namespace {

const std::string kOther = "\x8D\xB2\x93\xA1\x89\xD4\x8E\x71"; // 佐藤花子

class VaultRequestTest : public StatmonTest {
protected:
    // The starting point for the tests: document 11 of 12 pages owned by this user, document 22 of
    // 3 pages owned by someone else, one queued job with id 40, and authority for own documents
    // only. The session is opened last, once the printer exists.
    void SetUp() override {
        StatmonTest::SetUp();
        AddPrinter("LP1");
        SetDocuments("LP1", {Document(11, "mine.txt", Me(), 12),
                             Document(22, "\x8C\xA9\x90\xCF\x8F\x91", kOther, 3)}); // 見積書
        SetItem("LP1", kSpoolerQueue, EncodeList(std::vector<JobEntry>{Job(40, "queued", "x")}));
        SetDword("LP1", kUserAuthority, kAuthorityOwn);
        m_session = Open("LP1");
    }
    void TearDown() override { CloseManager(m_session); }

    std::vector<RequestRecord> Log() {
        std::vector<RequestRecord> records;
        EXPECT_EQ(m_store.ListRequests("LP1", &records), 0u);
        return records;
    }
    DWORD m_session = 0;
};

TEST_F(VaultRequestTest, RightToActFollowsOwnerAndAuthority) {
    // Authority 1 sets bit 0, 2 sets bit 1 and 4 sets bit 2; another owner's document needs bit 2,
    // so even 3 is not enough. The user's row replaces the printer's and is not added to it: with
    // 4 on the printer and 1 for the user, the value used is 1 and document 22 is refused.
    struct Case {
        const char* what;
        DWORD document;
        DWORD printerAuthority;
        DWORD myAuthority; // 0xFFFFFFFF: no row of my own
        bool accepted;
    } cases[] = {
        {"own document", 11, 1, 0xFFFFFFFF, true},
        {"own document without authority", 11, 0, 0xFFFFFFFF, false},
        {"other's document, own-only authority", 22, 1, 0xFFFFFFFF, false},
        {"other's document, authority 2", 22, 2, 0xFFFFFFFF, false},
        {"other's document, authority 3", 22, 3, 0xFFFFFFFF, false},
        {"other's document, printer gives bit 2", 22, 4, 0xFFFFFFFF, true},
        {"other's document, my row gives bit 2", 22, 1, 4, true},
        {"other's document, my row takes bit 2 away", 22, 4, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDword("LP1", kUserAuthority, c.printerAuthority);
        // The user's row stays in the store from one case to the next, so a case without one has
        // to clear it.
        if (c.myAuthority != 0xFFFFFFFF)
            SetDword("LP1", kUserAuthority, c.myAuthority, Me());
        else
            ASSERT_EQ(m_store.ClearItem("LP1", *FindItem(kUserAuthority), Me()), 0u);
        // Accepted cases leave their jobs in the queue, so growth is measured against the size
        // just before the request.
        size_t before = Queue("LP1").size();
        DWORD result = Send(m_session, Request(c.document, kRequestReprint));
        if (c.accepted) {
            EXPECT_EQ(result, 0u);
            EXPECT_EQ(Queue("LP1").size(), before + 1);
        } else {
            EXPECT_EQ(result, ERROR_ACCESS_DENIED);
            EXPECT_EQ(Queue("LP1").size(), before);
        }
    }
}

// A request reaches only a document the caller would see listed: a listed entry, and under
// bit 2 any owner's, under bit 0 or 1 only their own, under neither none at all.
TEST_F(VaultRequestTest, RequestsReachOnlyDocumentsTheCallerSeesListed) {
    // Document 33 has no flags and 44 only the separable one, so both are unlisted although this
    // user owns them; 55 is unlisted and someone else's.
    SetDocuments("LP1", {Document(11, "mine.txt", Me(), 12), Document(22, "theirs.txt", kOther, 3),
                         Document(33, "hidden.txt", Me(), 2, 0),
                         Document(44, "separable only.txt", Me(), 2, kDocumentSeparable),
                         Document(55, "their hidden.txt", kOther, 2, 0)});
    // Values 0x8 and 0x18 set only bits 3 and 4, which give no right to act. Being listed is
    // judged before authority: with authority 0, listed document 11 gives access denied but
    // unlisted 55 gives file not found.
    struct Case {
        DWORD authority;
        DWORD document;
        DWORD expected;
    } cases[] = {
        {0, 11, ERROR_ACCESS_DENIED},
        {0x8, 11, ERROR_ACCESS_DENIED},
        {0x18, 11, ERROR_ACCESS_DENIED},
        {1, 11, 0},
        {2, 11, 0},
        {3, 11, 0},
        {1, 22, ERROR_ACCESS_DENIED},
        {4, 22, 0},
        {0xC, 22, 0},
        {4, 33, ERROR_FILE_NOT_FOUND},
        {1, 33, ERROR_FILE_NOT_FOUND},
        {4, 44, ERROR_FILE_NOT_FOUND},
        {4, 55, ERROR_FILE_NOT_FOUND},
        {0, 55, ERROR_FILE_NOT_FOUND},
    };
    const std::string documents = Item("LP1", kPrivateSpoolInfo);
    const std::string queue = Item("LP1", kSpoolerQueue);
    for (const Case& c : cases) {
        for (DWORD code : {kRequestReprint, kRequestDelete}) {
            SCOPED_TRACE(::testing::Message() << "authority " << c.authority << ", document "
                                              << c.document << ", code " << std::hex << code);
            // An accepted request changes both lists, so the saved bytes are put back before each
            // send and every combination starts alike.
            SetItem("LP1", kPrivateSpoolInfo, documents);
            SetItem("LP1", kSpoolerQueue, queue);
            // Written to the user's own row, which overrides the authority the printer was given
            // in SetUp.
            SetDword("LP1", kUserAuthority, c.authority, Me());
            size_t logged = Log().size();
            EXPECT_EQ(Send(m_session, Request(c.document, code)), c.expected);
            EXPECT_EQ(Log().size(), logged + (c.expected == 0 ? 1 : 0));
            if (c.expected != 0) {
                // Compared inside EXPECT_TRUE, so a failure prints the short text and not the raw
                // bytes of the list.
                EXPECT_TRUE(Item("LP1", kPrivateSpoolInfo) == documents) << "documents changed";
                EXPECT_TRUE(Item("LP1", kSpoolerQueue) == queue) << "queue changed";
            }
        }
    }
}

TEST_F(VaultRequestTest, OwnerMatchesWithoutLetterCase) {
    std::string upper = Me();
    // Goes through unsigned char because toupper is undefined for negative values other than EOF.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    SetDocuments("LP1", {Document(33, "shout.txt", upper, 1)});
    EXPECT_EQ(Send(m_session, Request(33, kRequestDelete)), 0u);
    EXPECT_TRUE(Documents("LP1").empty());
}

TEST_F(VaultRequestTest, RefusedRequestChangesNothing) {
    SetDword("LP1", kUserAuthority, 1);
    // The encoded lists are compared whole, so a change within an entry shows as well as one added
    // or removed.
    std::string documents = Item("LP1", kPrivateSpoolInfo);
    std::string queue = Item("LP1", kSpoolerQueue);
    for (DWORD code : {kRequestReprint, kRequestReprintThenDelete, kRequestDelete}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Send(m_session, Request(22, code)), ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(Item("LP1", kPrivateSpoolInfo), documents);
    EXPECT_EQ(Item("LP1", kSpoolerQueue), queue);
    EXPECT_TRUE(Log().empty());
}

TEST_F(VaultRequestTest, MalformedRequestsAreRefused) {
    // Document 11 has 12 pages, so a last page of 13 is one past the end. Leaving both pages at 0
    // is accepted in other tests, but a last page without a first is not. Copies of 0 and 100 lie
    // outside the accepted range.
    struct Case {
        const char* what;
        ReprintRequest request;
        DWORD expected;
    } cases[] = {
        {"unknown code", Request(11, 0x80000), ERROR_INVALID_DATA},
        {"no copies", Request(11, kRequestReprint, 0), ERROR_INVALID_DATA},
        {"100 copies", Request(11, kRequestReprint, 100), ERROR_INVALID_DATA},
        {"first page after last", Request(11, kRequestReprint, 1, 5, 4), ERROR_INVALID_DATA},
        {"last page past the end", Request(11, kRequestReprint, 1, 1, 13), ERROR_INVALID_DATA},
        {"only a last page", Request(11, kRequestReprint, 1, 0, 3), ERROR_INVALID_DATA},
        {"unknown document", Request(99, kRequestReprint), ERROR_FILE_NOT_FOUND},
    };
    ReprintRequest deleteWithCopies = Request(11, kRequestDelete);
    // Set by hand, since Request zeroes the copies of a delete.
    deleteWithCopies.copies = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Send(m_session, c.request), c.expected);
    }
    EXPECT_EQ(Send(m_session, deleteWithCopies), ERROR_INVALID_DATA);
    ReprintRequest good = Request(11, kRequestReprint);
    // A request is 64 bytes; one byte less or more is refused, as is an empty one, though the
    // content is good.
    for (DWORD size : {0u, 63u, 65u}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(UpdatePrinterStatusA(m_session, kVaultRequest,
                                       reinterpret_cast<const BYTE*>(&good), size),
                  ERROR_INVALID_DATA);
    }
    EXPECT_EQ(UpdatePrinterStatusA(m_session, kVaultRequest, nullptr, 64), ERROR_INVALID_DATA);
    // None of the refusals above removed a document, queued a job or left a log record.
    EXPECT_EQ(Documents("LP1").size(), 2u);
    EXPECT_EQ(Queue("LP1").size(), 1u);
    EXPECT_TRUE(Log().empty());
}

TEST_F(VaultRequestTest, AcceptedRequestsActOnTheStoredDocuments) {
    // Bit 2 is needed because the cases act on document 22, which has another owner.
    SetDword("LP1", kUserAuthority, 4);
    struct Case {
        const char* what;
        DWORD code;
        bool queued;
        bool deleted;
    } cases[] = {
        {"reprint", kRequestReprint, true, false},
        {"reprint then delete", kRequestReprintThenDelete, true, true},
        {"delete", kRequestDelete, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, as two of them delete document 22. The queue is not reset,
        // hence the comparison with its earlier content.
        SetDocuments("LP1", {Document(11, "mine.txt", Me(), 12),
                             Document(22, "\x8C\xA9\x90\xCF\x8F\x91", kOther, 3)});
        std::vector<JobEntry> before = Queue("LP1");
        ASSERT_EQ(Send(m_session, Request(22, c.code, 2, 1, 3)), 0u);
        std::vector<JobEntry> after = Queue("LP1");
        // Two copies are asked for, yet the queue grows by one: a request makes one job, however
        // many copies it wants.
        ASSERT_EQ(after.size(), before.size() + (c.queued ? 1 : 0));
        if (c.queued) {
            const JobEntry& job = after.back();
            EXPECT_STREQ(job.documentName, "\x8C\xA9\x90\xCF\x8F\x91");
            EXPECT_EQ(std::string(job.owner), kOther);
            // A new job's id must be above those already queued, so the first one here has to be
            // over 40.
            for (const JobEntry& earlier : before)
                EXPECT_GT(job.jobId, earlier.jobId);
        }
        std::vector<SpoolInfoEntry> documents = Documents("LP1");
        ASSERT_EQ(documents.size(), c.deleted ? 1u : 2u);
        EXPECT_EQ(documents[0].id, 11u);
    }
    // The records come back in the order the requests were sent.
    std::vector<RequestRecord> log = Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].request.code, kRequestReprint);
    EXPECT_EQ(log[1].request.code, kRequestReprintThenDelete);
    EXPECT_EQ(log[2].request.code, kRequestDelete);
    EXPECT_EQ(log[0].osUser, Me());
    EXPECT_EQ(log[0].documentName, "\x8C\xA9\x90\xCF\x8F\x91");
    EXPECT_STREQ(log[0].request.computerName, "DESK01");
    EXPECT_NE(log[0].jobId, 0u);
    // A delete queues no job, so its record has job id 0.
    EXPECT_EQ(log[2].jobId, 0u);
}

TEST_F(VaultRequestTest, LogKeepsTheSessionsUserName) {
    DWORD web = 0;
    ASSERT_EQ(OpenManagerExA("LP1", "webuser", 10, &web), 0u);
    // The session's user is "webuser", yet the request for document 11 is accepted under own-only
    // authority: ownership is judged by the OS user, and the session's name is only kept in the
    // log.
    ASSERT_EQ(Send(web, Request(11, kRequestReprint)), 0u);
    CloseManager(web);
    std::vector<RequestRecord> log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].sessionUser, "webuser");
    EXPECT_EQ(log[0].osUser, Me());
}

} // namespace
} // namespace quillon::statmon::testing
