/*
 * Three members carry the client's state: the library handle, the session number and the pending
 * request's id, each null or 0 when there is none. A caller loads the library, names the printer,
 * connects and then registers notifications; Connect refuses without a library or a name, and
 * SetNotification refuses without a session. Read methods ask the manager and fill the cache,
 * while Lookup methods only point into it. Calls on the print order are mostly passed straight to
 * the PrintOrder member, which works on document ids.
 */
#pragma once
// vellum's client of the status manager: the library and its entry points, one session on one
// printer, the cache of that printer's items, the change notifications that drive the panel,
// the stored-document list and the print order.

#include "classlib/Collections.h"
#include "classlib/Object.h"
#include "classlib/String.h"
#include "reprint/DocumentMap.h"
#include "reprint/PrintOrder.h"
#include "reprint/StatusItemTables.h"
#include "shared/StatusItems.h"
#include "shared/StatusManager.h"

using quillon::status::ReprintRequest;

class CStatusClient : public CObject {
public:
    CStatusClient();
    ~CStatusClient() override;
    // The object owns a library handle, a session and raw arrays that its destructor releases, so
    // a copy would release them a second time.
    CStatusClient(const CStatusClient&) = delete;
    CStatusClient& operator=(const CStatusClient&) = delete;

    BOOL LoadStatusManager();
    BOOL UnloadStatusManager();
    BOOL SetPrinterName(LPCSTR name);
    BOOL Connect();
    BOOL Disconnect();
    BOOL CloseAll();
    BOOL SetNotification(HWND window, LPCSTR item, UINT message);
    BOOL KillAllNotifications();

    // The returned addresses point at members, so they are valid only as long as the client lives,
    // and later reads change the values behind them.
    DWORD* LookupDwordItem(LPCSTR name);
    BYTE* LookupByteItem(LPCSTR name, DWORD* size);
    BOOL ReadDwordItem(LPCSTR name, DWORD* out);
    BOOL ReadByteItem(LPCSTR name, BYTE* out);
    BOOL ReadAllItems();

    BOOL FilterStatusMessage(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL RequestStatusRefresh(HWND window, UINT answerMessage);
    BOOL CompleteStatusRefresh();
    BOOL GetPrintability(LPCSTR* text);
    BOOL SendSpoolRequest(const ReprintRequest* request);

    // Stored documents.
    BOOL ReadSpoolInfo();
    BOOL SpoolInfoChanged() const;
    BOOL FreeSpoolInfo();
    BOOL FreePreviousSpoolInfo();
    BOOL BuildDocumentMap();
    BOOL ClearDocumentMap();
    BOOL HasDocuments();
    BOOL HasDocument(DWORD id);
    CStoredDocument* FindDocument(DWORD id);
    // Refers to the client's own map, which is rebuilt or emptied as status messages arrive, so
    // the contents may differ after the next one.
    const CDocumentMap& GetDocumentMap() const { return m_documents; }

    // Print order.
    BOOL ClearPrintOrder();
    DWORD GetPrintOrderCount() const { return m_printOrder.GetCount(); }
    BOOL GetPrintOrder(DWORD* out) const;
    int GetPrintOrderPosition(DWORD id) const { return m_printOrder.Position(id); }
    BOOL AddToPrintOrder(DWORD id) { return m_printOrder.Add(id); }
    BOOL RemoveFromPrintOrder(DWORD id) { return m_printOrder.Remove(id); }
    BOOL IsFirstInPrintOrder(DWORD id) const { return m_printOrder.IsFirst(id); }
    BOOL IsLastInPrintOrder(DWORD id) const { return m_printOrder.IsLast(id); }
    BOOL MoveUpInPrintOrder(DWORD id) { return m_printOrder.MoveUp(id); }
    BOOL MoveDownInPrintOrder(DWORD id) { return m_printOrder.MoveDown(id); }
    BOOL PrunePrintOrder();

    BOOL IsLoaded() const { return m_library != nullptr; }
    BOOL IsConnected() const { return m_session != 0; }
    BOOL HasNotifications() const { return m_notifyHandles != nullptr; }
    int GetNotificationCount() const;
    BOOL HasPendingRequest() const { return m_pendingRequest != 0; }
    const CString& GetPrinterName() const { return m_printerName; }
    const CString& GetUserName() const { return m_userName; }

private:
    // One raw copy of the stored-document list as a block of bytes with its length; the default is
    // no block and length 0.
    struct SpoolImage {
        BYTE* data = nullptr;
        DWORD size = 0;
    };

    void ReadUserName();
    void DropPendingRequest();
    void StoredDocumentStep(bool* changed);
    BYTE* FixedSlot(quillon::reprint::FixedItemSlot slot);
    static void FreeImage(SpoolImage& image);
    void ClearEntryPoints();

    // The id from the last RequestStatusRefresh, until DropPendingRequest gives it back; 0 means
    // none.
    DWORD m_pendingRequest = 0;
    // Indexed by the slot in the item's table row, not by the row's position.
    DWORD m_dwordItems[quillon::reprint::kDwordItemCount] = {};
    char m_printerNameItem[quillon::status::kPrinterNameSize] = {};
    // Three DWORDs, 12 bytes, filled in one read; GetPrintability uses the elements at 1 and 2.
    DWORD m_printerStatus[3] = {};
    // GetPrintability takes the first byte as flags.
    BYTE m_port[quillon::status::kPortSize] = {};
    // The newest list and the one before it, kept side by side so that a change can be detected.
    SpoolImage m_current;
    SpoolImage m_previous;
    CDocumentMap m_documents;
    PrintOrder m_printOrder;
    // Null until the first SetNotification, and owned here. Entries at the same index belong
    // together, so an insertion or removal in one array must be matched in the other.
    CDWordArray* m_notifyHandles = nullptr;
    CStringArray* m_notifyItems = nullptr;
    // Needed by Connect and locked while a session is open; CloseAll empties it.
    CString m_printerName;
    CString m_userName;
    HMODULE m_library = nullptr;
    DWORD m_session = 0;
    // These point into the loaded library, so they are set to null whenever it is freed, and also
    // after a load that did not find them all.
    PFN_OpenManagerExA m_openManagerEx = nullptr;
    PFN_CloseManager m_closeManager = nullptr;
    PFN_GetPrinterStatusA m_getPrinterStatus = nullptr;
    PFN_UpdatePrinterStatusA m_updatePrinterStatus = nullptr;
    PFN_SetNotificationMsgA m_setNotificationMsg = nullptr;
    PFN_KillNotificationMsg m_killNotificationMsg = nullptr;
    PFN_SetReqPrinterStatusMsgA m_setReqPrinterStatusMsg = nullptr;
    PFN_ResSetPrinterStatus m_resSetPrinterStatus = nullptr;
};

inline constexpr char kStatusManagerLibrary[] = "STATMON.DLL";
inline constexpr DWORD kVellumSessionMode = 11;
// The longest user name kept, in bytes.
inline constexpr int kUserNameLimit = 32;

namespace quillon::reprint {

// The user name the client keeps from what GetUserNameA gave: at most kUserNameLimit bytes,
// never half a double-byte character; empty when the name could not be read.
CString KeptUserName(BOOL read, const char* name);

} // namespace quillon::reprint
