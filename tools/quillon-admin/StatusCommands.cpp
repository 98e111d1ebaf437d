// Status items by name: DWORDs, bits, the printer's name and port flags, the current jobs.

#include <cstring>
#include <ostream>

#include "tools/quillon-admin/Admin.h"
#include "tools/quillon-admin/Records.h"
#include "tools/quillon-admin/StatusBits.h"

namespace quillon::admin {

namespace {

using namespace quillon::status;

// An item that exists but is not readable gets the same message as one that does not exist.
const statmon::ItemInfo& ReadableItem(const std::string& name) {
    const statmon::ItemInfo* item = statmon::FindItem(name);
    if (item == nullptr || !statmon::IsReadable(*item))
        throw InputError("unknown status item '" + name + "'");
    return *item;
}

// An empty result means that no user was given, which is why an explicit empty --user is refused
// instead of being passed on. The limit of 255 is for the converted text.
std::string UserOption(const Arguments& args, const statmon::ItemInfo& item) {
    auto user = args.Value("user");
    if (!user)
        return "";
    if (std::strcmp(item.name, kUserAuthority) != 0)
        throw InputError("--user is only for UserAuthority");
    if (user->empty())
        throw InputError("--user cannot be empty");
    return ToCp932(*user, 255, "--user");
}

// Throws if the transaction did not begin or could not be committed, so the callers' success lines
// are printed only once the change is stored.
void Commit(statmon::StoreTransaction& transaction) {
    CheckStore(transaction.BeginResult(), "writing the status store");
    CheckStore(transaction.Commit(), "writing the status store");
}

int List(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {}, {});
    args.Expect(1, "status list <printer>");
    std::string printer = KnownPrinter(args.At(0));
    // KnownPrinter throws when there is no store, so it has to run before this pointer is used.
    // The other commands here rely on the same order.
    ListItems(*ExistingStore(), printer, context.out);
    return 0;
}

// The whole value is built and checked before the printer is looked up and the transaction starts,
// so bad input never reaches the store. How the text is read depends on the item's kind first and
// then on its name.
int Set(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {"user"}, {});
    args.Expect(3, "status set <printer> <item> <value> [--user U]");
    const statmon::ItemInfo& item = ReadableItem(args.At(1));
    std::string user = UserOption(args, item);
    std::string name = item.name;
    std::string value;
    if (item.kind == statmon::ItemKind::Dword) {
        // The range is that of a DWORD: 4294967295 is accepted and 4294967296 is an error.
        value = statmon::EncodeDword(ParseNumber(args.At(2), 0, 0xFFFFFFFF, name));
    } else if (name == kPrinterName) {
        // One byte less than the field, which leaves at least one of the zeros laid down below as
        // the terminator.
        std::string text = ToCp932(args.At(2), kPrinterNameSize - 1, name);
        value = std::string(kPrinterNameSize, '\0');
        text.copy(value.data(), text.size());
    } else if (name == kPort) {
        value = std::string(kPortSize, '\0');
        // Only the first byte comes from the user; the rest of the field is written as zeros,
        // replacing what was there.
        value[0] = static_cast<char>(ParseNumber(args.At(2), 0, 255, "Port's first byte"));
    } else if (name == kPrinterStatus) {
        // DWORD 1 and DWORD 2 as numbers, for bits that have no name.
        size_t comma = args.At(2).find(',');
        if (comma == std::string::npos)
            throw InputError("PrinterStatus is given as WORD1,WORD2 (or set with 'status bits')");
        // Both words are replaced together, and any other field of the record is written as zero.
        // For "1,0x20" the comma is at 1, so "1" goes to word1 and "0x20" to word2.
        PrinterStatusWords words2{};
        words2.word1 = ParseNumber(args.At(2).substr(0, comma), 0, 0xFFFFFFFF, "DWORD 1");
        words2.word2 = ParseNumber(args.At(2).substr(comma + 1), 0, 0xFFFFFFFF, "DWORD 2");
        value = statmon::EncodeRecord(words2);
    } else {
        // Readable items that hold lists or larger records end up here, such as PrivateSpoolInfo.
        throw InputError(name + " is set with its own command (see quillon-admin --help)");
    }
    std::string printer = KnownPrinter(args.At(0));
    statmon::StatusStore& store = *ExistingStore();
    statmon::StoreTransaction transaction(store);
    // Checked before the write, so that WriteItem does not run outside a transaction.
    CheckStore(transaction.BeginResult(), "writing the status store");
    WriteItem(store, printer, item.name, value, user);
    Commit(transaction);
    context.out << args.At(0) << ": " << name << " set\n";
    return 0;
}

// Changes single bits by reading the item, editing the copy and writing it back within one
// transaction. Bits that are not named keep their value.
int Bits(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {}, {});
    args.ExpectAtLeast(3, "status bits <printer> <item> (+name | -name)...");
    std::string item = args.At(1);
    if (item != kPrinterStatus && item != kSpoolerStatus && item != kJobStatus)
        throw InputError("status bits are for PrinterStatus, SpoolerStatus and JobStatus");
    struct Change {
        const StatusBit* bit;
        bool set;
    };
    // Every word is checked before the store is touched: "+ready +no-such-bit" fails as a whole
    // and does not set ready.
    std::vector<Change> changes;
    for (size_t i = 2; i < args.Count(); ++i) {
        const std::string& word = args.At(i);
        if (word.size() < 2 || (word[0] != '+' && word[0] != '-'))
            throw InputError("a bit is +name or -name, not '" + word + "'");
        const StatusBit* bit = FindStatusBit(item, word.substr(1));
        if (bit == nullptr)
            throw InputError("no bit '" + word.substr(1) + "' in " + item +
                             " (see quillon-admin status bits --help)");
        changes.push_back({bit, word[0] == '+'});
    }
    std::string printer = KnownPrinter(args.At(0));
    statmon::StatusStore& store = *ExistingStore();
    statmon::StoreTransaction transaction(store);
    CheckStore(transaction.BeginResult(), "writing the status store");
    // Read inside the transaction, so that the edit starts from the value it is going to replace.
    std::string value = ReadItem(store, printer, item.c_str());
    // Changes apply in the order typed, so "+ready -ready" leaves the bit clear.
    for (const Change& change : changes) {
        // A bit in DWORD 2 gives offset 8 and touches bytes 8 to 11, so the value read must have
        // the item's full length.
        size_t offset = change.bit->word * 4; // DWORD 0 of the DWORD items, 1 or 2 of the status
        DWORD word = 0;
        // Copied out and back because the bytes of a string need not be aligned for a DWORD.
        std::memcpy(&word, value.data() + offset, 4);
        // With 0x5 stored and mask 0x4, clearing leaves 0x1; setting leaves 0x5 as it was.
        word = change.set ? (word | change.bit->mask) : (word & ~change.bit->mask);
        std::memcpy(value.data() + offset, &word, 4);
    }
    WriteItem(store, printer, item.c_str(), value);
    Commit(transaction);
    context.out << args.At(0) << ": " << item << " now";
    if (item == kPrinterStatus) {
        auto words2 = statmon::DecodeRecord<PrinterStatusWords>(value);
        context.out << " " << StatusBitNames(item, 1, words2.word1) << " "
                    << StatusBitNames(item, 2, words2.word2) << "\n";
    } else {
        context.out << " " << StatusBitNames(item, 0, statmon::DecodeDword(value)) << "\n";
    }
    return 0;
}

int Job(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {"document", "owner", "job", "printed"}, {});
    args.Expect(2, "status job <printer> (SendingJobInfo | PrintingJobInfo) --document D "
                   "--owner O --job N [--printed N]");
    std::string item = args.At(1);
    if (item != kSendingJobInfo && item != kPrintingJobInfo)
        throw InputError("status job is for SendingJobInfo and PrintingJobInfo");
    // The larger of the two records serves for both items. It starts as zeros, so printedPages is
    // 0 unless --printed is given.
    PrintingJobEntry job{};
    // SetField cuts long text without a word, so the limits given to ToCp932 are what turns it
    // into an error. They must stay below the field sizes to leave room for the closing zero.
    SetField(job.job.documentName, ToCp932(args.Required("document"), 255, "--document"));
    SetField(job.job.owner, ToCp932(args.Required("owner"), 31, "--owner"));
    job.job.jobId = ParseNumber(args.Required("job"), 0, 0xFFFFFFFF, "--job");
    if (auto printed = args.Value("printed")) {
        if (item != kPrintingJobInfo)
            throw InputError("--printed is only for PrintingJobInfo");
        job.printedPages = ParseNumber(*printed, 0, 0xFFFFFFFF, "--printed");
    }
    // SendingJobInfo stores just the inner job; PrintingJobInfo stores the record with the page
    // count.
    std::string value =
        item == kSendingJobInfo ? statmon::EncodeRecord(job.job) : statmon::EncodeRecord(job);
    std::string printer = KnownPrinter(args.At(0));
    statmon::StatusStore& store = *ExistingStore();
    statmon::StoreTransaction transaction(store);
    CheckStore(transaction.BeginResult(), "writing the status store");
    WriteItem(store, printer, item.c_str(), value);
    Commit(transaction);
    context.out << args.At(0) << ": " << item << " set\n";
    return 0;
}

int Clear(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {"user"}, {});
    args.Expect(2, "status clear <printer> <item> [--user U]");
    const statmon::ItemInfo& item = ReadableItem(args.At(1));
    std::string user = UserOption(args, item);
    std::string printer = KnownPrinter(args.At(0));
    // A single store call, made without a StoreTransaction here, unlike the commands that read or
    // write in steps.
    CheckStore(ExistingStore()->ClearItem(printer, item, user), "writing the status store");
    context.out << args.At(0) << ": " << item.name << " cleared\n";
    return 0;
}

} // namespace

int StatusCommand(const std::string& verb, const std::vector<std::string>& words,
                  Context& context) {
    if (verb == "list")
        return List(words, context);
    if (verb == "set")
        return Set(words, context);
    if (verb == "bits")
        return Bits(words, context);
    if (verb == "job")
        return Job(words, context);
    // Any verb not matched above is taken as "clear", so the caller must let only known verbs
    // through.
    return Clear(words, context);
}

} // namespace quillon::admin
