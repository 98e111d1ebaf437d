// quillon-admin demo: a small, realistic suite in an empty machine root.

#include <chrono>
#include <ostream>

#include <unistd.h>

#include "platform/registry/RegistryTree.h"
#include "platform/spooler/Spooler.h"
#include "platform/system/System.h"
#include "tools/quillon-admin/Admin.h"
#include "tools/quillon-admin/Models.h"
#include "tools/quillon-admin/Records.h"
#include "tools/quillon-admin/RegistryAccess.h"

namespace quillon::admin {

namespace {

using namespace quillon::status;

// Texts in the demo tables are UTF-8 and pass through Sjis before they are stored. The age is
// relative, so the documents look equally recent whenever the demo is run.
struct DemoDocument {
    const char* name;
    const char* owner;
    DWORD pages;
    DWORD flags;
    int hoursAgo;
};

struct DemoJob {
    const char* document;
    const char* owner;
};

// FillStatus writes everything from status1 down to printedPages to the status store, while the
// name, model, port and location go to the spooler. The model must be the name of a DemoModels
// entry, since the driver is named "Qor " plus the model.
struct DemoPrinter {
    const char* name;
    const char* model;
    const char* port;
    const char* location;
    DWORD status1;
    DWORD status2;
    DWORD spooler;
    DWORD memoryKb;
    std::vector<FeedSlotEntry> slots;
    std::vector<WORD> options;
    std::vector<DWORD> fonts;
    std::vector<DemoDocument> documents;
    std::vector<DemoJob> queue;
    DWORD printedPages; // of the first queued job, which is being sent and printed
};

const char kYamada[] = "山田太郎";
const char kSato[] = "佐藤花子";

constexpr DWORD kListed = kDocumentListed;
constexpr DWORD kListedSeparable = kDocumentListed | kDocumentSeparable;

// The fields are the model's name, its VSPOOL text, its other string values, its DWORD values and
// whether it gets the status variables key. A value left out here is not written at all, as with
// VaultSupportCJ of the 753V.
std::vector<ModelSpec> DemoModels() {
    // 742V and 753V are models the web pages serve themselves; 761N brings its own status pages.
    return {
        {"Scribeline 742V",
         "qvspool",
         {},
         {{"VaultSupport", 5}, {"VaultSupportCJ", 1}, {"WebQvInstalled", 1}, {"WebQvSupport", 3}},
         true},
        {"Scribeline 761N",
         "qvspool",
         {{"WebLookout", "lanternx"}},
         {{"VaultSupport", 7}, {"VaultSupportCJ", 3}, {"WebQvInstalled", 1}, {"WebQvSupport", 1}},
         true},
        {"Scribeline 753V",
         "qvspool",
         {},
         {{"VaultSupport", 5}, {"WebQvInstalled", 1}, {"WebQvSupport", 3}},
         true},
    };
}

// The order matters: the first printer becomes the default, and document ids are handed out in
// this order. The three differ on purpose in what they show: one prints with two jobs queued, one
// saves power with an empty queue, and one on a network port is out of paper.
std::vector<DemoPrinter> DemoPrinters() {
    return {
        {"経理部 Scribeline 742V",
         "Scribeline 742V",
         "LPT1:",
         "本社 3F 経理部",
         0,
         kStatus2Ready | kStatus2Printing,
         kSpoolerRunning,
         16384,
         {{1, 1, 9, 100, {}}, {2, 2, 12, 50, {}}, {1001, 1001, 9, 254, {}}},
         {1, 1001},
         {1477},
         {{"見積書_第4四半期.xls", kYamada, 3, kListed, 2},
          {"会議資料（12月定例）.ppt", kSato, 18, kListedSeparable, 5},
          {"出張報告書.doc", kYamada, 4, kListedSeparable, 26},
          {"請求書 No.1208.pdf", kSato, 2, kListed, 50},
          {"下書き（非表示）.txt", kYamada, 1, 0, 70}},
         {{"会議資料（12月定例）.ppt", kSato}, {"月次決算.xls", kYamada}},
         6},
        {"開発部 Scribeline 761N",
         "Scribeline 761N",
         "IP_192.168.10.21",
         "本社 5F 開発部",
         0,
         kStatus2Ready | kStatus2PowerSaving,
         kSpoolerRunning,
         8192,
         {{1, 1, 9, 25, {}}, {2001, 2001, 43, 254, {}}},
         {},
         {},
         {{"設計仕様書 v2.1.doc", kSato, 42, kListedSeparable, 1},
          {"週報_第51週.xls", kYamada, 2, kListed, 30}},
         {},
         0},
        {"営業部 Scribeline 753V",
         "Scribeline 753V",
         "\\\\SV-EIGYO01\\753V",
         "大阪支店 2F 営業部",
         0,
         kStatus2PaperOut,
         kSpoolerRunning,
         32768,
         {{1, 1, 8, 0, {}}, {2, 3, 9, 100, {}}},
         {2001},
         {2773},
         {{"顧客リスト.xls", kSato, 7, kListed, 3}, {"提案書_新製品.ppt", kYamada, 12, kListed, 8}},
         {{"提案書_新製品.ppt", kYamada}},
         0},
    };
}

// Empty means no installed printer, no model key and no printer in the status store. Existing
// containers without content still count as empty, so a root whose models were all removed can
// take the demo.
bool RootIsEmpty() {
    DWORD needed = 0, returned = 0;
    // Called without a buffer just to learn the size: needed stays 0 when there is nothing to
    // list, and even one printer makes it larger.
    EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed,
                  &returned);
    if (needed != 0)
        return false;
    RegistryKey models;
    // A models key that cannot be opened counts as having no models here.
    if (models.Open(HKEY_LOCAL_MACHINE, kModelsKey) == ERROR_SUCCESS && !models.SubKeys().empty())
        return false;
    // Without a store there is nothing to list, and the root counts as empty.
    if (statmon::StatusStore* store = ExistingStore()) {
        std::vector<std::string> printers;
        CheckStore(store->ListPrinters(&printers), "reading the status store");
        return printers.empty();
    }
    return true;
}

// A FILETIME counts units of 100 nanoseconds, 10,000,000 to the second, so 2 hours are
// 72,000,000,000 units.
FILETIME HoursAgo(int hours) {
    FILETIME now = NowAsFileTime();
    // The two halves are joined into 64 bits before the subtraction, so that a borrow from the low
    // half reaches the high one.
    std::uint64_t units =
        (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    units -= static_cast<std::uint64_t>(hours) * 3600 * 10000000ULL;
    return FILETIME{static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
}

// Throws InputError when a demo text does not fit Shift-JIS or is longer than 259 bytes.
std::string Sjis(const char* utf8) {
    return ToCp932(utf8, 259, "demo text");
}

// Writes one printer's whole status under its Shift-JIS name. The caller holds the store
// transaction, so the many writes here take effect together with those for the other printers.
// nextDocument is a reference that runs on from printer to printer: the first takes 101 to 105,
// the second 106 and 107, the third 108 and 109.
void FillStatus(statmon::StatusStore& store, const DemoPrinter& demo, const std::string& me,
                DWORD& nextDocument) {
    std::string name = Sjis(demo.name);
    CheckStore(store.AddPrinter(name), "adding the printer's status");
    WriteItem(store, name, kPrinterStatus,
              statmon::EncodeRecord(PrinterStatusWords{0, demo.status1, demo.status2}));
    WriteItem(store, name, kSpoolerStatus, statmon::EncodeDword(demo.spooler));
    WriteItem(store, name, kPrinterExtStatus, statmon::EncodeDword(0x3));
    WriteItem(store, name, kRunningVault, statmon::EncodeDword(0x1));
    WriteItem(store, name, kPrinterMemory, statmon::EncodeDword(demo.memoryKb));
    // Everyone acts on their own documents; whoever runs the demo administers them all.
    WriteItem(store, name, kUserAuthority, statmon::EncodeDword(kAuthorityOwn));
    // The entry with a user name stands beside the general one just written. If the name could not
    // be found out, the general authority is all there is.
    if (!me.empty())
        WriteItem(store, name, kUserAuthority, statmon::EncodeDword(kAuthorityAll), me);
    WriteItem(store, name, kPrinterBinConfig, statmon::EncodeList(demo.slots));
    // The table holds bare option codes, while the stored list wants whole entries, so each code
    // is wrapped with its other part left empty.
    std::vector<OptionEntry> options;
    for (WORD code : demo.options)
        options.push_back(OptionEntry{code, {}});
    WriteItem(store, name, kPrinterOptConfig, statmon::EncodeList(options));
    WriteItem(store, name, kPrinterFontInfo, statmon::EncodeList(demo.fonts));

    std::vector<SpoolInfoEntry> documents;
    for (const DemoDocument& d : demo.documents) {
        // The braces zero the entry first, so no stray memory gets into the stored record.
        SpoolInfoEntry entry{};
        entry.id = nextDocument++;
        SetField(entry.name, Sjis(d.name));
        SetField(entry.owner, Sjis(d.owner));
        entry.pages = d.pages;
        entry.flags = d.flags;
        entry.created = HoursAgo(d.hoursAgo);
        documents.push_back(entry);
    }
    WriteItem(store, name, kPrivateSpoolInfo, statmon::EncodeList(documents));

    std::vector<JobEntry> queue;
    for (const DemoJob& j : demo.queue) {
        JobEntry job{};
        SetField(job.documentName, Sjis(j.document));
        SetField(job.owner, Sjis(j.owner));
        // Jobs are numbered in queue order, and the number must be in the record before it is
        // copied into the queue.
        CheckStore(store.NextJobId(0, &job.jobId), "numbering a job");
        queue.push_back(job);
    }
    WriteItem(store, name, kSpoolerQueue, statmon::EncodeList(queue));
    // The first queued job is also the one being sent and printed, so the same record, number
    // included, is written to all three items. With an empty queue neither of the two job items is
    // written.
    if (!queue.empty()) {
        WriteItem(store, name, kSendingJobInfo, statmon::EncodeRecord(queue.front()));
        WriteItem(store, name, kPrintingJobInfo,
                  statmon::EncodeRecord(PrintingJobEntry{queue.front(), demo.printedPages}));
    }
}

// gantry starts vellum by the program path the installer records; the demo's is the vellum
// beside this program.
void RecordVellumPath() {
    char self[4096] = {};
    // readlink adds no terminating NUL and returns -1 on failure, so the string is built from the
    // returned length, or from 0 if the call failed.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder(self, length > 0 ? static_cast<size_t>(length) : 0);
    // Keeps the path up to and including the last slash: "/opt/bin/quillon-admin" becomes
    // "/opt/bin/". For an empty path rfind gives npos, which plus 1 is 0, so the folder is empty
    // and plain "vellum" is recorded.
    folder = folder.substr(0, folder.rfind('/') + 1);
    RegistryKey key;
    Check(key.Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Qor\\Quillon\\VELLUM"),
          "recording vellum's path");
    Check(key.SetString("VELLUM", ToCp932(folder + "vellum", 259, "vellum's path")),
          "recording vellum's path");
}

} // namespace

// Refuses a root that has content before anything is written, then installs models, printers, the
// default printer, vellum's path and the status data in one go.
int DemoCommand(const std::string& verb, const std::vector<std::string>& words, Context& context) {
    (void)verb;
    Arguments args(words, {}, {});
    args.Expect(0, "demo");
    if (!RootIsEmpty())
        throw InputError("the machine root is not empty; the demo fills only an empty one");
    std::vector<ModelSpec> models = DemoModels();
    std::vector<DemoPrinter> printers = DemoPrinters();
    char user[512] = {};
    DWORD size = sizeof user;
    // size goes in as the buffer's length. If the call fails, me stays empty, and both FillStatus
    // and the closing message leave the user out.
    std::string me = GetUserNameA(user, &size) ? std::string(user) : std::string();

    // The registry and the status store each change in one transaction; the store's commits
    // first, so that a failure leaves neither.
    LONG rc = registry::RunInTransaction([&]() -> LONG {
        for (ModelSpec& model : models) {
            // The name is converted in place because InstallModel stores texts as they are. The
            // printers' tables stay in UTF-8, so the summary below can print them directly.
            model.name = Sjis(model.name.c_str());
            InstallModel(model);
        }
        for (const DemoPrinter& p : printers) {
            // The driver name is put together from the converted model name, so it agrees with the
            // key InstallModel has just written.
            spooler::Result result = spooler::AddPrinter(
                Sjis(p.name), "Qor " + Sjis(p.model), Sjis(p.port), "WinPrint", Sjis(p.location));
            if (result != spooler::Result::Ok)
                throw StoreError(std::string("installing a demo printer failed: ") +
                                 spooler::ResultText(result));
        }
        if (spooler::SetDefaultPrinter(Sjis(printers[0].name)) != spooler::Result::Ok)
            throw StoreError("setting the default printer failed");
        RecordVellumPath();
        statmon::StatusStore& store = Store();
        statmon::StoreTransaction transaction(store);
        CheckStore(transaction.BeginResult(), "writing the status store");
        DWORD nextDocument = 101;
        for (const DemoPrinter& p : printers)
            FillStatus(store, p, me, nextDocument);
        // This is the last step that can fail before the lambda returns success and lets the
        // registry changes stand.
        CheckStore(transaction.Commit(), "writing the status store");
        return ERROR_SUCCESS;
    });
    Check(rc, "writing the demo suite");
    // Comes after both stores have been written, so whoever reacts to the news finds the finished
    // suite.
    AnnouncePrinterChange();
    context.out << "demo suite installed:\n";
    for (const DemoPrinter& p : printers) {
        context.out << "  " << p.name << "  (Qor " << p.model << ", port " << p.port << ", "
                    << p.documents.size() << " stored documents, " << p.queue.size()
                    << " job(s) waiting)\n";
    }
    context.out << "  default printer: " << printers[0].name << "\n"
                << "  documents belong to " << kYamada << " and " << kSato;
    // The user name comes from the system in Shift-JIS and needs converting, unlike the owners'
    // names, which are UTF-8 literals.
    if (!me.empty())
        context.out << "; " << ToUtf8(me) << " may act on all of them";
    context.out << "\n";
    return 0;
}

} // namespace quillon::admin
