#pragma once
// The status items that statmon keeps per printer, and the records exchanged through them.
// Every record is little-endian and packed exactly as vellum and the web extensions read it.

#include <cstddef>

#include "platform/base/Types.h"

namespace quillon::status {

// DWORD items.
inline constexpr char kLMStatus[] = "LMStatus";
inline constexpr char kCompulsivePolling[] = "CompulsivePolling";
inline constexpr char kSpoolerStatus[] = "SpoolerStatus";
inline constexpr char kPrinterExtStatus[] = "PrinterExtStatus";
inline constexpr char kUserAuthority[] = "UserAuthority";
inline constexpr char kRunningVault[] = "RunningVault";
inline constexpr char kRunningRelay[] = "RunningRelay";
inline constexpr char kJobStatus[] = "JobStatus";
inline constexpr char kPrinterMemory[] = "PrinterMemory"; // installed memory in KB

// Fixed-size items.
inline constexpr char kPrinterStatus[] = "PrinterStatus";     // PrinterStatusWords
inline constexpr char kPort[] = "Port";                       // 260 bytes, byte 0 holds flags
inline constexpr char kPrinterName[] = "PrinterName";         // 512 bytes, NUL-terminated
inline constexpr char kSendingJobInfo[] = "SendingJobInfo";   // JobEntry
inline constexpr char kPrintingJobInfo[] = "PrintingJobInfo"; // PrintingJobEntry

// List items: a DWORD count followed by count entries.
inline constexpr char kPrivateSpoolInfo[] = "PrivateSpoolInfo"; // SpoolInfoEntry
inline constexpr char kSpoolerQueue[] = "SpoolerQueue";         // JobEntry
inline constexpr char kPrinterBinConfig[] = "PrinterBinConfig"; // FeedSlotEntry
inline constexpr char kPrinterOptConfig[] = "PrinterOptConfig"; // OptionEntry
inline constexpr char kPrinterFontInfo[] = "PrinterFontInfo";   // DWORD font-card codes

// Items that are only written.
inline constexpr char kVaultRequest[] = "VaultRequest";   // ReprintRequest
inline constexpr char kRefreshStatus[] = "RefreshStatus"; // ';'-separated item names

inline constexpr DWORD kPortSize = 260;
inline constexpr DWORD kPrinterNameSize = 512;

// Port byte 0: the printer is reached through a relay.
inline constexpr BYTE kPortRelayed = 0x08;

// UserAuthority bits: 0 and 1 let the user see and act on documents of their own, 2 on every
// document of the printer.
inline constexpr DWORD kAuthorityOwn = 0x1;
inline constexpr DWORD kAuthorityOwnAlt = 0x2;
inline constexpr DWORD kAuthorityAll = 0x4;

// SpoolerStatus bits.
inline constexpr DWORD kSpoolerPaused = 0x1;
inline constexpr DWORD kSpoolerPreparing = 0x2;
inline constexpr DWORD kSpoolerRunning = 0x8;

// JobStatus bits.
inline constexpr DWORD kJobPaused = 0x2;

// PrinterStatus: DWORD 0 is unused; DWORD 1 and DWORD 2 hold the bits below.
struct PrinterStatusWords {
    DWORD word0;
    DWORD word1;
    DWORD word2;
};
static_assert(sizeof(PrinterStatusWords) == 12);

// DWORD 1.
inline constexpr DWORD kStatus1ForeignDriver = 0x00001000;
inline constexpr DWORD kStatus1NoInformation = 0x00000400;
inline constexpr DWORD kStatus1Unsupported = 0x00000200;
inline constexpr DWORD kStatus1Fault = 0x00000080;
inline constexpr DWORD kStatus1Offline = 0x00000100;

// DWORD 2.
inline constexpr DWORD kStatus2Ready = 0x00000001;
inline constexpr DWORD kStatus2TonerLow = 0x00000002;
inline constexpr DWORD kStatus2HexDump = 0x00000004;
inline constexpr DWORD kStatus2Printing = 0x00000008;
inline constexpr DWORD kStatus2WarmingUp = 0x00000010;
inline constexpr DWORD kStatus2PowerSaving = 0x00000040;
inline constexpr DWORD kStatus2DrumNearEnd = 0x00000080;
inline constexpr DWORD kStatus2TestPrint = 0x00000100;
inline constexpr DWORD kStatus2OtherPort = 0x00000200;
inline constexpr DWORD kStatus2PrintSwitchOff = 0x00001000;
inline constexpr DWORD kStatus2NoCartridge = 0x00002000;
inline constexpr DWORD kStatus2CoverOpen = 0x00008000;
inline constexpr DWORD kStatus2PaperJam = 0x00010000;
inline constexpr DWORD kStatus2TonerLowStopped = 0x00020000;
inline constexpr DWORD kStatus2WrongPaperSize = 0x00040000;
inline constexpr DWORD kStatus2Maintenance = 0x00080000;
inline constexpr DWORD kStatus2MemoryLowResolution = 0x00100000;
inline constexpr DWORD kStatus2MemoryDiscard = 0x00200000;
inline constexpr DWORD kStatus2MemoryForm = 0x00400000;
inline constexpr DWORD kStatus2PaperOut = 0x00800000;
inline constexpr DWORD kStatus2SorterFull = 0x01000000;
inline constexpr DWORD kStatus2SorterPaperLeft = 0x02000000;
inline constexpr DWORD kStatus2PaperMismatch = 0x04000000;
inline constexpr DWORD kStatus2BusyData = 0x08000000;
inline constexpr DWORD kStatus2Busy = 0x10000000;
inline constexpr DWORD kStatus2DrumEnd = 0x20000000;
inline constexpr DWORD kStatus2NoCassette = 0x40000000;
inline constexpr DWORD kStatus2WrongCartridge = 0x80000000;

// One stored document of "PrivateSpoolInfo".
struct SpoolInfoEntry {
    DWORD id;
    char name[256];
    char owner[32];
    DWORD pages;
    DWORD flags;
    DWORD reserved;
    FILETIME created; // UTC
};
static_assert(sizeof(SpoolInfoEntry) == 312);
static_assert(offsetof(SpoolInfoEntry, owner) == 260 && offsetof(SpoolInfoEntry, pages) == 292 &&
              offsetof(SpoolInfoEntry, created) == 304);

// SpoolInfoEntry flags.
inline constexpr DWORD kDocumentListed = 0x004;
inline constexpr DWORD kDocumentSeparable = 0x100;

// The record written to "VaultRequest".
struct ReprintRequest {
    DWORD documentId;
    DWORD stamp;
    char computerName[32];
    DWORD code;
    DWORD firstPage; // 1-based; 0 with lastPage 0 = all pages
    DWORD lastPage;
    DWORD copies;
    DWORD options;
    DWORD sequence;
};
static_assert(sizeof(ReprintRequest) == 64);
static_assert(offsetof(ReprintRequest, code) == 40 && offsetof(ReprintRequest, sequence) == 60);

// ReprintRequest codes.
inline constexpr DWORD kRequestReprint = 0x80001;
inline constexpr DWORD kRequestReprintThenDelete = 0xC0001;
inline constexpr DWORD kRequestDelete = 0xC0000;

// ReprintRequest options.
inline constexpr DWORD kOptionCollate = 0x00001;
inline constexpr DWORD kOptionCollateAlt = 0x00002;
inline constexpr DWORD kOptionJobSeparation = 0x00004;
inline constexpr DWORD kOptionJoinedJob = 0x10000;

inline constexpr DWORD kMaxCopies = 99;

// One job: "SendingJobInfo", and each entry of "SpoolerQueue".
struct JobEntry {
    char documentName[256];
    char owner[32];
    DWORD jobId;
};
static_assert(sizeof(JobEntry) == 292);

// "PrintingJobInfo".
struct PrintingJobEntry {
    JobEntry job;
    DWORD printedPages;
};
static_assert(sizeof(PrintingJobEntry) == 296);

// One paper feed slot of "PrinterBinConfig".
struct FeedSlotEntry {
    WORD slotId;
    WORD slotKind;
    WORD paperSize; // a DMPAPER code
    BYTE paperLevel;
    BYTE reserved[5];
};
static_assert(sizeof(FeedSlotEntry) == 12);
static_assert(offsetof(FeedSlotEntry, paperLevel) == 6);

// One installed option of "PrinterOptConfig".
struct OptionEntry {
    WORD code;
    BYTE reserved[6];
};
static_assert(sizeof(OptionEntry) == 8);

} // namespace quillon::status
