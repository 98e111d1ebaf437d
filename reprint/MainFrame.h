#pragma once
// The hidden frame "VELLUMWndClass": never shown, owned by the main panel, so that a second
// start finds the running instance by class and title. Every attempt to activate or restore it
// goes on to the panel; closing it ends the program.

#include "classlib/FrameWnd.h"

inline constexpr UINT IDR_MAINFRAME = 128;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame() = default;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

protected:
    DECLARE_MESSAGE_MAP()
    void PostNcDestroy() override;
    int OnCreate(LPCREATESTRUCTA cs);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnClose();
};
