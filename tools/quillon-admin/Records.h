#pragma once
// Reading and writing one printer's items through the status store, as records.

#include <ostream>
#include <string>
#include <vector>

#include "platform/statmon/ItemValues.h"
#include "platform/statmon/StatusStore.h"
#include "shared/StatusItems.h"
#include "tools/quillon-admin/StoreAccess.h"

namespace quillon::admin {

std::string ReadItem(statmon::StatusStore& store, const std::string& printer, const char* item,
                     const std::string& user = "");
void WriteItem(statmon::StatusStore& store, const std::string& printer, const char* item,
               const std::string& value, const std::string& user = "");

template <class Entry>
std::vector<Entry> ReadList(statmon::StatusStore& store, const std::string& printer,
                            const char* item) {
    return statmon::DecodeList<Entry>(ReadItem(store, printer, item));
}

// Copies text into a fixed field; the caller has checked that it fits.
template <size_t N> void SetField(char (&field)[N], const std::string& text) {
    std::fill(field, field + N, '\0');
    text.copy(field, N - 1);
}

// "YYYY-MM-DD HH:MM:SS" in UTC.
FILETIME ParseUtcTime(const std::string& text);
FILETIME NowAsFileTime();
std::string FormatUtcTime(const FILETIME& time);

// Every item of a printer, readable.
void ListItems(statmon::StatusStore& store, const std::string& printer, std::ostream& out);
void ListDocuments(const std::vector<status::SpoolInfoEntry>& documents, std::ostream& out);
void ListJobs(const std::vector<status::JobEntry>& jobs, std::ostream& out);

} // namespace quillon::admin
