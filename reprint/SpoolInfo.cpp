// The stored-document side of the status client: the two "PrivateSpoolInfo" images, the
// document map built from them and the print order that follows the map.

#include <cstring>
#include <new>

#include "platform/nls/Nls.h"
#include "reprint/StatusClient.h"

using namespace quillon::reprint;
using namespace quillon::status;

namespace {

constexpr DWORD kEntrySize = sizeof(SpoolInfoEntry);

// A count of entries and room for all of them; anything else is not used.
bool IsWellFormedImage(const BYTE* data, DWORD size) {
    if (data == nullptr || size < 4)
        return false;
    DWORD count = 0;
    std::memcpy(&count, data, 4);
    // The product is taken in 64 bits, so a huge count cannot wrap round and pass. Extra bytes
    // after the last entry are accepted.
    return static_cast<unsigned long long>(count) * kEntrySize + 4 <= size;
}

DWORD ImageCount(const BYTE* data) {
    DWORD count = 0;
    std::memcpy(&count, data, 4);
    return count;
}

} // namespace

void CStatusClient::FreeImage(SpoolImage& image) {
    delete[] image.data;
    image.data = nullptr;
    image.size = 0;
}

// Asks for the size, then for the data, in at most two attempts. Success moves the current image
// to previous, ready for SpoolInfoChanged; failure leaves both images as they were.
BOOL CStatusClient::ReadSpoolInfo() {
    if (m_getPrinterStatus == nullptr || m_session == 0)
        return FALSE;
    BYTE* buffer = nullptr;
    DWORD size = 0;
    bool read = false;
    for (int attempt = 0; attempt < 2 && !read; ++attempt) {
        DWORD needed = 0;
        m_getPrinterStatus(m_session, kPrivateSpoolInfo, nullptr, 0, &needed);
        if (needed == 0)
            continue;
        delete[] buffer;
        buffer = new (std::nothrow) BYTE[needed];
        if (buffer == nullptr)
            buffer = new (std::nothrow) BYTE[needed];
        if (buffer == nullptr)
            continue;
        DWORD reported = 0;
        // A non-zero result is a failure. The next attempt asks for the size again, and the buffer
        // is freed there or at the exit below.
        if (m_getPrinterStatus(m_session, kPrivateSpoolInfo, buffer, needed, &reported) != 0)
            continue;
        // Never more than was allocated, whatever the library reports.
        size = reported < needed ? reported : needed;
        read = IsWellFormedImage(buffer, size);
    }
    if (!read) {
        delete[] buffer;
        return FALSE;
    }
    // The old previous image must go before its pointer is overwritten. Current is then emptied,
    // so that the two never own the same array.
    FreeImage(m_previous);
    m_previous = m_current;
    m_current = SpoolImage{};
    // An image with no entries is kept as null data, which the other methods take as no documents;
    // the read still returns TRUE.
    if (ImageCount(buffer) == 0) {
        delete[] buffer;
    } else {
        m_current.data = buffer;
        m_current.size = size;
    }
    return TRUE;
}

BOOL CStatusClient::SpoolInfoChanged() const {
    if (m_current.data == nullptr && m_previous.data == nullptr)
        return FALSE;
    if (m_current.data != nullptr && m_previous.data != nullptr &&
        m_current.size == m_previous.size)
        return std::memcmp(m_current.data, m_previous.data, m_current.size) != 0 ? TRUE : FALSE;
    // One image is missing or the sizes differ, so going from no documents to some counts as a
    // change.
    return TRUE;
}

BOOL CStatusClient::FreeSpoolInfo() {
    FreeImage(m_current);
    return TRUE;
}

BOOL CStatusClient::FreePreviousSpoolInfo() {
    FreeImage(m_previous);
    return TRUE;
}

BOOL CStatusClient::ClearDocumentMap() {
    m_documents.RemoveAll();
    return TRUE;
}

// Rebuilds the map from the current image, so ReadSpoolInfo comes first. With no image it returns
// at once and the old map stays until HasDocuments clears it.
BOOL CStatusClient::BuildDocumentMap() {
    if (m_current.data == nullptr)
        return FALSE;
    ClearDocumentMap();
    if (m_userName.IsEmpty()) {
        // The map is empty here, so pruning clears the whole print order.
        PrunePrintOrder();
        return FALSE;
    }
    DWORD authority = m_dwordItems[kSlotUserAuthority];
    DWORD count = ImageCount(m_current.data);
    for (DWORD i = 0; i < count; ++i) {
        SpoolInfoEntry entry;
        std::memcpy(&entry, m_current.data + 4 + static_cast<size_t>(i) * kEntrySize, kEntrySize);
        if ((entry.flags & kDocumentListed) == 0)
            continue;
        // The authority is the same for every entry, so without any of these three bits the loop
        // can stop.
        if ((authority & 0x7) == 0)
            break;
        if ((authority & kAuthorityAll) == 0) {
            // The owner field may be filled to its end with no terminator, so its length is
            // bounded by the field. Without kAuthorityAll, a user gets only documents whose owner
            // matches, ignoring case.
            int ownerLength = static_cast<int>(strnlen(entry.owner, sizeof entry.owner));
            if (CompareStringA(LOCALE_JAPANESE, NORM_IGNORECASE, entry.owner, ownerLength,
                               m_userName, -1) != CSTR_EQUAL)
                continue;
        }
        CStoredDocument* document = new (std::nothrow) CStoredDocument;
        if (document == nullptr)
            continue;
        document->CopyFromEntry(&entry);
        try {
            m_documents.SetAt(entry.id, document);
        } catch (CException* error) {
            error->Delete();
            // The map did not take the document, so it is freed here and the loop goes on with the
            // next entry.
            delete document;
        }
    }
    BOOL result = m_documents.IsEmpty() ? FALSE : TRUE;
    // Pruning waits for the finished map; earlier, it would drop ids whose entries were still to
    // be added.
    PrunePrintOrder();
    return result;
}

// Not a pure query: with no image it also empties the map, so entries of a freed image are not
// found.
BOOL CStatusClient::HasDocuments() {
    if (m_current.data == nullptr) {
        ClearDocumentMap();
        return FALSE;
    }
    return m_documents.IsEmpty() ? FALSE : TRUE;
}

BOOL CStatusClient::HasDocument(DWORD id) {
    return HasDocuments() && m_documents.Lookup(id) != nullptr ? TRUE : FALSE;
}

CStoredDocument* CStatusClient::FindDocument(DWORD id) {
    if (id == 0 || id == 0xFFFFFFFF || !HasDocuments())
        return nullptr;
    return m_documents.Lookup(id);
}

BOOL CStatusClient::ClearPrintOrder() {
    m_printOrder.Clear();
    return TRUE;
}

BOOL CStatusClient::GetPrintOrder(DWORD* out) const {
    if (out == nullptr)
        return FALSE;
    m_printOrder.Get(out);
    return TRUE;
}

BOOL CStatusClient::PrunePrintOrder() {
    if (!HasDocuments()) {
        ClearPrintOrder();
        return TRUE;
    }
    // Walks a copy, because Remove changes the order while the loop runs.
    DWORD ids[PrintOrder::kSlots];
    m_printOrder.Get(ids);
    DWORD count = m_printOrder.GetCount();
    for (DWORD i = 0; i < count; ++i)
        if (!HasDocument(ids[i]))
            m_printOrder.Remove(ids[i]);
    return TRUE;
}
