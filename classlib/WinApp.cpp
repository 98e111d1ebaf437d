/*
 * Runs the program from start to exit around one CWinApp object, which g_app points to. That
 * object must exist before AfxWinMain, which sets up the names, calls the initialisers and enters
 * the message loop in Run. There a message passes through PreTranslateMessage before it is
 * dispatched, and OnIdle cleans up when the queue is empty. The Afx functions reach the
 * application through g_app and allow for its being null.
 */
#include "classlib/WinApp.h"

#include "classlib/Gdi.h"
#include "classlib/Guarded.h"
#include "classlib/ImageList.h"
#include "classlib/Menu.h"
#include "platform/modules/Modules.h"
#include "platform/resources/Resources.h"

#include <cstring>

namespace {
CWinApp* g_app = nullptr;
}

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

CWinApp::CWinApp(LPCSTR lpszAppName) {
    // There is one application object per program; the first one constructed is it.
    if (g_app == nullptr)
        g_app = this;
    if (lpszAppName != nullptr) {
        m_appName = lpszAppName;
        m_pszAppName = m_appName;
        // Keeps SetUpNames from replacing the given name with the title resource.
        m_ownsName = true;
    }
}

CWinApp::~CWinApp() {
    if (g_app == this)
        g_app = nullptr;
}

void CWinApp::SetUpNames() {
    m_hInstance = GetModuleHandleA(nullptr);
    char path[1024] = {0};
    GetModuleFileNameA(m_hInstance, path, sizeof path);
    const char* base = std::strrchr(path, '/');
    base = base ? base + 1 : path;
    m_exeName = base;
    int dot = m_exeName.ReverseFind('.');
    // A dot at position 0 starts no extension: "Tool.exe" becomes "Tool", but ".tool" stays whole.
    if (dot > 0)
        m_exeName = m_exeName.Left(dot);
    m_pszExeName = m_exeName;
    if (!m_ownsName) {
        CString title;
        m_appName = title.LoadString(AFX_IDS_APP_TITLE) ? title : m_exeName;
        m_pszAppName = m_appName;
    }
    if (m_pszHelpFilePath == nullptr) {
        m_helpPath = CString(path);
        int pathDot = m_helpPath.ReverseFind('.');
        int slash = m_helpPath.ReverseFind('/');
        // Only a dot after the last slash starts an extension, so "/a.b/tool" becomes
        // "/a.b/tool.HLP" and not "/a.HLP".
        if (pathDot > slash)
            m_helpPath = m_helpPath.Left(pathDot);
        m_helpPath += ".HLP";
        // Taken last, since changing m_helpPath can move its text.
        m_pszHelpFilePath = m_helpPath;
    }
}

BOOL CWinApp::InitApplication() {
    return TRUE;
}
BOOL CWinApp::InitInstance() {
    return TRUE;
}
int CWinApp::ExitInstance() {
    return 0;
}

BOOL CWinApp::OnIdle(LONG lCount) {
    // TRUE asks for another idle call and FALSE lets Run wait, so the release below starts with
    // the second call of a quiet spell.
    if (lCount <= 0)
        return TRUE;
    // Temporary wrappers made while handling messages are released when the queue is empty.
    CWnd::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CDC::DeleteTempMap();
    CMenu::DeleteTempMap();
    CImageList::DeleteTempMap();
    return FALSE;
}

int CWinApp::Run() {
    for (;;) {
        MSG msg{};
        LONG idleCount = 0;
        // PM_NOREMOVE leaves the message for GetMessageA below. While the queue stays empty OnIdle
        // gets 0, then 1, and its FALSE ends the polling so that GetMessageA can block.
        while (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                break;
        }
        // GetMessageA answers 0 for WM_QUIT, and the result of ExitInstance becomes the exit code.
        if (!GetMessageA(&msg, nullptr, 0, 0))
            return ExitInstance();
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    CWnd* main = GetMainWnd();
    HWND stop = AfxHwndOf(main);
    if (CWnd::WalkPreTranslateTree(stop, pMsg))
        return TRUE;
    // Messages of other top-level windows (modeless dialogs) get a last look from the main
    // window.
    if (main != nullptr && stop != nullptr && pMsg->hwnd != nullptr) {
        CWnd* target = CWnd::FromHandle(pMsg->hwnd);
        CWnd* top = target ? target->GetTopLevelParent() : nullptr;
        if (top != nullptr && top->m_hWnd != stop) {
            HWND walk = top->m_hWnd;
            // GetParent answers the owner of a popup window, so a dialog owned by the main window
            // leads back to stop. The main window is asked here only when the chain ends without
            // meeting it.
            while (walk != nullptr && walk != stop)
                walk = ::GetParent(walk);
            if (walk == nullptr)
                return main->PreTranslateMessage(pMsg);
        }
    }
    return FALSE;
}

BOOL CWinApp::ProcessMessageFilter(int code, LPMSG lpMsg) {
    if (lpMsg == nullptr)
        return FALSE;
    // F1 in a menu asks the main window for help.
    if (code == MSGF_MENU && lpMsg->message == WM_KEYDOWN && lpMsg->wParam == VK_F1) {
        // A menu fetches messages in its own loop, so this key does not pass through Run.
        if (CWnd* main = GetMainWnd()) {
            main->SendMessage(WM_COMMAND, ID_HELP);
            return TRUE;
        }
    }
    return FALSE;
}

CWinApp* AfxGetApp() {
    return g_app;
}

CWnd* AfxGetMainWnd() {
    return g_app ? g_app->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    return g_app && g_app->m_hInstance ? g_app->m_hInstance : GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle() {
    return AfxGetInstanceHandle();
}

LPCSTR AfxGetAppName() {
    if (g_app != nullptr && g_app->m_pszAppName != nullptr)
        return g_app->m_pszAppName;
    return "";
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT /*nIDHelp*/) {
    // Owned by the window the user works in, or the main window.
    HWND owner = GetActiveWindow();
    if (owner == nullptr)
        owner = AfxHwndOf(AfxGetMainWnd());
    if (owner != nullptr) {
        // A child window cannot own another window, so climb to the top-level window around it.
        while (GetWindowLongA(owner, GWL_STYLE) & WS_CHILD) {
            HWND parent = ::GetParent(owner);
            if (parent == nullptr)
                break;
            owner = parent;
        }
    }
    return MessageBoxA(owner, lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    // A help id of -1 means that the prompt's own id serves as help id too.
    return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

BOOL quillon::classlib::RouteCommandToApp(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    // Codes wider than 16 bits stop here: -1 has the high word 0xFFFF and is refused, while 0 goes
    // on to OnCmdMsg.
    if (HIWORD(static_cast<DWORD>(nCode)) != 0)
        return FALSE;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL AfxPreTranslateMessage(MSG* pMsg) {
    if (g_app != nullptr)
        return g_app->PreTranslateMessage(pMsg);
    return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

int AfxWinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return -1;
    app->SetUpNames();
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    int result = -1;
    bool finished = quillon::classlib::CallGuarded([&] {
        if (!app->InitApplication() || !app->InitInstance()) {
            // A program that fails to start still gets its clean-up.
            if (CWnd* main = app->m_pMainWnd) {
                if (main->m_hWnd != nullptr)
                    main->DestroyWindow();
            }
            // Run calls ExitInstance on WM_QUIT, but this path does not reach Run, so the call is
            // made here.
            result = app->ExitInstance();
            return;
        }
        result = app->Run();
    });
    // The result counts only if CallGuarded answers true.
    return finished ? result : -1;
}
