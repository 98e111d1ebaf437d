#pragma once
// CFrameWnd: a top-level frame whose title, icon and menu come from one resource number. The
// object deletes itself when its window is destroyed.

#include "classlib/Wnd.h"

inline constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    CFrameWnd();

    // The title is the string nIDResource (up to its first line feed); the window class carries
    // icon nIDResource; menu nIDResource is the frame's menu when the program has one.
    virtual BOOL LoadFrame(UINT nIDResource,
                           DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void PostNcDestroy() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    static const RECT rectDefault;

protected:
    DECLARE_MESSAGE_MAP()
    // Destroys the frame (the main window's end also ends the program).
    void OnClose();

    UINT m_nIDHelp = 0;
    CString m_strTitle;
};
