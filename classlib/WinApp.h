#pragma once
// CWinApp: the one application object of a program, constructed as a global before the program
// entry runs. The entry calls InitInstance, then the message loop Run, then ExitInstance.

#include "classlib/CmdTarget.h"
#include "classlib/Wnd.h"

// Standard command and string identifiers of the class library.
inline constexpr UINT ID_APP_ABOUT = 0xE140; // 57664
inline constexpr UINT ID_APP_EXIT = 0xE141;
inline constexpr UINT ID_HELP = 0xE146; // 57670
inline constexpr UINT AFX_IDS_APP_TITLE = 0xE000;

// Message-filter codes for ProcessMessageFilter.
inline constexpr int MSGF_DIALOGBOX = 0;
inline constexpr int MSGF_MESSAGEBOX = 1;
inline constexpr int MSGF_MENU = 2;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)

public:
    // The name is the message-box caption; without one the program's string AFX_IDS_APP_TITLE
    // is used, else the program's file name.
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    // Its answer is the program's exit code.
    virtual int ExitInstance();
    // The message loop; ends with ExitInstance's answer when WM_QUIT arrives.
    virtual int Run();
    virtual BOOL OnIdle(LONG lCount);
    // Offers a message to the windows from its target up to the main window.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL ProcessMessageFilter(int code, LPMSG lpMsg);
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
    // The platform always draws dialog controls in 3-D; kept as the call programs make.
    BOOL Enable3dControlsStatic() { return TRUE; }

    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszExeName = nullptr;
    LPCSTR m_pszHelpFilePath = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

    // Fills the program's names from the module; called by the entry before InitInstance.
    void SetUpNames();

private:
    CString m_appName;
    CString m_exeName;
    CString m_helpPath;
    bool m_ownsName = false;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
LPCSTR AfxGetAppName();
// A message box owned by the active window of the program, captioned with the program's name.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
BOOL AfxPreTranslateMessage(MSG* pMsg);
namespace quillon::classlib {
// The last stop of a plain command that a frame's or dialog's own maps leave: the application
// object's map. Notifications and reflected messages never go there.
BOOL RouteCommandToApp(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);
} // namespace quillon::classlib

// What the program entry does: InitInstance, then Run, or ExitInstance when InitInstance fails.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
