/*
 * Exercises the window layer through its Win32-style calls: creation and destruction, classes,
 * frame geometry, z-order, focus, activation, system commands, dragging and lookup. Windows of the
 * logged classes record what reaches them in the shared MessageLog; a test clears it, performs one
 * action, then takes the entries and compares them with an expected sequence. Input is either sent
 * directly or simulated through the testing helpers, and the queue must be pumped before posted
 * results are checked. The fixture registers the logged classes and clears the log before each
 * test, and resets the desktop after it.
 */
#include <gtest/gtest.h>

#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "MessageLog.h"
#include "platform/base/LastError.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/user/Testing.h"
#include "platform/ui/user/User.h"

namespace {

using namespace quillon::ui::tests;

// Compares edge by edge, so a failure names the edge that differs.
void ExpectSameRect(const RECT& actual, const RECT& expected) {
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

class Windows : public ::testing::Test {
protected:
    // The logged classes must exist before a test creates its first window, and the log starts
    // empty so that entries of an earlier test cannot match.
    void SetUp() override {
        MessageLog::RegisterClasses();
        MessageLog::Instance().Clear();
    }
    // Runs even when an ASSERT leaves a test before its own DestroyWindow call.
    void TearDown() override { quillon::ui::testing::ResetDesktop(); }

    // Without WS_VISIBLE in the style the window starts hidden, which tests of showing and z-order
    // build on. The window spans (10, 20) to (310, 220). A failed creation comes back as null, so
    // callers that depend on the handle assert it.
    static HWND Overlapped(const char* title = "top", DWORD style = WS_OVERLAPPEDWINDOW) {
        return CreateWindowExA(0, "LoggedWindow", title, style, 10, 20, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
    }
    // As a member it is constructed before SetUp and destroyed after TearDown, so it outlives the
    // desktop reset.
    quillon::testing::TempRoot m_root;
};

TEST_F(Windows, CreatingAVisibleWindowSendsTheCreationAndActivationSequence) {
    HWND w = Overlapped("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(w, nullptr);
    // The messages up to WM_MOVE belong to creation itself; those from WM_SHOWWINDOW on follow
    // from WS_VISIBLE. Focus comes last, after the window has become active. kCheckW marks the
    // entries whose wParam is part of the expectation.
    ExpectSequence(MessageLog::Instance().Take(),
                   {{WM_GETMINMAXINFO, kSent},
                    {WM_NCCREATE, kSent},
                    {WM_NCCALCSIZE, kSent | kCheckW, FALSE},
                    {WM_CREATE, kSent},
                    {WM_SIZE, kSent | kCheckW, SIZE_RESTORED},
                    {WM_MOVE, kSent},
                    {WM_SHOWWINDOW, kSent | kCheckW, TRUE},
                    {WM_WINDOWPOSCHANGING, kSent},
                    {WM_WINDOWPOSCHANGED, kSent},
                    {WM_NCACTIVATE, kSent | kCheckW, TRUE},
                    {WM_ACTIVATE, kSent | kCheckW, WA_ACTIVE},
                    {WM_SETFOCUS, kSent}},
                   "CreateWindowExA with WS_VISIBLE");
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    EXPECT_TRUE(IsWindowVisible(w));
    DestroyWindow(w);
}

TEST_F(Windows, DestroyingSendsDestroyParentFirstAndNcDestroyChildFirst) {
    HWND parent = Overlapped();
    // WS_EX_NOPARENTNOTIFY keeps WM_PARENTNOTIFY out of the parent's log, which would otherwise
    // break the exact sequence below.
    HWND child = CreateWindowExA(WS_EX_NOPARENTNOTIFY, "LoggedChild", "", WS_CHILD, 0, 0, 10, 10,
                                 parent, reinterpret_cast<HMENU>(5), nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    MessageLog::Instance().Clear();
    ASSERT_TRUE(DestroyWindow(parent));
    // WM_DESTROY travels down while the children still exist, and WM_NCDESTROY travels back up, so
    // a parent outlives its children. The last field of each entry names the receiving window,
    // which is what proves the order.
    ExpectSequence(MessageLog::Instance().Take(),
                   {{WM_DESTROY, kSent, 0, 0, parent},
                    {WM_DESTROY, kSent, 0, 0, child},
                    {WM_NCDESTROY, kSent, 0, 0, child},
                    {WM_NCDESTROY, kSent, 0, 0, parent}},
                   "DestroyWindow on a parent");
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    // Clearing the error first shows that the code read below comes from the second DestroyWindow
    // and is not a leftover.
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(Windows, ChildCreationNotifiesTheParentUnlessAskedNotTo) {
    HWND parent = Overlapped();
    MessageLog::Instance().Clear();
    HWND child = CreateWindowExA(0, "LoggedChild", "", WS_CHILD, 0, 0, 10, 10, parent,
                                 reinterpret_cast<HMENU>(7), nullptr, nullptr);
    auto log = MessageLog::Instance().Take();
    ASSERT_FALSE(log.empty());
    // The notice must be the last entry, after the child's own creation messages. Its wParam packs
    // the event in the low word and the child's id in the high word: WM_CREATE is 1 and the id is
    // 7, giving 0x00070001.
    EXPECT_EQ(log.back().message, WM_PARENTNOTIFY);
    EXPECT_EQ(log.back().window, parent);
    EXPECT_EQ(log.back().wParam, MAKEWPARAM(WM_CREATE, 7));
    EXPECT_EQ(log.back().lParam, reinterpret_cast<LPARAM>(child));
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(GetDlgItem(parent, 7), child);
    DestroyWindow(parent);
}

TEST_F(Windows, HandlesCarryTheProcessAndAreNeverReused) {
    std::set<HWND> seen;
    for (int i = 0; i < 20; ++i) {
        HWND w = Overlapped();
        ASSERT_NE(w, nullptr);
        // The upper 32 bits of a handle hold the process id, so the owner can be read from the
        // value alone.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w) >> 32, static_cast<std::uintptr_t>(getpid()));
        // Each window is destroyed before the next one is created, so a handle given out a second
        // time would make this insert fail.
        EXPECT_TRUE(seen.insert(w).second);
        DWORD pid = 0;
        EXPECT_NE(GetWindowThreadProcessId(w, &pid), 0u);
        EXPECT_EQ(pid, static_cast<DWORD>(getpid()));
        DestroyWindow(w);
    }
}

TEST_F(Windows, ClassRegistrationRules) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "RulesClass";
    wc.cbWndExtra = 8;
    ASSERT_NE(RegisterClassA(&wc), 0);
    SetLastError(0);
    // The same structure is registered again: the second call must return 0 and leave the first
    // registration in place, as the lookup below confirms.
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    wc.lpszClassName = "rulesCLASS"; // names compare without case
    EXPECT_EQ(RegisterClassA(&wc), 0);

    WNDCLASSA info{};
    // A third spelling finds the class, and the 8 extra bytes and the procedure must come back as
    // they were registered.
    ASSERT_TRUE(GetClassInfoA(nullptr, "RULESCLASS", &info));
    EXPECT_EQ(info.cbWndExtra, 8);
    EXPECT_EQ(info.lpfnWndProc, &DefWindowProcA);
    EXPECT_TRUE(GetClassInfoA(nullptr, "#32770", &info)) << "the dialog class is predefined";

    SetLastError(0);
    EXPECT_EQ(
        CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_FALSE(GetClassInfoA(nullptr, "NoSuchClass", &info));
}

TEST_F(Windows, FrameStylesGiveTheClassicClientArea) {
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
        RECT client; // of a 300 x 200 window at (10, 20)
    };
    // The expected sizes come from subtracting the frame on both sides, then the caption of 18.
    // The sizing frame is 4 wide: 300 - 8 = 292 and 200 - 8 - 18 = 174. The dialog frame is 3
    // wide: 300 - 6 = 294 and 200 - 6 - 18 = 176. A plain border takes 1 a side, a client edge 2,
    // and the scroll bar 16 from the width alone.
    const Case cases[] = {
        {"popup, no frame", WS_POPUP, 0, {0, 0, 300, 200}},
        {"popup with border", WS_POPUP | WS_BORDER, 0, {0, 0, 298, 198}},
        {"dialog frame and caption",
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
         WS_EX_DLGMODALFRAME,
         {0, 0, 294, 176}},
        {"overlapped, sizing frame", WS_OVERLAPPEDWINDOW, 0, {0, 0, 292, 174}},
        {"popup with client edge", WS_POPUP, WS_EX_CLIENTEDGE, {0, 0, 296, 196}},
        {"vertical scroll bar", WS_POPUP | WS_VSCROLL, 0, {0, 0, 284, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = CreateWindowExA(c.exStyle, "LoggedWindow", "", c.style, 10, 20, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        RECT client{}, window{};
        GetClientRect(w, &client);
        GetWindowRect(w, &window);
        EXPECT_EQ(client.right, c.client.right);
        EXPECT_EQ(client.bottom, c.client.bottom);
        EXPECT_EQ(window.left, 10);
        EXPECT_EQ(window.top, 20);
        EXPECT_EQ(window.right, 310);
        // Runs the calculation backwards: growing the client area by the frame must give 300 x 200
        // again. AdjustWindowRectEx leaves scroll bars out of its sum, so the WS_VSCROLL case
        // would come out 16 too narrow and is skipped.
        RECT adjusted{0, 0, client.right, client.bottom};
        if ((c.style & WS_VSCROLL) == 0) {
            AdjustWindowRectEx(&adjusted, c.style, FALSE, c.exStyle);
            EXPECT_EQ(adjusted.right - adjusted.left, 300);
            EXPECT_EQ(adjusted.bottom - adjusted.top, 200);
        }
        DestroyWindow(w);
    }
}

TEST_F(Windows, CoordinatesMapThroughParents) {
    HWND top = CreateWindowExA(0, "LoggedWindow", "", WS_POPUP | WS_CAPTION, 100, 50, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "LoggedChild", "", WS_CHILD | WS_BORDER, 10, 20, 50, 40, top,
                                 nullptr, nullptr, nullptr);
    // The child's client origin is carried to the screen and then into the parent's client area,
    // so both conversions have to agree on the frame sizes.
    POINT p{0, 0};
    ClientToScreen(child, &p);
    // frame 3 and caption 18 of the parent, border 1 of the child
    EXPECT_EQ(p.x, 100 + 3 + 10 + 1);
    EXPECT_EQ(p.y, 50 + 3 + 18 + 20 + 1);
    // The parent's client area starts at (103, 71) on the screen, so (114, 92) becomes (11, 21):
    // the child's position plus its own border of 1.
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 21);
    RECT r{};
    GetWindowRect(child, &r);
    // The window rectangle includes the child's border, so its left edge is 103 + 10 = 113, one
    // less than the client origin found above.
    EXPECT_EQ(r.left, 113);
    EXPECT_EQ(r.right - r.left, 50);
    DestroyWindow(top);
}

TEST_F(Windows, ZOrderFollowsSetWindowPosAndKeepsTopmostWindowsAbove) {
    HWND a = Overlapped("a"), b = Overlapped("b"), c = Overlapped("c");
    // Lists the top-level windows from front to back, starting at the topmost one and following
    // GW_HWNDNEXT.
    auto order = [] {
        std::vector<HWND> list;
        for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
            list.push_back(h);
        }
        return list;
    };
    EXPECT_EQ(order(), (std::vector<HWND>{c, b, a})) << "new windows go on top";
    // Topmost status moves a from the back to the front, giving a, c, b. SWP_NOMOVE and SWP_NOSIZE
    // make the zero coordinates and sizes irrelevant, and SWP_NOACTIVATE keeps activation from
    // altering the order.
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(GetWindowLongA(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (std::vector<HWND>{a, b, c})) << "HWND_TOP stays below topmost windows";
    // Losing topmost status leaves a at the front of the ordinary windows, so after b goes to the
    // bottom the order is a, c, b.
    SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(GetWindowLongA(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (std::vector<HWND>{a, c, b}));
    // A window handle as the second argument means "directly behind this window", so b lands
    // between a and c.
    SetWindowPos(b, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
    for (HWND h : {a, b, c}) {
        DestroyWindow(h);
    }
}

TEST_F(Windows, ChildrenKeepCreationOrder) {
    HWND parent = Overlapped();
    HWND first = CreateWindowExA(0, "LoggedChild", "", WS_CHILD, 0, 0, 5, 5, parent,
                                 reinterpret_cast<HMENU>(1), nullptr, nullptr);
    HWND second = CreateWindowExA(0, "LoggedChild", "", WS_CHILD, 0, 0, 5, 5, parent,
                                  reinterpret_cast<HMENU>(2), nullptr, nullptr);
    // A new child goes behind its siblings, the opposite of top-level windows, which are placed on
    // top. The walk therefore meets them in creation order and ends with null.
    EXPECT_EQ(GetWindow(parent, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetParent(second), parent);
    EXPECT_TRUE(IsChild(parent, second));
    EXPECT_FALSE(IsChild(second, parent));
    DestroyWindow(parent);
}

TEST_F(Windows, HitTestAnswersOfTheClassicFrame) {
    HWND w = CreateWindowExA(0, "LoggedWindow", "", WS_POPUP | WS_CAPTION | WS_SYSMENU, 100, 100,
                             200, 100, nullptr, nullptr, nullptr, nullptr);
    struct Case {
        POINT screen;
        LRESULT expected;
    };
    // The window covers x from 100 to 300 and y from 100 to 200. A y of 110 falls in the caption,
    // where the left end answers for the system menu and 8 pixels in from the right edge for the
    // close box. An x of 101 is on the frame, which cannot be sized and so answers HTBORDER, while
    // 99 is already outside.
    const Case cases[] = {
        {{150, 150}, HTCLIENT}, {{150, 110}, HTCAPTION}, {{100 + 200 - 8, 110}, HTCLOSE},
        {{101, 150}, HTBORDER}, {{99, 150}, HTNOWHERE},  {{105, 110}, HTSYSMENU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "," << c.screen.y);
        EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(c.screen.x, c.screen.y)), c.expected);
    }
    DestroyWindow(w);
}

TEST_F(Windows, SystemCommandsMinimiseRestoreAndClose) {
    HWND w = Overlapped("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    RECT before{};
    GetWindowRect(w, &before);
    // Sent straight to the window, so the state can be checked as soon as the call returns,
    // without pumping.
    SendMessageA(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(w));
    SendMessageA(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(w));
    RECT after{};
    GetWindowRect(w, &after);
    // Restoring must bring back the position and size from before minimising, not just clear the
    // iconic state.
    ExpectSameRect(after, before);
    SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(w)) << "WM_CLOSE's default destroys the window";
}

TEST_F(Windows, AltF4ClosesTheTopLevelWindowWhicheverChildHasTheFocus) {
    // Bit 0 gives a repeat count of 1 and bit 29 says that Alt is held. The last case passes plain
    // 1, so the same WM_SYSKEYDOWN must not close anything.
    constexpr LPARAM kAltDown = 1 | (1 << 29);
    const struct {
        const char* name;
        int depth; // of the focused window below the top-level one
        LPARAM lParam;
        bool closes;
    } cases[] = {
        {"the top-level window", 0, kAltDown, true},
        {"a child", 1, kAltDown, true},
        {"a child's child", 2, kAltDown, true},
        {"a child, F4 without Alt", 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND top = Overlapped("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        HWND child =
            CreateWindowExA(WS_EX_NOPARENTNOTIFY, "LoggedChild", "", WS_CHILD | WS_VISIBLE, 0, 0,
                            50, 50, top, reinterpret_cast<HMENU>(1), nullptr, nullptr);
        HWND grandchild =
            CreateWindowExA(WS_EX_NOPARENTNOTIFY, "LoggedChild", "", WS_CHILD | WS_VISIBLE, 0, 0,
                            10, 10, child, reinterpret_cast<HMENU>(2), nullptr, nullptr);
        HWND focused = c.depth == 0 ? top : c.depth == 1 ? child : grandchild;
        SetFocus(focused);
        MessageLog::Instance().Clear();
        // The key goes to the focused window, which may be one or two levels deep, and is handled
        // when the queue is pumped.
        PostMessageA(focused, WM_SYSKEYDOWN, VK_F4, c.lParam);
        quillon::ui::testing::PumpMessages();
        std::vector<HWND> commanded;
        for (const Entry& e : MessageLog::Instance().Take()) {
            if (e.message == WM_SYSCOMMAND) {
                // The low four bits of a WM_SYSCOMMAND wParam are reserved for the system, so they
                // are masked off before the command is compared.
                EXPECT_EQ(e.wParam & 0xFFF0, static_cast<WPARAM>(SC_CLOSE));
                commanded.push_back(e.window);
            }
        }
        if (c.closes) {
            // Comparing the whole list catches two errors at once: a command that stops at a
            // child, and one that arrives more than once.
            EXPECT_EQ(commanded, std::vector<HWND>{top}) << "only the top-level window is asked";
            EXPECT_FALSE(IsWindow(top));
        } else {
            EXPECT_TRUE(commanded.empty());
            EXPECT_TRUE(IsWindow(top));
        }
        // Children die with their top-level window, so the focused window must be gone exactly
        // when the case closes.
        EXPECT_EQ(IsWindow(focused) != FALSE, !c.closes);
        if (IsWindow(top)) {
            DestroyWindow(top);
        }
    }
}

TEST_F(Windows, CaptionBoxesActOnlyWhereTheStyleHasThem) {
    namespace ui = quillon::ui;
    // With one of the two boxes in the style, the caption still has a place for the other, greyed
    // one. Clicking there must leave the window neither minimised nor maximised.
    const struct {
        const char* name;
        DWORD box;
        LRESULT clicked;
        bool iconic, zoomed;
    } cases[] = {
        {"minimise box only, its box", WS_MINIMIZEBOX, HTMINBUTTON, true, false},
        {"minimise box only, the greyed maximise", WS_MINIMIZEBOX, HTMAXBUTTON, false, false},
        {"maximise box only, its box", WS_MAXIMIZEBOX, HTMAXBUTTON, false, true},
        {"maximise box only, the greyed minimise", WS_MAXIMIZEBOX, HTMINBUTTON, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = CreateWindowExA(0, "LoggedWindow", "boxes",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | c.box, 100, 100,
                                 240, 120, nullptr, nullptr, nullptr, nullptr);
        POINT at{};
        ASSERT_TRUE(ui::testing::FindHitPoint(w, c.clicked, &at));
        // FindHitPoint gives a screen position while Click wants client coordinates. A point in
        // the caption lies above the client area, so its y turns negative here.
        ScreenToClient(w, &at);
        ui::testing::Click(w, at);
        ui::testing::PumpMessages();
        EXPECT_EQ(IsIconic(w) != FALSE, c.iconic);
        EXPECT_EQ(IsZoomed(w) != FALSE, c.zoomed);
        DestroyWindow(w);
    }
}

TEST_F(Windows, AMinimisedWindowComesBackThroughItsFirstBoxOrADoubleClick) {
    namespace ui = quillon::ui;
    // Both ways back run on a fresh window, so the second pass does not depend on the state left
    // by the first.
    for (bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "double click on the bar" : "its first box");
        HWND w = CreateWindowExA(0, "LoggedWindow", "bar",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE,
                                 100, 100, 240, 120, nullptr, nullptr, nullptr, nullptr);
        RECT before{};
        GetWindowRect(w, &before);
        ShowWindow(w, SW_MINIMIZE);
        ASSERT_TRUE(IsIconic(w));
        // The bar keeps its close box and shows the restoring one in the minimise box's place.
        POINT at{};
        EXPECT_TRUE(ui::testing::FindHitPoint(w, HTCLOSE, &at));
        // Overwrites the point found for the close box, whose search merely proved that the box is
        // there. What is clicked is the restoring box or the bare bar.
        ASSERT_TRUE(ui::testing::FindHitPoint(w, doubleClick ? HTCAPTION : HTMINBUTTON, &at));
        ScreenToClient(w, &at);
        if (doubleClick) {
            ui::testing::DoubleClick(w, at);
        } else {
            ui::testing::Click(w, at);
        }
        ui::testing::PumpMessages();
        EXPECT_FALSE(IsIconic(w));
        RECT after{};
        GetWindowRect(w, &after);
        ExpectSameRect(after, before);
        DestroyWindow(w);
    }
}

TEST_F(Windows, TextAndWindowData) {
    HWND w = Overlapped("first");
    char buffer[16];
    EXPECT_EQ(GetWindowTextA(w, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "first");
    SetWindowTextA(w, "a longer title text");
    EXPECT_EQ(GetWindowTextLengthA(w), 19);
    // The size counts the terminator, so 6 bytes hold five characters and a zero. The return value
    // counts the characters copied, not the full length of 19.
    EXPECT_EQ(GetWindowTextA(w, buffer, 6), 5) << "cut to the buffer, terminated";
    EXPECT_STREQ(buffer, "a lon");

    EXPECT_EQ(SetWindowLongPtrA(w, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 1234);
    // Extra bytes start as zero and the setter answers the previous value, hence 0. The LONG
    // occupies bytes 4 to 7.
    EXPECT_EQ(SetWindowLongA(w, 4, -7), 0);
    EXPECT_EQ(GetWindowLongA(w, 4), -7);
    // Zero is also a valid stored value, so the last error is what tells a failure apart. A LONG
    // at offset 14 would need bytes 14 to 17, but the last one is 15.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongA(w, 14), 0) << "past the 16 extra bytes";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    MessageLog::Instance().Clear();
    LONG style = GetWindowLongA(w, GWL_STYLE);
    // Changing the style must announce itself before and after, with GWL_STYLE in wParam to say
    // which of the two style words changed.
    SetWindowLongA(w, GWL_STYLE, style & ~static_cast<LONG>(WS_MAXIMIZEBOX));
    ExpectSequence(MessageLog::Instance().Take(),
                   {{WM_STYLECHANGING, kSent | kCheckW, static_cast<WPARAM>(GWL_STYLE)},
                    {WM_STYLECHANGED, kSent | kCheckW, static_cast<WPARAM>(GWL_STYLE)}},
                   "SetWindowLongA(GWL_STYLE)");
    EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & WS_MAXIMIZEBOX);
    DestroyWindow(w);
}

TEST_F(Windows, FocusMovesWithKillFocusFirst) {
    HWND top = Overlapped("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND a = CreateWindowExA(WS_EX_NOPARENTNOTIFY, "LoggedChild", "", WS_CHILD | WS_VISIBLE, 0, 0,
                             5, 5, top, nullptr, nullptr, nullptr);
    HWND b = CreateWindowExA(WS_EX_NOPARENTNOTIFY, "LoggedChild", "", WS_CHILD | WS_VISIBLE, 0, 0,
                             5, 5, top, nullptr, nullptr, nullptr);
    SetFocus(a);
    MessageLog::Instance().Clear();
    EXPECT_EQ(SetFocus(b), a);
    // Each message names the other party in wParam: a is told that b gains the focus, and b is
    // told that a lost it. The last field is the receiver.
    ExpectSequence(MessageLog::Instance().Take(),
                   {{WM_KILLFOCUS, kSent | kCheckW, reinterpret_cast<WPARAM>(b), 0, a},
                    {WM_SETFOCUS, kSent | kCheckW, reinterpret_cast<WPARAM>(a), 0, b}},
                   "SetFocus from a to b");
    EXPECT_EQ(GetFocus(), b);
    // Disabling the top-level window must clear the focus even though it is a child, b, that holds
    // it.
    EnableWindow(top, FALSE);
    EXPECT_EQ(GetFocus(), nullptr) << "disabling takes the focus away";
    DestroyWindow(top);
}

// A key that goes away inside a window (a child hidden or minimised) is no reason for the
// window to stop being active; only the focus leaves a child nobody sees.
TEST_F(Windows, HidingAChildLeavesItsWindowActive) {
    HWND top = Overlapped("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND a = CreateWindowExA(WS_EX_NOPARENTNOTIFY, "LoggedChild", "", WS_CHILD | WS_VISIBLE, 0, 0,
                             5, 5, top, nullptr, nullptr, nullptr);
    HWND b = CreateWindowExA(WS_EX_NOPARENTNOTIFY, "LoggedChild", "", WS_CHILD | WS_VISIBLE, 10, 0,
                             5, 5, top, nullptr, nullptr, nullptr);
    HWND c = CreateWindowExA(WS_EX_NOPARENTNOTIFY, "LoggedChild", "", WS_CHILD | WS_VISIBLE, 20, 0,
                             5, 5, top, nullptr, nullptr, nullptr);
    SetFocus(a);
    ASSERT_EQ(GetActiveWindow(), top);
    // Counts activation messages among the logged entries, whichever window received them; gaining
    // and losing activation both count.
    auto activations = [] {
        int count = 0;
        for (const Entry& e : MessageLog::Instance().Take()) {
            count += e.message == WM_NCACTIVATE || e.message == WM_ACTIVATE;
        }
        return count;
    };
    MessageLog::Instance().Clear();

    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(activations(), 0) << "hiding a child that has no focus";
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), a);

    // The minimised child is not the focused one, so the focus on a has to survive as well.
    ShowWindow(c, SW_MINIMIZE);
    EXPECT_EQ(activations(), 0) << "minimising a child";
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), a);

    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(activations(), 0) << "hiding the focused child";
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), nullptr) << "a hidden child keeps no focus";

    // The window itself still hands the activation on when it goes.
    ShowWindow(top, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    DestroyWindow(top);
}

TEST_F(Windows, ShowWindowAnswersThePreviousVisibility) {
    HWND w = Overlapped();
    // The return value tells whether the window was visible before the call, not whether the call
    // succeeded. The first SW_SHOW therefore answers false and the repeated one true.
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    EXPECT_TRUE(ShowWindow(w, SW_SHOW));
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_FALSE(ShowWindow(w, SW_HIDE));
    DestroyWindow(w);
}

// Hit tests return before the logging line, so they leave no entries. Other messages are logged
// first and then passed on to the default procedure.
LRESULT CALLBACK GripProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCHITTEST) {
        LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        // WM_NCHITTEST carries screen coordinates, so the point is converted before it is compared
        // with the 10-pixel strip. The macros keep the sign, which matters once the cursor is
        // above or left of the screen origin.
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(window, &p);
        // A gripper at the left edge drags the window.
        return result == HTCLIENT && p.x < 10 ? HTCAPTION : result;
    }
    MessageLog::Instance().Add(Entry{window, message, kSent, wParam, lParam});
    if (message == WM_MOVING) {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (r->top < 0) {
            // The rectangle is edited in place. Moving the bottom by the same amount as the top
            // keeps the height: a top of -100 and a bottom of -60 become 0 and 40.
            r->bottom -= r->top; // kept on the screen
            r->top = 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(Windows, DraggingAHitTestCaptionMovesTheWindowWithMovingNotices) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = GripProc;
    wc.lpszClassName = "GripWindow";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "GripWindow", "", WS_POPUP | WS_VISIBLE, 100, 100, 80, 40, nullptr,
                             nullptr, nullptr, nullptr);
    MessageLog::Instance().Clear();
    // The press at (5, 5) lies inside the grip strip. The drag goes 30 right and 200 up in two
    // steps, which would put the top at 100 - 200 = -100 and so calls for the correction in
    // GripProc.
    quillon::ui::testing::Drag(w, POINT{5, 5}, POINT{35, -195}, 2);
    Pump();
    std::vector<Entry> moves;
    // Keeps just the messages that frame the drag, so position, activation and painting traffic
    // cannot disturb the comparison.
    for (const Entry& e : MessageLog::Instance().Take()) {
        if (e.message == WM_ENTERSIZEMOVE || e.message == WM_MOVING ||
            e.message == WM_EXITSIZEMOVE || e.message == WM_NCLBUTTONDOWN) {
            moves.push_back(e);
        }
    }
    // Two steps of movement and the release each give a WM_MOVING, so three stand between the
    // enter and exit notices.
    ExpectSequence(moves,
                   {{WM_NCLBUTTONDOWN, kSent | kCheckW, static_cast<WPARAM>(HTCAPTION)},
                    {WM_ENTERSIZEMOVE, kSent},
                    {WM_MOVING, kSent},
                    {WM_MOVING, kSent},
                    {WM_MOVING, kSent},
                    {WM_EXITSIZEMOVE, kSent}},
                   "a drag at the gripper");
    RECT r{};
    GetWindowRect(w, &r);
    // Horizontally the drag applies in full, 100 + 30 = 130, because the correction touches top
    // and bottom alone.
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.top, 0) << "WM_MOVING's correction is applied";
    EXPECT_EQ(r.right - r.left, 80);
    DestroyWindow(w);
}

// Filled by the window procedure, which has no access to the fixture. It keeps its contents
// between drags, so it must be cleared before each one.
std::vector<POINT> g_cursorWhileMoving;
LRESULT CALLBACK CursorReadingGripProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCHITTEST) {
        // The whole window answers as caption, so a press anywhere on it starts a move.
        return HTCAPTION;
    }
    if (message == WM_MOVING) {
        POINT p{};
        GetCursorPos(&p);
        g_cursorWhileMoving.push_back(p);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(Windows, WhileMovingTheCursorStandsWhereEachMoveTookIt) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = CursorReadingGripProc;
    wc.lpszClassName = "CursorReadingGrip";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "CursorReadingGrip", "", WS_POPUP | WS_VISIBLE, 100, 100, 80, 40,
                             nullptr, nullptr, nullptr, nullptr);
    g_cursorWhileMoving.clear();
    quillon::ui::testing::Drag(w, POINT{5, 5}, POINT{45, 25}, 2);
    Pump();
    ASSERT_EQ(g_cursorWhileMoving.size(), 3u) << "two moves and the release";
    // The window stands at (100, 100), so the drag runs from (105, 105) to (145, 125) on the
    // screen. Halfway is (125, 115), the end follows, and the release repeats the end position.
    EXPECT_EQ(g_cursorWhileMoving[0].x, 125);
    EXPECT_EQ(g_cursorWhileMoving[0].y, 115);
    EXPECT_EQ(g_cursorWhileMoving[1].x, 145);
    EXPECT_EQ(g_cursorWhileMoving[1].y, 125);
    EXPECT_EQ(g_cursorWhileMoving[2].x, 145);
    DestroyWindow(w);
}

TEST_F(Windows, AClickInTheClientAreaArrivesAsButtonMessages) {
    // A popup without a frame has its client area at the window's corner, so the click lands
    // inside the client area and not on a caption.
    HWND w = Overlapped("w", WS_POPUP | WS_VISIBLE);
    MessageLog::Instance().Clear();
    quillon::ui::testing::Click(w, POINT{20, 30});
    Pump();
    std::vector<Entry> buttons;
    for (const Entry& e : MessageLog::Instance().Take()) {
        if (e.message == WM_LBUTTONDOWN || e.message == WM_LBUTTONUP) {
            buttons.push_back(e);
        }
    }
    // The button messages must come through the queue and not by a direct send, hence kPosted.
    // Their lParam holds client coordinates, (20, 30), although the window stands at (10, 20) on
    // the screen.
    ExpectSequence(buttons,
                   {{WM_LBUTTONDOWN, kPosted | kCheckW | kCheckL, MK_LBUTTON, MAKELPARAM(20, 30)},
                    {WM_LBUTTONUP, kPosted | kCheckL, 0, MAKELPARAM(20, 30)}},
                   "a click");
    DestroyWindow(w);
}

TEST_F(Windows, FindWindowMatchesClassAndExactTitle) {
    HWND w = Overlapped("Quillon title2");
    // The class name matches in any case, and a null class or title leaves that part open. The
    // title must match as a whole: "Quillon title" is only the beginning and finds nothing.
    EXPECT_EQ(FindWindowA("loggedwindow", "Quillon title2"), w);
    EXPECT_EQ(FindWindowA(nullptr, "Quillon title2"), w);
    EXPECT_EQ(FindWindowA(nullptr, "Quillon title"), nullptr);
    EXPECT_EQ(FindWindowA("LoggedChild", nullptr), nullptr);
    DestroyWindow(w);
    EXPECT_EQ(FindWindowA(nullptr, "Quillon title2"), nullptr);
}

// The process id is kept between calls; a forked child has its own, so the windows it makes are
// its own and the parent's are another process's.
TEST_F(Windows, AForkedChildKnowsItsOwnProcess) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer cannot start threads in the child of a threaded fork";
#endif
    // Creating and querying a window before the fork means the parent's process id has already
    // been used when the child inherits the memory.
    HWND parentWindow = Overlapped("parent");
    ASSERT_NE(parentWindow, nullptr);
    DWORD pid = 0;
    GetWindowThreadProcessId(parentWindow, &pid);
    EXPECT_EQ(pid, static_cast<DWORD>(getpid()));
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        HWND mine = Overlapped("child");
        DWORD owner = 0;
        GetWindowThreadProcessId(mine, &owner);
        // The child reports through its exit status, because a failed expectation there would not
        // reach the parent's test run. _exit skips the exit handlers and buffered output inherited
        // from the parent. A missing window or a wrong owner gives 1.
        _exit(mine != nullptr && owner == static_cast<DWORD>(getpid()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended normally, so a child killed by a signal
    // fails here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    DestroyWindow(parentWindow);
}

} // namespace
