// The main panel: construction, the message map, the printer that is current, and the rules
// that show and hide the mode and function keys and set up the list's columns.

#include "reprint/ReprintDlg.h"

#include <algorithm>
#include <cstring>

#include "classlib/DataExchange.h"
#include "platform/text/Cp932.h"
#include "platform/text/Text.h"
#include "reprint/NotifyItems.h"
#include "reprint/PanelPictures.h"
#include "reprint/PrinterList.h"
#include "reprint/ProgressDlg.h"
#include "reprint/ReprintApp.h"
#include "reprint/ReprintMessages.h"
#include "reprint/StatusClient.h"
#include "shared/StatusItems.h"

using namespace quillon::reprint;

namespace {

constexpr char kNoPrinterText[] = "使用可能なプリンタがありません";
constexpr char kEllipsis[] = "...";
// The caption of the shown settings toggle; never drawn (the toggles are picture keys).
constexpr char kToggleCaption[] = "\x1e"
                                  "L";

struct ColumnSpec {
    const char* header;
    int weight;
};

// Columns by mode, the owner column last; weights share the list's width.
constexpr ColumnSpec kStandardColumns[] = {
    {kColumnName, 50}, {kColumnPages, 15}, {kColumnCreated, 30}, {kColumnOwner, 15}};
constexpr ColumnSpec kJobCombineColumns[] = {{kColumnName, 36},
                                             {kColumnOrder, 12},
                                             {kColumnPages, 12},
                                             {kColumnCreated, 28},
                                             {kColumnOwner, 12}};

} // namespace

BOOL CReprintDlg::s_bPrinterChoiceCancelled = FALSE;

// The cast is unchecked: the running application object must be a CReprintApp. The result is NULL
// while there is none.
CReprintApp* PanelApp() {
    return static_cast<CReprintApp*>(AfxGetApp());
}

CReprintDlg* GetMainPanel() {
    CReprintApp* app = PanelApp();
    return app != nullptr ? app->GetMainDlg() : nullptr;
}

// The range entries take every id from the first to the last named, so other commands must not be
// numbered in between; IDC_SELECT_3 is the low end of its range. UM_START_REFRESH_TIMEOUT comes
// from the progress dialog when the Start refresh stays unanswered.
BEGIN_MESSAGE_MAP(CReprintDlg, CDialog)
ON_WM_PAINT()
ON_WM_NCHITTEST()
ON_WM_CLOSE()
ON_WM_MOVE()
ON_WM_SIZE()
ON_WM_CREATE()
ON_WM_CTLCOLOR()
ON_COMMAND_RANGE(IDC_MODE_STANDARD, IDC_MODE_JOB_COMBINE, OnModeKey)
ON_COMMAND_RANGE(IDC_FUNCTION_COLLATE, IDC_FUNCTION_JOB_SEPARATE, OnFunctionKey)
ON_COMMAND_RANGE(IDC_SELECT_3, IDC_SELECT_1, OnSelectKey)
ON_COMMAND(IDC_PRINTER_KEY, OnPrinterKey)
ON_NOTIFY(NM_CLICK, IDC_DOCUMENT_LIST, OnListClick)
ON_COMMAND(IDC_START, OnStartKey)
ON_COMMAND(IDC_EXIT, OnExitKey)
ON_WM_DRAWITEM()
ON_WM_QUERYENDSESSION()
ON_WM_ENDSESSION()
ON_WM_SETTINGCHANGE()
ON_WM_KEYDOWN()
ON_COMMAND(IDC_REFRESH, OnRefreshKey)
ON_COMMAND(IDC_PAGE_RANGE_KEY, ShowPageRange)
ON_COMMAND(IDC_TOGGLE_COLLATE, ToggleCollate)
ON_COMMAND(IDC_TOGGLE_JOB_SEPARATE, ToggleJobSeparation)
ON_COMMAND_RANGE(IDC_DIGIT_1, IDC_DIGIT_CLEAR, OnDigitKey)
ON_COMMAND(IDC_RESET, ResetPanel)
ON_COMMAND(IDC_DELETE, DeleteDocuments)
ON_COMMAND(IDC_RELEASE, ReleaseAllDocuments)
ON_COMMAND(IDC_MOVE_UP, MoveDocumentUp)
ON_COMMAND(IDC_MOVE_DOWN, MoveDocumentDown)
ON_COMMAND(IDC_OPTION_KEY, OnOptionKey)
ON_COMMAND(ID_ALWAYS_ON_TOP, ToggleAlwaysOnTop)
ON_COMMAND(ID_DELETE_AFTER_PRINT, ToggleDeleteAfterPrint)
ON_WM_MENUSELECT()
ON_COMMAND(IDC_HELP_KEY, OpenHelp)
ON_COMMAND(ID_VERSION, OnVersionCommand)
ON_WM_CONTEXTMENU()
ON_WM_NCRBUTTONDOWN()
ON_MESSAGE(UM_START_REFRESH_TIMEOUT, OnStartRefreshTimeout)
END_MESSAGE_MAP()

CReprintDlg::CReprintDlg(CWnd* pParent) : CDialog(IDD_REPRINT_PANEL, pParent) {
    CReprintApp* app = PanelApp();
    if (app != nullptr) {
        // The hidden frame takes this panel as its owner while the panel is being created.
        app->SetMainDlg(this);
        // Create runs OnInitDialog before it returns, so the options, the document choice and the
        // pictures are prepared first. Called from the constructor, it reaches this class's
        // overrides, not those of a derived class.
        ResetPrintOptions(*app->GetSettings(), kModeStandard);
        ResetDocumentChoice(0);
    }
    LoadPanelPictures();
    RECT none{};
    m_bCreated = Create(nullptr, nullptr, 0, none, pParent, IDD_REPRINT_PANEL);
}

CReprintDlg::~CReprintDlg() {
    // Unregisters only itself, so that a panel that took its place stays known to the application.
    if (CReprintApp* app = PanelApp(); app != nullptr && app->GetMainDlg() == this)
        app->SetMainDlg(nullptr);
    m_brushBack.DeleteObject();
    m_menuOption.DestroyMenu();
}

BOOL CReprintDlg::Create(LPCSTR, LPCSTR, DWORD, const RECT&, CWnd* pParentWnd, UINT nID,
                         CCreateContext*) {
    // The dialog window must exist first, because CreateHiddenFrame passes it on as the frame's
    // owner.
    if (!CDialog::Create(nID, pParentWnd))
        return FALSE;
    CReprintApp* app = PanelApp();
    if (app == nullptr)
        return FALSE;
    if (app->GetHiddenFrame() == nullptr && !app->CreateHiddenFrame())
        return FALSE;
    // The normal font goes to the whole panel first, then the large one to the copies field; the
    // other way round the recursive pass would overwrite it.
    CReprintApp::SetFontRecursive(this, app->GetNormalFont(), TRUE);
    CReprintApp::SetFontRecursive(&m_textCopy, app->GetLargeFont(), TRUE);
    return TRUE;
}

// This and the accessors below dereference the application without a test, unlike the constructor,
// so they may be called only while it exists.
AppSettings* CReprintDlg::GetSettings() {
    return PanelApp()->GetSettings();
}
PrintOptions* CReprintDlg::GetPrintOptions() {
    return PanelApp()->GetPrintOptions();
}
PrinterCaps* CReprintDlg::GetCurrentCaps() {
    return PanelApp()->GetCurrentCaps();
}
FeatureFlags* CReprintDlg::GetFeatureFlags() {
    return PanelApp()->GetFeatureFlags();
}
CPrinterList* CReprintDlg::GetPrinterList() {
    return &PanelApp()->GetPrinterList();
}
CStatusClient* CReprintDlg::GetStatusClient() {
    return &PanelApp()->GetStatusClient();
}

BOOL CReprintDlg::HasPrinter() const {
    return PanelApp()->GetSettings()->printerName[0] != '\0';
}

// NULL when the panel has no such control, when the control is not attached to an object yet, or
// when that object is not a CPanelButton.
CPanelButton* CReprintDlg::GetKey(UINT id) {
    CWnd* window = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(id)));
    return dynamic_cast<CPanelButton*>(window);
}

// Attaches the control windows to their members; until CDialog::OnInitDialog has run this, the
// members have no window to work on.
void CReprintDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LAMP_COLLATE, m_lampCollate);
    DDX_Control(pDX, IDC_LAMP_JOB_SEPARATE, m_lampJobSeparate);
    DDX_Control(pDX, IDC_TOGGLE_JOB_SEPARATE, m_toggleJobSeparate);
    DDX_Control(pDX, IDC_TOGGLE_COLLATE, m_toggleCollate);
    DDX_Control(pDX, IDCANCEL, m_buttonCancel);
    DDX_Control(pDX, IDC_PRINTER_LIST, m_comboPrinters);
    DDX_Control(pDX, IDC_FUNCTION_JOB_SEPARATE, m_keyJobSeparate);
    DDX_Control(pDX, IDC_FUNCTION_COLLATE, m_keyCollate);
    DDX_Control(pDX, IDC_REFRESH, m_keyRefresh);
    DDX_Control(pDX, IDC_RESET, m_keyReset);
    DDX_Control(pDX, IDC_START, m_keyStart);
    DDX_Control(pDX, IDC_EXIT, m_keyExit);
    DDX_Control(pDX, IDC_TXT_COPY_UNIT, m_textCopyUnit);
    DDX_Control(pDX, IDC_TXT_COPY, m_textCopy);
    DDX_Control(pDX, IDC_TXT_STATUS, m_textStatus);
    DDX_Control(pDX, IDC_TXT_DOCPAGE, m_textDocPage);
    DDX_Control(pDX, IDC_TXT_DOCNUM, m_textDocNum);
    DDX_Control(pDX, IDC_TXT_DOCNAME, m_textDocName);
    DDX_Control(pDX, IDC_CAPTION_HELP, m_captionHelp);
    DDX_Control(pDX, IDC_CAPTION_START, m_captionStart);
    DDX_Control(pDX, IDC_CAPTION_EXIT, m_captionExit);
    DDX_Control(pDX, IDC_PRINTER_NAME, m_textPrinterName);
    DDX_Control(pDX, IDC_PICTURE_SETTINGS, m_pictureSettings);
    DDX_Control(pDX, IDC_PICTURE_DISPLAY, m_pictureDisplay);
    DDX_Control(pDX, IDC_PICTURE_ANCHOR, m_pictureAnchor);
    DDX_Control(pDX, IDC_FRAME_LEFT, m_frameLeft);
    DDX_Control(pDX, IDC_FRAME_TOP, m_frameTop);
    DDX_Control(pDX, IDC_FRAME_RIGHT, m_frameRight);
    DDX_Control(pDX, IDC_FRAME_BOTTOM, m_frameBottom);
    DDX_Control(pDX, IDC_PICTURE_LOWER, m_pictureLower);
    DDX_Control(pDX, IDC_BACK_PANEL, m_backPanel);
    DDX_Control(pDX, IDC_PRINTER_KEY, m_keyPrinter);
    DDX_Control(pDX, IDC_OPTION_KEY, m_keyOption);
    DDX_Control(pDX, IDC_PAGE_RANGE_KEY, m_keyPageRange);
    DDX_Control(pDX, IDC_MOVE_UP, m_keyMoveUp);
    DDX_Control(pDX, IDC_MOVE_DOWN, m_keyMoveDown);
    DDX_Control(pDX, IDC_RELEASE, m_keyRelease);
    DDX_Control(pDX, IDC_DELETE, m_keyDelete);
    DDX_Control(pDX, IDC_MODE_STANDARD, m_keyStandard);
    DDX_Control(pDX, IDC_MODE_JOB_COMBINE, m_keyJobCombine);
    // The eleven digit members take consecutive ids from IDC_DIGIT_1 on, in index order.
    for (int i = 0; i < 11; ++i)
        DDX_Control(pDX, static_cast<int>(IDC_DIGIT_1) + i, m_keyDigits[i]);
    DDX_Control(pDX, IDC_HELP_KEY, m_keyHelp);
    DDX_Control(pDX, IDC_DOCUMENT_LIST, m_listDocuments);
}

BOOL CReprintDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_buttonCancel.ShowWindow(SW_HIDE);
    m_buttonCancel.EnableWindow(FALSE);
    m_brushBack.CreateSolidBrush(RGB(192, 192, 192));

    ApplyColours();
    ScaleToPanelSize();
    PlaceWindow();
    TrimSystemMenu();
    SetWindowIcons();
    SetPanelPictures();
    LayOutFrameAndList();
    LoadKeyPictures();
    LayOutDisplay();
    LayOutFinishingArea();
    LayOutPrinterList();
    LayOutRefreshKey();

    m_textCopy.SetWindowText("");
    EnterCopiesDigit(-1);
    m_textStatus.SetWindowText("");
    m_textDocPage.SetWindowText("");
    m_textDocNum.SetWindowText("");
    m_textDocName.SetWindowText("");

    if (GetSettings()->helpPath[0] == '\0')
        m_keyHelp.EnableWindow(FALSE);

    // The name passed is the one already stored, so SelectPrinter finds no change, shows it and
    // returns without rebuilding. The rebuild therefore has to be called separately here.
    SelectPrinter(GetSettings()->printerName);
    RebuildForPrinter();
    ApplyAlwaysOnTop();
    return TRUE;
}

// Brings the panel in line with the printer in the settings; the order matters. Connecting
// precedes SetupColumns, which reads the user's authority from the session, and the columns
// precede RefreshDocumentList, because setting them up empties the list. RefreshPrinterCaps comes
// before UpdateFeatureButtons, as it may switch the mode back to standard.
void CReprintDlg::RebuildForPrinter() {
    RefreshPrinterCaps();
    ConnectStatusManager();
    ShowPrinterStatus();
    ResetDocumentChoice(0);
    UpdateFeatureButtons();
    SetupColumns();
    RefreshDocumentList();
    ShowDocumentInfo();
}

// Returns the width in logical units, or 0 without a device context. A NULL font measures with the
// one already selected; otherwise the previous font is put back afterwards.
int CReprintDlg::GetTextWidth(CDC* dc, CFont* font, LPCSTR text, int length) {
    if (dc == nullptr || dc->GetSafeHdc() == nullptr)
        return 0;
    CFont* previous = font != nullptr ? dc->SelectObject(font) : nullptr;
    SIZE size{};
    GetTextExtentPoint32A(dc->GetSafeHdc(), text, length, &size);
    if (previous != nullptr)
        dc->SelectObject(previous);
    return size.cx;
}

// Returns text itself when it fits, otherwise a shortened copy in m_fitBuffer, which the next
// shortened text overwrites. It measures with the application's normal font instead of asking the
// control, because Create sets the control's font only after OnInitDialog has already come through
// here.
LPCSTR CReprintDlg::FitTextToControl(CWnd* control, LPCSTR text) {
    if (control == nullptr || control->GetSafeHwnd() == nullptr || text == nullptr)
        return text;
    CClientDC dc(control);
    CFont* font = PanelApp()->GetNormalFont();
    RECT rect{};
    control->GetClientRect(&rect);
    int available = rect.right - rect.left;
    int length = lstrlenA(text);
    if (GetTextWidth(&dc, font, text, length) <= available)
        return text;

    // The cut stands on character boundaries only, so no lead byte is ever left alone, and it
    // leaves room in the buffer for the ellipsis and its terminator.
    const int room = static_cast<int>(sizeof m_fitBuffer) - static_cast<int>(sizeof kEllipsis);
    int ellipsis = GetTextWidth(&dc, font, kEllipsis, lstrlenA(kEllipsis));
    // The first character is kept even if it is too wide, so that something of the name stays
    // visible. A lead byte directly before the terminator counts as one byte, which keeps the scan
    // inside the string.
    int firstChar = IsDBCSLeadByte(static_cast<BYTE>(text[0])) && text[1] ? 2 : 1;
    int keep = std::min(firstChar, room);
    // keep holds the longest prefix known to fit together with the ellipsis. With 60 pixels
    // available, 10 per character and 12 for the ellipsis, four characters need 52 and are kept;
    // five need 62 and end the loop.
    for (int i = 0; i < length && i < room;) {
        int step = IsDBCSLeadByte(static_cast<BYTE>(text[i])) && text[i + 1] ? 2 : 1;
        if (i + step > room)
            break;
        i += step;
        if (GetTextWidth(&dc, font, text, i) + ellipsis > available)
            break;
        keep = i;
    }
    memcpy(m_fitBuffer, text, static_cast<size_t>(keep));
    memcpy(m_fitBuffer + keep, kEllipsis, sizeof kEllipsis);
    return m_fitBuffer;
}

void CReprintDlg::SelectPrinter(LPCSTR name) {
    if (name == nullptr)
        name = "";
    AppSettings* settings = GetSettings();
    BOOL several = GetPrinterList()->GetPrinters().GetCount() > 1;
    SetControlState(&m_keyPrinter, several, TRUE, FALSE);

    BOOL changed = FALSE;
    // The setting is changed before RebuildForPrinter runs, since the capabilities and the
    // connection are looked up by the name stored there.
    if (lstrcmpA(name, settings->printerName) != 0) {
        // A name that does not fit the setting is no printer we could have listed.
        quillon::Cp932CopyBounded(settings->printerName, sizeof settings->printerName, name);
        changed = TRUE;
    }
    if (settings->printerName[0] == '\0')
        m_textPrinterName.SetWindowText(kNoPrinterText);
    else
        m_textPrinterName.SetWindowText(
            FitTextToControl(&m_textPrinterName, settings->printerName));

    // Choosing the current printer again keeps its session, the mode and the chosen document.
    if (!changed)
        return;
    RebuildForPrinter();
    FocusControlOrNext(&m_keyPrinter);
}

// Forgets the chosen document and its page range; the argument is ignored. RebuildForPrinter calls
// this because the old choice refers to the previous printer's list.
void CReprintDlg::ResetDocumentChoice(DWORD) {
    PrintOptions* options = GetPrintOptions();
    options->documentId = kNoDocument;
    options->firstPage = 0;
    options->lastPage = 0;
}

void CReprintDlg::RefreshPrinterCaps() {
    AppSettings* settings = GetSettings();
    ResetPrinterCaps(*settings);
    GetPrinterList()->GetPrinterCaps(settings->printerName, &settings->printerCaps);
    // Job combine is left before the features are derived, because the newly selected printer may
    // not offer it. m_nModeId is set directly, so the mode keys have to be updated from here.
    if (IsJobCombine()) {
        m_nModeId = static_cast<int>(IDC_MODE_STANDARD);
        ShowModeKeys();
        m_keyStandard.Invalidate();
    }
    DeriveFeatures(*settings, kModeStandard);
}

// Sets up the mode and function keys for what the current printer and mode allow. First the
// current function is settled, then the key, toggle and lamp of each function follow from it, so
// the clicks must stay ahead of the reads of m_nFunctionId.
void CReprintDlg::UpdateFeatureButtons() {
    AppSettings* settings = GetSettings();
    DeriveFeatures(*settings, IsJobCombine() ? kModeJobCombine : kModeStandard);
    const FeatureFlags& features = settings->featureFlags;
    const BOOL collate = features.collateOffered != 0;
    const BOOL separate = features.jobSeparateOffered != 0;

    if (features.jobCombineOffered) {
        SetControlState(&m_keyStandard, TRUE, TRUE, FALSE);
        SetControlState(&m_keyJobCombine, TRUE, TRUE, FALSE);
        Item(IDC_MODE_LABEL)->EnableWindow(TRUE);
    } else {
        SetControlState(&m_keyStandard, FALSE, FALSE, FALSE);
        SetControlState(&m_keyJobCombine, FALSE, FALSE, FALSE);
        Item(IDC_MODE_LABEL)->EnableWindow(FALSE);
    }

    // Only one function offered: it becomes the current one.
    HWND focus = ::GetFocus();
    // BM_CLICK sends the switch through OnFunctionKey as if the user had pressed the key, and
    // SendMessage returns only after that. With neither function offered, a current collation
    // still moves to job separation.
    if (collate && !separate && m_nFunctionId == static_cast<int>(IDC_FUNCTION_JOB_SEPARATE))
        m_keyCollate.SendMessage(BM_CLICK);
    else if (!collate && m_nFunctionId == static_cast<int>(IDC_FUNCTION_COLLATE))
        m_keyJobSeparate.SendMessage(BM_CLICK);
    // A clicked button can take the focus, so it goes back to where the user had it.
    if (focus != nullptr && ::GetFocus() != focus && ::IsWindow(focus))
        ::SetFocus(focus);

    Item(IDC_FUNCTION_LABEL)->EnableWindow(collate && separate);
    const bool collateCurrent = m_nFunctionId == static_cast<int>(IDC_FUNCTION_COLLATE);
    const bool separateCurrent = !collateCurrent;

    if (collate) {
        const KeyPictures& p = collateCurrent ? kCollateCurrent : kCollateOther;
        if (separate) {
            m_keyCollate.LoadBitmaps(p.normal, p.pressed, p.focused, p.disabled);
            SetControlState(&m_keyCollate, TRUE, TRUE, FALSE);
            m_keyCollate.ModifyStyle(0, WS_TABSTOP);
        } else {
            // With collation as the only function there is nothing to choose: the key gets a
            // picture of its own and leaves the tab order, and the toggle alone turns collation on
            // and off.
            m_keyCollate.LoadBitmaps(kCollateOnly.normal, kCollateOnly.pressed,
                                     kCollateOnly.focused, kCollateOnly.disabled);
            SetControlState(&m_keyCollate, FALSE, TRUE, FALSE);
            m_keyCollate.ModifyStyle(WS_TABSTOP, 0);
        }
        SetControlState(&m_toggleCollate, collateCurrent, collateCurrent, FALSE);
        m_toggleCollate.SetWindowText(kToggleCaption);
        m_lampCollate.ShowWindow(SW_SHOW);
    } else {
        SetControlState(&m_keyCollate, FALSE, FALSE, FALSE);
        SetControlState(&m_toggleCollate, FALSE, FALSE, FALSE);
        m_toggleCollate.SetWindowText("");
        m_lampCollate.ShowWindow(SW_HIDE);
    }

    if (separate) {
        const KeyPictures& p = separateCurrent ? kJobSeparateCurrent : kJobSeparateOther;
        SetControlState(&m_toggleJobSeparate, separateCurrent, separateCurrent, FALSE);
        if (!collate) {
            m_keyJobSeparate.ModifyStyle(WS_TABSTOP, 0);
            m_keyJobSeparate.LoadBitmaps(kJobSeparateOnly.normal, kJobSeparateOnly.pressed,
                                         kJobSeparateOnly.focused, kJobSeparateOnly.disabled);
            SetControlState(&m_keyJobSeparate, FALSE, TRUE, FALSE);
            SetControlState(&m_toggleJobSeparate, TRUE, TRUE, FALSE);
            m_toggleJobSeparate.SetWindowText(kToggleCaption);
        } else {
            m_keyJobSeparate.LoadBitmaps(p.normal, p.pressed, p.focused, p.disabled);
            SetControlState(&m_keyJobSeparate, TRUE, TRUE, FALSE);
            m_keyJobSeparate.ModifyStyle(WS_TABSTOP, 0);
            SetControlState(&m_toggleJobSeparate, FALSE, FALSE, FALSE);
            m_toggleJobSeparate.SetWindowText("");
        }
        m_lampJobSeparate.ShowWindow(SW_SHOW);
    } else {
        SetControlState(&m_keyJobSeparate, FALSE, FALSE, FALSE);
        SetControlState(&m_toggleJobSeparate, FALSE, FALSE, FALSE);
        m_toggleJobSeparate.SetWindowText("");
        m_lampJobSeparate.ShowWindow(SW_HIDE);
    }
    m_keyCollate.Invalidate();
    m_keyJobSeparate.Invalidate();

    ShowFunctionKeys();
    UpdateSettingLamps();
}

// Rebuilds the columns for the mode and the user's authority and leaves the list empty, so the
// caller has to fill it again.
void CReprintDlg::SetupColumns() {
    m_listDocuments.DeleteAllItems();
    m_listDocuments.UpdateWindow();
    m_listDocuments.RemoveAllColumns();

    RECT rect{};
    CHeaderCtrl* header = m_listDocuments.GetHeaderCtrl();
    if (header != nullptr && header->GetSafeHwnd() != nullptr)
        header->GetClientRect(&rect);
    else
        m_listDocuments.GetClientRect(&rect);
    // A list narrower than the scroll bar gets columns of no width rather than wrapped ones.
    const int width =
        std::max(0, static_cast<int>(rect.right - rect.left) - GetSystemMetrics(SM_CXVSCROLL) - 5);

    CStatusClient* client = GetStatusClient();
    // Without a session, or without the item, authority stays 0 and the owner column is left out;
    // bit 0x4 admits it.
    DWORD authority = 0;
    if (client->IsConnected())
        if (DWORD* value = client->LookupDwordItem(quillon::status::kUserAuthority))
            authority = *value;
    const bool owner = (authority & 0x4) != 0;

    const ColumnSpec* columns = IsJobCombine() ? kJobCombineColumns : kStandardColumns;
    int count = IsJobCombine() ? 5 : 4;
    // The owner column stands last in both tables, so leaving it out just means counting one less.
    if (!owner)
        --count;
    // Only the columns shown are added up, so they share the full width. At a width of 440 the
    // standard columns with owner (weights 110) get 200, 60, 120 and 60; without it (weights 95)
    // they get 231, 69 and 138. The division rounds down, so the sum does not exceed the width.
    int total = 0;
    for (int i = 0; i < count; ++i)
        total += columns[i].weight;
    for (int i = 0; i < count; ++i)
        m_listDocuments.InsertColumn(i, columns[i].header, LVCFMT_LEFT,
                                     columns[i].weight * width / total);

    // LVSCW_AUTOSIZE_USEHEADER stretches the last column over the rest of the list. The scroll
    // bar's width is then taken off, so that a vertical bar does not bring up a horizontal one: a
    // column stretched to 82 with a 17-pixel bar ends at 65.
    const int last = count - 1;
    m_listDocuments.SetColumnWidth(last, LVSCW_AUTOSIZE_USEHEADER);
    const int autoWidth = m_listDocuments.GetColumnWidth(last);
    m_listDocuments.SetColumnWidth(last, std::max(0, autoWidth - GetSystemMetrics(SM_CXVSCROLL)));
}

// Moves the session to the printer in the settings. An old session is closed first, and with no
// printer stored none is opened. The panel's window must already exist, as the notifications are
// addressed to it.
void CReprintDlg::ConnectStatusManager() {
    CStatusClient* client = GetStatusClient();
    if (client->IsConnected()) {
        // A reprint waiting for its refresh loses it with the session.
        if (m_bAwaitingStartRefresh)
            EndStartRefresh(TRUE);
        client->CloseAll();
    }
    AppSettings* settings = GetSettings();
    if (settings->printerName[0] == '\0') {
        UpdateRefreshButton();
        return;
    }
    if (!client->SetPrinterName(settings->printerName) || !client->Connect())
        return;
    client->ReadAllItems();
    // Earlier notifications are dropped before the rows are registered, so that no item reports
    // twice.
    if (client->HasNotifications())
        client->KillAllNotifications();
    for (const NotifyItem& row : kNotifyItems)
        client->SetNotification(m_hWnd, row.item, row.message);
    UpdateRefreshButton();
    // Comes after the registration, so that the messages it leads to already have a receiver.
    RequestRefresh(FALSE);
}
