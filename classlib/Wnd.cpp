/*
 * Binds C++ objects to window handles and turns window messages into calls on the bound object.
 * Creation puts the object in a per-thread pending slot, from which a CBT hook subclasses the new
 * window. AfxWndProc then finds the object by handle, and CallWindow runs WindowProc, OnWndMsg and
 * the message map, with DefWindowProc for what stays unhandled. Notifications from controls are
 * offered back to the control's own object first. A thread-local record of the current message
 * lets the default handlers forward it unchanged. The binding ends at WM_NCDESTROY with default
 * processing, Detach, then PostNcDestroy, whose override may delete the object.
 */
#include "classlib/Wnd.h"

#include "classlib/ControlTemporaries.h"
#include "classlib/DataExchange.h"
#include "classlib/Gdi.h"
#include "classlib/Guarded.h"
#include "classlib/HandleMap.h"
#include "classlib/Menu.h"
#include "classlib/WinApp.h"
#include "platform/modules/Modules.h"

#include <string>

namespace {

using WindowMap = quillon::classlib::HandleMap<HWND, CWnd>;

// The map is per thread, so a handle attached on one thread is not found as permanent on another;
// FromHandle there gives a temporary wrapper instead.
WindowMap& Windows() {
    thread_local WindowMap map;
    return map;
}

// The object waiting for its window on this thread. AttachPendingAtCreation empties the slot when
// it attaches the object; otherwise PendingWindowScope clears it.
thread_local CWnd* g_pending = nullptr;

// The message each window procedure call is handling, for Default().
struct CurrentMessage {
    CWnd* window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
thread_local CurrentMessage g_current;

// GetKeyState reports "down" in the top bit of a signed 16-bit value, so a pressed key is
// negative. The lowest bit is only the toggle state and must not count.
bool KeyDown(int key) {
    return GetKeyState(key) < 0;
}

// Puts back the message Default() answers for when a handler returns or throws.
class CurrentMessageScope {
public:
    // Messages nest: if a WM_SIZE handler sends another message, the inner call overwrites
    // g_current. Saving the outer record here and restoring it in the destructor means a later
    // Default() in the outer handler still forwards WM_SIZE.
    explicit CurrentMessageScope(const CurrentMessage& message) : m_saved(g_current) {
        g_current = message;
    }
    ~CurrentMessageScope() { g_current = m_saved; }
    CurrentMessageScope(const CurrentMessageScope&) = delete;
    CurrentMessageScope& operator=(const CurrentMessageScope&) = delete;

private:
    CurrentMessage m_saved;
};

// Runs one message on the object and returns the answer for the platform. The inner block ends
// before the WM_NCDESTROY check, so g_current is already restored when the late detach runs.
LRESULT CallWindow(CWnd* window, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    {
        CurrentMessageScope scope({window, message, wParam, lParam});
        // When CallGuarded reports failure, the result is replaced. For WM_CREATE it is -1, which
        // makes the platform destroy the window and fail the creation; 0 there would mean success.
        if (!quillon::classlib::CallGuarded(
                [&] { result = window->WindowProc(message, wParam, lParam); }))
            result = message == WM_CREATE ? -1 : 0;
    }
    // A handler of WM_NCDESTROY that skipped the base handling still must not leave the
    // object attached to a dead handle.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == window) {
        // The condition above compares pointers without dereferencing, because the object may
        // already have deleted itself in PostNcDestroy. After the normal OnNcDestroy the handle is
        // no longer in the map, so PostNcDestroy is not run a second time.
        window->Detach();
        window->PostNcDestroy();
    }
    return result;
}

} // namespace

namespace {
// The platform calls this with the new handle in wParam before the window gets WM_NCCREATE. The
// hook's answer comes from CallNextHookEx, since a nonzero value would cancel the creation.
LRESULT CALLBACK AttachPendingAtCreation(int code, WPARAM wParam, LPARAM lParam) {
    CWnd* pending = g_pending;
    if (code == HCBT_CREATEWND && pending != nullptr && pending->m_hWnd == nullptr) {
        // The slot is emptied before subclassing so that a child window created while this one is
        // still being built cannot claim the same object.
        g_pending = nullptr;
        pending->SubclassWindow(reinterpret_cast<HWND>(wParam));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
} // namespace

namespace quillon::classlib {
// Members are initialised in declaration order, so m_saved takes the previously pending object
// before the body overwrites the slot.
PendingWindowScope::PendingWindowScope(CWnd* window)
    : m_window(window), m_saved(PendingWindow()),
      m_hook(SetWindowsHookExA(WH_CBT, &AttachPendingAtCreation, nullptr, 0)) {
    SetPendingWindow(window);
}

PendingWindowScope::~PendingWindowScope() {
    if (m_hook != nullptr)
        UnhookWindowsHookEx(m_hook);
    if (PendingWindow() == m_window)
        SetPendingWindow(m_saved);
}

void SetPendingWindow(CWnd* window) {
    g_pending = window;
}
CWnd* PendingWindow() {
    return g_pending;
}

LPCSTR DefaultWindowClass() {
    // The static initialiser registers the class on the first call only; later calls just return
    // the name.
    static const char* name = [] {
        WNDCLASSA wc{};
        // Without CS_DBLCLKS the platform sends a second plain button-down instead of
        // WM_LBUTTONDBLCLK.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = AfxWndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        // A system colour used as a class brush is given as its index plus one, so that colour
        // index 0 can be told from a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        wc.lpszClassName = "ClasslibWnd";
        RegisterClassA(&wc);
        return "ClasslibWnd";
    }();
    return name;
}
} // namespace quillon::classlib

LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A handle without an object goes to the platform's default processing. This also covers a
    // window released by a bare Detach, which leaves this procedure installed.
    CWnd* window = CWnd::FromHandlePermanent(hWnd);
    if (window == nullptr)
        return DefWindowProcA(hWnd, message, wParam, lParam);
    return CallWindow(window, hWnd, message, wParam, lParam);
}

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {
// Stands for one of the platform's special HWND_ values; never attached or destroyed.
class CPlaceWnd : public CWnd {
public:
    // The value is written straight to m_hWnd instead of through Attach, so the handle map never
    // learns of it. SetWindowPos reads it back through AfxHwndOf.
    explicit CPlaceWnd(HWND place) { m_hWnd = place; }
    // Clearing the value makes the CWnd destructor skip its map lookup. These objects are static,
    // and the main thread's thread_local map is destroyed before them.
    ~CPlaceWnd() override { m_hWnd = nullptr; }
};
const CPlaceWnd g_top(HWND_TOP);
const CPlaceWnd g_bottom(HWND_BOTTOM);
const CPlaceWnd g_topMost(HWND_TOPMOST);
const CPlaceWnd g_noTopMost(HWND_NOTOPMOST);
} // namespace

const CWnd& CWnd::wndTop = g_top;
const CWnd& CWnd::wndBottom = g_bottom;
const CWnd& CWnd::wndTopMost = g_topMost;
const CWnd& CWnd::wndNoTopMost = g_noTopMost;

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // Only the attached object may destroy the window; a temporary wrapper fails this test and
    // leaves it alone. Derived parts are gone by now, so virtual calls made during the destruction
    // reach the CWnd versions, and a derived PostNcDestroy that deletes the object is not entered
    // again.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) {
        if (IsWindow(m_hWnd))
            DestroyWindow();
        else
            Detach();
    }
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (hWnd == nullptr)
        return nullptr;
    // The attached object has priority, so callers get the real derived object and not a second
    // wrapper for the same handle. A pointer that came from Temporary must not be kept, because
    // DeleteTempMap discards it.
    if (CWnd* window = FromHandlePermanent(hWnd))
        return window;
    return Windows().Temporary(hWnd, &CWnd::m_hWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    return hWnd == nullptr ? nullptr : Windows().Permanent(hWnd);
}

void CWnd::DeleteTempMap() {
    Windows().DeleteTemporaries();
    quillon::classlib::DeleteControlTemporaries();
}

BOOL CWnd::Attach(HWND hWnd) {
    // Keeps the relation one to one: an object holds at most one handle, and a handle has at most
    // one attached object per thread. A refusal changes nothing.
    if (hWnd == nullptr || m_hWnd != nullptr || FromHandlePermanent(hWnd) != nullptr)
        return FALSE;
    m_hWnd = hWnd;
    Windows().SetPermanent(hWnd, this);
    return TRUE;
}

// Gives the handle back without destroying the window. Calling it on an unattached object does no
// harm and returns NULL. The window procedure is left as it is; UnsubclassWindow also restores
// that.
HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr)
        Windows().RemovePermanent(hWnd, this);
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // Attach comes before the procedure is swapped, so AfxWndProc can already find the object when
    // the first message reaches it.
    if (!IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // A window of the library's own class already has AfxWndProc as its procedure. Keeping that as
    // the fallback would make DefWindowProc call back into this object without end, so
    // DefWindowProcA takes its place.
    m_pfnSuper = previous == &AfxWndProc || previous == nullptr ? DefWindowProcA : previous;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (pParent == nullptr)
        return FALSE;
    // A missing control gives a NULL handle, which SubclassWindow rejects with FALSE.
    return SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)));
}

HWND CWnd::UnsubclassWindow() {
    // Only a foreign procedure has to be put back. With DefWindowProcA as the fallback, AfxWndProc
    // may stay, since it does the same default processing once the object is detached.
    if (m_hWnd != nullptr && m_pfnSuper != nullptr && m_pfnSuper != DefWindowProcA)
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* /*pContext*/) {
    // WS_CHILD is added whatever the caller passes, and for a child window the menu argument
    // carries the control identifier. The rectangle becomes position and size: {10, 20, 110, 70}
    // gives a window at 10, 20 that is 100 wide and 50 high.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, AfxHwndOf(pParentWnd),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
    // The arguments are gathered in a structure so that an override of PreCreateWindow can change
    // them; the creation below reads only this structure.
    CREATESTRUCTA cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // No window exists yet, so no WM_NCDESTROY will come. PostNcDestroy is called directly so
        // that an object that deletes itself there is still released; nothing may touch the object
        // afterwards.
        PostNcDestroy();
        return FALSE;
    }
    // Checked after PreCreateWindow, so an override can still supply a class of its own.
    if (cs.lpszClass == nullptr)
        cs.lpszClass = quillon::classlib::DefaultWindowClass();
    HWND hWnd = nullptr;
    {
        // The block keeps the creation hook installed for this one call only.
        quillon::classlib::PendingWindowScope pending(this);
        hWnd = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                               static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                               cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    }
    if (hWnd == nullptr) {
        if (m_hWnd != nullptr)
            Detach();
        return FALSE;
    }
    // TRUE requires that the hook really attached this object to the window that was created.
    return m_hWnd == hWnd;
}

BOOL CWnd::DestroyWindow() {
    if (m_hWnd == nullptr)
        return FALSE;
    HWND hWnd = m_hWnd;
    // Must be read before the destruction: for an attached object, PostNcDestroy may delete it
    // during the call below. The later test therefore looks at the local first and touches m_hWnd
    // only for an unattached wrapper.
    bool permanent = FromHandlePermanent(hWnd) == this;
    BOOL result = ::DestroyWindow(hWnd);
    // A window not attached to us (a temporary wrapper) is forgotten here.
    if (!permanent && m_hWnd == hWnd)
        m_hWnd = nullptr;
    return result;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& /*cs*/) {
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Returns FALSE when no handler took the message, in which case WindowProc applies the default
// processing. The result is written only when the message was handled.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        LRESULT result = 0;
        // The header is checked here because OnNotify reads its fields without testing it.
        if (header == nullptr || header->hwndFrom == nullptr || !OnNotify(wParam, lParam, &result))
            return FALSE;
        *pResult = result;
        return TRUE;
    }
    // The seven colour messages from WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC share one map key,
    // WM_CTLCOLOR. The record still carries the original message number, so the kind of control is
    // not lost.
    UINT key = message;
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        key = WM_CTLCOLOR;
    AfxMessage msg{message, wParam, lParam, 0};
    if (!DispatchEntry(key, 0, 0, msg))
        return FALSE;
    *pResult = msg.result;
    return TRUE;
}

// Continues with the procedure the window had before subclassing, so a native control keeps its
// own behaviour.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != nullptr)
        return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Forwards the recorded message, not the arguments of the calling handler: a handler that changes
// its parameters and calls the base version has no effect on what is processed.
LRESULT CWnd::Default() {
    const CurrentMessage& current = g_current;
    return DefWindowProc(current.message, current.wParam, current.lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    // A zero lParam means a menu or an accelerator. Their high words differ (0 and 1), so both are
    // given CN_COMMAND and reach the same handler.
    int code = CN_COMMAND;
    if (control != nullptr) {
        // The control's own object has the first chance; if it handles the notification, this
        // window's map is not consulted.
        if (ReflectLastMsg(control, WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
        code = HIWORD(wParam);
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (ReflectLastMsg(header->hwndFrom, WM_NOTIFY, wParam, lParam, pResult))
        return TRUE;
    // The second argument below is 0x004E0000: the high word marks a WM_NOTIFY and the low word
    // stays 0. The notification's own code is found through the header passed in this record.
    AFX_NOTIFY notify{pResult, header};
    return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(MAKELONG(0, WM_NOTIFY)),
                    &notify, nullptr);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT* pResult) {
    // Temporary wrappers are not considered, because they have no derived message map to answer
    // with. A NULL handle ends here too.
    CWnd* child = FromHandlePermanent(hWndChild);
    if (child == nullptr)
        return FALSE;
    return child->OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Runs on the control's object. Message numbers are shifted by WM_REFLECT_BASE so that its map can
// tell its own returned notifications from messages sent by its children.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    BOOL handled = FALSE;
    switch (message) {
    case WM_COMMAND:
        // The identifier is 0 because the control is itself the receiver. The notification code
        // stays in the low word and the shifted message goes in the high word.
        handled =
            OnCmdMsg(0, static_cast<int>(MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND)),
                     nullptr, nullptr);
        result = handled ? 1 : 0;
        break;
    case WM_NOTIFY: {
        AFX_NOTIFY notify{&result, reinterpret_cast<NMHDR*>(lParam)};
        handled = OnCmdMsg(0, static_cast<int>(MAKELONG(0, WM_REFLECT_BASE + WM_NOTIFY)), &notify,
                           nullptr);
        break;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // The kind of control replaces the window handle in lParam as an index from 0 to 6;
        // WM_CTLCOLORSTATIC, for example, gives 0x138 - 0x132 = 6. The device context stays in
        // wParam.
        AfxMessage msg{WM_REFLECT_BASE + WM_CTLCOLOR, wParam,
                       static_cast<LPARAM>(message - WM_CTLCOLORMSGBOX), 0};
        handled = DispatchEntry(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, msg);
        result = msg.result;
        break;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY: {
        AfxMessage msg{WM_REFLECT_BASE + message, wParam, lParam, 0};
        handled = DispatchEntry(WM_REFLECT_BASE + message, 0, 0, msg);
        result = msg.result;
        break;
    }
    default:
        break;
    }
    // The caller's result is left alone when nothing handled the message, and a caller may pass
    // NULL if it does not need the value.
    if (handled && pResult != nullptr)
        *pResult = result;
    return handled;
}

BOOL CWnd::PreTranslateMessage(MSG* /*pMsg*/) {
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    // Windows without an attached object are skipped but the climb goes on past them. The stop
    // window is itself offered the message, since the test for it comes afterwards; a NULL stop
    // means climbing to the top.
    for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        CWnd* window = FromHandlePermanent(hWnd);
        if (window != nullptr && window->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

void CWnd::PostNcDestroy() {}

void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    CWinApp* app = AfxGetApp();
    CWnd* top = GetTopLevelParent();
    WinHelpA(top ? top->m_hWnd : m_hWnd, app ? app->m_pszHelpFilePath : nullptr, nCmd, dwData);
}

int CWnd::RunModalLoop() {
    // The handle is copied because destroying the window clears m_hWnd, and the IsWindow test
    // below still needs it. The C++ object must outlive the loop, as its flags and result are read
    // at the end.
    HWND self = m_hWnd;
    m_nFlags |= WF_MODALLOOP;
    // The caller must set WF_CONTINUEMODAL beforehand; without it the loop body never runs and the
    // stored result is returned at once.
    while (m_nFlags & WF_CONTINUEMODAL) {
        MSG msg{};
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // WM_QUIT ends this loop and the one outside it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!AfxPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (!IsWindow(self))
            break;
    }
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

BOOL CWnd::ContinueModal() {
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

void CWnd::EndModalLoop(int nResult) {
    // The result is stored even when no loop is active. A second call replaces the result but
    // posts no further wake-up, because the flag is already clear.
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        // Wakes the loop when the end comes from a sent message.
        PostMessage(WM_NULL);
    }
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return SendMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return PostMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::ShowWindow(int nCmdShow) {
    return ::ShowWindow(m_hWnd, nCmdShow);
}
BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::EnableWindow(BOOL bEnable) {
    return ::EnableWindow(m_hWnd, bEnable);
}
BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}
void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}
void CWnd::Invalidate(BOOL bErase) {
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}
void CWnd::InvalidateRect(const RECT* rect, BOOL bErase) {
    ::InvalidateRect(m_hWnd, rect, bErase);
}
BOOL CWnd::RedrawWindow(const RECT* rect, HRGN region, UINT flags) {
    return ::RedrawWindow(m_hWnd, rect, region, flags);
}
void CWnd::SetWindowText(LPCSTR text) {
    SetWindowTextA(m_hWnd, text);
}
int CWnd::GetWindowText(LPSTR text, int maxCount) const {
    return GetWindowTextA(m_hWnd, text, maxCount);
}
void CWnd::GetWindowText(CString& text) const {
    // The reported length can exceed the real text, so ReleaseBuffer afterwards sets the string's
    // length from what was copied. The count passed is length + 1 to include the terminating null.
    int length = GetWindowTextLengthA(m_hWnd);
    GetWindowTextA(m_hWnd, text.GetBufferSetLength(length), length + 1);
    text.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const {
    return GetWindowTextLengthA(m_hWnd);
}
void CWnd::GetWindowRect(LPRECT rect) const {
    ::GetWindowRect(m_hWnd, rect);
}
void CWnd::GetClientRect(LPRECT rect) const {
    ::GetClientRect(m_hWnd, rect);
}
void CWnd::ScreenToClient(LPPOINT point) const {
    ::ScreenToClient(m_hWnd, point);
}
// Converts the two corners as points, relying on left, top and right, bottom lying next to each
// other in RECT.
void CWnd::ScreenToClient(LPRECT rect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}
void CWnd::ClientToScreen(LPPOINT point) const {
    ::ClientToScreen(m_hWnd, point);
}
void CWnd::ClientToScreen(LPRECT rect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(const RECT* rect, BOOL repaint) {
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                 repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, AfxHwndOf(insertAfter), x, y, cx, cy, flags);
}
DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_EXSTYLE));
}
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    DWORD style = GetStyle();
    // Removal comes first, so a bit named in both masks ends up set. With style 6, remove 2 and
    // add 8 the result is 12. FALSE means that nothing changed, not that the call failed.
    DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
    // Window frame data is cached by the platform, so a change to border styles needs
    // SWP_FRAMECHANGED in flags to show. Size, position and order are kept.
    if (flags != 0)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}
int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}
CWnd* CWnd::GetDlgItem(int nID) const {
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}
void CWnd::SetDlgItemText(int nID, LPCSTR text) {
    SetDlgItemTextA(m_hWnd, nID, text);
}
int CWnd::GetDlgItemText(int nID, LPSTR text, int maxCount) const {
    return static_cast<int>(GetDlgItemTextA(m_hWnd, nID, text, maxCount));
}
int CWnd::GetDlgItemText(int nID, CString& text) const {
    // Emptied first, so a missing control gives an empty string and length 0 instead of the
    // caller's old text.
    text.Empty();
    if (CWnd* item = GetDlgItem(nID))
        item->GetWindowText(text);
    return text.GetLength();
}
void CWnd::CheckDlgButton(int nID, UINT check) {
    ::CheckDlgButton(m_hWnd, nID, check);
}
UINT CWnd::IsDlgButtonChecked(int nID) const {
    return ::IsDlgButtonChecked(m_hWnd, nID);
}
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    ::CheckRadioButton(m_hWnd, firstId, lastId, checkId);
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
    return SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}
CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}
CWnd* CWnd::GetOwner() const {
    return FromHandle(::GetWindow(m_hWnd, GW_OWNER));
}
CWnd* CWnd::GetTopLevelParent() const {
    HWND hWnd = m_hWnd;
    // Climbs only while the window is a child. For a popup, GetParent would return its owner, so
    // without the style test a dialog would lead to its owner instead of to itself.
    while (hWnd != nullptr && (GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)) {
        HWND parent = ::GetParent(hWnd);
        if (parent == nullptr)
            break;
        hWnd = parent;
    }
    return FromHandle(hWnd);
}
CWnd* CWnd::GetWindow(UINT cmd) const {
    return FromHandle(::GetWindow(m_hWnd, cmd));
}
CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, AfxHwndOf(control), previous));
}
CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}
BOOL CWnd::IsChild(const CWnd* window) const {
    return ::IsChild(m_hWnd, AfxHwndOf(window));
}
CMenu* CWnd::GetSystemMenu(BOOL revert) const {
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert));
}
CMenu* CWnd::GetMenu() const {
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) {
    return ::SetTimer(m_hWnd, id, elapse, proc);
}
BOOL CWnd::KillTimer(UINT_PTR id) {
    return ::KillTimer(m_hWnd, id);
}
int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    return MessageBoxA(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}
void CWnd::SetFont(CFont* font, BOOL redraw) {
    // A NULL font makes the control draw with the system font.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}
CFont* CWnd::GetFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}
HICON CWnd::SetIcon(HICON icon, BOOL big) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}
BOOL CWnd::CenterWindow(CWnd* alternateOwner) {
    // Without an owner the window is centred in the work area, which leaves out the taskbar.
    HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    RECT area{};
    if (owner != nullptr)
        ::GetWindowRect(owner, &area);
    else
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT self{};
    ::GetWindowRect(m_hWnd, &self);
    int width = self.right - self.left;
    int height = self.bottom - self.top;
    // An area from 0 to 1000 and a width of 400 give x = 300. A window wider than the area
    // overlaps it on both sides: a width of 1200 gives -100.
    int x = area.left + ((area.right - area.left) - width) / 2;
    int y = area.top + ((area.bottom - area.top) - height) / 2;
    return ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    // A failed exchange leaves DoDataExchange by throwing, so later controls are not exchanged
    // while earlier ones already are. CUserException must be caught before its base CException, or
    // the user would see a second message. The exceptions arrive as pointers and are released with
    // Delete.
    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (CUserException* e) {
        // The failing exchange has told the user already.
        e->Delete();
    } catch (CException* e) {
        e->ReportError(MB_ICONEXCLAMATION);
        e->Delete();
    }
    return FALSE;
}

void CWnd::DoDataExchange(CDataExchange* /*pDX*/) {}

// ---------------------------------------------------------------------------------------------
// Default handlers.

const AFX_MSGMAP* CWnd::GetMessageMap() const {
    return GetThisMessageMap();
}

// The table ends with an all-zero entry, and the map links to the base class through a function,
// so it does not depend on initialisation order. Handlers below that are not listed here run only
// when a derived class maps or calls them.
const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    using ThisClass = CWnd;
    static const AFX_MSGMAP_ENTRY entries[] = {ON_WM_NCDESTROY()   //
                                               ON_WM_CTLCOLOR()    //
                                               ON_WM_DRAWITEM()    //
                                               ON_WM_MEASUREITEM() //
                                               ON_WM_HELPINFO()    //
                                               {0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}

// A result of -1 aborts the creation. Like the other plain handlers below, this one ignores its
// arguments and forwards the recorded message.
int CWnd::OnCreate(LPCREATESTRUCTA) {
    return static_cast<int>(Default());
}
// The default processing stores the window's title; an override that returns FALSE makes the
// creation fail.
BOOL CWnd::OnNcCreate(LPCREATESTRUCTA) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnDestroy() {
    Default();
}

void CWnd::OnNcDestroy() {
    CWinApp* app = AfxGetApp();
    // The pointer is cleared before the object can go away, so AfxGetMainWnd cannot be left with a
    // dead window.
    if (app != nullptr && app->m_pMainWnd == this) {
        // The end of the main window is the end of the program's message loop.
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    // The order matters: default processing still needs m_hWnd, Detach removes the map entry, and
    // PostNcDestroy comes last because an override may delete the object.
    Default();
    Detach();
    PostNcDestroy();
}

// The default processing destroys the window, so an override that must keep it open does not call
// this.
void CWnd::OnClose() {
    Default();
}
// The default processing validates the update region. A handler that neither calls this nor paints
// through BeginPaint receives WM_PAINT again and again.
void CWnd::OnPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnNcRButtonDown(UINT, CPoint) {
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint) {
    return Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
void CWnd::OnMenuSelect(UINT, UINT, HMENU) {
    Default();
}
HCURSOR CWnd::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(Default());
}
void CWnd::OnFontChange() {
    Default();
}
void CWnd::OnCompacting(UINT) {
    Default();
}
// The default answer is TRUE, which lets the session end; an override returns FALSE to object.
BOOL CWnd::OnQueryEndSession() {
    return static_cast<BOOL>(Default());
}
void CWnd::OnEndSession(BOOL) {
    Default();
}
void CWnd::OnSettingChange(UINT, LPCSTR) {
    Default();
}

BOOL CWnd::OnHelpInfo(HELPINFO*) {
    if (!KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU)) {
        CWnd* target = AfxGetMainWnd();
        // Without a usable main window the command goes to the top of this window's own parent
        // chain.
        if (target == nullptr || target->m_hWnd == nullptr)
            target = GetTopLevelParent();
        if (target != nullptr && target->m_hWnd != nullptr) {
            // The zero lParam makes OnCommand treat this as a menu command, so the same handler
            // serves F1 and the Help menu item.
            target->SendMessage(WM_COMMAND, ID_HELP);
            return TRUE;
        }
    }
    return static_cast<BOOL>(Default());
}

int CWnd::OnVKeyToItem(UINT, CListBox*, UINT) {
    return static_cast<int>(Default());
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* wnd, UINT) {
    const CurrentMessage current = g_current;
    LRESULT result = 0;
    // WM_CTLCOLORDLG names the dialog itself as the window, so the test against this keeps it from
    // reflecting the request to itself. A brush returned by the control ends the search, even a
    // null one.
    if (wnd != nullptr && wnd != this &&
        ReflectLastMsg(wnd->m_hWnd, current.message, current.wParam, current.lParam, &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
    const CurrentMessage current = g_current;
    // For a menu item, hwndItem holds a menu handle and not a window, so it cannot be reflected.
    if (dis != nullptr && dis->CtlType != ODT_MENU &&
        ReflectLastMsg(dis->hwndItem, current.message, current.wParam, current.lParam, nullptr))
        return;
    Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
    const CurrentMessage current = g_current;
    if (mis != nullptr && mis->CtlType != ODT_MENU) {
        // Unlike the draw structure, this one has no window handle, so the control is looked up by
        // its identifier. If none is found the handle is NULL, reflection declines and the default
        // processing follows.
        HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(mis->CtlID));
        if (ReflectLastMsg(control, current.message, current.wParam, current.lParam, nullptr))
            return;
    }
    Default();
}
