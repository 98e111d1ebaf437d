// Measures vellum's main panel on a machine root of its own: start-up to a shown panel with 50
// installed printers, and a stored-document list of 10,000 documents read, filtered and shown.
// Not a test: a measurement. Run it from the build tree:
//
//   build/bin/vellum_panel_bench [ROUNDS [PRINTERS]]   (default 5 rounds of 50 printers; the
//                                                       best and the median are given)
//
// Under callgrind, each round's two measured spans are collected apart, as the dumps
// "start-up" and "documents", so that their instruction counts do not depend on the load:
//
//   valgrind --tool=callgrind --collect-atstart=no build/bin/vellum_panel_bench 1

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// The toggle flips collection instead of setting it, so the two macros must come in pairs and the
// run must begin with collection off. Begun with it on, the spans would be what is left out.
#define QUILLON_BENCH_SPAN_BEGIN() CALLGRIND_TOGGLE_COLLECT
// Collection stops before the dump, so writing the dump is not counted. A dump also zeroes the
// counters it writes, which lets the second span begin from nothing.
#define QUILLON_BENCH_SPAN_END(name)                                                               \
    do {                                                                                           \
        CALLGRIND_TOGGLE_COLLECT;                                                                  \
        CALLGRIND_DUMP_STATS_AT(name);                                                             \
    } while (0)
#else
// Without the Callgrind header both macros shrink to an empty statement, and the clock times are
// still taken.
#define QUILLON_BENCH_SPAN_BEGIN() ((void)0)
#define QUILLON_BENCH_SPAN_END(name) ((void)0)
#endif

#include "platform/registry/Registry.h"
#include "platform/spooler/Spooler.h"
#include "platform/statmon/ItemCatalog.h"
#include "platform/statmon/ItemValues.h"
#include "platform/statmon/StatusStore.h"
#include "platform/system/System.h"
#include "platform/testing/TempRoot.h"
#include "platform/text/Cp932.h"
#include "platform/ui/user/User.h"
#include "reprint/ReprintApp.h"
#include "reprint/ReprintDlg.h"
#include "shared/RegistryNames.h"
#include "shared/StatusItems.h"

namespace {

using namespace quillon;
namespace status = quillon::status;

// Not a constant, because main may replace it from the second argument before the first round.
int kPrinters = 50;
constexpr int kDocuments = 10000;
constexpr UINT UM_PRIVATE_SPOOL_INFO = 0x415;

// The monotonic clock is used because a change to the system time during a round would spoil a
// difference of two readings. 2 s and 500000000 ns give 2500.0.
double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A failure ends the whole run with status 1, so no figures are printed for rounds that did not do
// their work.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "vellum_panel_bench: %s failed\n", what);
        std::exit(1);
    }
}

void SetItem(statmon::StatusStore& store, const std::string& printer, const char* item,
             const std::string& value) {
    // The result of FindItem is dereferenced unchecked, so the item must be in the catalog. Its
    // name is also the label printed on failure.
    Check(store.WriteItem(printer, *statmon::FindItem(item), "", value) == 0, item);
}

void SetDword(statmon::StatusStore& store, const std::string& printer, const char* item,
              DWORD value) {
    SetItem(store, printer, item, statmon::EncodeDword(value));
}

// The number is padded to two digits and grows beyond that: 7 gives "Printer 07", 120 gives
// "Printer 120". Each index therefore has its own name.
std::string PrinterName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "Printer %02d", i);
    return name;
}

// The machine of one round: 50 printers of one model, all ready, the first one saved.
void SetUpMachine(statmon::StatusStore& store) {
    HKEY key = nullptr;
    const std::string model = std::string(names::kPrinterModelsKey) + "\\LX";
    Check(RegCreateKeyExA(HKEY_LOCAL_MACHINE, model.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          &key, nullptr) == ERROR_SUCCESS,
          "model key");
    // The size of a REG_SZ value counts the terminating null, hence 2 bytes for one digit.
    RegSetValueExA(key, names::kVspool, 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
    const DWORD seven = 7;
    RegSetValueExA(key, names::kVaultSupport, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven),
                   4);
    RegSetValueExA(key, names::kVaultSupportCJ, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven),
                   4);
    RegCloseKey(key);
    const DWORD words[3] = {0, 0, 1};
    for (int i = 0; i < kPrinters; ++i) {
        const std::string name = PrinterName(i);
        // The spooler and the status store get the printer under the same name, and the store has
        // it before any item is written for it.
        Check(spooler::AddPrinter(name, "Qor LX", "LPT1:", "WinPrint", "") == spooler::Result::Ok,
              "printer");
        Check(store.AddPrinter(name) == 0, "status printer");
        SetDword(store, name, status::kPrinterExtStatus, 0x3);
        SetDword(store, name, status::kSpoolerStatus, 0x8);
        SetDword(store, name, status::kUserAuthority, 0x7);
        SetDword(store, name, status::kRunningVault, 0x1);
        // The three words go in as 12 raw bytes. The explicit length is needed because the first
        // byte is zero, and a plain C string would end there.
        SetItem(store, name, status::kPrinterStatus,
                std::string(reinterpret_cast<const char*>(words), 12));
    }
}

// Builds the list from the index alone, so every round measures the same data. Ids are distinct,
// every third owner is "suzuki", and pages run from 1 to 40 and start again: index 39 has 40
// pages, index 40 has 1.
std::vector<status::SpoolInfoEntry> Documents(int count) {
    std::vector<status::SpoolInfoEntry> documents(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        status::SpoolInfoEntry& entry = documents[static_cast<size_t>(i)];
        entry.id = static_cast<DWORD>(1000 + i);
        const std::string name = "document " + std::to_string(i) + ".pdf";
        Cp932CopyBounded(entry.name, sizeof entry.name, name);
        Cp932CopyBounded(entry.owner, sizeof entry.owner, i % 3 ? "tanaka" : "suzuki");
        entry.pages = static_cast<DWORD>(1 + i % 40);
        // A tenth of them are not listed: the filter has work to do.
        entry.flags = i % 10 ? (status::kDocumentListed | status::kDocumentSeparable) : 0;
        // Each document is older than the one before by the same step, so no two times are equal.
        // Even 9,999 steps stay far below the starting value, so the unsigned subtraction does not
        // wrap. The low half is stored first, then the high half.
        const unsigned long long time = 134420580000000000ull - 600000000ull * i;
        entry.created = {static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    }
    return documents;
}

// Empties the thread's queue and returns without waiting for more. WM_QUIT is taken off like any
// other message and does not end the loop, so one left by a round does not reach the next.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

struct Round {
    double startUp;
    double documents;
    int rows;
};

// Runs one round from an empty machine to a closed panel. The root is declared before the store so
// that it is destroyed after it. Setting up the printers stays outside both measured spans.
Round RunRound() {
    testing::TempRoot root;
    statmon::StatusStore store;
    Check(statmon::StatusStore::Open(&store, true) == 0, "status store");
    SetUpMachine(store);
    SetWindowsVersion(KnownWindows::Nt5);

    Round round{};
    QUILLON_BENCH_SPAN_BEGIN();
    const double started = NowMs();
    auto* app = new CReprintApp;
    Check(app->InitInstance() != FALSE, "start-up");
    HWND panel = app->GetMainWindow();
    // No message has been pumped yet, so the panel must already be visible when InitInstance
    // returns.
    Check(panel != nullptr && IsWindowVisible(panel), "the shown panel");
    round.startUp = NowMs() - started;
    QUILLON_BENCH_SPAN_END("start-up");
    // Messages still queued by start-up are handled here, between the spans, and count in neither.
    Pump();

    // A new stored-document list for the current printer: read, filtered, shown.
    SetItem(store, app->GetSettings()->printerName, status::kPrivateSpoolInfo,
            statmon::EncodeList(Documents(kDocuments)));
    // The list is built, encoded and stored before this point, so the span holds only the panel's
    // own work on it.
    QUILLON_BENCH_SPAN_BEGIN();
    const double arrived = NowMs();
    // Sent, not posted: the call returns only when the panel's handler has finished, so the second
    // clock reading covers all of the handling.
    SendMessageA(panel, UM_PRIVATE_SPOOL_INFO, 0, 0);
    round.documents = NowMs() - arrived;
    QUILLON_BENCH_SPAN_END("documents");
    // The rows are counted after the span has ended, so that the query adds nothing to it.
    HWND list = GetDlgItem(panel, static_cast<int>(IDC_DOCUMENT_LIST));
    round.rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));

    // The close request is only queued, so it takes the pumping below to act on it. The loop stops
    // as soon as the window is gone and gives up after 200 turns, so a panel that stays open
    // cannot hang the run.
    PostMessageA(panel, WM_CLOSE, 0, 0);
    for (int i = 0; i < 200 && IsWindow(panel); ++i) {
        Pump();
        Sleep(1);
    }
    // InitInstance was called directly, without the application's message loop, so the closing
    // steps are made by hand too: ExitInstance first, then the object, then whatever messages they
    // left.
    app->ExitInstance();
    delete app;
    Pump();
    return round;
}

// Takes a copy, so sorting leaves the caller's order alone. Five values give the third smallest;
// an even count gives the upper of the two middle ones. The list must not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 1. At least one round always runs,
    // which Median and min_element below depend on.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (argc > 2)
        kPrinters = std::max(1, std::atoi(argv[2]));
    std::vector<double> startUps;
    std::vector<double> lists;
    int rows = 0;
    for (int i = 0; i < rounds; ++i) {
        Round round = RunRound();
        startUps.push_back(round.startUp);
        lists.push_back(round.documents);
        // Only the last round's row count is printed.
        rows = round.rows;
    }
    std::printf("start-up to a shown panel, %d printers: best %.1f ms, median %.1f ms "
                "(goal < 150 ms)\n",
                kPrinters, *std::min_element(startUps.begin(), startUps.end()), Median(startUps));
    std::printf("%d stored documents read, filtered and shown (%d rows): best %.1f ms, "
                "median %.1f ms (goal < 50 ms)\n",
                kDocuments, rows, *std::min_element(lists.begin(), lists.end()), Median(lists));
    return 0;
}
