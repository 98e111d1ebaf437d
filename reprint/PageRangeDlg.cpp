/*
 * Runs the choice between all pages and a page range. The caller sets the page count and the
 * starting range, OnInitDialog fits the window and limits the arrows to that count, and OnOK
 * checks a chosen range before it closes the dialog. Touching a number field or an arrow reaches
 * ChooseRange through OnCommand or OnNotify. The members follow the controls only when
 * UpdateData(TRUE) runs, so they are current in OnOK but not while the user types.
 */
#include "reprint/PageRangeDlg.h"

#include <new>

#include "classlib/DataExchange.h"
#include "platform/text/Text.h"
#include "reprint/MessageTable.h"
#include "reprint/ReprintApp.h"
#include "reprint/ReprintDlg.h"

using namespace quillon::reprint;

namespace {

CReprintApp* App() {
    return static_cast<CReprintApp*>(AfxGetApp());
}

// Centres the dialog over the main panel, when there is one, and keeps it in the work area.
void CentreOverPanel(CDialog* dialog) {
    CReprintApp* app = App();
    HWND panel = app != nullptr ? AfxHwndOf(app->GetMainDlg()) : nullptr;
    if (panel == nullptr)
        return;
    RECT p{}, d{};
    ::GetWindowRect(panel, &p);
    dialog->GetWindowRect(&d);
    // A panel from 100 to 900 and a dialog 300 wide give 100 + 400 - 150 = 350.
    const int x = p.left + (p.right - p.left) / 2 - (d.right - d.left) / 2;
    const int y = p.top + (p.bottom - p.top) / 2 - (d.bottom - d.top) / 2;
    dialog->SetWindowPos(&CWnd::wndTop, x, y, 0, 0, SWP_NOSIZE);
    app->ClipOrCenterWindowToMonitor(dialog->m_hWnd, 2);
}

} // namespace

CPageRangeDlg::CPageRangeDlg(CWnd* pParent) : CDialog(IDD_PAGE_RANGE, pParent) {}

BOOL CPageRangeDlg::Create(LPCSTR, LPCSTR, DWORD, const RECT&, CWnd* pParentWnd, UINT,
                           CCreateContext*) {
    return CDialog::Create(IDD_PAGE_RANGE, pParentWnd);
}

void CPageRangeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAGE_FROM_SPIN, m_spinFrom);
    DDX_Control(pDX, IDC_PAGE_TO_SPIN, m_spinTo);
    // The value is the position in the radio group that starts at IDC_PAGE_ALL, hence 0 for all
    // pages and 1 for the range.
    DDX_Radio(pDX, IDC_PAGE_ALL, m_nRange);
    DDX_Text(pDX, IDC_PAGE_FROM, m_nFromPage);
    DDX_Text(pDX, IDC_PAGE_TO, m_nToPage);
    DDX_Text(pDX, IDC_PAGE_COUNT, m_strPageCount);
}

BOOL CPageRangeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_editFrom.SubclassDlgItem(IDC_PAGE_FROM, this);
    m_editTo.SubclassDlgItem(IDC_PAGE_TO, this);
    m_pAllButton = GetDlgItem(IDC_PAGE_ALL);
    m_pRangeButton = GetDlgItem(IDC_PAGE_RANGE);

    CReprintApp* app = App();
    CFont* font = app != nullptr ? app->GetNormalFont() : nullptr;
    if (font != nullptr) {
        CReprintApp::SetDialogFont(this, font, TRUE);
        RECT spin{};
        m_spinFrom.GetWindowRect(&spin);
        // Taken before FitDialog scales the controls, because the original width is gone
        // afterwards.
        const int spinWidth = spin.right - spin.left;
        CReprintApp::FitDialog(this, 247, 176, TRUE);
        // The arrows keep their width; scaled, they would grow into the label beside them.
        for (CSpinButtonCtrl* arrows : {&m_spinFrom, &m_spinTo}) {
            RECT r{};
            arrows->GetWindowRect(&r);
            ScreenToClient(&r);
            arrows->MoveWindow(r.right - spinWidth, r.top, spinWidth, r.bottom - r.top);
        }
    }
    CentreOverPanel(this);

    // The limits come before the text and the arrow ranges that use the count. 32767 still fits
    // the five digits the fields accept, and raising 0 to 1 keeps the arrow range from running
    // backwards.
    if (m_nPageCount > kMaxPageCount)
        m_nPageCount = kMaxPageCount;
    if (m_nPageCount == 0)
        m_nPageCount = 1;
    // A single page leaves nothing to choose; with the range button disabled, ChooseRange does
    // nothing either.
    if (m_nPageCount == 1)
        for (UINT id :
             {IDC_PAGE_RANGE, IDC_PAGE_FROM, IDC_PAGE_TO, IDC_PAGE_FROM_LABEL, IDC_PAGE_TO_LABEL})
            if (CWnd* control = GetDlgItem(static_cast<int>(id)))
                control->EnableWindow(FALSE);

    try {
        char text[32];
        wsprintfA(text, " %d ページ", static_cast<int>(m_nPageCount));
        m_strPageCount = text;
        UpdateData(FALSE);
    } catch (CException* error) {
        error->ReportError(MB_OK);
        error->Delete();
    } catch (const std::bad_alloc&) {
        CMemoryException error;
        error.ReportError(MB_OK);
    }

    m_spinFrom.SetRange(1, static_cast<int>(m_nPageCount));
    m_spinTo.SetRange(1, static_cast<int>(m_nPageCount));
    m_editFrom.LimitText(5);
    m_editTo.LimitText(5);
    UpdateData(FALSE);
    return TRUE;
}

void CPageRangeDlg::ChooseRange() {
    // The pointer is null until OnInitDialog has looked the button up, so changes reported while
    // the fields are first filled do not override the caller's choice.
    if (m_pRangeButton == nullptr || !m_pRangeButton->IsWindowEnabled())
        return;
    // Only the choice follows the touch. The numbers are read and checked on OK: a field
    // emptied to be typed again is no mistake yet.
    CheckDlgButton(IDC_PAGE_RANGE, BST_CHECKED);
    CheckDlgButton(IDC_PAGE_ALL, BST_UNCHECKED);
}

// UDN_DELTAPOS comes before the number changes, so an arrow pressed at the end of its range also
// selects the page range.
BOOL CPageRangeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->code == UDN_DELTAPOS &&
        (header->idFrom == IDC_PAGE_FROM_SPIN || header->idFrom == IDC_PAGE_TO_SPIN))
        ChooseRange();
    return CDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CPageRangeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == EN_CHANGE && (id == IDC_PAGE_FROM || id == IDC_PAGE_TO))
        ChooseRange();
    return CDialog::OnCommand(wParam, lParam);
}

// Selects the whole number, so that the next digit typed replaces it.
void CPageRangeDlg::FocusField(CWnd* field) {
    field->SetFocus();
    field->SendMessage(EM_SETSEL, 0, 0xFFFF);
    field->SendMessage(EM_SCROLLCARET);
}

void CPageRangeDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    const bool haveBoth =
        m_editFrom.GetWindowTextLength() > 0 && m_editTo.GetWindowTextLength() > 0;
    // With all pages chosen, the numbers in the fields are not checked.
    if (haveBoth && IsDlgButtonChecked(IDC_PAGE_RANGE) == BST_CHECKED) {
        const int count = static_cast<int>(m_nPageCount);
        const bool fromOutside = m_nFromPage < 1 || m_nFromPage > count;
        const bool toOutside = m_nToPage < 1 || m_nToPage > count;
        CReprintApp* app = App();
        if (fromOutside || toOutside) {
            if (app != nullptr)
                app->ShowMessage(m_hWnd, kMsgPageOutOfRange);
            // With 10 pages, 3 to 12 puts the focus on the last page; when both are outside, the
            // first page gets it.
            FocusField(fromOutside ? &m_editFrom : &m_editTo);
            return;
        }
        // Equal numbers pass, so 5 to 5 means one page.
        if (m_nFromPage > m_nToPage) {
            if (app != nullptr)
                app->ShowMessage(m_hWnd, kMsgFirstAfterLast);
            FocusField(&m_editFrom);
            return;
        }
    }
    CDialog::OnOK();
}
