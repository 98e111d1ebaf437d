#pragma once
// One stored document the current user may see: a copy of its "PrivateSpoolInfo" entry.

#include "classlib/Object.h"
#include "classlib/String.h"
#include "shared/StatusItems.h"

using quillon::status::SpoolInfoEntry;

class CStoredDocument : public CObject {
public:
    CStoredDocument();
    ~CStoredDocument() override;

    // The copy's name and owner are always terminated inside their fields.
    BOOL CopyFromEntry(const SpoolInfoEntry* entry);
    BOOL CopyToEntry(SpoolInfoEntry* entry) const;
    BOOL GetDocumentId(DWORD* id) const;
    // Local short date, one blank, local time with seconds; "不明" (FALSE) when the time cannot
    // be shown.
    BOOL FormatCreationTime(CString& text) const;

    const SpoolInfoEntry& Entry() const { return m_entry; }

private:
    SpoolInfoEntry m_entry;
};

inline constexpr char kUnknownText[] = "不明";
