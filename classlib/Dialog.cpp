/*
 * Creates dialogs from templates and runs them modally with the library's own message loop instead
 * of the system's. Create and DoModal both go through CreateFromResource, during which
 * WM_INITDIALOG arrives, passes the message map and reaches AfxDlgProc, which calls OnInitDialog.
 * So the controls are filled before creation returns. EndDialog stores the result and ends the
 * loop, and DoModal then cleans up and returns that result.
 */
#include "classlib/Dialog.h"

#include "classlib/Gdi.h"
#include "classlib/Guarded.h"
#include "classlib/WinApp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_MESSAGE(WM_SETFONT, HandleSetFont)
END_MESSAGE_MAP()

// The dialog object is attached at the window's creation (PendingWindowScope), so every
// message reaches its message map first; this procedure only answers WM_INITDIALOG.
INT_PTR AfxDlgProc(HWND hWnd, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    if (dialog == nullptr || message != WM_INITDIALOG)
        return FALSE;
    BOOL focusDefault = TRUE;
    // focusDefault starts as TRUE, so that is the answer when OnInitDialog does not get as far as
    // returning a value.
    quillon::classlib::CallGuarded([&] { focusDefault = dialog->OnInitDialog(); });
    return focusDefault;
}

namespace {
HWND ParentOrMainWindow(CWnd* parent) {
    if (parent == nullptr)
        parent = AfxGetMainWnd();
    return AfxHwndOf(parent);
}
} // namespace

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_pParentWnd(pParentWnd) {
    m_nIDHelp = nIDTemplate;
}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

HWND CDialog::CreateFromResource(HWND owner) {
    HWND hWnd = nullptr;
    {
        quillon::classlib::PendingWindowScope pending(this);
        hWnd =
            CreateDialogParamA(AfxGetResourceHandle(), m_lpszTemplateName, owner, &AfxDlgProc, 0);
    }
    // Creation can fail after the object was already attached, so the handle is taken off again
    // and the object can be reused.
    if (hWnd == nullptr) {
        if (m_hWnd != nullptr)
            UnsubclassWindow();
        return nullptr;
    }
    return hWnd;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
    m_lpszTemplateName = lpszTemplateName;
    // A template given by number also becomes the help id, unless one is set: 130 gives 130. A
    // template given by name leaves it alone.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
    m_pParentWnd = pParentWnd;
    return CreateFromResource(ParentOrMainWindow(pParentWnd)) != nullptr;
}

INT_PTR CDialog::DoModal() {
    // The owner is the parent's top-level window, or the main window when there is no parent.
    HWND owner = ParentOrMainWindow(m_pParentWnd);
    // Disabling a child window would leave the rest of its frame usable, so climb to the first
    // window without WS_CHILD.
    while (owner != nullptr && (GetWindowLongA(owner, GWL_STYLE) & WS_CHILD))
        owner = ::GetParent(owner);
    bool enableOwner = false;
    // Only an owner that was enabled is disabled here and enabled again later; one that another
    // modal dialog has disabled stays so.
    if (owner != nullptr && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        enableOwner = true;
    }
    // This is what the caller gets when creation fails.
    m_nModalResult = -1;
    // Set before creation because OnInitDialog may already call EndDialog, which must then take
    // the modal branch. If the flag is gone after creation, the loop is never entered.
    m_nFlags |= WF_CONTINUEMODAL;
    HWND hWnd = CreateFromResource(owner);
    if (hWnd != nullptr && (m_nFlags & WF_CONTINUEMODAL)) {
        if (!::IsWindowVisible(hWnd))
            ::ShowWindow(hWnd, SW_SHOWNORMAL);
        RunModalLoop();
    }
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
    if (hWnd != nullptr && ::IsWindow(hWnd))
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    // The owner comes back before the dialog goes, so that it takes the activation.
    if (enableOwner)
        ::EnableWindow(owner, TRUE);
    if (owner != nullptr && ::GetActiveWindow() == hWnd)
        ::SetActiveWindow(owner);
    // The window may have been destroyed while the loop ran, so it is destroyed here only if it
    // still exists and still belongs to this object.
    if (hWnd != nullptr && ::IsWindow(hWnd) && m_hWnd == hWnd)
        DestroyWindow();
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) {
        EndModalLoop(nResult);
        return;
    }
    m_nModalResult = nResult;
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog() {
    // Fills the controls from the members and binds the member controls.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnSetFont(CFont*) {}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    // OnInitDialog is not called here: Default passes the message on, and AfxDlgProc makes the
    // call.
    return Default();
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM) {
    OnSetFont(CFont::FromHandle(reinterpret_cast<HFONT>(wParam)));
    return Default();
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // Keyboard navigation of the dialog, for messages to it or to one of its controls.
    if (m_hWnd == nullptr || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    // Handles keys such as Tab, Enter and Esc. TRUE means the message is used up and must not be
    // dispatched again.
    return IsDialogMessageA(m_hWnd, pMsg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    // The dialog's own handlers come first; the application is asked only when they do not take
    // the command.
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) ||
           quillon::classlib::RouteCommandToApp(nID, nCode, pExtra, pHandlerInfo);
}
