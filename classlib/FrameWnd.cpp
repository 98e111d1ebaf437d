/*
 * Builds a frame window from one resource number: LoadFrame reads the title, gets a window class
 * with the icon, loads the menu and creates the window. Closing destroys the window, and
 * PostNcDestroy then deletes the object, so a frame must be allocated with new and not touched
 * afterwards.
 */
#include "classlib/FrameWnd.h"

#include "classlib/WinApp.h"
#include "platform/modules/Modules.h"

#include <string>

const RECT CFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

// The library's frame class for a resource number, with the resource's icon when there is one.
LPCSTR FrameClassFor(UINT nIDResource) {
    // Keeps the returned pointer valid after the return, but only until the next call on the same
    // thread; LoadFrame therefore copies the name.
    thread_local std::string name;
    name = "ClasslibFrame:" + std::to_string(nIDResource);
    HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASSA existing{};
    // A class is registered once per resource number; later frames find it here.
    if (GetClassInfoA(instance, name.c_str(), &existing))
        return name.c_str();
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = name.c_str();
    RegisterClassA(&wc);
    return name.c_str();
}

} // namespace

CFrameWnd::CFrameWnd() = default;

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* /*pContext*/) {
    m_nIDHelp = nIDResource;
    CString full;
    full.LoadString(nIDResource);
    int feed = full.Find('\n');
    // "Editor\nDocument" gives the title "Editor"; without a line feed the whole string is used.
    m_strTitle = feed < 0 ? full : full.Left(feed);
    std::string className = FrameClassFor(nIDResource);
    HMENU menu = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    // FWS_ADDTOTITLE is the library's own flag, so it is masked out before the style reaches the
    // window.
    BOOL created = CreateEx(0, className.c_str(), m_strTitle, dwDefaultStyle & ~FWS_ADDTOTITLE,
                            rectDefault.left, rectDefault.top, rectDefault.right,
                            rectDefault.bottom, AfxHwndOf(pParentWnd), menu);
    // A created window owns its menu and destroys it; after a failure that is left to this code.
    if (!created && menu != nullptr)
        DestroyMenu(menu);
    return created;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs) {
    if (cs.lpszClass == nullptr)
        cs.lpszClass = FrameClassFor(0);
    return TRUE;
}

void CFrameWnd::PostNcDestroy() {
    delete this;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) ||
           quillon::classlib::RouteCommandToApp(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::OnClose() {
    DestroyWindow();
}
