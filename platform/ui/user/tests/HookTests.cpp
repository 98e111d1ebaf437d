// The creation hook: a class library attaches its object to a window before the window's
// first message, so the object's message map sees WM_NCCREATE and WM_CREATE.
#include <gtest/gtest.h>

#include <vector>

#include "platform/resources/Templates.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/user/User.h"

namespace {

// The window that Attach took over and the creation messages it received, in order. A null window
// means that none has been taken yet.
struct Seen {
    HWND window = nullptr;
    std::vector<UINT> messages;
};

// State shared by the two callbacks, which have no parameter for it. It is kept per thread, so a
// window created on another thread finds no t_seen here and is left alone.
thread_local Seen* t_seen = nullptr;
thread_local WNDPROC t_original = nullptr;
thread_local HHOOK t_hook = nullptr;
thread_local bool t_refuse = false;

LRESULT CALLBACK Recording(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (t_seen && window == t_seen->window &&
        (message == WM_NCCREATE || message == WM_CREATE || message == WM_INITDIALOG))
        t_seen->messages.push_back(message);
    // Recording stands in front of the window's own procedure, so every message has to go on to
    // it; otherwise WM_NCCREATE would not get the answer that creation depends on.
    return CallWindowProcA(t_original, window, message, wParam, lParam);
}

LRESULT CALLBACK Attach(int code, WPARAM wParam, LPARAM lParam) {
    // Takes only the first window created. A dialog's controls or a later window would otherwise
    // replace t_original, and the first window would then be passed to the wrong procedure.
    if (code == HCBT_CREATEWND && t_seen && t_seen->window == nullptr) {
        auto* creation = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
        EXPECT_NE(creation->lpcs, nullptr);
        if (t_refuse)
            return 1;
        t_seen->window = reinterpret_cast<HWND>(wParam);
        // The call returns the procedure it replaces, which Recording needs as soon as the first
        // message arrives. Doing this inside the hook is early enough, since WM_NCCREATE has not
        // been sent yet.
        t_original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            t_seen->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Recording)));
    }
    return CallNextHookEx(t_hook, code, wParam, lParam);
}

INT_PTR CALLBACK EmptyDialog(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class Hooks : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA cls{};
        cls.lpfnWndProc = DefWindowProcA;
        cls.lpszClassName = "HookedWindow";
        RegisterClassA(&cls);
        t_seen = &m_seen;
        t_hook = SetWindowsHookExA(WH_CBT, &Attach, nullptr, 0);
        ASSERT_NE(t_hook, nullptr);
    }
    void TearDown() override {
        // Also runs when SetUp stopped because the hook was not installed, hence the test for
        // null.
        if (t_hook)
            UnhookWindowsHookEx(t_hook);
        t_hook = nullptr;
        t_seen = nullptr;
        t_refuse = false;
    }

    quillon::testing::TempRoot m_root;
    Seen m_seen;
};

TEST_F(Hooks, AWindowSubclassedAtCreationSeesItsCreationMessages) {
    HWND window = CreateWindowExA(0, "HookedWindow", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(m_seen.window, window);
    EXPECT_EQ(m_seen.messages, (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
    DestroyWindow(window);
}

// WM_INITDIALOG comes last and goes through Recording too, then on to EmptyDialog by way of the
// dialog's original window procedure.
TEST_F(Hooks, ADialogFromATemplateIsHookedBeforeItsFirstMessage) {
    quillon::res::DialogTemplate dialog;
    dialog.style = WS_POPUP | DS_MODALFRAME;
    dialog.cx = 100;
    dialog.cy = 50;
    HWND window = quillon::ui::CreateDialogFromTemplate(nullptr, dialog, nullptr, &EmptyDialog, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(m_seen.window, window);
    EXPECT_EQ(m_seen.messages, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_INITDIALOG}));
    DestroyWindow(window);
}

TEST_F(Hooks, AHookThatRefusesTheWindowFailsTheCreation) {
    t_refuse = true;
    EXPECT_EQ(CreateWindowExA(0, "HookedWindow", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
}

TEST_F(Hooks, OnlyTheCallingThreadsCbtHooksAreAccepted) {
    EXPECT_EQ(SetWindowsHookExA(WH_CBT + 1, &Attach, nullptr, 0), nullptr);
    HWND probe = CreateWindowExA(0, "HookedWindow", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    // Read while the probe still exists, because its handle is of no use after DestroyWindow. The
    // id plus one then stands for some other thread, which must be refused.
    DWORD thisThread = GetWindowThreadProcessId(probe, nullptr);
    DestroyWindow(probe);
    EXPECT_EQ(SetWindowsHookExA(WH_CBT, &Attach, nullptr, thisThread + 1), nullptr);
    // Naming the calling thread's own id works like the 0 used in SetUp, and a second hook may be
    // installed beside the first.
    HHOOK own = SetWindowsHookExA(WH_CBT, &Attach, nullptr, thisThread);
    EXPECT_NE(own, nullptr);
    EXPECT_TRUE(UnhookWindowsHookEx(own));
    EXPECT_FALSE(UnhookWindowsHookEx(reinterpret_cast<HHOOK>(0x7777)));
}

} // namespace
