// The log of accepted reprint and delete requests.

#include <cstdio>
#include <ctime>
#include <ostream>

#include "tools/quillon-admin/Admin.h"
#include "tools/quillon-admin/Records.h"

namespace quillon::admin {

namespace {

using namespace quillon::status;

const char* CodeText(DWORD code) {
    switch (code) {
    case kRequestReprint:
        return "reprint";
    case kRequestReprintThenDelete:
        return "reprint, then delete";
    case kRequestDelete:
        return "delete";
    default:
        return "?";
    }
}

// Whole seconds only: 1500 ms is shown as second 1. The result is in the machine's local zone,
// unlike FormatUtcTime.
std::string LocalTime(std::int64_t ms) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// The request as it was written, 16 bytes a line.
void WriteBytes(const ReprintRequest& request, std::ostream& out) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&request);
    for (size_t line = 0; line < sizeof request; line += 16) {
        // Room for an offset label of up to 8 characters, sixteen groups of 3 such as " 0a", and
        // the closing zero.
        char text[8 + 16 * 3 + 2] = {};
        int length = std::snprintf(text, sizeof text, "    %02zx:", line);
        // Takes 16 bytes without looking for the end of the request, so the size of ReprintRequest
        // must be a multiple of 16.
        for (size_t i = line; i < line + 16; ++i)
            length += std::snprintf(text + length, sizeof text - length, " %02x", bytes[i]);
        out << text << "\n";
    }
}

} // namespace

int RequestCommand(const std::string& verb, const std::vector<std::string>& words,
                   Context& context) {
    (void)verb;
    Arguments args(words, {}, {"bytes"});
    if (args.Count() > 1)
        throw InputError("usage: quillon-admin request list [<printer>] [--bytes]");
    // A printer that is named must exist, or KnownPrinter throws. Without one, the empty name is
    // what ListRequests receives.
    std::string printer = args.Count() == 1 ? KnownPrinter(args.At(0)) : std::string();
    // A root without a store is not an error here: records stays empty, "no requests" is printed
    // and the command succeeds.
    statmon::StatusStore* store = ExistingStore();
    std::vector<statmon::RequestRecord> records;
    if (store != nullptr)
        CheckStore(store->ListRequests(printer, &records), "reading the request log");
    if (records.empty())
        context.out << "no requests\n";
    for (const statmon::RequestRecord& r : records) {
        const ReprintRequest& q = r.request;
        context.out << "#" << r.id << " " << LocalTime(r.atMs) << "  " << ToUtf8(r.printer) << ": "
                    << CodeText(q.code) << " of document " << q.documentId << " \""
                    << ToUtf8(r.documentName) << "\" by " << ToUtf8(r.osUser);
        // The session's user appears only when the record holds one, next to the system user who
        // is shown either way.
        if (!r.sessionUser.empty())
            context.out << " (as " << ToUtf8(r.sessionUser) << ")";
        context.out << " from " << ToUtf8(statmon::FieldText(q.computerName));
        // A delete request prints nothing about copies, pages, options or job, so its line ends
        // after the computer name.
        if (q.code != kRequestDelete) {
            context.out << ", " << q.copies << " cop" << (q.copies == 1 ? "y" : "ies") << ", ";
            // Zero for both pages stands for the whole document; 2 and 5 print "pages 2-5".
            if (q.firstPage == 0 && q.lastPage == 0)
                context.out << "all pages";
            else
                context.out << "pages " << q.firstPage << "-" << q.lastPage;
            char options[16];
            std::snprintf(options, sizeof options, "0x%05X", q.options);
            context.out << ", options " << options << ", job " << r.jobId;
        }
        context.out << "\n";
        if (args.Flag("bytes"))
            WriteBytes(q, context.out);
    }
    return 0;
}

} // namespace quillon::admin
