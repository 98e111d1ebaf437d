// The nine operations of the status manager, with C linkage, over the store and this process's
// sessions.

#include "shared/StatusManager.h"

#include <cstring>
#include <string>

#include "platform/statmon/ItemCatalog.h"
#include "platform/statmon/RefreshList.h"
#include "platform/statmon/SessionManager.h"
#include "platform/statmon/StatusStore.h"
#include "platform/statmon/VaultRequests.h"
#include "platform/system/System.h"
#include "shared/StatusItems.h"

using namespace quillon::statmon;

namespace {

constexpr DWORD kModeWeb = 10;
constexpr DWORD kModeReprint = 11;
// Counted without the NUL.
constexpr size_t kMaxUserName = 255;

// The OS user does not change while the process runs.
const std::string& ProcessUser() {
    // Asked once, at the first session. If the call fails the name is empty, and
    // PrinterSnapshot::Value answers an empty user from the printer's shared values.
    static const std::string user = [] {
        char name[512] = {};
        DWORD size = sizeof name;
        return GetUserNameA(name, &size) ? std::string(name) : std::string();
    }();
    return user;
}

// The simulated printer refreshes everything it reports at once, whichever items were named.
DWORD Refresh(const Session& session) {
    StatusStore store;
    DWORD error = StatusStore::OpenKept(&store);
    if (error != 0)
        return error;
    PrinterSettings settings;
    error = store.ReadSettings(session.printer, &settings);
    if (error != 0)
        return error;
    // A printer set not to answer fails at once, without sitting out the delay.
    if (!settings.answers)
        return kErrorTimeout;
    // Blocks the calling thread, unlike SetReqPrinterStatusMsgA, which leaves the delay to the
    // session manager's worker.
    if (settings.answerDelayMs > 0)
        Sleep(settings.answerDelayMs);
    return store.MarkRefreshed(session.printer);
}

} // namespace

extern "C" {

DWORD OpenManagerExA(LPCSTR printerName, LPCSTR userName, DWORD mode, LPDWORD handle) {
    if (handle == nullptr)
        return ERROR_INVALID_PARAMETER;
    *handle = 0;
    if (printerName == nullptr)
        return ERROR_INVALID_PRINTER_NAME;
    // Scanning one byte past the limit tells a name of exactly kMaxPrinterName characters from a
    // longer one without reading further.
    size_t length = strnlen(printerName, kMaxPrinterName + 1);
    if (length == 0 || length > kMaxPrinterName)
        return ERROR_INVALID_PRINTER_NAME;
    if (mode != kModeWeb && mode != kModeReprint)
        return ERROR_INVALID_PARAMETER;
    // A null user name is allowed and is stored as an empty one.
    if (userName != nullptr && strnlen(userName, kMaxUserName + 1) > kMaxUserName)
        return ERROR_INVALID_PARAMETER;

    StatusStore store;
    DWORD error = StatusStore::Open(&store);
    if (error != 0)
        return error;
    Session session;
    session.printer.assign(printerName, length);
    bool exists = false;
    // A failed lookup returns the store's own error; only a lookup that succeeds and finds nothing
    // makes the name invalid.
    error = store.KeptPrinterExists(session.printer, &exists);
    if (error != 0)
        return error;
    if (!exists)
        return ERROR_INVALID_PRINTER_NAME;
    session.osUser = ProcessUser();
    session.userName = userName != nullptr ? userName : "";
    session.mode = mode;
    *handle = SessionManager::Instance().AddSession(std::move(session));
    return 0;
}

// Registrations and refresh requests of the session go with it, so their handles stop working too.
// Closing twice gives ERROR_INVALID_HANDLE.
DWORD CloseManager(DWORD handle) {
    return SessionManager::Instance().RemoveSession(handle) ? 0 : ERROR_INVALID_HANDLE;
}

DWORD GetPrinterStatusA(DWORD handle, LPCSTR itemName, LPBYTE buffer, DWORD size, LPDWORD needed) {
    // The hot read of every web page: a session copied into room the thread keeps, a value
    // from what the thread keeps of the printer.
    thread_local Session session;
    if (!SessionManager::Instance().CopySession(handle, &session))
        return ERROR_INVALID_HANDLE;
    const ItemInfo* item = itemName != nullptr ? FindItem(itemName) : nullptr;
    // The write-only kinds, Request and Command, are refused like unknown names.
    if (item == nullptr || !IsReadable(*item))
        return ERROR_INVALID_PARAMETER;
    // A null buffer with size 0 is a valid way to ask for the length alone.
    if (buffer == nullptr && size != 0)
        return ERROR_INVALID_PARAMETER;
    StatusStore store;
    DWORD error = StatusStore::OpenKept(&store);
    if (error != 0)
        return error;
    std::string_view value;
    error = store.KeptReadItem(session.printer, *item, session.osUser, &value);
    if (error != 0)
        return error;
    // A short buffer takes the item's first bytes: callers read a list's count that way.
    if (buffer != nullptr)
        std::memcpy(buffer, value.data(), std::min<size_t>(size, value.size()));
    // Reports the full length even when the buffer was shorter, and the call still succeeds. A
    // list of three 4-byte entries is 4 + 12 = 16 bytes: a read with size 4 gets the count and 16
    // in *needed.
    if (needed != nullptr)
        *needed = static_cast<DWORD>(value.size());
    return 0;
}

// The item's kind decides the outcome: a Command refreshes the printer, a Request goes to the
// vault handler, and the readable kinds are refused.
DWORD UpdatePrinterStatusA(DWORD handle, LPCSTR itemName, const BYTE* data, DWORD size) {
    std::optional<Session> session = SessionManager::Instance().FindSession(handle);
    if (!session)
        return ERROR_INVALID_HANDLE;
    const ItemInfo* item = itemName != nullptr ? FindItem(itemName) : nullptr;
    if (item == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (item->kind == ItemKind::Command) {
        // Filled only to check the names; Refresh takes none. The text ends at its first NUL or at
        // size bytes, so a caller may count the terminator or leave it out.
        std::vector<std::string> items;
        if (data == nullptr ||
            !ParseRefreshList(std::string_view(reinterpret_cast<const char*>(data),
                                               strnlen(reinterpret_cast<const char*>(data), size)),
                              &items))
            return ERROR_INVALID_PARAMETER;
        return Refresh(*session);
    }
    // Status items are the printer's to report, not the clients' to set.
    if (item->kind != ItemKind::Request)
        return ERROR_ACCESS_DENIED;
    StatusStore store;
    DWORD error = StatusStore::OpenKept(&store);
    if (error != 0)
        return error;
    // The identity comes from the session opened earlier, not from the request's data.
    RequestCaller caller{session->printer, session->osUser, session->userName};
    error = HandleVaultRequest(store, caller, data, size);
    // A failed request wakes nobody. After a successful one the worker looks at once instead of
    // waiting for its next poll.
    if (error == 0)
        SessionManager::Instance().NoteLocalChange();
    return error;
}

DWORD SetNotificationMsgA(DWORD handle, LPCSTR itemName, HWND window, WORD message,
                          LPDWORD notification) {
    if (notification == nullptr)
        return ERROR_INVALID_PARAMETER;
    *notification = 0;
    std::optional<Session> session = SessionManager::Instance().FindSession(handle);
    if (!session)
        return ERROR_INVALID_HANDLE;
    const ItemInfo* item = itemName != nullptr ? FindItem(itemName) : nullptr;
    if (item == nullptr || !IsReadable(*item) || window == nullptr)
        return ERROR_INVALID_PARAMETER;
    StatusStore store;
    DWORD error = StatusStore::OpenKept(&store);
    if (error != 0)
        return error;
    std::int64_t since = 0;
    // Read before the registration is added: a change landing between the two steps has a higher
    // sequence and is still posted.
    error = store.CurrentSequence(&since);
    if (error != 0)
        return error;
    DWORD registration = SessionManager::Instance().AddRegistration(
        handle, session->printer, item->name, window, message, since);
    // The session was found above but has been closed by another thread since.
    if (registration == 0)
        return ERROR_INVALID_HANDLE;
    *notification = registration;
    return 0;
}

// The notification must belong to this very session; one of another session gives the same error
// as an unknown one.
DWORD KillNotificationMsg(DWORD handle, DWORD notification) {
    return SessionManager::Instance().RemoveRegistration(handle, notification)
               ? 0
               : ERROR_INVALID_HANDLE;
}

DWORD SetReqPrinterStatusMsgA(DWORD handle, LPCSTR itemName, LPCSTR itemList, DWORD count,
                              HWND window, WORD message, LPDWORD request) {
    if (request == nullptr)
        return ERROR_INVALID_PARAMETER;
    *request = 0;
    std::optional<Session> session = SessionManager::Instance().FindSession(handle);
    if (!session)
        return ERROR_INVALID_HANDLE;
    // The null test must precede strcmp, which cannot take a null pointer.
    if (itemName == nullptr || std::strcmp(itemName, quillon::status::kRefreshStatus) != 0)
        return ERROR_INVALID_PARAMETER;
    // Serves only to reject bad lists; the request keeps no item names.
    std::vector<std::string> items;
    if (itemList == nullptr || count == 0 || window == nullptr ||
        !ParseRefreshList(itemList, &items))
        return ERROR_INVALID_PARAMETER;
    StatusStore store;
    DWORD error = StatusStore::OpenKept(&store);
    if (error != 0)
        return error;
    PrinterSettings settings;
    error = store.ReadSettings(session->printer, &settings);
    if (error != 0)
        return error;
    // Delay and answer setting are fixed at this point, so later changes to the settings do not
    // reach this request. The call returns without waiting, and the message posted to the window
    // tells of the answer.
    DWORD id = SessionManager::Instance().AddRefreshRequest(
        handle, session->printer, window, message, settings.answerDelayMs, settings.answers);
    if (id == 0)
        return ERROR_INVALID_HANDLE;
    *request = id;
    return 0;
}

// Ends a request started by SetReqPrinterStatusMsgA, answered or not, so the handle works once.
// The return value tells only whether the request was found: one freed before its answer returns 0
// and puts kErrorTimeout in *result.
DWORD ResSetPrinterStatus(DWORD handle, DWORD request, LPDWORD result) {
    bool answered = false;
    if (!SessionManager::Instance().RemoveRefreshRequest(handle, request, &answered))
        return ERROR_INVALID_HANDLE;
    if (result != nullptr)
        *result = answered ? 0 : kErrorTimeout;
    return 0;
}

// The blocking form of a refresh: it returns after the printer's delay with the outcome itself,
// and no window is involved.
DWORD SetPrinterStatusDirectA(DWORD handle, LPCSTR itemName, LPCSTR text, DWORD length) {
    std::optional<Session> session = SessionManager::Instance().FindSession(handle);
    if (!session)
        return ERROR_INVALID_HANDLE;
    if (itemName == nullptr || std::strcmp(itemName, quillon::status::kRefreshStatus) != 0)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::string> items;
    // Exactly length bytes are taken. Unlike in UpdatePrinterStatusA, a NUL counted in the length
    // becomes part of the last name, which then matches no item, and a length of 0 is an empty
    // list and refused.
    if (text == nullptr || !ParseRefreshList(std::string_view(text, length), &items))
        return ERROR_INVALID_PARAMETER;
    return Refresh(*session);
}

} // extern "C"
