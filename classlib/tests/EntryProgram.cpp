// A program on the class library's entry: its global application object exists before main,
// InitInstance opens the main window, the message loop runs until that window is destroyed,
// and ExitInstance's answer is the exit code (0 when everything came in that order).

#include "classlib/Afx.h"
#include "platform/testing/TempRoot.h"

#include <string>

namespace {

std::string g_steps;

class CEntryApp : public CWinApp {
public:
    CEntryApp() : CWinApp("entry") { g_steps += "constructed;"; }

    BOOL InitInstance() override {
        g_steps += "init;";
        m_root = new quillon::testing::TempRoot;
        auto* frame = new CFrameWnd;
        if (!frame->CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                             nullptr))
            return FALSE;
        m_pMainWnd = frame;
        frame->PostMessage(WM_CLOSE);
        return TRUE;
    }
    int ExitInstance() override {
        g_steps += "exit;";
        delete m_root;
        bool ordered = g_steps == "constructed;init;exit;" && m_pMainWnd == nullptr;
        return ordered ? 0 : 1;
    }

private:
    quillon::testing::TempRoot* m_root = nullptr;
};

CEntryApp theApp;

} // namespace
