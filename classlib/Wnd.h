#pragma once
// CWnd: a C++ object attached to a window handle. Windows created through the class library are
// attached from their first message on; other windows (template controls) are subclassed when
// they are bound. Messages run through the object's message map and fall back to the window's
// previous procedure.

#include "classlib/CmdTarget.h"
#include "classlib/Geometry.h"
#include "classlib/String.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/user/User.h"

class CDC;
class CFont;
class CMenu;
class CListBox;
class CScrollBar;
struct CCreateContext {};

// Private window flags of the class library.
inline constexpr UINT WF_CONTINUEMODAL = 0x0001;
inline constexpr UINT WF_MODALLOOP = 0x0002;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)

public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    // Call on an object; for a pointer that may be NULL use AfxHwndOf.
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The special places of SetWindowPos's window order.
    static const CWnd& wndTop;
    static const CWnd& wndBottom;
    static const CWnd& wndTopMost;
    static const CWnd& wndNoTopMost;

    // The object attached to the handle, or a temporary one that lives until the application
    // is next idle. NULL for NULL.
    static CWnd* FromHandle(HWND hWnd);
    // Only an attached object, never a temporary one.
    static CWnd* FromHandlePermanent(HWND hWnd);
    static void DeleteTempMap();

    BOOL Attach(HWND hWnd);
    HWND Detach();
    // Attaches and routes the window's messages through this object first.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID,
                        CCreateContext* pContext = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                  int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                  LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);

    // Message handling.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message being handled, passed on to the default processing.
    LRESULT Default();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A notification sent back by the parent to the control that caused it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Hands a parent's notification to the child window's object, if it has one.
    static BOOL ReflectLastMsg(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam,
                               LRESULT* pResult);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Offers the message to each window from msg->hwnd up to hWndStop (parents and owners).
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    virtual void PostNcDestroy();
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
    virtual int RunModalLoop();
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int nResult);

    // Window operations.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsIconic() const;
    void UpdateWindow();
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL bErase = TRUE);
    BOOL RedrawWindow(const RECT* rect = nullptr, HRGN region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void SetWindowText(LPCSTR text);
    int GetWindowText(LPSTR text, int maxCount) const;
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    int GetDlgCtrlID() const;
    CWnd* GetDlgItem(int nID) const;
    void SetDlgItemText(int nID, LPCSTR text);
    int GetDlgItemText(int nID, LPSTR text, int maxCount) const;
    int GetDlgItemText(int nID, CString& text) const;
    void CheckDlgButton(int nID, UINT check);
    UINT IsDlgButtonChecked(int nID) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT cmd) const;
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    BOOL IsChild(const CWnd* window) const;
    CMenu* GetSystemMenu(BOOL revert) const;
    CMenu* GetMenu() const;
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc);
    BOOL KillTimer(UINT_PTR id);
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);
    // Sends WM_SETFONT; the window keeps using the font, so it must outlive the window's use.
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    HICON SetIcon(HICON icon, BOOL big);
    BOOL CenterWindow(CWnd* alternateOwner = nullptr);
    // Exchanges data between the controls and the members (FALSE: fill the controls).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(class CDataExchange* pDX);

    // Forgets the handle without destroying the window (temporary wrappers).
    void ReleaseBorrowedHandle() { m_hWnd = nullptr; }

    UINT m_nFlags = 0;
    int m_nModalResult = -1;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

    // Default handlers: the platform's processing of the message.
    int OnCreate(LPCREATESTRUCTA cs);
    BOOL OnNcCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    void OnNcDestroy();
    void OnClose();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnMove(int x, int y);
    void OnSize(UINT type, int cx, int cy);
    void OnTimer(UINT_PTR id);
    void OnShowWindow(BOOL show, UINT status);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnNcRButtonDown(UINT hitTest, CPoint point);
    LRESULT OnNcHitTest(CPoint point);
    void OnContextMenu(CWnd* wnd, CPoint point);
    void OnMenuSelect(UINT itemId, UINT flags, HMENU menu);
    HCURSOR OnQueryDragIcon();
    void OnFontChange();
    void OnCompacting(UINT cpuTime);
    BOOL OnQueryEndSession();
    void OnEndSession(BOOL ending);
    void OnSettingChange(UINT flags, LPCSTR section);
    // F1 without Shift, Ctrl or Alt becomes the help command ID_HELP of the main window.
    BOOL OnHelpInfo(HELPINFO* info);
    int OnVKeyToItem(UINT key, CListBox* listBox, UINT index);
    // Offers the colour request to the control first (reflection), then the default colours.
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis);
    void OnMeasureItem(int idCtl, LPMEASUREITEMSTRUCT mis);

    WNDPROC m_pfnSuper = nullptr;

private:
    friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend INT_PTR AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
    friend class CDialog;
};

// The window procedure of the class library's own windows and of subclassed ones.
LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace quillon::classlib {
// The object that CreateEx or a dialog creation is about to attach to the next new window of
// this thread.
void SetPendingWindow(CWnd* window);
CWnd* PendingWindow();

// Makes the window pending for one creation call and then puts back the one pending before
// (creations nest when a window makes its children while it is being created). While it lasts,
// a creation hook attaches the pending object to the new window before the window's first
// message, so the object's message map sees WM_NCCREATE and WM_CREATE.
class PendingWindowScope {
public:
    explicit PendingWindowScope(CWnd* window);
    ~PendingWindowScope();
    PendingWindowScope(const PendingWindowScope&) = delete;
    PendingWindowScope& operator=(const PendingWindowScope&) = delete;

private:
    CWnd* m_window;
    CWnd* m_saved;
    HHOOK m_hook;
};
// The window class the library registers for plain windows and frames.
LPCSTR DefaultWindowClass();
} // namespace quillon::classlib

// The handle of a window object that may be NULL.
inline HWND AfxHwndOf(const CWnd* window) {
    return window ? window->m_hWnd : nullptr;
}
