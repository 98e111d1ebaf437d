// The panel's own commands: the display lines, the page range, the drawing of the mode and
// function keys and toggles, the toggles and lamps, the copies keypad, Reset, the job-combine
// keys, the option menu with its settings, help and version, and the progress dialog.

#include <algorithm>

#include "platform/modules/Modules.h"
#include "platform/text/Text.h"
#include "reprint/PageRangeDlg.h"
#include "reprint/PanelPictures.h"
#include "reprint/ProgressDlg.h"
#include "reprint/ReprintApp.h"
#include "reprint/ReprintDlg.h"
#include "reprint/StatusClient.h"

namespace {

constexpr UINT kSelectedAndFocused = LVIS_SELECTED | LVIS_FOCUSED;
constexpr char kHtmlHelpLibrary[] = "HHCTRL.OCX";
constexpr char kHtmlHelpEntry[] = "HtmlHelpA";

// The version is asked first because the monitor functions begin with Windows 98 and Windows 2000.
bool MultiMonitor() {
    const COsVersion& version = PanelApp()->GetOsVersion();
    return (version.IsWin98() || version.IsNT5OrLater()) && GetSystemMetrics(SM_CMONITORS) > 1;
}

// A point outside every monitor takes the nearest one. The rectangle is the whole monitor, taskbar
// included, and is written only on success.
bool MonitorRect(POINT point, RECT* rect) {
    HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    if (monitor == nullptr)
        return false;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info))
        return false;
    *rect = info.rcMonitor;
    return true;
}

} // namespace

// Only the text handed back matters here; the printability result itself is not used.
void CReprintDlg::ShowPrinterStatus() {
    LPCSTR text = "";
    GetStatusClient()->GetPrintability(&text);
    m_textStatus.SetWindowText(text != nullptr ? text : "");
}

// Fills the three document lines from the print options and the status client. In job-combine mode
// it also changes the options, so it is more than a redraw.
void CReprintDlg::ShowDocumentInfo() {
    PrintOptions* options = GetPrintOptions();
    CStatusClient* client = GetStatusClient();
    CStoredDocument* document = nullptr;
    if (options->documentId != kNoDocument && m_listDocuments.GetItemCount() > 0 &&
        client->HasDocuments())
        document = client->FindDocument(options->documentId);
    if (document == nullptr) {
        ClearDocumentInfo();
        return;
    }
    char text[128];
    if (!IsJobCombine()) {
        m_textDocName.SetWindowText(FitTextToControl(&m_textDocName, document->Entry().name));
        m_textDocNum.SetWindowText("1 ドキュメント");
        // A 0 in either page means the whole document. Pages 2 to 5 of 10 are shown as 2/10 -
        // 5/10.
        if (options->firstPage != 0 && options->lastPage != 0) {
            const long pages = static_cast<long>(document->Entry().pages);
            wsprintfA(text, "%ld/%ld - %ld/%ld ページ指定", static_cast<long>(options->firstPage),
                      pages, static_cast<long>(options->lastPage), pages);
            m_textDocPage.SetWindowText(text);
        } else {
            m_textDocPage.SetWindowText("全ページ指定");
        }
        return;
    }
    m_textDocName.SetWindowText("");
    wsprintfA(text, "%ld ドキュメント", static_cast<long>(client->GetPrintOrderCount()));
    m_textDocNum.SetWindowText(text);
    m_textDocPage.SetWindowText("全ページ指定");
    // The stored range is cleared, not merely hidden, so that it matches the all-pages line just
    // shown.
    options->firstPage = 0;
    options->lastPage = 0;
}

// Passes the stored range to the dialog and takes the answer back only on OK; a cancelled dialog
// leaves the options as they were.
void CReprintDlg::ShowPageRange() {
    PrintOptions* options = GetPrintOptions();
    if (m_listDocuments.GetItemCount() == 0)
        return;
    CStoredDocument* document = GetStatusClient()->FindDocument(options->documentId);
    if (document == nullptr)
        return;
    const DWORD count = document->Entry().pages;
    CPageRangeDlg dialog;
    // These two values are not taken as page counts. The dialog then gets one page, which makes it
    // disable its range controls.
    if (count == 0 || count == 0xFFFFFFFF) {
        dialog.m_nPageCount = 1;
        dialog.m_nRange = 0;
        dialog.m_nFromPage = 1;
        dialog.m_nToPage = 1;
    } else {
        dialog.m_nPageCount = count;
        const bool range = options->firstPage != 0 && options->lastPage != 0;
        dialog.m_nRange = range ? 1 : 0;
        dialog.m_nFromPage = range ? static_cast<int>(options->firstPage) : 1;
        dialog.m_nToPage = range ? static_cast<int>(options->lastPage) : static_cast<int>(count);
    }
    if (dialog.DoModal() != IDOK)
        return;
    // The limit keeps a huge count from turning negative as an int.
    const int pages = static_cast<int>(std::min<DWORD>(count, 0x7FFFFFFF));
    // A range over the whole document is stored like all pages: of 10 pages, 1 to 10 becomes 0 and
    // 0, while 2 to 10 is kept as 2 and 10.
    if (dialog.m_nRange == 1 && !(dialog.m_nFromPage == 1 && dialog.m_nToPage == pages)) {
        options->firstPage = static_cast<DWORD>(dialog.m_nFromPage);
        options->lastPage = static_cast<DWORD>(dialog.m_nToPage);
    } else {
        options->firstPage = 0;
        options->lastPage = 0;
    }
    ShowDocumentInfo();
}

// Choosing a key or its picture comes before DrawItem, so the drawing already shows the new state.
// For the mode and function keys a draw request with focus can also cause a click, which lets a
// move of the focus change the choice.
void CReprintDlg::OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) {
    const UINT id = static_cast<UINT>(idCtl);
    if (id == IDC_MODE_STANDARD || id == IDC_MODE_JOB_COMBINE) {
        CPanelButton& key = id == IDC_MODE_STANDARD ? m_keyStandard : m_keyJobCombine;
        PressOnFocus(key, dis, m_nModeId);
        key.DrawItem(dis);
        return;
    }
    if (id == IDC_FUNCTION_COLLATE || id == IDC_FUNCTION_JOB_SEPARATE) {
        CPanelButton& key = id == IDC_FUNCTION_COLLATE ? m_keyCollate : m_keyJobSeparate;
        PressOnFocus(key, dis, m_nFunctionId);
        key.DrawItem(dis);
        return;
    }
    if (id == IDC_TOGGLE_COLLATE) {
        SetCollatePicture(dis);
        m_toggleCollate.DrawItem(dis);
        return;
    }
    if (id == IDC_TOGGLE_JOB_SEPARATE) {
        SetJobSeparationPicture(dis);
        m_toggleJobSeparate.DrawItem(dis);
        return;
    }
    CDialog::OnDrawItem(idCtl, dis);
}

void CReprintDlg::PressOnFocus(CPanelButton& key, LPDRAWITEMSTRUCT dis, int currentId) {
    if ((dis->itemState & ODS_FOCUS) == 0)
        return;
    // The click is left out only when the key both holds the focus state and is the current
    // choice; without this test every redraw of the focused key would click it again.
    if ((key.GetState() & BST_FOCUS) == 0 || key.GetDlgCtrlID() != currentId)
        key.SendMessage(BM_CLICK);
}

namespace {

// The actions are tested in the order focus, select, whole redraw, so a focus change wins when
// several are set. A select action gives the pressed picture while the key is down and the
// focus-dependent one on release. The disabled picture appears only on a whole redraw.
UINT TogglePicture(const TogglePictures& p, LPDRAWITEMSTRUCT dis, UINT current) {
    const UINT byFocus = (dis->itemState & ODS_FOCUS) ? p.focused : p.unfocused;
    if (dis->itemAction & ODA_FOCUS)
        return byFocus;
    if (dis->itemAction & ODA_SELECT)
        return (dis->itemState & ODS_SELECTED) ? p.pressed : byFocus;
    if (dis->itemAction & ODA_DRAWENTIRE)
        return (dis->itemState & ODS_DISABLED) ? p.disabled : byFocus;
    return current;
}

} // namespace

void CReprintDlg::SetCollatePicture(LPDRAWITEMSTRUCT dis) {
    const TogglePictures& p = GetPrintOptions()->collate == 1 ? kCollateOn : kCollateOff;
    // Passing 0 as the current picture makes 0 mean that no action applied, and the loaded bitmap
    // then stays.
    const UINT picture = TogglePicture(p, dis, 0);
    if (picture != 0)
        m_toggleCollate.LoadBitmaps(picture);
}

void CReprintDlg::SetJobSeparationPicture(LPDRAWITEMSTRUCT dis) {
    const TogglePictures& p =
        GetPrintOptions()->jobSeparate == 1 ? kJobSeparateOn : kJobSeparateOff;
    const UINT picture = TogglePicture(p, dis, 0);
    if (picture != 0)
        m_toggleJobSeparate.LoadBitmaps(picture);
}

// A value other than 1 counts as off, so the first toggle turns it into 1. The option changes
// before the picture and the lamps, which both read it; a later draw chooses its picture from the
// same option.
void CReprintDlg::ToggleCollate() {
    PrintOptions* options = GetPrintOptions();
    options->collate = options->collate == 1 ? 0 : 1;
    m_toggleCollate.LoadBitmaps(options->collate == 1 ? kCollateOn.focused : kCollateOff.focused);
    m_toggleCollate.Invalidate();
    UpdateSettingLamps();
}

// Works like ToggleCollate on its own option; the lamp may still stay dark, because
// UpdateSettingLamps asks for more than the option.
void CReprintDlg::ToggleJobSeparation() {
    PrintOptions* options = GetPrintOptions();
    options->jobSeparate = options->jobSeparate == 1 ? 0 : 1;
    m_toggleJobSeparate.LoadBitmaps(options->jobSeparate == 1 ? kJobSeparateOn.focused
                                                              : kJobSeparateOff.focused);
    m_toggleJobSeparate.Invalidate();
    UpdateSettingLamps();
}

void CReprintDlg::UpdateSettingLamps() {
    const FeatureFlags* features = GetFeatureFlags();
    const PrintOptions* options = GetPrintOptions();
    const bool collate = features->collateOffered && options->collate == 1;
    // The function key must be enabled too, so this lamp goes out while the key is disabled even
    // if the option is still 1.
    const bool separate = features->jobSeparateOffered && m_keyJobSeparate.IsWindowEnabled() &&
                          options->jobSeparate == 1;
    for (auto [lamp, lit] :
         {std::pair{&m_lampCollate, collate}, std::pair{&m_lampJobSeparate, separate}}) {
        if (lit)
            lamp->SetIcon(m_hLamps[0]);
        lamp->ShowWindow(lit ? SW_SHOW : SW_HIDE);
    }
}

// The ids for 1 to 9 must be consecutive: IDC_DIGIT_1 + 4 enters 5. Clear is passed on as -1.
void CReprintDlg::OnDigitKey(UINT id) {
    if (id == IDC_DIGIT_CLEAR)
        EnterCopiesDigit(-1);
    else if (id == IDC_DIGIT_0)
        EnterCopiesDigit(0);
    else
        EnterCopiesDigit(static_cast<int>(id - IDC_DIGIT_1) + 1);
}

// Keeps at most the last two digits: with 12 shown, 5 gives 25. A negative digit restores one copy
// and marks it fresh, so that the next digit replaces the 1 instead of following it.
void CReprintDlg::EnterCopiesDigit(int digit) {
    PrintOptions* options = GetPrintOptions();
    char text[16];
    if (digit < 0) {
        m_bCopiesFresh = TRUE;
        m_textCopy.SetWindowText(" 1");
        options->copies = 1;
        return;
    }
    const DWORD last = options->copies % 10;
    // A last digit of 0 also starts a new number: after 10, the key 3 gives 3.
    if (m_bCopiesFresh || last == 0) {
        m_bCopiesFresh = FALSE;
        wsprintfA(text, " %d", digit);
        options->copies = static_cast<DWORD>(digit);
    } else {
        // The last digit is 1 to 9 here, so the result lies between 10 and 99.
        wsprintfA(text, "%d%d", static_cast<int>(last), digit);
        options->copies = last * 10 + static_cast<DWORD>(digit);
    }
    m_textCopy.SetWindowText(text);
}

// Returns the panel to its starting choices. The keys are clicked with SendMessage, so each click
// is fully handled before the next step reads the state it left.
void CReprintDlg::ResetPanel() {
    ResetDocumentChoice(0);
    if (IsJobCombine())
        m_keyStandard.SendMessage(BM_CLICK);
    EnterCopiesDigit(-1);
    if (m_listDocuments.GetItemCount() > 0) {
        m_listDocuments.SelectOnly(0, kSelectedAndFocused, kSelectedAndFocused);
        // Read after SelectOnly, so the options name the document in the newly selected row.
        GetPrintOptions()->documentId = m_listDocuments.GetSelectedDocumentId();
    }
    ShowDocumentInfo();
    m_listDocuments.SortByCreationTime();
    if (m_nFunctionId != static_cast<int>(IDC_FUNCTION_COLLATE))
        m_keyCollate.SendMessage(BM_CLICK);
    PrintOptions* options = GetPrintOptions();
    // A click flips the toggle, so it is sent only when the option is not yet 1.
    if (options->jobSeparate != 1)
        m_toggleJobSeparate.SendMessage(BM_CLICK);
    if (options->collate != 1)
        m_toggleCollate.SendMessage(BM_CLICK);
    // Sets both options even if a click did not change them; the lamps are updated afterwards so
    // that they show the final values.
    options->jobSeparate = 1;
    options->collate = 1;
    UpdateSettingLamps();
    m_keyReset.SetFocus();
}

// The selected row is noted first and selected again at the end, because the steps between may
// disturb it. The client's print order is emptied before the list is renumbered.
void CReprintDlg::ReleaseAllDocuments() {
    const int selected = m_listDocuments.GetSelectedIndex();
    GetStatusClient()->ClearPrintOrder();
    m_listDocuments.RenumberPrintOrder();
    m_listDocuments.ReleaseAllChecks();
    UpdateListButtons();
    if (m_listDocuments.GetItemCount() > 0 && selected >= 0)
        m_listDocuments.SelectOnly(selected, kSelectedAndFocused, kSelectedAndFocused);
}

// Moves the document in the client's print order, then brings the numbers in the list and the move
// keys into line with it. The selected row is scrolled into view even when there is only one
// document and nothing can move.
void CReprintDlg::MoveSelectedDocument(BOOL up) {
    const int selected = m_listDocuments.GetSelectedIndex();
    if (selected >= 0 && m_listDocuments.GetItemCount() > 1) {
        const DWORD id = m_listDocuments.GetSelectedDocumentId();
        if (id == kNoDocument)
            return;
        CStatusClient* client = GetStatusClient();
        // A refused move ends here, with the list numbers and the move keys left as they are.
        if (!(up ? client->MoveUpInPrintOrder(id) : client->MoveDownInPrintOrder(id)))
            return;
        m_listDocuments.RenumberPrintOrder();
        UpdateMoveKeys(id);
    }
    if (selected >= 0)
        m_listDocuments.EnsureVisible(selected, FALSE);
}

void CReprintDlg::MoveDocumentUp() {
    MoveSelectedDocument(TRUE);
}

void CReprintDlg::MoveDocumentDown() {
    MoveSelectedDocument(FALSE);
}

void CReprintDlg::OnOptionKey() {
    RECT rect{};
    m_keyOption.GetWindowRect(&rect);
    ShowOptionMenu(rect, TRUE);
}

// Loads the menu anew for each showing, sets its check marks from the settings, and places it
// below the rectangle or, for lack of room, above it. Only a call from the key changes the key's
// picture.
void CReprintDlg::ShowOptionMenu(const RECT& rect, BOOL fromKey) {
    if (!m_menuOption.LoadMenu(IDR_OPTION_MENU))
        return;
    HMENU popup = ::GetSubMenu(m_menuOption, 0);
    if (popup == nullptr) {
        m_menuOption.DestroyMenu();
        return;
    }
    const AppSettings* settings = GetSettings();
    ::CheckMenuItem(popup, ID_ALWAYS_ON_TOP,
                    MF_BYCOMMAND | (settings->alwaysOnTop == 1 ? MF_CHECKED : MF_UNCHECKED));
    ::CheckMenuItem(popup, ID_DELETE_AFTER_PRINT,
                    MF_BYCOMMAND | (settings->deleteFile == 1 ? MF_CHECKED : MF_UNCHECKED));
    // Matches OpenHelp, which does nothing without a help path.
    if (settings->helpPath[0] == '\0')
        ::EnableMenuItem(popup, IDC_HELP_KEY, MF_BYCOMMAND | MF_GRAYED);

    RECT bounds{};
    bool found = false;
    if (MultiMonitor()) {
        const POINT below{rect.left, rect.bottom};
        const POINT above{rect.left, rect.top};
        RECT near{};
        // The monitor nearest the lower left corner is used. If that corner lies on no monitor,
        // the monitor holding the upper left corner takes its place.
        if (MonitorRect(below, &near)) {
            bounds = near;
            found = true;
            RECT other{};
            if (!PtInRect(&near, below) && MonitorRect(above, &other) && PtInRect(&other, above))
                bounds = other;
        }
    }
    if (!found)
        ::GetWindowRect(::GetDesktopWindow(), &bounds);

    int x = rect.left;
    int y = rect.bottom;
    UINT flags = TPM_LEFTALIGN | TPM_TOPALIGN;
    // An estimate from the system's menu height: six entries of 20 pixels count as 120.
    const int h = GetSystemMetrics(SM_CYMENU) * ::GetMenuItemCount(popup);
    if (!IsRectEmpty(&bounds) && h > 0) {
        // With a bottom edge at 750, a height of 120 and a screen ending at 800, 870 is too far,
        // so the menu opens upwards from the rectangle's top. A menu taller than the screen starts
        // at the screen's top instead.
        if (rect.bottom + h > bounds.bottom) {
            y = rect.top < bounds.bottom ? rect.top : bounds.bottom;
            flags = TPM_LEFTALIGN | TPM_BOTTOMALIGN;
            if (h > bounds.bottom - bounds.top) {
                y = bounds.top;
                flags = TPM_LEFTALIGN | TPM_TOPALIGN;
            }
        } else if (y < bounds.top) {
            y = bounds.top;
        }
        // std::clamp needs an upper limit no smaller than the lower one, which std::max ensures.
        x = std::clamp<int>(x, bounds.left, std::max<int>(bounds.left, bounds.right));
    }

    if (fromKey) {
        m_keyOption.LoadBitmaps(kOptionOpen.normal);
        m_keyOption.Invalidate();
        // Draws the open picture at once, since TrackPopupMenu does not return until the menu has
        // closed.
        m_keyOption.UpdateWindow();
    }
    ::TrackPopupMenu(popup, flags, x, y, 0, m_hWnd, nullptr);
    if (fromKey) {
        m_keyOption.LoadBitmaps(kOptionKey.normal, kOptionKey.pressed, kOptionKey.focused,
                                kOptionKey.disabled);
        m_keyOption.Invalidate();
    }
    // The popup is part of this menu, so it may be destroyed only after tracking has ended.
    m_menuOption.DestroyMenu();
}

void CReprintDlg::OnMenuSelect(UINT itemId, UINT flags, HMENU menu) {
    CDialog::OnMenuSelect(itemId, flags, menu);
    // Flags of 0xFFFF with a null menu are how Windows reports that a menu has closed.
    if (itemId == IDR_OPTION_MENU && flags == 0xFFFF && menu == nullptr) {
        m_keyOption.LoadBitmaps(kOptionKey.normal, kOptionKey.pressed, kOptionKey.focused,
                                kOptionKey.disabled);
        m_keyOption.Invalidate();
    }
}

void CReprintDlg::ToggleAlwaysOnTop() {
    AppSettings* settings = GetSettings();
    settings->alwaysOnTop = settings->alwaysOnTop == 1 ? 0 : 1;
    ApplyAlwaysOnTop();
}

void CReprintDlg::ApplyAlwaysOnTop() {
    // The zero position and size are ignored because of the two flags; only the stacking order
    // changes.
    SetWindowPos(GetSettings()->alwaysOnTop == 1 ? &wndTopMost : &wndNoTopMost, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE);
}

void CReprintDlg::ToggleDeleteAfterPrint() {
    AppSettings* settings = GetSettings();
    settings->deleteFile = settings->deleteFile == 1 ? 0 : 1;
}

// Opens the help file with the viewer its kind needs. The HTML Help library is loaded on first use
// and kept for later calls.
void CReprintDlg::OpenHelp() {
    AppSettings* settings = GetSettings();
    if (settings->helpPath[0] == '\0')
        return;
    if (settings->helpKind != kHelpKindHtml) {
        WinHelpA(m_hWnd, settings->helpPath, HELP_FINDER, 0);
        return;
    }
    if (settings->htmlHelpModule == nullptr) {
        // The module layer resolves the name inside the program's own library folder only.
        settings->htmlHelpModule = LoadLibraryA(kHtmlHelpLibrary);
        if (settings->htmlHelpModule != nullptr) {
            settings->htmlHelpEntry = reinterpret_cast<PFN_HtmlHelpA>(reinterpret_cast<void*>(
                GetProcAddress(settings->htmlHelpModule, kHtmlHelpEntry)));
            if (settings->htmlHelpEntry == nullptr) {
                // Without the entry point the library is released and its handle cleared, so the
                // next call tries again from the start.
                FreeLibrary(settings->htmlHelpModule);
                settings->htmlHelpModule = nullptr;
            }
        }
    }
    if (settings->htmlHelpEntry != nullptr)
        settings->htmlHelpEntry(m_hWnd, settings->helpPath, 0, 0);
}

void CReprintDlg::OnVersionCommand() {
    PanelApp()->ShowAboutDialog();
}

void CReprintDlg::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    CDialog::WinHelp(dwData, nCmd);
}

void CReprintDlg::OnContextMenu(CWnd* wnd, CPoint point) {
    // The default handling runs first, and its answer decides whether a message follows. That
    // message is posted, so it is handled after this method has returned.
    const LRESULT answer = Default();
    (void)wnd;
    if (answer == 2)
        PostMessage(0x313, 0, MAKELPARAM(point.x, point.y));
}

// Opens the option menu for a right click that is reported as non-client yet falls inside the
// client area. The point is in screen coordinates, so the area is rebuilt there: a window at 100,
// 100 with a frame of 3 and a caption of 19 has its client area start at 103, 122.
void CReprintDlg::OnNcRButtonDown(UINT hitTest, CPoint point) {
    RECT window{};
    GetWindowRect(&window);
    RECT client{};
    GetClientRect(&client);
    const int left = window.left + GetSystemMetrics(SM_CXDLGFRAME);
    const int top = window.top + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    const RECT area{left, top, left + client.right, top + client.bottom};
    const POINT at{point.x, point.y};
    if (PtInRect(&area, at)) {
        // An empty rectangle makes top and bottom the same, so the menu starts at the click
        // whether it opens down or up.
        const RECT empty{point.x, point.y, point.x, point.y};
        ShowOptionMenu(empty, FALSE);
        return;
    }
    CDialog::OnNcRButtonDown(hitTest, point);
}

void CReprintDlg::ShowProgress() {
    CProgressDlg* dialog = new (std::nothrow) CProgressDlg();
    if (dialog == nullptr)
        return;
    // Stored before DoModal, because CloseProgress must find the dialog while the modal loop is
    // still running.
    m_pProgressDlg = dialog;
    dialog->DoModal();
    // Escape ends the dialog without the reprint: its refresh answer must send nothing.
    if (m_pProgressDlg == dialog)
        m_pProgressDlg = nullptr;
    // Runs however the dialog ended, and the object is deleted only after it.
    EndStartRefresh(FALSE);
    delete dialog;
}

// Closes the dialog from outside its modal loop; ShowProgress still owns the object and deletes it
// once DoModal returns.
void CReprintDlg::CloseProgress(BOOL success) {
    CProgressDlg* dialog = m_pProgressDlg;
    if (dialog == nullptr)
        return;
    // Cleared before any message is sent, so a second call made meanwhile returns at once.
    m_pProgressDlg = nullptr;
    // The object can exist without a window, and then there is nothing to close.
    if (dialog->GetSafeHwnd() == nullptr)
        return;
    // The refresh wait is ended while the window still exists, before the message that finishes
    // the dialog.
    dialog->EndRefreshWait();
    dialog->SendMessage(success ? WM_CLOSE : UM_PROGRESS_ABORT);
}
