/*
 * Reaches the status manager through entry points resolved at run time and keeps the last values
 * read in a cache inside the object. FilterStatusMessage turns each change message into a new read
 * of the item concerned or of the stored-document list, and GetPrintability later judges from the
 * cache alone. A status refresh takes two steps: RequestStatusRefresh keeps the request's id, and
 * CompleteStatusRefresh gives that id back before reading the status again. Teardown goes from the
 * inside out, first notifications and the pending request, then the session, then the library,
 * because each of these steps needs what the later ones remove.
 */
#include "reprint/StatusClient.h"

#include <cstring>
#include <new>
#include <string_view>

#include "platform/modules/Modules.h"
#include "platform/system/System.h"
#include "platform/text/Cp932.h"
#include "platform/text/Text.h"
#include "reprint/Printability.h"
#include "reprint/ReprintMessages.h"

using namespace quillon::reprint;
using namespace quillon::status;

namespace {

// Lower message numbers belong to the system, so a notification is not allowed to use one.
constexpr UINT kFirstUserMessage = 0x400;

// Gives null when the library has no such export, which LoadStatusManager relies on. The cast
// checks nothing: Pointer must match the entry point's real signature and calling convention.
template <typename Pointer> Pointer Resolve(HMODULE module, const char* name) {
    // Through void*: FARPROC is only a placeholder for the entry point's real type.
    return reinterpret_cast<Pointer>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

CStatusClient::CStatusClient() {
    ReadUserName();
}

// The library goes first, because ending notifications and closing the session still call into it.
// CloseAll has by then set the array pointers to null, and deleting a null pointer does nothing.
CStatusClient::~CStatusClient() {
    UnloadStatusManager();
    FreeImage(m_current);
    FreeImage(m_previous);
    delete m_notifyHandles;
    delete m_notifyItems;
}

CString quillon::reprint::KeptUserName(BOOL read, const char* name) {
    // A name that cannot be read stays empty, so it matches no document's owner.
    if (!read || name == nullptr)
        return CString();
    // The limit counts bytes, not characters: 31 single-byte characters followed by a double-byte
    // one keep only the 31, since the pair would end at byte 33.
    return CString(quillon::Cp932Truncate(name, kUserNameLimit).c_str());
}

void CStatusClient::ReadUserName() {
    m_userName.Empty();
    char name[260] = {};
    DWORD size = sizeof name;
    BOOL read = GetUserNameA(name, &size);
    name[sizeof name - 1] = '\0';
    // The constructor runs this, so a lack of memory here leaves an empty name instead of making
    // the construction fail.
    try {
        m_userName = KeptUserName(read, name);
    } catch (const std::bad_alloc&) {
        m_userName.Empty();
    }
}

void CStatusClient::ClearEntryPoints() {
    m_openManagerEx = nullptr;
    m_closeManager = nullptr;
    m_getPrinterStatus = nullptr;
    m_updatePrinterStatus = nullptr;
    m_setNotificationMsg = nullptr;
    m_killNotificationMsg = nullptr;
    m_setReqPrinterStatusMsg = nullptr;
    m_resSetPrinterStatus = nullptr;
}

// TRUE only when all eight entry points resolve. If a library handle is already held, the call
// returns FALSE and changes nothing.
BOOL CStatusClient::LoadStatusManager() {
    if (m_library != nullptr)
        return FALSE;
    m_library = LoadLibraryA(kStatusManagerLibrary);
    if (m_library == nullptr)
        return FALSE;
    m_openManagerEx = Resolve<PFN_OpenManagerExA>(m_library, "OpenManagerExA");
    m_closeManager = Resolve<PFN_CloseManager>(m_library, "CloseManager");
    m_getPrinterStatus = Resolve<PFN_GetPrinterStatusA>(m_library, "GetPrinterStatusA");
    m_updatePrinterStatus = Resolve<PFN_UpdatePrinterStatusA>(m_library, "UpdatePrinterStatusA");
    m_setNotificationMsg = Resolve<PFN_SetNotificationMsgA>(m_library, "SetNotificationMsgA");
    m_killNotificationMsg = Resolve<PFN_KillNotificationMsg>(m_library, "KillNotificationMsg");
    m_setReqPrinterStatusMsg =
        Resolve<PFN_SetReqPrinterStatusMsgA>(m_library, "SetReqPrinterStatusMsgA");
    m_resSetPrinterStatus = Resolve<PFN_ResSetPrinterStatus>(m_library, "ResSetPrinterStatus");
    if (m_openManagerEx && m_closeManager && m_getPrinterStatus && m_updatePrinterStatus &&
        m_setNotificationMsg && m_killNotificationMsg && m_setReqPrinterStatusMsg &&
        m_resSetPrinterStatus)
        return TRUE;
    CloseAll();
    // An incomplete library is a failed load: none of its entry points is used.
    ClearEntryPoints();
    return FALSE;
}

// FALSE means there was no library to free, but the cached state has been cleared even then. The
// printer name goes too, so it must be set again before the next Connect.
BOOL CStatusClient::UnloadStatusManager() {
    CloseAll();
    if (m_library == nullptr)
        return FALSE;
    FreeLibrary(m_library);
    m_library = nullptr;
    m_session = 0;
    ClearEntryPoints();
    return TRUE;
}

BOOL CStatusClient::SetPrinterName(LPCSTR name) {
    // The name stays fixed while a session is open, because that session was opened on it.
    if (m_session != 0)
        return FALSE;
    try {
        m_printerName = name;
    } catch (const std::bad_alloc&) {
        m_printerName.Empty();
        return FALSE;
    }
    return TRUE;
}

int CStatusClient::GetNotificationCount() const {
    return m_notifyHandles != nullptr ? m_notifyHandles->GetSize() : 0;
}

BOOL CStatusClient::Connect() {
    // Handles still registered would belong to an earlier session, so no new session is opened
    // over them.
    if (m_library == nullptr || m_openManagerEx == nullptr || m_session != 0 ||
        m_printerName.IsEmpty() || GetNotificationCount() > 0)
        return FALSE;
    DWORD session = 0;
    DWORD result = m_openManagerEx(m_printerName, nullptr, kVellumSessionMode, &session);
    // Stored before the result is checked, so that Disconnect can close a session number that came
    // back together with an error. A result of 0 with session 0 counts as a failure too.
    m_session = session;
    if (result == 0 && session != 0)
        return TRUE;
    Disconnect();
    return FALSE;
}

void CStatusClient::DropPendingRequest() {
    if (m_pendingRequest == 0)
        return;
    if (m_session != 0 && m_resSetPrinterStatus != nullptr) {
        DWORD result = 0;
        m_resSetPrinterStatus(m_session, m_pendingRequest, &result);
    }
    // Forgotten even when the manager could not be told, so the same id is not handed back twice.
    m_pendingRequest = 0;
}

// Notifications and the pending request are ended with the session number, so both must go before
// m_closeManager, and m_session is zeroed only after it. Without a session the manager is not
// called, the print order is still cleared and the result is still TRUE.
BOOL CStatusClient::Disconnect() {
    ClearPrintOrder();
    if (GetNotificationCount() > 0)
        KillAllNotifications();
    if (m_session != 0) {
        // A request still pending belongs to the session and must end before it.
        DropPendingRequest();
        if (m_closeManager != nullptr)
            m_closeManager(m_session);
        m_session = 0;
    }
    m_pendingRequest = 0;
    return TRUE;
}

BOOL CStatusClient::CloseAll() {
    KillAllNotifications();
    FreeImage(m_current);
    FreeImage(m_previous);
    ClearDocumentMap();
    Disconnect();
    m_printerName.Empty();
    std::memset(m_dwordItems, 0, sizeof m_dwordItems);
    std::memset(m_printerNameItem, 0, sizeof m_printerNameItem);
    std::memset(m_printerStatus, 0, sizeof m_printerStatus);
    std::memset(m_port, 0, sizeof m_port);
    // KillAllNotifications deletes the arrays only after it had handles to go through. With no
    // session, or with empty arrays, it returns early and they are still here.
    delete m_notifyHandles;
    m_notifyHandles = nullptr;
    delete m_notifyItems;
    m_notifyItems = nullptr;
    return TRUE;
}

BOOL CStatusClient::SetNotification(HWND window, LPCSTR item, UINT message) {
    // Only the low word of the message reaches the manager, so only that word is tested: 0x10401
    // is taken as 0x0401 and passes, while 0x10010 becomes 0x0010 and is refused.
    if (m_setNotificationMsg == nullptr || m_killNotificationMsg == nullptr || m_session == 0 ||
        item == nullptr || (message & 0xFFFF) < kFirstUserMessage)
        return FALSE;
    // The two arrays run in parallel: the handle at index i belongs to the item name at index i.
    // They are created and dropped as a pair, so an index found in one can be used in the other.
    if (m_notifyHandles == nullptr) {
        m_notifyHandles = new (std::nothrow) CDWordArray;
        if (m_notifyHandles == nullptr)
            return FALSE;
    }
    if (m_notifyItems == nullptr) {
        m_notifyItems = new (std::nothrow) CStringArray;
        if (m_notifyItems == nullptr) {
            delete m_notifyHandles;
            m_notifyHandles = nullptr;
            return FALSE;
        }
    }
    // An item has at most one registration. An earlier one under the same name is ended before the
    // new one is made, so the scan can stop at its first match.
    for (int i = 0; i < m_notifyItems->GetSize(); ++i) {
        if (lstrcmpA(m_notifyItems->GetAt(i), item) != 0)
            continue;
        if (i < m_notifyHandles->GetSize() && m_notifyHandles->GetAt(i) != 0)
            m_killNotificationMsg(m_session, m_notifyHandles->GetAt(i));
        m_notifyItems->RemoveAt(i);
        m_notifyHandles->RemoveAt(i);
        break;
    }
    DWORD handle = 0;
    if (m_setNotificationMsg(m_session, item, window, static_cast<WORD>(message & 0xFFFF),
                             &handle) != 0)
        return FALSE;
    try {
        m_notifyItems->Add(item);
        m_notifyHandles->Add(handle);
    } catch (CException* error) {
        error->Delete();
        m_killNotificationMsg(m_session, handle);
        // Walks down from the end, so a removal does not shift entries still to be looked at. With
        // two pairs stored, a failure in the second Add leaves three names and two handles: index
        // 2 matches by name, and only the name is removed because there is no handle at 2.
        for (int i = m_notifyItems->GetSize() - 1; i >= 0; --i) {
            bool sameItem = lstrcmpA(m_notifyItems->GetAt(i), item) == 0;
            bool sameHandle = i < m_notifyHandles->GetSize() && m_notifyHandles->GetAt(i) == handle;
            if (sameItem || sameHandle) {
                m_notifyItems->RemoveAt(i);
                if (i < m_notifyHandles->GetSize())
                    m_notifyHandles->RemoveAt(i);
            }
        }
        if (m_notifyHandles->GetSize() > m_notifyItems->GetSize())
            m_notifyHandles->SetSize(m_notifyItems->GetSize());
        return FALSE;
    }
    return TRUE;
}

// FALSE means that no registration was ended here; a pending request may have been dropped all the
// same.
BOOL CStatusClient::KillAllNotifications() {
    if (m_session == 0)
        return FALSE;
    // Dropped whether or not anything is registered: a request must never outlive its session.
    DropPendingRequest();
    if (m_killNotificationMsg == nullptr || GetNotificationCount() == 0)
        return FALSE;
    for (int i = 0; i < m_notifyHandles->GetSize(); ++i)
        if (m_notifyHandles->GetAt(i) != 0)
            m_killNotificationMsg(m_session, m_notifyHandles->GetAt(i));
    delete m_notifyHandles;
    m_notifyHandles = nullptr;
    delete m_notifyItems;
    m_notifyItems = nullptr;
    return TRUE;
}

// The address lies inside the cache and nothing is asked of the manager: it shows what the last
// successful ReadDwordItem stored, or 0 before that and after CloseAll.
DWORD* CStatusClient::LookupDwordItem(LPCSTR name) {
    const DwordItem* item = FindDwordItem(name);
    return item != nullptr ? &m_dwordItems[item->slot] : nullptr;
}

// The member behind each address must be at least as large as the item's size in kFixedItems,
// because ReadByteItem writes that many bytes to it.
BYTE* CStatusClient::FixedSlot(FixedItemSlot slot) {
    switch (slot) {
    case FixedItemSlot::PrinterStatus:
        return reinterpret_cast<BYTE*>(m_printerStatus);
    case FixedItemSlot::Port:
        return m_port;
    case FixedItemSlot::PrinterName:
        return reinterpret_cast<BYTE*>(m_printerNameItem);
    }
    return nullptr;
}

BYTE* CStatusClient::LookupByteItem(LPCSTR name, DWORD* size) {
    const FixedItem* item = FindFixedItem(name);
    if (size != nullptr)
        *size = item != nullptr ? item->size : 0;
    return item != nullptr ? FixedSlot(item->slot) : nullptr;
}

BOOL CStatusClient::ReadDwordItem(LPCSTR name, DWORD* out) {
    // FindDwordItem answers null for a null name, so the lookup may come before the test of name.
    const DwordItem* item = FindDwordItem(name);
    if (name == nullptr || m_getPrinterStatus == nullptr || m_session == 0 || item == nullptr)
        return FALSE;
    DWORD value = 0;
    DWORD needed = 0;
    // The item is asked for twice and the first result is ignored. Setting needed back to 0 in
    // between keeps a count from the first call from passing as the second one's.
    m_getPrinterStatus(m_session, name, reinterpret_cast<BYTE*>(&value), sizeof value, &needed);
    needed = 0;
    DWORD result =
        m_getPrinterStatus(m_session, name, reinterpret_cast<BYTE*>(&value), sizeof value, &needed);
    // Success without any bytes reported also counts as a failed read; the cache and *out then
    // keep their old values.
    if (result != 0 || needed == 0)
        return FALSE;
    m_dwordItems[item->slot] = value;
    if (out != nullptr)
        *out = value;
    return TRUE;
}

BOOL CStatusClient::ReadByteItem(LPCSTR name, BYTE* out) {
    const FixedItem* item = FindFixedItem(name);
    if (name == nullptr || m_getPrinterStatus == nullptr || m_session == 0 || item == nullptr)
        return FALSE;
    // Read into a temporary, so that a failed read leaves the cached value as it was.
    BYTE buffer[kPrinterNameSize] = {};
    DWORD needed = 0;
    m_getPrinterStatus(m_session, name, buffer, item->size, &needed);
    // Wipes what the first call wrote, so its bytes cannot mix into a second answer that is
    // shorter than the item.
    std::memset(buffer, 0, sizeof buffer);
    needed = 0;
    DWORD result = m_getPrinterStatus(m_session, name, buffer, item->size, &needed);
    if (result != 0 || needed == 0)
        return FALSE;
    BYTE* slot = FixedSlot(item->slot);
    if (item->slot == FixedItemSlot::PrinterName) {
        // The name must end inside its field, without a half character at the end.
        const char* text = reinterpret_cast<const char*>(buffer);
        std::memset(slot, 0, item->size);
        quillon::Cp932CopyBounded(reinterpret_cast<char*>(slot), item->size,
                                  std::string_view(text, strnlen(text, item->size)));
    } else {
        std::memcpy(slot, buffer, item->size);
    }
    // Taken from the cache and not from the raw answer, so the caller gets the printer name
    // already cut to fit. out needs room for the whole item: 12, 260 or 512 bytes.
    if (out != nullptr)
        std::memcpy(out, slot, item->size);
    return TRUE;
}

// A read that fails is passed over and leaves its old value in the cache, so TRUE does not mean
// that every item is fresh.
BOOL CStatusClient::ReadAllItems() {
    for (const DwordItem& item : kDwordItems)
        ReadDwordItem(item.name, nullptr);
    ReadByteItem(kPrinterName, nullptr);
    ReadByteItem(kPrinterStatus, nullptr);
    ReadByteItem(kPort, nullptr);
    FreeImage(m_current);
    FreeImage(m_previous);
    if (!ReadSpoolInfo())
        ClearDocumentMap();
    else if (SpoolInfoChanged())
        BuildDocumentMap();
    return TRUE;
}

// Rebuilds the document map only when the new list differs from the one before. A list that cannot
// be read empties the map and is reported as a change, so the caller also redraws then. changed
// may be null.
void CStatusClient::StoredDocumentStep(bool* changed) {
    if (ReadSpoolInfo()) {
        bool differs = SpoolInfoChanged() != FALSE;
        if (differs)
            BuildDocumentMap();
        if (changed != nullptr)
            *changed = differs;
    } else {
        ClearDocumentMap();
        if (changed != nullptr)
            *changed = true;
    }
}

// TRUE tells the caller that the message was dealt with, except for 0x415, where it tells whether
// the document list changed. An unchanged list therefore gives the same FALSE as an unknown
// message.
BOOL CStatusClient::FilterStatusMessage(UINT message, WPARAM, LPARAM) {
    // The notices that only read their own item again.
    struct ItemNotice {
        UINT message;
        const char* item;
        bool dword;
    };
    // A message found here never reaches the switch below: 0x411, for example, reads kRunningVault
    // through ReadDwordItem and returns TRUE, even if that read fails.
    static const ItemNotice kItemNotices[] = {
        {0x40C, kLMStatus, true},       {0x40D, kCompulsivePolling, true},
        {0x40E, kSpoolerStatus, true},  {0x40F, kPrinterExtStatus, true},
        {0x411, kRunningVault, true},   {0x417, kRunningRelay, true},
        {0x413, kPrinterStatus, false}, {0x414, kPrinterName, false},
    };
    for (const ItemNotice& notice : kItemNotices) {
        if (notice.message != message)
            continue;
        if (notice.dword)
            ReadDwordItem(notice.item, nullptr);
        else
            ReadByteItem(notice.item, nullptr);
        return TRUE;
    }
    switch (message) {
    case 0x401:
    case UM_START_REPRINT:
        return TRUE;
    case UM_REFRESH_DONE:
    case UM_START_REFRESH_DONE:
        CompleteStatusRefresh();
        return TRUE;
    case 0x416:
        ReadAllItems();
        return TRUE;
    case 0x410:
        ReadDwordItem(kUserAuthority, nullptr);
        StoredDocumentStep(nullptr);
        return TRUE;
    case 0x415: {
        bool changed = false;
        StoredDocumentStep(&changed);
        return changed ? TRUE : FALSE;
    }
    default:
        return FALSE;
    }
}

// At most one request is pending, so an older one is given back before the new one is made. The id
// kept here is released when the answer message leads to CompleteStatusRefresh, or earlier by a
// teardown.
BOOL CStatusClient::RequestStatusRefresh(HWND window, UINT answerMessage) {
    if (m_session == 0)
        return FALSE;
    DropPendingRequest();
    if (m_setReqPrinterStatusMsg == nullptr)
        return FALSE;
    DWORD request = 0;
    if (m_setReqPrinterStatusMsg(m_session, kRefreshStatus, kPrinterStatus, 1, window,
                                 static_cast<WORD>(answerMessage & 0xFFFF), &request) == 0) {
        m_pendingRequest = request;
        return TRUE;
    }
    m_pendingRequest = 0;
    return FALSE;
}

BOOL CStatusClient::CompleteStatusRefresh() {
    DropPendingRequest();
    return ReadByteItem(kPrinterStatus, nullptr);
}

// Makes no call to the manager, so the verdict is as old as the last reads. After CloseAll the
// session flag is false and the other inputs are 0. text may be null when only the result is
// wanted.
BOOL CStatusClient::GetPrintability(LPCSTR* text) {
    PrintabilityInputs in;
    in.session = m_session != 0;
    in.portFlags = m_port[0];
    in.runningRelay = m_dwordItems[kSlotRunningRelay];
    in.printerExtStatus = m_dwordItems[kSlotPrinterExtStatus];
    in.runningVault = m_dwordItems[kSlotRunningVault];
    in.status1 = m_printerStatus[1];
    in.status2 = m_printerStatus[2];
    const PrintabilityRule& rule = JudgePrintability(in);
    if (text != nullptr)
        *text = rule.text;
    return rule.result;
}

BOOL CStatusClient::SendSpoolRequest(const ReprintRequest* request) {
    if (request == nullptr || m_updatePrinterStatus == nullptr || m_session == 0)
        return FALSE;
    // The request crosses to the manager as raw bytes, so a change in the structure's size must
    // stop the build instead of altering what is sent.
    static_assert(sizeof(ReprintRequest) == 64);
    return m_updatePrinterStatus(m_session, kVaultRequest, reinterpret_cast<const BYTE*>(request),
                                 sizeof(ReprintRequest)) == 0
               ? TRUE
               : FALSE;
}
