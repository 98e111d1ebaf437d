// The main panel's event side: statmon's notices and refresh answers, the system's notices, the
// printer choice, the mode and function keys, and how the panel behaves as a window, down to the
// close road that ends the program.

#include <algorithm>
#include <cstring>

#include "platform/text/Cp932.h"
#include "platform/text/Text.h"
#include "reprint/MainFrame.h"
#include "reprint/MessageTable.h"
#include "reprint/PanelPictures.h"
#include "reprint/PrinterList.h"
#include "reprint/ProgressDlg.h"
#include "reprint/ReprintApp.h"
#include "reprint/ReprintDlg.h"
#include "reprint/ReprintMessages.h"
#include "reprint/StatusClient.h"
#include "shared/StatusItems.h"

using namespace quillon::reprint;
namespace status = quillon::status;

namespace {

// WM_USER is 0x400, so the range runs from 0x401 to 0x417 and ends with UM_RUNNING_RELAY. A notice
// numbered above it would bypass OnStatusMessage.
constexpr UINT kFirstPrivate = WM_USER + 1;
constexpr UINT kLastPrivate = WM_USER + 23;
constexpr UINT UM_LMSTATUS = 0x40C;
constexpr UINT UM_COMPULSIVE_POLLING = 0x40D;
constexpr UINT UM_SPOOLER_STATUS = 0x40E;
constexpr UINT UM_PRINTER_EXT_STATUS = 0x40F;
constexpr UINT UM_USER_AUTHORITY = 0x410;
constexpr UINT UM_RUNNING_VAULT = 0x411;
constexpr UINT UM_PRINTER_STATUS = 0x413;
constexpr UINT UM_PRINTER_NAME = 0x414;
constexpr UINT UM_PRIVATE_SPOOL_INFO = 0x415;
constexpr UINT UM_PORT = 0x416;
constexpr UINT UM_RUNNING_RELAY = 0x417;

// A missing item reads as 0, the same as an item with no bits set; IsStatusLimited relies on this.
DWORD CachedDword(CStatusClient* client, const char* item) {
    DWORD* value = client->LookupDwordItem(item);
    return value != nullptr ? *value : 0;
}

void LoadPictures(CPanelButton& key, const KeyPictures& p) {
    key.LoadBitmaps(p.normal, p.pressed, p.focused, p.disabled);
}

} // namespace

// While connected, a private message is swallowed with 1 only if both the client's filter and
// OnStatusMessage accept it; otherwise it goes on to CDialog. Without a connection
// UM_START_REPRINT alone is acted on, and still goes on.
LRESULT CReprintDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= kFirstPrivate && message <= kLastPrivate) {
        CStatusClient* client = GetStatusClient();
        if (client->IsConnected()) {
            if (client->FilterStatusMessage(message, wParam, lParam) &&
                OnStatusMessage(message, wParam, lParam))
                return 1;
        } else if (message == UM_START_REPRINT) {
            OnStatusMessage(message, wParam, lParam);
        }
    } else if (message == UM_DESTROY_PANEL) {
        // Destroying the window ends in PostNcDestroy, which deletes this object, so the function
        // returns at once without touching a member. The message number has to lie outside the
        // private range, or this branch would not be reached.
        DestroyWindow();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// TRUE means the message is finished; FALSE lets WindowProc pass it on to CDialog, as the start
// and rename notices do after their work.
BOOL CReprintDlg::OnStatusMessage(UINT message, WPARAM, LPARAM) {
    switch (message) {
    case UM_REFRESH_DONE:
        UpdateRefreshButton();
        ShowPrinterStatus();
        return TRUE;
    case UM_START_REFRESH_DONE:
        UpdateRefreshButton();
        ShowPrinterStatus();
        // A progress dialog ended by Escape has abandoned its reprint, even before its modal
        // run has returned: an answer nobody waits for any more sends nothing.
        if (m_bAwaitingStartRefresh && m_pProgressDlg != nullptr &&
            !m_pProgressDlg->ContinueModal())
            m_bAwaitingStartRefresh = FALSE;
        if (m_bAwaitingStartRefresh) {
            // Cleared before the requests go out, so that a timeout message handled later finds no
            // wait to end.
            m_bAwaitingStartRefresh = FALSE;
            if (m_pProgressDlg != nullptr)
                m_pProgressDlg->EndRefreshWait();
            SendReprintRequests();
            CloseProgress(TRUE);
        }
        return TRUE;
    case UM_START_REPRINT:
        StartReprint();
        return FALSE;
    case UM_LMSTATUS:
    case UM_COMPULSIVE_POLLING:
        UpdateRefreshButton();
        return TRUE;
    case UM_SPOOLER_STATUS:
    case UM_RUNNING_RELAY:
        UpdateRefreshButton();
        ShowPrinterStatus();
        return TRUE;
    case UM_PRINTER_EXT_STATUS:
    case UM_RUNNING_VAULT:
    case UM_PRINTER_STATUS:
        ShowPrinterStatus();
        return TRUE;
    case UM_USER_AUTHORITY:
        // The columns are set up before the rows are filled, because the authority also decides
        // whether FillDocumentList writes the owner.
        SetupColumns();
        FillDocumentList();
        UpdateListButtons();
        ShowDocumentInfo();
        return TRUE;
    case UM_PRINTER_NAME:
        OnRenameNotice();
        return FALSE;
    case UM_PRIVATE_SPOOL_INFO:
        // The list is updated in place here, which keeps the rows that still have a document; a
        // new port below rebuilds it from nothing.
        FillDocumentList();
        UpdateListButtons();
        ShowDocumentInfo();
        return TRUE;
    case UM_PORT:
        UpdateRefreshButton();
        ShowPrinterStatus();
        SetupColumns();
        RefreshDocumentList();
        ShowDocumentInfo();
        return TRUE;
    default:
        return FALSE;
    }
}

// Takes the new name from the client's cache, refreshes the printer list with it and selects a
// printer again. If the list holds the new name, the session's setting is rewritten first; if not,
// the name RefreshPrinters left in chosen is selected.
void CReprintDlg::OnRenameNotice() {
    DWORD size = 0;
    BYTE* cached = GetStatusClient()->LookupByteItem(status::kPrinterName, &size);
    char renamed[512] = {};
    // The cached bytes need not end in a zero, so the length is searched for within the smaller of
    // their size and the buffer.
    if (cached != nullptr)
        quillon::Cp932CopyBounded(renamed, sizeof renamed,
                                  std::string_view(reinterpret_cast<const char*>(cached),
                                                   strnlen(reinterpret_cast<const char*>(cached),
                                                           std::min<DWORD>(size, sizeof renamed))));
    CString chosen;
    try {
        // Building the string can throw when memory runs out; the notice is then dropped with the
        // settings unchanged.
        chosen = renamed;
    } catch (...) {
        return;
    }
    AppSettings* settings = GetSettings();
    CPrinterList* printers = GetPrinterList();
    if (!printers->RefreshPrinters(chosen) || chosen.IsEmpty()) {
        // With no printer left, the choice is cleared once; an empty name shows that there is
        // nothing to clear.
        if (settings->printerName[0] != '\0')
            SelectPrinter("");
        return;
    }
    if (printers->GetPrinters().Lookup(renamed) != nullptr) {
        // The session stays on the printer under its new name.
        quillon::Cp932CopyBounded(settings->printerName, sizeof settings->printerName, renamed);
        SelectPrinter(settings->printerName);
    } else {
        SelectPrinter(chosen);
    }
}

void CReprintDlg::OnSettingChange(UINT flags, LPCSTR section) {
    CDialog::OnSettingChange(flags, section);
    // A change of any other section, or one sent without a section name, has nothing to do with
    // printers.
    if (section == nullptr || lstrcmpiA(section, "devices") != 0)
        return;
    AppSettings* settings = GetSettings();
    CPrinterList* printers = GetPrinterList();
    // Counted before RefreshPrinters, since the comparisons below need the old number beside the
    // new one.
    const int before = printers->GetPrinters().GetCount();
    CString name;
    try {
        name = settings->printerName;
    } catch (...) {
        return;
    }
    if (!printers->RefreshPrinters(name) || name.IsEmpty()) {
        if (settings->printerName[0] != '\0') {
            SelectPrinter("");
            UpdateRefreshButton();
        }
        return;
    }
    const int after = printers->GetPrinters().GetCount();
    if (after != before)
        SelectPrinter(settings->printerName);
    // A differing name is taken when printers have gone, say from 3 to 2, or when the first one
    // has come, from 0 to 1. From 2 to 3 the session keeps its printer.
    if (lstrcmpA(name, settings->printerName) != 0 &&
        (after < before || (after > before && after == 1)))
        SelectPrinter(name);
}

// Tells whether a status refresh is ruled out; one condition is enough. UpdateRefreshButton and
// RequestRefresh both ask it, so the key and the action agree.
BOOL CReprintDlg::IsStatusLimited() {
    CStatusClient* client = GetStatusClient();
    if (CachedDword(client, status::kLMStatus) & 0x1)
        return TRUE;
    if (CachedDword(client, status::kCompulsivePolling) & 0x1)
        return TRUE;
    // Here the clear bit is the one that limits, so a spooler status not yet cached, read as 0,
    // limits as well.
    if ((CachedDword(client, status::kSpoolerStatus) & 0x8) == 0)
        return TRUE;
    DWORD size = 0;
    BYTE* port = client->LookupByteItem(status::kPort, &size);
    // The relay counts only for a port whose first byte has bit 0x8. With no port bytes at hand
    // this test does not limit.
    if (port != nullptr && size > 0 && (port[0] & 0x8) &&
        (CachedDword(client, status::kRunningRelay) & 0x1) == 0)
        return TRUE;
    return FALSE;
}

// The key stays visible in both cases and is merely greyed when a refresh cannot be asked for.
void CReprintDlg::UpdateRefreshButton() {
    if (IsStatusLimited() || !HasPrinter())
        SetControlState(&m_keyRefresh, FALSE, TRUE, FALSE);
    else
        SetControlState(&m_keyRefresh, TRUE, TRUE, FALSE);
}

void CReprintDlg::RequestRefresh(BOOL moveFocus) {
    if (IsStatusLimited()) {
        UpdateRefreshButton();
        return;
    }
    // statmon keeps one request per session: this one replaces a Start refresh.
    if (m_bAwaitingStartRefresh)
        EndStartRefresh(TRUE);
    // On success the key stays disabled until UM_REFRESH_DONE brings UpdateRefreshButton. On
    // failure it is enabled again at once, and takes the focus back if the caller asked for focus
    // moves.
    if (GetStatusClient()->RequestStatusRefresh(m_hWnd, UM_REFRESH_DONE)) {
        SetControlState(&m_keyRefresh, FALSE, TRUE, FALSE);
        if (moveFocus)
            if (HWND next = ::GetNextDlgTabItem(m_hWnd, m_keyRefresh.m_hWnd, FALSE))
                ::SetFocus(next);
    } else {
        SetControlState(&m_keyRefresh, TRUE, TRUE, FALSE);
        if (moveFocus)
            m_keyRefresh.SetFocus();
    }
}

// Starts the wait for the refresh that precedes a reprint. It ends with UM_START_REFRESH_DONE,
// with the timeout message, or when RequestRefresh replaces the request.
void CReprintDlg::AwaitStartRefresh() {
    m_bAwaitingStartRefresh = TRUE;
    SetControlState(&m_keyRefresh, FALSE, TRUE, FALSE);
    if (m_pProgressDlg != nullptr)
        m_pProgressDlg->BeginRefreshWait();
}

// Does nothing when no wait is running, so a second call shows no second message. With report
// FALSE the wait ends silently and the progress dialog is left to the caller.
void CReprintDlg::EndStartRefresh(BOOL report) {
    if (!m_bAwaitingStartRefresh)
        return;
    m_bAwaitingStartRefresh = FALSE;
    if (!report)
        return;
    // The progress dialog is closed first, so that the failure message does not appear while it is
    // still up.
    CloseProgress(FALSE);
    PanelApp()->ShowMessage(m_hWnd, kMsgStatusRefreshFailed);
}

LRESULT CReprintDlg::OnStartRefreshTimeout(WPARAM, LPARAM) {
    // A timeout that comes after the answer finds the flag cleared and changes nothing.
    if (m_bAwaitingStartRefresh) {
        EndStartRefresh(TRUE);
        UpdateRefreshButton();
    }
    return 0;
}

// Catches Delete and F5 before the focused child gets them, since a key press goes to that child
// and not to the panel. When the matching key is disabled, the press takes its ordinary way.
BOOL CReprintDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        if (pMsg->wParam == VK_DELETE && m_keyDelete.IsWindowEnabled()) {
            m_keyDelete.SetFocus();
            DeleteDocuments();
            return TRUE;
        }
        if (pMsg->wParam == VK_F5 && m_keyRefresh.IsWindowEnabled()) {
            // F5 is sent as a click of the refresh key, so it runs through the same command
            // handling as the mouse.
            SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REFRESH, BN_CLICKED),
                        reinterpret_cast<LPARAM>(m_keyRefresh.m_hWnd));
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CReprintDlg::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    CDialog::OnKeyDown(ch, repeat, flags);
}

BOOL CReprintDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->idFrom == IDC_DOCUMENT_LIST) {
        if (header->code == LVN_ITEMCHANGED) {
            const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            if (change->iItem != -1) {
                PrintOptions* options = GetPrintOptions();
                // An emptied list has no document to keep, so the choice and its page range are
                // reset even during a fill; only the display waits.
                if (m_listDocuments.GetItemCount() == 0) {
                    options->documentId = kNoDocument;
                    options->firstPage = 0;
                    options->lastPage = 0;
                    if (!m_bFilling)
                        ShowDocumentInfo();
                } else {
                    DWORD id = options->documentId;
                    // A row that loses its selection leaves id as it was. Going from document 10
                    // to 20, the notice for 10 changes nothing and the one for 20 sets the new id.
                    if (m_listDocuments.GetItemState(change->iItem, LVIS_SELECTED) & LVIS_SELECTED)
                        id = static_cast<DWORD>(m_listDocuments.GetItemData(change->iItem));
                    if (id != options->documentId && !m_bFilling) {
                        options->documentId = id;
                        // The page range was given for the previous document, so it does not carry
                        // over; 0 and 0 stand for no range set.
                        options->firstPage = 0;
                        options->lastPage = 0;
                        ShowDocumentInfo();
                        UpdateListButtons();
                    }
                }
            }
        }
        // A row just inserted is in the list: a long list filled row by row need not count.
        if (header->code == LVN_INSERTITEM || m_listDocuments.GetItemCount() > 0)
            m_listDocuments.ModifyStyle(0, WS_TABSTOP);
        else
            m_listDocuments.ModifyStyle(WS_TABSTOP, 0);
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CReprintDlg::OnListClick(NMHDR*, LRESULT* result) {
    *result = 0;
}

// The printer list's notices are handled here before CDialog routes them on. A high word of 0 with
// ID_HELP is a menu choice or a click; an accelerator would give 1.
BOOL CReprintDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_PRINTER_LIST)
        OnPrinterListNotice(HIWORD(wParam));
    else if (LOWORD(wParam) == ID_HELP && HIWORD(wParam) == 0)
        OpenHelp();
    return CDialog::OnCommand(wParam, lParam);
}

// Opening the list clears the cancelled flag and a cancel sets it, so that the close-up which
// follows can tell a choice from a cancel and selects a printer only for a choice.
void CReprintDlg::OnPrinterListNotice(UINT code) {
    switch (code) {
    case CBN_DROPDOWN:
        s_bPrinterChoiceCancelled = FALSE;
        break;
    case CBN_SELENDCANCEL:
        s_bPrinterChoiceCancelled = TRUE;
        m_textPrinterName.ShowWindow(SW_SHOW);
        m_comboPrinters.ShowWindow(SW_HIDE);
        m_comboPrinters.EnableWindow(FALSE);
        break;
    case CBN_CLOSEUP: {
        m_textPrinterName.ShowWindow(SW_SHOW);
        if (!s_bPrinterChoiceCancelled) {
            char name[512] = {};
            const int index = m_comboPrinters.GetCurSel();
            // The entry is copied bounded: a list entry longer than a printer name is cut.
            if (index >= 0 && m_comboPrinters.GetLBTextLen(index) < static_cast<int>(sizeof name))
                m_comboPrinters.GetLBText(index, name);
            // The text has been read by now; the list is hidden and disabled before SelectPrinter
            // starts its work.
            m_comboPrinters.ShowWindow(SW_HIDE);
            m_comboPrinters.EnableWindow(FALSE);
            SelectPrinter(name);
            break;
        }
        m_comboPrinters.ShowWindow(SW_HIDE);
        m_comboPrinters.EnableWindow(FALSE);
        break;
    }
    default:
        break;
    }
}

void CReprintDlg::OnPrinterKey() {
    SelectPrinter(GetSettings()->printerName);
    CPrinterList* printers = GetPrinterList();
    // With fewer than two printers there is nothing to choose from, and the name stays on show
    // instead of the list.
    if (printers->GetPrinters().GetCount() < 2)
        return;
    m_comboPrinters.ResetContent();
    CStringArray names;
    printers->GetSortedPrinterNames(names);
    int current = 0;
    for (int i = 0; i < names.GetSize(); ++i) {
        const int at = m_comboPrinters.AddString(names[i]);
        if (lstrcmpA(names[i], GetSettings()->printerName) == 0)
            current = at;
    }
    if (m_comboPrinters.GetCount() > 1) {
        // The list takes the place of the printer name. It is enabled and shown before SetFocus,
        // as a disabled window cannot take the focus, and dropping it down brings CBN_DROPDOWN,
        // which resets the cancelled flag.
        m_textPrinterName.ShowWindow(SW_HIDE);
        m_comboPrinters.EnableWindow(TRUE);
        m_comboPrinters.ShowWindow(SW_SHOW);
        m_comboPrinters.SetFocus();
        m_comboPrinters.ShowDropDown(TRUE);
        m_comboPrinters.SetCurSel(current);
    }
}

void CReprintDlg::OnModeKey(UINT id) {
    if (static_cast<int>(id) == m_nModeId)
        return;
    // Stored before the calls that follow, because they set keys, columns and rows for the new
    // mode.
    m_nModeId = static_cast<int>(id);
    ShowModeKeys();
    PrintOptions* options = GetPrintOptions();
    options->firstPage = 0;
    options->lastPage = 0;
    UpdateFeatureButtons();
    SetupColumns();
    RefreshDocumentList();
    ShowDocumentInfo();
    // RefreshDocumentList has already set the keys by the old print order. Once the order is
    // cleared, they are set again, so release and delete do not stay enabled for documents no
    // longer in it.
    GetStatusClient()->ClearPrintOrder();
    UpdateListButtons();
}

void CReprintDlg::ShowModeKeys() {
    const bool combine = IsJobCombine();
    LoadPictures(m_keyStandard, combine ? kStandardOther : kStandardCurrent);
    LoadPictures(m_keyJobCombine, combine ? kJobCombineCurrent : kJobCombineOther);
    // ModifyStyle takes the bits to remove, then the bits to add. In combine mode the standard key
    // loses its tab stop and the combine key gains one; the standard mode does the reverse.
    m_keyStandard.ModifyStyle(combine ? WS_TABSTOP : 0, combine ? 0 : WS_TABSTOP);
    m_keyJobCombine.ModifyStyle(combine ? 0 : WS_TABSTOP, combine ? WS_TABSTOP : 0);
    // These are states by mode alone; UpdateListButtons later narrows them by rows and print
    // order.
    SetControlState(&m_keyPageRange, !combine, !combine, FALSE);
    SetControlState(&m_keyMoveUp, combine, combine, FALSE);
    SetControlState(&m_keyMoveDown, combine, combine, FALSE);
    SetControlState(&m_keyRelease, combine, combine, FALSE);
    m_keyStandard.Invalidate();
    m_keyJobCombine.Invalidate();
}

void CReprintDlg::OnFunctionKey(UINT id) {
    if (static_cast<int>(id) == m_nFunctionId)
        return;
    m_nFunctionId = static_cast<int>(id);
    SetFunctionKeyPictures();
    // Loading pictures does not of itself promise a repaint, so both keys are invalidated.
    m_keyCollate.Invalidate();
    m_keyJobSeparate.Invalidate();
    ShowFunctionKeys();
}

void CReprintDlg::SetFunctionKeyPictures() {
    const bool collate = m_nFunctionId == static_cast<int>(IDC_FUNCTION_COLLATE);
    LoadPictures(m_keyCollate, collate ? kCollateCurrent : kCollateOther);
    LoadPictures(m_keyJobSeparate, collate ? kJobSeparateOther : kJobSeparateCurrent);
}

void CReprintDlg::ShowFunctionKeys() {
    const bool collate = m_nFunctionId == static_cast<int>(IDC_FUNCTION_COLLATE);
    CPanelButton& current = collate ? m_keyCollate : m_keyJobSeparate;
    CPanelButton& other = collate ? m_keyJobSeparate : m_keyCollate;
    // The current key gains its tab stop only while the other is enabled, and the other loses its
    // own only while the current one is enabled. A tab stop is thus not taken away in favour of a
    // disabled key.
    if (other.IsWindowEnabled())
        current.ModifyStyle(0, WS_TABSTOP);
    if (current.IsWindowEnabled())
        other.ModifyStyle(WS_TABSTOP, 0);
    CPanelButton& shownToggle = collate ? m_toggleCollate : m_toggleJobSeparate;
    CPanelButton& hiddenToggle = collate ? m_toggleJobSeparate : m_toggleCollate;
    hiddenToggle.SetWindowText("");
    SetControlState(&hiddenToggle, FALSE, FALSE, FALSE);
    shownToggle.SetWindowText("\x1e"
                              "L");
    SetControlState(&shownToggle, TRUE, TRUE, FALSE);
}

void CReprintDlg::OnSelectKey(UINT id) {
    m_nSelectId = static_cast<int>(id);
}

void CReprintDlg::OnStartKey() {
    // A second press is ignored while a progress dialog exists or a start refresh is awaited, so
    // one reprint runs at a time.
    if (m_pProgressDlg == nullptr && !m_bAwaitingStartRefresh)
        ShowProgress();
}

void CReprintDlg::OnRefreshKey() {
    RequestRefresh(TRUE);
}

void CReprintDlg::OnExitKey() {
    CloseMainPanel();
}

// ---- The panel as a window.

void CReprintDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        RECT client{};
        GetClientRect(&client);
        // Centres the icon and rounds up: a client area 37 wide and an icon 32 wide give (37 - 32
        // + 1) / 2 = 3.
        const int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
        dc.DrawIcon(x, y, m_hIconSizes[5]);
        return;
    }
    // The list must not draw while the dialog paints itself. What it missed meanwhile is made good
    // by invalidating all of it once drawing is on again.
    m_listDocuments.SendMessage(WM_SETREDRAW, FALSE);
    Default();
    m_listDocuments.SendMessage(WM_SETREDRAW, TRUE);
    m_listDocuments.Invalidate(TRUE);
}

LRESULT CReprintDlg::OnNcHitTest(CPoint point) {
    const LRESULT hit = CDialog::OnNcHitTest(point);
    // Calling the client area a caption lets the user drag the panel by any bare spot; the
    // controls are windows of their own and answer their own hit tests.
    return hit == HTCLIENT ? HTCAPTION : hit;
}

int CReprintDlg::OnCreate(LPCREATESTRUCTA cs) {
    AppSettings* settings = GetSettings();
    // Until placement is set, OnMove stores nothing, so moves during creation do not overwrite the
    // saved position.
    settings->placement = FALSE;
    settings->windowSize = SIZE{cs->cx, cs->cy};
    return CDialog::OnCreate(cs) == -1 ? -1 : 0;
}

void CReprintDlg::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    AppSettings* settings = GetSettings();
    if (IsIconic() || !settings->placement)
        return;
    RECT rect{};
    // The position is taken from the window rectangle, because x and y of this message give the
    // corner of the client area and not of the frame.
    GetWindowRect(&rect);
    settings->currentPos = POINT{rect.left, rect.top};
}

void CReprintDlg::OnSize(UINT type, int cx, int cy) {
    if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
        // Restore and Move are enabled only while the panel is minimised, and Minimize only while
        // it is not.
        const bool minimised = type == SIZE_MINIMIZED;
        const UINT restore = MF_BYCOMMAND | (minimised ? MF_ENABLED : MF_GRAYED);
        ::EnableMenuItem(menu, SC_RESTORE, restore);
        ::EnableMenuItem(menu, SC_MOVE, restore);
        ::EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | (minimised ? MF_GRAYED : MF_ENABLED));
    }
    CDialog::OnSize(type, cx, cy);
}

HBRUSH CReprintDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // The base class is asked first and its brush is returned for ordinary controls; the dialog
    // and scroll bars get the panel's own background instead.
    HBRUSH brush = CDialog::OnCtlColor(dc, wnd, ctlColor);
    if (ctlColor == CTLCOLOR_DLG || ctlColor == CTLCOLOR_SCROLLBAR)
        return m_brushBack;
    return brush;
}

BOOL CReprintDlg::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return CDialog::OnChildNotify(message, wParam, lParam, pResult);
}

void CReprintDlg::OnSetFont(CFont* pFont) {
    CDialog::OnSetFont(pFont);
}

// ---- The end.

void CReprintDlg::SaveSettingsOnce() {
    AppSettings* settings = GetSettings();
    // Closing and both end-of-session handlers come through here, so the flag keeps settings
    // already saved from being written again.
    if (!settings->saved)
        SaveSettings(*settings);
}

void CReprintDlg::CloseMainPanel() {
    CStatusClient* client = GetStatusClient();
    // The status manager is unloaded before the settings are saved. The closing message after that
    // is posted, not sent, so the calling handler returns before any window is destroyed.
    if (client->IsLoaded())
        client->UnloadStatusManager();
    SaveSettingsOnce();
    CMainFrame* frame = PanelApp()->GetHiddenFrame();
    HWND frameWindow = AfxHwndOf(frame);
    if (frameWindow != nullptr && ::IsWindow(frameWindow))
        ::PostMessageA(frameWindow, WM_CLOSE, 0, 0);
    // Without a frame to end it, the panel ends itself, or it would stay behind (hidden after
    // Enter or Escape) holding the instance mutex.
    else
        PostMessage(UM_DESTROY_PANEL);
}

void CReprintDlg::OnClose() {
    CloseMainPanel();
}

void CReprintDlg::OnOK() {
    // The base class ends the dialog, which for a modeless one hides the window without destroying
    // it; CloseMainPanel brings the real end.
    CDialog::OnOK();
    CloseMainPanel();
}

void CReprintDlg::OnCancel() {
    CDialog::OnCancel();
    CloseMainPanel();
}

BOOL CReprintDlg::OnQueryEndSession() {
    if (!CDialog::OnQueryEndSession())
        return FALSE;
    // Saved as soon as the panel agrees to the end of the session, since little may run
    // afterwards. A refusal by the base class saves nothing.
    SaveSettingsOnce();
    return TRUE;
}

void CReprintDlg::OnEndSession(BOOL ending) {
    CDialog::OnEndSession(ending);
    SaveSettingsOnce();
}

void CReprintDlg::PostNcDestroy() {
    CDialog::PostNcDestroy();
    // The panel has to be allocated with new, and nothing may use it after this line.
    delete this; // the destructor makes the application forget the panel
}

// ---- Control helpers.

void CReprintDlg::SetControlState(CWnd* control, BOOL enabled, BOOL shown, BOOL forced) {
    // A control not yet bound to a window is skipped, so callers need not test for it. Unless
    // forced is set, states that already hold are not set again, which avoids needless repaints.
    if (control == nullptr || control->GetSafeHwnd() == nullptr)
        return;
    auto show = [&](bool visible) {
        // The control's own visibility: while the panel itself is still hidden (during its
        // initialisation) no child counts as visible on the screen.
        if (!forced && ((control->GetStyle() & WS_VISIBLE) != 0) == visible)
            return;
        // Flip the style bit first so that the show or hide always takes effect with a repaint.
        control->ModifyStyle(visible ? WS_VISIBLE : 0, visible ? 0 : WS_VISIBLE);
        control->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    };
    // Enabled counts only together with shown: TRUE with FALSE runs on below and leaves the
    // control disabled and hidden.
    if (enabled && shown) {
        if (forced || !control->IsWindowEnabled())
            control->EnableWindow(TRUE);
        show(true);
        return;
    }
    // The focus moves on before the control is disabled, or keystrokes would go to a window that
    // no longer takes them.
    if (::GetFocus() == control->m_hWnd)
        FocusNextControl(control);
    if (forced || control->IsWindowEnabled())
        control->EnableWindow(FALSE);
    show(shown != FALSE);
}

void CReprintDlg::FocusNextControl(CWnd* control) {
    HWND start = control != nullptr ? control->m_hWnd : nullptr;
    HWND candidate = start;
    // The walk ends when it comes round to the start or finds no tab stop. The limit of 256 steps
    // ends it where the start is null or is not itself part of the round.
    for (int guard = 0; guard < 256; ++guard) {
        candidate = ::GetNextDlgTabItem(m_hWnd, candidate, FALSE);
        if (candidate == nullptr || candidate == start)
            return;
        if (::IsWindowEnabled(candidate) && ::IsWindowVisible(candidate)) {
            ::SetFocus(candidate);
            return;
        }
    }
}

void CReprintDlg::FocusControlOrNext(CWnd* control) {
    // A control that cannot take the focus serves as the place to search from; null starts at the
    // first tab stop.
    if (control != nullptr && control->IsWindowEnabled() && control->IsWindowVisible())
        control->SetFocus();
    else
        FocusNextControl(control);
}
