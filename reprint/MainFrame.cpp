#include "reprint/MainFrame.h"

#include "classlib/Menu.h"
#include "reprint/ReprintApp.h"
#include "reprint/ReprintDlg.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_ACTIVATE()
ON_WM_SYSCOMMAND()
ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

CReprintApp* App() {
    return static_cast<CReprintApp*>(AfxGetApp());
}

} // namespace

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs) {
    cs.x = cs.y = cs.cx = cs.cy = 0;
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASSA wc{};
    if (!GetClassInfoA(instance, kFrameClassName, &wc)) {
        // The class the library chose, under the name a second start looks for.
        if (GetClassInfoA(instance, cs.lpszClass, &wc) ||
            GetClassInfoA(nullptr, cs.lpszClass, &wc)) {
            wc.hInstance = instance;
            wc.lpszClassName = kFrameClassName;
            wc.hIcon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
            RegisterClassA(&wc);
        }
    }
    cs.lpszClass = kFrameClassName;
    cs.style = 0;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCTA cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    if (CMenu* menu = GetSystemMenu(FALSE)) {
        menu->DeleteMenu(SC_SIZE, MF_BYCOMMAND);
        menu->DeleteMenu(SC_MAXIMIZE, MF_BYCOMMAND);
    }
    return 0;
}

void CMainFrame::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    if ((state == WA_ACTIVE || state == WA_CLICKACTIVE) && App() != nullptr) {
        App()->ActivatePreviousInstance();
        // The panel has the activation now. The default handling would give the focus back to
        // this hidden frame, which activates it again, and the two would pass it to and fro.
        if (::GetActiveWindow() != m_hWnd)
            return;
    }
    CFrameWnd::OnActivate(state, other, minimized);
}

void CMainFrame::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == SC_RESTORE && App() != nullptr) {
        App()->ActivatePreviousInstance();
        // Restoring is the panel's; the default restore would show this frame again.
        return;
    }
    CFrameWnd::OnSysCommand(id, lParam);
}

void CMainFrame::OnClose() {
    CReprintApp* app = App();
    // Destroying the frame deletes this object.
    CFrameWnd::OnClose();
    // The panel goes too, visible or not: a panel hidden by Enter or Escape would otherwise
    // keep an invisible process alive, holding the instance mutex.
    HWND panel = app != nullptr ? AfxHwndOf(app->GetMainDlg()) : nullptr;
    if (panel != nullptr && ::IsWindow(panel))
        ::DestroyWindow(panel);
}

void CMainFrame::PostNcDestroy() {
    CReprintApp* app = App();
    CFrameWnd::PostNcDestroy();
    if (app != nullptr)
        app->ForgetHiddenFrame();
}
