/*
 * Holds one stored-document entry by value, so it stays usable after the list it came from is
 * freed. Text fields are terminated on the way in, which lets later code treat them as ordinary
 * strings.
 */
#include "reprint/StoredDocument.h"

#include <cstring>
#include <string_view>

#include "platform/nls/Nls.h"
#include "platform/text/Cp932.h"

namespace {

// Cuts a fixed field at its first NUL, or at its end without splitting a double-byte character.
template <size_t N> void TerminateField(char (&field)[N]) {
    // strnlen stops at N, so a field filled to its last byte is not read past its end.
    std::string_view text(field, strnlen(field, N));
    char copy[N];
    // Goes through a second buffer because source and target are the same field, which is then
    // zeroed so that no old bytes remain behind the terminator.
    quillon::Cp932CopyBounded(copy, N, text);
    std::memset(field, 0, N);
    std::memcpy(field, copy, std::strlen(copy));
}

} // namespace

CStoredDocument::CStoredDocument() {
    std::memset(&m_entry, 0, sizeof m_entry);
}

CStoredDocument::~CStoredDocument() {
    std::memset(&m_entry, 0, sizeof m_entry);
}

BOOL CStoredDocument::CopyFromEntry(const SpoolInfoEntry* entry) {
    if (entry == nullptr)
        return FALSE;
    std::memcpy(&m_entry, entry, sizeof m_entry);
    TerminateField(m_entry.name);
    TerminateField(m_entry.owner);
    return TRUE;
}

BOOL CStoredDocument::CopyToEntry(SpoolInfoEntry* entry) const {
    if (entry == nullptr)
        return FALSE;
    std::memcpy(entry, &m_entry, sizeof m_entry);
    return TRUE;
}

BOOL CStoredDocument::GetDocumentId(DWORD* id) const {
    if (id == nullptr)
        return FALSE;
    *id = m_entry.id;
    return TRUE;
}

BOOL CStoredDocument::FormatCreationTime(CString& text) const {
    // Set first, so each failing return below leaves the placeholder in text. A zeroed entry ends
    // that way: FILETIME 0 lies in 1601, before the 1970 limit.
    text = kUnknownText;
    FILETIME local{};
    SYSTEMTIME time{};
    if (!FileTimeToLocalFileTime(&m_entry.created, &local) || !FileTimeToSystemTime(&local, &time))
        return FALSE;
    // The calendar time counts seconds from 1970, with 64 bits, so years after 2038 show.
    if (time.wYear < 1970)
        return FALSE;
    time.wMilliseconds = 0;
    char date[128] = {};
    char clock[128] = {};
    if (GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, sizeof date) ==
            0 ||
        GetTimeFormatA(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, &time, nullptr, clock,
                       sizeof clock) == 0)
        return FALSE;
    text = date;
    text += " ";
    text += clock;
    return TRUE;
}
