/*
 * Reads and writes single items of the status store, converts between FILETIME and UTC text, and
 * prints what the store holds. ReadItem and WriteItem turn store errors into exceptions through
 * CheckStore, so their callers handle only good values. ListItems fetches each readable item as
 * raw bytes, decodes it by its kind or name and passes stored documents and queued jobs to
 * ListDocuments and ListJobs. Times pass through Unix seconds both ways, so fractions of a second
 * are lost.
 */
#include "tools/quillon-admin/Records.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iomanip>

#include "tools/quillon-admin/Admin.h"
#include "tools/quillon-admin/StatusBits.h"

namespace quillon::admin {

using namespace quillon::status;
using statmon::FieldText;

namespace {

// A FILETIME counts steps of 100 nanoseconds.
constexpr std::int64_t kFileTimeUnitsPerSecond = 10000000;
// The 369 years between the two epochs have 134774 days, and 134774 times 86400 gives this number.
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;

// Shifts the epoch, scales to FILETIME units and splits the result into two halves. For 0 the
// units are 116444736000000000, or high 0x019DB1DE and low 0xD53E8000. The shifted sum must not be
// negative, because it is cast to an unsigned type; the earliest valid input is the start of 1601.
FILETIME FromUnixSeconds(std::int64_t seconds) {
    std::uint64_t units =
        static_cast<std::uint64_t>(seconds + kSecondsFrom1601To1970) * kFileTimeUnitsPerSecond;
    return FILETIME{static_cast<DWORD>(units & 0xFFFFFFFF), static_cast<DWORD>(units >> 32)};
}

std::string Hex32(DWORD value) {
    // The text takes ten characters and a terminator, so it fits.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

} // namespace

// The item is looked up by name and the result dereferenced at once, so item must be a name that
// statmon knows. The same holds for WriteItem.
std::string ReadItem(statmon::StatusStore& store, const std::string& printer, const char* item,
                     const std::string& user) {
    std::string value;
    CheckStore(store.ReadItem(printer, *statmon::FindItem(item), user, &value),
               std::string("reading ") + item);
    return value;
}

void WriteItem(statmon::StatusStore& store, const std::string& printer, const char* item,
               const std::string& value, const std::string& user) {
    CheckStore(store.WriteItem(printer, *statmon::FindItem(item), user, value),
               std::string("writing ") + item);
}

FILETIME ParseUtcTime(const std::string& text) {
    std::tm parts{};
    int consumed = 0;
    // The %n is not counted in the return value, so 6 means that all the numbers were read.
    // Comparing consumed with the length refuses trailing text such as "UTC". The year must be at
    // least 1601, because a FILETIME cannot hold an earlier time.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &parts.tm_year, &parts.tm_mon,
                    &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed) != 6 ||
        consumed != static_cast<int>(text.size()) || parts.tm_year < 1601 || parts.tm_year > 9999 ||
        parts.tm_mon < 1 || parts.tm_mon > 12 || parts.tm_mday < 1 || parts.tm_mday > 31 ||
        parts.tm_hour > 23 || parts.tm_min > 59 || parts.tm_sec > 59)
        throw InputError("--created must be \"YYYY-MM-DD HH:MM:SS\", not '" + text + "'");
    // std::tm counts years from 1900 and months from 0, so this has to follow the range checks,
    // which use the numbers as typed.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // timegm does not refuse an impossible day but rolls it over and rewrites parts. 2023-02-30
    // becomes 2 March, and the day 2 no longer matches the 30 kept in check.
    std::tm check = parts;
    std::int64_t seconds = timegm(&parts);
    if (parts.tm_mday != check.tm_mday)
        throw InputError("--created names a day that does not exist: '" + text + "'");
    return FromUnixSeconds(seconds);
}

FILETIME NowAsFileTime() {
    using namespace std::chrono;
    return FromUnixSeconds(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

// The reverse of FromUnixSeconds: joins the halves, drops the fraction and shifts the epoch back.
// A FILETIME of zero prints as 1601-01-01 00:00:00 UTC.
std::string FormatUtcTime(const FILETIME& time) {
    std::uint64_t units =
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    std::time_t seconds =
        static_cast<std::time_t>(units / kFileTimeUnitsPerSecond) - kSecondsFrom1601To1970;
    std::tm parts{};
    if (gmtime_r(&seconds, &parts) == nullptr)
        return "?";
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

void ListDocuments(const std::vector<SpoolInfoEntry>& documents, std::ostream& out) {
    for (const SpoolInfoEntry& d : documents) {
        // The flags appear as a number and in words. Being listed is the normal case, so only its
        // absence is mentioned. Stored text is Shift-JIS and is converted for output.
        out << "      id " << d.id << "  \"" << ToUtf8(FieldText(d.name)) << "\"  owner "
            << ToUtf8(FieldText(d.owner)) << ", " << d.pages << " pages, flags " << Hex32(d.flags)
            << ((d.flags & kDocumentListed) ? "" : " (not listed)")
            << ((d.flags & kDocumentSeparable) ? " (separable)" : "") << ", created "
            << FormatUtcTime(d.created) << "\n";
    }
}

void ListJobs(const std::vector<JobEntry>& jobs, std::ostream& out) {
    for (const JobEntry& j : jobs) {
        out << "      job " << j.jobId << "  \"" << ToUtf8(FieldText(j.documentName))
            << "\"  owner " << ToUtf8(FieldText(j.owner)) << "\n";
    }
}

void ListItems(statmon::StatusStore& store, const std::string& printer, std::ostream& out) {
    out << ToUtf8(printer) << "\n";
    // DWORD items share one branch, chosen by kind; the others are told apart by name. Each branch
    // ends its own line, so a new item of another kind needs a branch here.
    for (const statmon::ItemInfo& item : statmon::ReadableItems()) {
        std::string value = ReadItem(store, printer, item.name);
        // std::left stays in force until changed, so it is reset after the label; setw applies
        // only to the next output.
        out << "  " << std::left << std::setw(18) << item.name << std::right;
        std::string name = item.name;
        if (item.kind == statmon::ItemKind::Dword) {
            DWORD number = statmon::DecodeDword(value);
            out << Hex32(number) << " (" << number << ")";
            std::string bits = StatusBitNames(name, 0, number);
            if (!bits.empty())
                out << "  " << bits;
            out << "\n";
        } else if (name == kPrinterStatus) {
            auto words = statmon::DecodeRecord<PrinterStatusWords>(value);
            // All three words are shown in hex, but only the second and third also get bit names.
            out << Hex32(words.word0) << " " << Hex32(words.word1) << " " << Hex32(words.word2);
            std::string bits = StatusBitNames(name, 1, words.word1);
            std::string bits2 = StatusBitNames(name, 2, words.word2);
            // The space between the two groups is printed only when both have text.
            if (!bits.empty() || !bits2.empty())
                out << "  " << bits << (bits.empty() || bits2.empty() ? "" : " ") << bits2;
            out << "\n";
        } else if (name == kPort) {
            char byte[8];
            // Without the cast, a byte such as 0x80 could be sign-extended where char is signed
            // and print as 0xFFFFFF80.
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<BYTE>(value[0]));
            out << "byte 0 = " << byte << ((value[0] & kPortRelayed) ? " (relayed)" : "") << "\n";
        } else if (name == kPrinterName) {
            // c_str() ends the name at the first zero byte, so whatever is stored behind it is not
            // printed.
            out << "\"" << ToUtf8(value.c_str()) << "\"\n";
        } else if (name == kSendingJobInfo || name == kPrintingJobInfo) {
            // Both items hold the same record, but the page count is shown only for the printing
            // job.
            auto job = statmon::DecodeRecord<PrintingJobEntry>(value);
            out << "job " << job.job.jobId << "  \"" << ToUtf8(FieldText(job.job.documentName))
                << "\"  owner " << ToUtf8(FieldText(job.job.owner));
            if (name == kPrintingJobInfo)
                out << ", " << job.printedPages << " pages printed";
            out << "\n";
        } else if (name == kPrivateSpoolInfo) {
            auto documents = statmon::DecodeList<SpoolInfoEntry>(value);
            out << documents.size() << " stored document(s)\n";
            ListDocuments(documents, out);
        } else if (name == kSpoolerQueue) {
            auto jobs = statmon::DecodeList<JobEntry>(value);
            out << jobs.size() << " job(s)\n";
            ListJobs(jobs, out);
        } else if (name == kPrinterBinConfig) {
            auto slots = statmon::DecodeList<FeedSlotEntry>(value);
            out << slots.size() << " feed slot(s)\n";
            // The level is a BYTE, which a stream would print as a character, hence the cast to
            // int.
            for (const FeedSlotEntry& s : slots)
                out << "      slot " << s.slotId << ", kind " << s.slotKind << ", paper "
                    << s.paperSize << ", level " << static_cast<int>(s.paperLevel) << "\n";
        } else if (name == kPrinterOptConfig) {
            auto options = statmon::DecodeList<OptionEntry>(value);
            out << options.size() << " option(s)";
            for (const OptionEntry& o : options)
                out << " " << o.code;
            out << "\n";
        } else if (name == kPrinterFontInfo) {
            auto fonts = statmon::DecodeList<DWORD>(value);
            out << fonts.size() << " font card(s)";
            for (DWORD code : fonts)
                out << " " << code;
            out << "\n";
        }
    }
    // This item has a value for each user, so it is read as rows and printed after the items that
    // have a single value.
    std::vector<statmon::UserValue> users;
    CheckStore(store.UserValues(printer, *statmon::FindItem(kUserAuthority), &users),
               "reading UserAuthority");
    for (const statmon::UserValue& row : users) {
        out << "  UserAuthority of " << ToUtf8(row.user) << ": "
            << Hex32(statmon::DecodeDword(row.value)) << "\n";
    }
    // The settings are not among the items and are read by their own call. The wording matches
    // what Simulate prints after a change.
    statmon::PrinterSettings settings;
    CheckStore(store.ReadSettings(printer, &settings), "reading the printer's settings");
    out << "  refresh: answered "
        << (settings.answers ? "after " + std::to_string(settings.answerDelayMs) + " ms"
                             : std::string("never"))
        << ", " << settings.refreshes << " refresh(es) so far\n";
}

} // namespace quillon::admin
