/*
 * Keeps one table that ties each named status bit to its item, DWORD number, mask and wording, and
 * answers questions by scanning it. FindStatusBit leads from a typed name to a mask,
 * StatusBitNames from a stored word back to names, and PrintStatusBitNames writes the rows out as
 * help text. A new row therefore reaches parsing, display and help together.
 */
#include "tools/quillon-admin/StatusBits.h"

#include <ostream>

#include "shared/StatusItems.h"

namespace quillon::admin {

namespace {

using namespace quillon::status;

// Row order is the order in which names are printed. A name has to be unique within its item,
// since lookup stops at the first match, but may recur under another item, as "paused" does for
// SpoolerStatus and JobStatus. The second column must be 0 for the single-DWORD items, because
// Bits multiplies it by 4 to find the bytes to change.
const StatusBit kBits[] = {
    {kPrinterStatus, 1, kStatus1ForeignDriver, "foreign-driver", "printing through another driver"},
    {kPrinterStatus, 1, kStatus1NoInformation, "no-information", "no information from the printer"},
    {kPrinterStatus, 1, kStatus1Unsupported, "unsupported", "unsupported printer"},
    {kPrinterStatus, 1, kStatus1Fault, "fault", "printer fault"},
    {kPrinterStatus, 1, kStatus1Offline, "offline", "power off or cable not connected"},
    {kPrinterStatus, 2, kStatus2Ready, "ready", "ready to print"},
    {kPrinterStatus, 2, kStatus2TonerLow, "toner-low", "toner low"},
    {kPrinterStatus, 2, kStatus2HexDump, "hex-dump", "printing a hex dump"},
    {kPrinterStatus, 2, kStatus2Printing, "printing", "printing"},
    {kPrinterStatus, 2, kStatus2WarmingUp, "warming-up", "warming up"},
    {kPrinterStatus, 2, kStatus2PowerSaving, "power-saving", "power saving"},
    {kPrinterStatus, 2, kStatus2DrumNearEnd, "drum-near-end", "drum near its end"},
    {kPrinterStatus, 2, kStatus2TestPrint, "test-print", "printing a test page"},
    {kPrinterStatus, 2, kStatus2OtherPort, "other-port", "printing from its other port"},
    {kPrinterStatus, 2, kStatus2PrintSwitchOff, "print-switch-off", "print switch off"},
    {kPrinterStatus, 2, kStatus2NoCartridge, "no-cartridge", "no cartridge"},
    {kPrinterStatus, 2, kStatus2CoverOpen, "cover-open", "cover open"},
    {kPrinterStatus, 2, kStatus2PaperJam, "paper-jam", "paper jam"},
    {kPrinterStatus, 2, kStatus2TonerLowStopped, "toner-low-stopped", "toner low, stopped"},
    {kPrinterStatus, 2, kStatus2WrongPaperSize, "wrong-paper-size", "printed on a wrong size"},
    {kPrinterStatus, 2, kStatus2Maintenance, "maintenance", "maintenance due"},
    {kPrinterStatus, 2, kStatus2MemoryLowResolution, "memory-low-resolution",
     "out of memory, page at lower resolution"},
    {kPrinterStatus, 2, kStatus2MemoryDiscard, "memory-discard", "out of memory, page dropped"},
    {kPrinterStatus, 2, kStatus2MemoryForm, "memory-form", "out of memory, form dropped"},
    {kPrinterStatus, 2, kStatus2PaperOut, "paper-out", "out of paper"},
    {kPrinterStatus, 2, kStatus2SorterFull, "sorter-full", "sorter full"},
    {kPrinterStatus, 2, kStatus2SorterPaperLeft, "sorter-paper-left", "paper left in the sorter"},
    {kPrinterStatus, 2, kStatus2PaperMismatch, "paper-mismatch", "wrong paper loaded"},
    {kPrinterStatus, 2, kStatus2BusyData, "busy-data", "busy"},
    {kPrinterStatus, 2, kStatus2Busy, "busy", "busy"},
    {kPrinterStatus, 2, kStatus2DrumEnd, "drum-end", "drum at its end"},
    {kPrinterStatus, 2, kStatus2NoCassette, "no-cassette", "no paper cassette"},
    {kPrinterStatus, 2, kStatus2WrongCartridge, "wrong-cartridge", "wrong cartridge"},
    {kSpoolerStatus, 0, kSpoolerPaused, "paused", "spooling paused"},
    {kSpoolerStatus, 0, kSpoolerPreparing, "preparing", "preparing a document"},
    {kSpoolerStatus, 0, kSpoolerRunning, "running", "spooler running"},
    {kJobStatus, 0, kJobPaused, "paused", "printing paused"},
};

} // namespace

// A view of the static table, not a copy, so it stays valid for the whole run.
std::span<const StatusBit> StatusBits() {
    return kBits;
}

// Both parts must match: "JobStatus" with "paused" passes over the SpoolerStatus row of that name
// and returns the last row. The pointer leads into the static table, so the caller may keep it and
// must not free it; null means no such name.
const StatusBit* FindStatusBit(const std::string& item, const std::string& name) {
    for (const StatusBit& bit : kBits) {
        if (item == bit.item && name == bit.name)
            return &bit;
    }
    return nullptr;
}

// The word number has to match too, so that a mask of PrinterStatus DWORD 1 is not tested against
// the value of DWORD 2. Set bits without a row are passed over in silence; with ready and
// paper-jam set in DWORD 2 the result is "ready paper-jam".
std::string StatusBitNames(const std::string& item, int word, DWORD value) {
    std::string names;
    for (const StatusBit& bit : kBits) {
        if (item == bit.item && bit.word == word && (value & bit.mask) != 0) {
            if (!names.empty())
                names += ' ';
            names += bit.name;
        }
    }
    return names;
}

void PrintStatusBitNames(std::ostream& out) {
    out << "\nStatus bit names (status bits <printer> <item> +name -name):\n";
    for (const StatusBit& bit : kBits) {
        out << "  " << bit.item;
        // Only PrinterStatus rows carry a DWORD number, as in "PrinterStatus DWORD 2  ready
        // (ready to print)".
        if (bit.word != 0)
            out << " DWORD " << bit.word;
        out << "  " << bit.name << "  (" << bit.meaning << ")\n";
    }
}

} // namespace quillon::admin
