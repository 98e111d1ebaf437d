// Stored documents, the spooler queue and the paper and option configuration, from named
// fields.

#include <algorithm>
#include <ostream>

#include "tools/quillon-admin/Admin.h"
#include "tools/quillon-admin/Records.h"

namespace quillon::admin {

namespace {

using namespace quillon::status;

// Runs a change of one printer's items as one transaction of the store.
template <class Body> void Change(const std::string& printer, Body body) {
    // The callers in this file pass the name through KnownPrinter before they get here.
    statmon::StatusStore& store = *ExistingStore();
    // The transaction opens before body reads anything, so a list is read, changed and written
    // back as one step. A constructor cannot return a code, so BeginResult is checked before body
    // runs.
    statmon::StoreTransaction transaction(store);
    CheckStore(transaction.BeginResult(), "writing the status store");
    body(store, printer);
    // Reached only when body returns. An InputError thrown inside it, say for a duplicate id,
    // skips the commit.
    CheckStore(transaction.Commit(), "writing the status store");
}

// Drops the entries of a printer's list item that match; an InputError saying missing when none
// does.
template <class Entry, class Match>
void RemoveFromList(const std::string& printer, const char* item, Match match,
                    const std::string& missing) {
    // All matching entries go, not just the first. When none matches, the exception leaves before
    // WriteItem and the commit, so the stored list stays as it was.
    Change(printer, [&](statmon::StatusStore& store, const std::string& p) {
        auto entries = ReadList<Entry>(store, p, item);
        if (std::erase_if(entries, match) == 0)
            throw InputError(missing);
        WriteItem(store, p, item, statmon::EncodeList(entries));
    });
}

// Adds one document to the printer's stored list. The fields are parsed before the transaction
// opens; only the id is settled inside, because it depends on the entries already there.
int DocumentAdd(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {"name", "owner", "pages", "id", "created"}, {"unlisted", "separable"});
    args.Expect(1, "document add <printer> --name N --owner O --pages N [--id N] [--unlisted] "
                   "[--separable] [--created \"YYYY-MM-DD HH:MM:SS\"]");
    // Value-initialised, so that fields not set below carry no stray bytes into the encoded list.
    SpoolInfoEntry document{};
    SetField(document.name, ToCp932(args.Required("name"), 255, "--name"));
    std::string owner = ToCp932(args.Required("owner"), 31, "--owner");
    if (owner.empty())
        throw InputError("--owner cannot be empty");
    SetField(document.owner, owner);
    document.pages = ParseNumber(args.Required("pages"), 0, 0xFFFFFFFF, "--pages");
    // A document is listed unless told otherwise, so --unlisted clears a bit while --separable
    // sets one. With neither option only kDocumentListed is set; with both, only
    // kDocumentSeparable.
    document.flags = (args.Flag("unlisted") ? 0 : kDocumentListed) |
                     (args.Flag("separable") ? kDocumentSeparable : 0);
    document.created = args.Has("created") ? ParseUtcTime(*args.Value("created")) : NowAsFileTime();
    // Leaves 0 and 0xFFFFFFFF out of the range. An empty optional means the id is to be chosen
    // from the list.
    std::optional<DWORD> id;
    if (auto text = args.Value("id"))
        id = ParseNumber(*text, 1, 0xFFFFFFFE, "--id");
    std::string printer = KnownPrinter(args.At(0));
    // One pass finds the highest id and refuses a duplicate. With ids 3 and 7 stored, no --id
    // gives 8, --id 5 is accepted and --id 7 throws.
    Change(printer, [&](statmon::StatusStore& store, const std::string& p) {
        auto documents = ReadList<SpoolInfoEntry>(store, p, kPrivateSpoolInfo);
        // Starting from 0 gives the first document of an empty list the id 1.
        DWORD highest = 0;
        for (const SpoolInfoEntry& d : documents) {
            highest = std::max(highest, d.id);
            if (id && d.id == *id)
                throw InputError("printer already holds a document with id " + std::to_string(*id));
        }
        // One more than 0xFFFFFFFE would be 0xFFFFFFFF, which --id does not accept either. Lower
        // ids may still be free, so an explicit one can succeed.
        if (!id && highest >= 0xFFFFFFFE)
            throw InputError("no document id left; give one with --id");
        // Set on the captured document, not on a copy, so the message after the transaction can
        // print the chosen id.
        document.id = id ? *id : highest + 1;
        documents.push_back(document);
        WriteItem(store, p, kPrivateSpoolInfo, statmon::EncodeList(documents));
    });
    context.out << args.At(0) << ": document " << document.id << " added\n";
    return 0;
}

int DocumentRemove(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {}, {});
    args.Expect(2, "document remove <printer> <id>");
    // Takes the full DWORD range, wider than --id when adding, so an entry holding 0 or 0xFFFFFFFF
    // can be removed as well.
    DWORD id = ParseNumber(args.At(1), 0, 0xFFFFFFFF, "the document id");
    std::string printer = KnownPrinter(args.At(0));
    RemoveFromList<SpoolInfoEntry>(
        printer, kPrivateSpoolInfo, [&](const SpoolInfoEntry& d) { return d.id == id; },
        "no document " + args.At(1) + " on " + args.At(0));
    context.out << args.At(0) << ": document " << id << " removed\n";
    return 0;
}

// Only reads, so it goes to the store directly and opens no transaction of its own.
int DocumentList(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {}, {});
    args.Expect(1, "document list <printer>");
    std::string printer = KnownPrinter(args.At(0));
    auto documents = ReadList<SpoolInfoEntry>(*ExistingStore(), printer, kPrivateSpoolInfo);
    context.out << args.At(0) << ": " << documents.size() << " stored document(s)\n";
    ListDocuments(documents, context.out);
    return 0;
}

// Adds one job to the printer's queue, along the same path as DocumentAdd but with a different
// source for the number.
int JobAdd(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {"document", "owner", "id"}, {});
    args.Expect(1, "job add <printer> --document D --owner O [--id N]");
    JobEntry job{};
    SetField(job.documentName, ToCp932(args.Required("document"), 255, "--document"));
    SetField(job.owner, ToCp932(args.Required("owner"), 31, "--owner"));
    std::optional<DWORD> id;
    if (auto text = args.Value("id"))
        id = ParseNumber(*text, 1, 0xFFFFFFFE, "--id");
    std::string printer = KnownPrinter(args.At(0));
    // The scan refuses an id already queued and finds the highest one, which is needed only when
    // no id was given.
    Change(printer, [&](statmon::StatusStore& store, const std::string& p) {
        auto queue = ReadList<JobEntry>(store, p, kSpoolerQueue);
        DWORD highest = 0;
        for (const JobEntry& j : queue) {
            highest = std::max(highest, j.jobId);
            if (id && j.jobId == *id)
                throw InputError("the queue already holds job " + std::to_string(*id));
        }
        if (id) {
            job.jobId = *id;
        } else {
            // The store hands out the number, starting from the highest id in the queue, where
            // documents simply take highest plus one. This happens inside the transaction that
            // writes the queue. A given --id does not go through this call.
            CheckStore(store.NextJobId(highest, &job.jobId), "numbering the job");
        }
        queue.push_back(job);
        WriteItem(store, p, kSpoolerQueue, statmon::EncodeList(queue));
    });
    context.out << args.At(0) << ": job " << job.jobId << " added\n";
    return 0;
}

// Shares RemoveFromList with the documents, so an id that is not queued ends in an InputError and
// leaves the queue unchanged.
int JobRemove(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {}, {});
    args.Expect(2, "job remove <printer> <id>");
    DWORD id = ParseNumber(args.At(1), 0, 0xFFFFFFFF, "the job id");
    std::string printer = KnownPrinter(args.At(0));
    RemoveFromList<JobEntry>(
        printer, kSpoolerQueue, [&](const JobEntry& j) { return j.jobId == id; },
        "no job " + args.At(1) + " in the queue of " + args.At(0));
    context.out << args.At(0) << ": job " << id << " removed\n";
    return 0;
}

int JobList(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {}, {});
    args.Expect(1, "job list <printer>");
    std::string printer = KnownPrinter(args.At(0));
    auto queue = ReadList<JobEntry>(*ExistingStore(), printer, kSpoolerQueue);
    context.out << args.At(0) << ": " << queue.size() << " job(s)\n";
    ListJobs(queue, context.out);
    return 0;
}

// Adds an entry at the end of a list item. Entries keep the order in which they were added, and
// equal ones are not merged: adding option 5 twice stores it twice. Entry also selects how the
// stored bytes are decoded, so it has to be the type that belongs to the item.
template <class Entry>
void Append(const std::string& printer, const char* item, const Entry& entry) {
    Change(printer, [&](statmon::StatusStore& store, const std::string& p) {
        auto entries = ReadList<Entry>(store, p, item);
        entries.push_back(entry);
        WriteItem(store, p, item, statmon::EncodeList(entries));
    });
}

int ConfigSlot(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {"slot", "kind", "paper", "level"}, {});
    args.Expect(1, "config slot <printer> --slot N --kind N --paper N --level N");
    FeedSlotEntry slot{};
    // The upper bound given to ParseNumber equals the largest value of the field, so these
    // narrowing casts lose nothing. The level is a BYTE and is therefore limited to 255.
    slot.slotId = static_cast<WORD>(ParseNumber(args.Required("slot"), 0, 0xFFFF, "--slot"));
    slot.slotKind = static_cast<WORD>(ParseNumber(args.Required("kind"), 0, 0xFFFF, "--kind"));
    slot.paperSize = static_cast<WORD>(ParseNumber(args.Required("paper"), 0, 0xFFFF, "--paper"));
    slot.paperLevel = static_cast<BYTE>(ParseNumber(args.Required("level"), 0, 255, "--level"));
    Append(KnownPrinter(args.At(0)), kPrinterBinConfig, slot);
    context.out << args.At(0) << ": feed slot " << slot.slotId << " added\n";
    return 0;
}

int ConfigOption(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {}, {});
    args.Expect(2, "config option <printer> <code>");
    // Only the code comes from the command line; other fields would keep their initial values.
    OptionEntry option{};
    option.code = static_cast<WORD>(ParseNumber(args.At(1), 0, 0xFFFF, "the option code"));
    Append(KnownPrinter(args.At(0)), kPrinterOptConfig, option);
    context.out << args.At(0) << ": option " << option.code << " added\n";
    return 0;
}

int ConfigFont(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {}, {});
    args.Expect(2, "config font <printer> <code>");
    DWORD code = ParseNumber(args.At(1), 0, 0xFFFFFFFF, "the font card code");
    // A font card is stored as a bare DWORD, so Append works here on a list of DWORDs, the type
    // ListItems decodes for this item.
    Append(KnownPrinter(args.At(0)), kPrinterFontInfo, code);
    context.out << args.At(0) << ": font card " << code << " added\n";
    return 0;
}

int ConfigMemory(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {}, {});
    args.Expect(2, "config memory <printer> <KB>");
    DWORD kb = ParseNumber(args.At(1), 0, 0xFFFFFFFF, "the memory in KB");
    // The memory is a single number and not a list, so a new value replaces the old one and Append
    // is not used.
    Change(KnownPrinter(args.At(0)), [&](statmon::StatusStore& store, const std::string& p) {
        WriteItem(store, p, kPrinterMemory, statmon::EncodeDword(kb));
    });
    context.out << args.At(0) << ": memory " << kb << " KB\n";
    return 0;
}

int ConfigClear(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {}, {});
    args.Expect(1, "config clear <printer>");
    // The three lists are cleared in one transaction. If one of them fails, CheckStore throws
    // before the commit, so the lists are not left half cleared by a finished transaction.
    Change(KnownPrinter(args.At(0)), [&](statmon::StatusStore& store, const std::string& p) {
        for (const char* item : {kPrinterBinConfig, kPrinterOptConfig, kPrinterFontInfo})
            CheckStore(store.ClearItem(p, *statmon::FindItem(item), ""),
                       "clearing the configuration");
    });
    context.out << args.At(0) << ": configuration cleared\n";
    return 0;
}

} // namespace

// Any verb other than add and remove lists the documents, so a new verb needs its branch before
// the last line.
int DocumentCommand(const std::string& verb, const std::vector<std::string>& words,
                    Context& context) {
    if (verb == "add")
        return DocumentAdd(words, context);
    if (verb == "remove")
        return DocumentRemove(words, context);
    return DocumentList(words, context);
}

// Same pattern as DocumentCommand, with the list as the fallback.
int JobCommand(const std::string& verb, const std::vector<std::string>& words, Context& context) {
    if (verb == "add")
        return JobAdd(words, context);
    if (verb == "remove")
        return JobRemove(words, context);
    return JobList(words, context);
}

// Here the fallback is the one that deletes: a verb that matches no branch clears the
// configuration. A new verb must therefore be given its branch above the last line.
int ConfigCommand(const std::string& verb, const std::vector<std::string>& words,
                  Context& context) {
    if (verb == "slot")
        return ConfigSlot(words, context);
    if (verb == "option")
        return ConfigOption(words, context);
    if (verb == "font")
        return ConfigFont(words, context);
    if (verb == "memory")
        return ConfigMemory(words, context);
    return ConfigClear(words, context);
}

} // namespace quillon::admin
