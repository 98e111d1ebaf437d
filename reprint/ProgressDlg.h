#pragma once
// The small modal window shown from Start until the reprint has been sent or has failed. Its
// initialisation starts the reprint (UM_START_REPRINT to the panel); a successful reprint keeps
// it on screen for at least one second, a failed one closes it at once.
//
// While the panel waits for the refresh it asked for at Start, it calls BeginRefreshWait. Should
// that answer not come within the wait, the dialog sends UM_START_REFRESH_TIMEOUT to the panel,
// which then ends the reprint as for a refused refresh: CloseProgress(FALSE), then message #5.
// A Start refresh that the panel knows to be dropped ends the same way without waiting.

#include "classlib/Dialog.h"
#include "classlib/Gdi.h"

inline constexpr UINT IDD_PROGRESS = 363;
inline constexpr UINT IDC_PROGRESS_TEXT = 1087;
inline constexpr UINT IDC_PROGRESS_ICON = 1089;
inline constexpr UINT IDI_VELLUM = 128;

// Sent to this dialog by CloseProgress(FALSE); at the panel's window the same number is
// UM_REFRESH_DONE.
inline constexpr UINT UM_PROGRESS_ABORT = WM_USER + 2;
// Sent to the panel's window when the Start refresh was not answered in time. Outside the range
// that the panel routes through the status filter (0x401 to 0x417).
inline constexpr UINT UM_START_REFRESH_TIMEOUT = WM_USER + 24;

inline constexpr UINT_PTR PROGRESS_TIMER_ID = 1;
inline constexpr UINT_PTR REFRESH_WAIT_TIMER_ID = 2;
// statmon answers a refresh within a fraction of a second; this is for one that never does.
inline constexpr UINT kStartRefreshWaitMs = 30000;

class CProgressDlg : public CDialog {
public:
    explicit CProgressDlg(CWnd* pParent = nullptr);
    ~CProgressDlg() override;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The panel waits for the Start refresh: after milliseconds without EndRefreshWait, the panel
    // gets UM_START_REFRESH_TIMEOUT (once).
    void BeginRefreshWait(UINT milliseconds = kStartRefreshWaitMs);
    void EndRefreshWait();
    BOOL IsWaitingForRefresh() const { return m_bRefreshWaiting; }

    BOOL IsCloseRequested() const { return m_bCloseRequested; }
    BOOL IsTimerRunning() const { return m_bTimerRunning; }

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    void OnClose();
    void OnTimer(UINT_PTR id);
    // Ends the run and takes the window off the screen at once.
    void EndNow();

    CFont m_font;
    HICON m_hIcon = nullptr;
    BOOL m_bCloseRequested = FALSE;
    BOOL m_bTimerRunning = FALSE;
    BOOL m_bRefreshWaiting = FALSE;
};
