/*
 * Shows the progress dialog of a reprint and controls when it may close. Opening it posts the
 * start message to the panel and sets a one-second timer; a close asked for before that timer
 * fires is remembered and carried out by it, so the dialog does not just flash up. A second timer
 * limits the wait for a refresh and reports its expiry to the panel.
 */
#include "reprint/ProgressDlg.h"

#include "classlib/DataExchange.h"
#include "reprint/ReprintApp.h"
#include "reprint/ReprintDlg.h"
#include "reprint/ReprintMessages.h"

BEGIN_MESSAGE_MAP(CProgressDlg, CDialog)
ON_WM_CLOSE()
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

CReprintApp* App() {
    return static_cast<CReprintApp*>(AfxGetApp());
}

HWND PanelWindow() {
    CReprintApp* app = App();
    return app != nullptr ? AfxHwndOf(app->GetMainDlg()) : nullptr;
}

} // namespace

CProgressDlg::CProgressDlg(CWnd* pParent) : CDialog(IDD_PROGRESS, pParent) {
    m_hIcon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_VELLUM));
}

CProgressDlg::~CProgressDlg() {
    m_font.DeleteObject();
}

void CProgressDlg::DoDataExchange(CDataExchange* /*pDX*/) {}

BOOL CProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CReprintApp* app = App();
    if (app != nullptr && app->CreateFaceFont(&m_font, 120, app->GetSettings()->fontFace) &&
        m_font.m_hObject != nullptr) {
        CReprintApp::SetDialogFont(this, &m_font, TRUE);
        CReprintApp::FitDialog(this, 292, 71, FALSE);
        if (m_hIcon != nullptr)
            SendDlgItemMessage(IDC_PROGRESS_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));
    }
    if (HWND panel = PanelWindow()) {
        RECT p{}, d{};
        ::GetWindowRect(panel, &p);
        GetWindowRect(&d);
        // Centres on the panel: with the panel from 100 to 500 and a dialog 200 wide, x is 100 +
        // 200 - 100 = 200.
        const int x = p.left + (p.right - p.left) / 2 - (d.right - d.left) / 2;
        const int y = p.top + (p.bottom - p.top) / 2 - (d.bottom - d.top) / 2;
        // The start message that follows is posted, not sent, so this method can finish before the
        // panel acts on it.
        SetWindowPos(&wndTop, x, y, 0, 0, SWP_NOSIZE);
        ::PostMessageA(panel, UM_START_REPRINT, 0, 0);
    }
    m_bCloseRequested = FALSE;
    if (SetTimer(PROGRESS_TIMER_ID, 1000, nullptr) != 0)
        m_bTimerRunning = TRUE;
    return TRUE;
}

void CProgressDlg::BeginRefreshWait(UINT milliseconds) {
    if (m_hWnd == nullptr)
        return;
    // If the timer cannot be set, the flag is FALSE and no timeout will be reported.
    m_bRefreshWaiting = SetTimer(REFRESH_WAIT_TIMER_ID, milliseconds, nullptr) != 0;
}

void CProgressDlg::EndRefreshWait() {
    if (m_bRefreshWaiting && m_hWnd != nullptr)
        KillTimer(REFRESH_WAIT_TIMER_ID);
    m_bRefreshWaiting = FALSE;
}

void CProgressDlg::OnTimer(UINT_PTR id) {
    if (id == REFRESH_WAIT_TIMER_ID) {
        // A timer message already queued can arrive after the wait was ended; the flag discards
        // it.
        if (!m_bRefreshWaiting)
            return;
        // Ended before the send, so the timer cannot fire again while the panel handles the
        // timeout.
        EndRefreshWait();
        // The owner, the panel, ends the reprint and closes this dialog from inside the send.
        HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
        if (owner == nullptr)
            owner = PanelWindow();
        if (owner != nullptr)
            ::SendMessageA(owner, UM_START_REFRESH_TIMEOUT, 0, 0);
        return;
    }
    if (id != PROGRESS_TIMER_ID)
        return;
    if (m_bTimerRunning) {
        KillTimer(PROGRESS_TIMER_ID);
        m_bTimerRunning = FALSE;
    }
    if (m_bCloseRequested)
        EndNow();
}

void CProgressDlg::OnClose() {
    m_bCloseRequested = TRUE;
    EndRefreshWait();
    // While the first timer runs, the request waits for OnTimer.
    if (!m_bTimerRunning)
        EndNow();
}

void CProgressDlg::EndNow() {
    EndDialog(IDOK);
    // The modal run only returns when its loop next looks, and the message box of a failed
    // reprint opens before that: the window must already be off the screen.
    if (m_hWnd != nullptr && ::IsWindowVisible(m_hWnd))
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}

LRESULT CProgressDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_PROGRESS_ABORT) {
        m_bCloseRequested = TRUE;
        EndRefreshWait();
        // Calling the timer handler directly stops the timer and ends the dialog at once, without
        // waiting out the second.
        OnTimer(PROGRESS_TIMER_ID);
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
