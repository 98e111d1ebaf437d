/*
 * Checks a client's raw request bytes against the printer's stored document list and the caller's
 * authority, then applies the request inside one store transaction. The order is byte shape,
 * document lookup, request shape against that document, the caller's right, then the writes. A
 * reprint appends a job to the spooler queue, a delete removes the document from its list, and the
 * combined code does both. Each accepted request is logged before Commit, and a refusal or error
 * returns before reaching it.
 */
#include "platform/statmon/VaultRequests.h"

#include <algorithm>
#include <cstring>

#include "platform/statmon/ItemValues.h"
#include "platform/text/Cp932.h"
#include "shared/StatusItems.h"

namespace quillon::statmon {

namespace {

using namespace quillon::status;

// Takes one byte and must not be given half of a double-byte character, since a CP932 trail byte
// may lie in the a-z range.
char FoldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsReprint(DWORD code) {
    return code == kRequestReprint || code == kRequestReprintThenDelete;
}

bool IsDelete(DWORD code) {
    return code == kRequestDelete || code == kRequestReprintThenDelete;
}

// A plain delete must carry zeros in copies and both page fields. For a reprint, pages 0 and 0
// mean no range; with a 10-page document, 3 to 10 passes while 3 to 11 and 5 to 4 fail.
bool IsWellFormed(const ReprintRequest& request, const SpoolInfoEntry& document) {
    if (!IsReprint(request.code))
        return request.copies == 0 && request.firstPage == 0 && request.lastPage == 0;
    if (request.copies < 1 || request.copies > kMaxCopies)
        return false;
    if (request.firstPage == 0 && request.lastPage == 0)
        return true;
    if (request.firstPage < 1 || request.lastPage < request.firstPage)
        return false;
    // A stored page count of 0 sets no upper bound.
    return document.pages == 0 || request.lastPage <= document.pages;
}

// The caller may act on what they are shown: every document under bit 2, their own under bit 0
// or bit 1, nothing without any of them.
bool MaySee(DWORD authority, const SpoolInfoEntry& document, std::string_view osUser) {
    if ((authority & kAuthorityAll) != 0)
        return true;
    if ((authority & (kAuthorityOwn | kAuthorityOwnAlt)) == 0)
        return false;
    return SameUser(FieldText(document.owner), osUser);
}

template <size_t N> void CopyField(char (&field)[N], std::string_view text) {
    std::memset(field, 0, N);
    Cp932CopyBounded(field, N, text);
}

} // namespace

bool SameUser(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Both bytes of a pair must match exactly: folding would turn trail byte 61 into 41 and
        // make two characters equal. A lead byte at the very end has no partner and is compared
        // alone.
        if (IsCp932LeadByte(static_cast<BYTE>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

DWORD HandleVaultRequest(StatusStore& store, const RequestCaller& caller, const BYTE* data,
                         DWORD size) {
    if (data == nullptr || size != sizeof(ReprintRequest))
        return ERROR_INVALID_DATA;
    ReprintRequest request{};
    std::memcpy(&request, data, sizeof request);
    if (request.code != kRequestReprint && request.code != kRequestReprintThenDelete &&
        request.code != kRequestDelete)
        return ERROR_INVALID_DATA;

    // Begun before the first read because the lists are rewritten whole: two requests working from
    // the same old queue would each write it back without the other's job.
    StoreTransaction transaction(store);
    if (transaction.BeginResult() != 0)
        return transaction.BeginResult();

    std::string value;
    DWORD error = store.ReadItem(caller.printer, *FindItem(kPrivateSpoolInfo), "", &value);
    if (error != 0)
        return error;
    std::vector<SpoolInfoEntry> documents = DecodeList<SpoolInfoEntry>(value);
    // Only a listed entry is a document to a client, and of two with one id the later.
    auto found = std::find_if(documents.rbegin(), documents.rend(), [&](const SpoolInfoEntry& e) {
        return e.id == request.documentId && (e.flags & kDocumentListed) != 0;
    });
    if (found == documents.rend())
        return ERROR_FILE_NOT_FOUND;
    const SpoolInfoEntry document = *found;
    // This waits for the lookup because the page range depends on the document's page count, so a
    // bad range for an unknown document gives ERROR_FILE_NOT_FOUND.
    if (!IsWellFormed(request, document))
        return ERROR_INVALID_DATA;

    std::string authority;
    error = store.ReadItem(caller.printer, *FindItem(kUserAuthority), caller.osUser, &authority);
    if (error != 0)
        return error;
    if (!MaySee(DecodeDword(authority), document, caller.osUser))
        return ERROR_ACCESS_DENIED;

    RequestRecord record;
    record.printer = caller.printer;
    record.osUser = caller.osUser;
    record.sessionUser = caller.sessionUser;
    record.request = request;
    record.documentName = FieldText(document.name);

    if (IsReprint(request.code)) {
        const ItemInfo& queueItem = *FindItem(kSpoolerQueue);
        error = store.ReadItem(caller.printer, queueItem, "", &value);
        if (error != 0)
            return error;
        std::vector<JobEntry> queue = DecodeList<JobEntry>(value);
        DWORD highest = 0;
        for (const JobEntry& job : queue)
            highest = std::max(highest, job.jobId);
        // The job belongs to the document's owner, not to the caller. The requested copies and
        // pages are not put into it; they are kept in the logged record.
        JobEntry job{};
        CopyField(job.documentName, FieldText(document.name));
        CopyField(job.owner, FieldText(document.owner));
        error = store.NextJobId(highest, &job.jobId);
        if (error != 0)
            return error;
        queue.push_back(job);
        error = store.WriteItem(caller.printer, queueItem, "", EncodeList(queue));
        if (error != 0)
            return error;
        record.jobId = job.jobId;
    }
    if (IsDelete(request.code)) {
        // Drops each entry with this id, not just the one found. If id 7 were listed twice,
        // removing only the later one would bring the earlier one back at the next lookup.
        std::erase_if(documents,
                      [&](const SpoolInfoEntry& e) { return e.id == request.documentId; });
        error = store.WriteItem(caller.printer, *FindItem(kPrivateSpoolInfo), "",
                                EncodeList(documents));
        if (error != 0)
            return error;
    }
    // Comes after the writes because a reprint's record needs the new job number.
    error = store.AppendRequest(record);
    if (error != 0)
        return error;
    return transaction.Commit();
}

} // namespace quillon::statmon
