/*
 * Checks how CReprintApp scales a dialog to an asked client size, keeps rectangles and windows
 * inside a monitor, and hands a font down a window tree. The fixture makes plain windows of one
 * class whose procedure counts WM_SETFONT, and the tests read back window rectangles or those
 * counts. The monitor tests first call Detect, which picks a Windows version and builds the app
 * object; the scaling and font tests use static functions and need no object.
 */
#include <map>

#include "platform/ui/user/Testing.h"
#include "reprint/ReprintApp.h"
#include "reprint/tests/VellumFixture.h"

namespace vellum::testing {
namespace {

namespace ui = quillon::ui::testing;

// Keyed by window and added to on the first message, so a window that got none has no entry.
// Comparing the whole map therefore also proves that no other window was sent a font.
std::map<HWND, int> g_fontMessages;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFONT)
        ++g_fontMessages[window];
    return DefWindowProcA(window, message, wParam, lParam);
}

class WindowLayoutTest : public VellumTest {
protected:
    void SetUp() override {
        VellumTest::SetUp();
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = CountingProc;
        windowClass.lpszClassName = "VellumLayoutTest";
        RegisterClassA(&windowClass);
        // The map is global and outlives the fixture, so counts from an earlier test would
        // otherwise remain.
        g_fontMessages.clear();
    }
    void TearDown() override { ui::ResetDesktop(); }
    HWND Make(HWND parent, int x, int y, int w, int h) {
        // A bare pop-up has no frame or caption, so its client size equals the size asked for. The
        // expected numbers below rely on that.
        DWORD style = parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
        return CreateWindowExA(0, "VellumLayoutTest", "", style, x, y, w, h, parent, nullptr,
                               nullptr, nullptr);
    }
    // GetWindowRect answers in screen coordinates; both corners are converted so that results
    // compare directly with the positions given to Make.
    static RECT ClientRectOf(HWND parent, HWND child) {
        RECT rect{};
        GetWindowRect(child, &rect);
        POINT a{rect.left, rect.top};
        POINT b{rect.right, rect.bottom};
        ScreenToClient(parent, &a);
        ScreenToClient(parent, &b);
        return RECT{a.x, a.y, b.x, b.y};
    }
    // The version has to be set before DetectWindows runs, because that call is what makes the
    // object take note of it. The const_cast is needed as GetOsVersion gives a const reference.
    void Detect(quillon::KnownWindows which) {
        ASSERT_TRUE(quillon::SetWindowsVersion(which));
        m_app = std::make_unique<CReprintApp>();
        const_cast<COsVersion&>(m_app->GetOsVersion()).DetectWindows();
    }
    // Null until Detect is called.
    std::unique_ptr<CReprintApp> m_app;
};

TEST_F(WindowLayoutTest, FitDialogScalesDirectChildrenOnly) {
    HWND dialog = Make(nullptr, 300, 200, 100, 50);
    HWND child = Make(dialog, 10, 5, 30, 20);
    HWND grandchild = Make(child, 1, 1, 5, 5);
    CReprintApp::FitDialog(dialog, 200, 150, TRUE);
    RECT window{};
    GetWindowRect(dialog, &window);
    EXPECT_EQ(window.left, 0);
    EXPECT_EQ(window.top, 0);
    // The asked size is a client size: FitDialog adds the dialog frame on both sides and one
    // caption height, even for this frameless pop-up.
    EXPECT_EQ(window.right - window.left, 200 + 2 * GetSystemMetrics(SM_CXDLGFRAME));
    EXPECT_EQ(window.bottom - window.top,
              150 + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION));
    // The dialog's own client size is what the scale factors are taken from, before the move.
    RECT scaled = ClientRectOf(dialog, child);
    // The factors are 200/100 = 2 across and 150/50 = 3 down. The child's edges 10, 5, 40, 25
    // become 20, 15, 80, 75.
    EXPECT_EQ(scaled.left, 20);
    EXPECT_EQ(scaled.top, 15);
    EXPECT_EQ(scaled.right, 80);
    EXPECT_EQ(scaled.bottom, 75);
    // Scaled as well, the grandchild would span 2 to 12; it keeps 1 to 6.
    RECT inner = ClientRectOf(child, grandchild);
    EXPECT_EQ(inner.left, 1);
    EXPECT_EQ(inner.right, 6);
}

// Edges are scaled, not sizes, so rounding can change a size unevenly: the 1 x 1 child ends up 1
// wide but 2 high, from 1 to 3, where scaling its height alone would give 1 * 5 / 3 = 1.
TEST_F(WindowLayoutTest, FitDialogTruncatesTowardZero) {
    HWND dialog = Make(nullptr, 0, 0, 3, 3);
    HWND child = Make(dialog, 1, 1, 1, 1);
    CReprintApp::FitDialog(dialog, 4, 5, FALSE);
    RECT scaled = ClientRectOf(dialog, child);
    EXPECT_EQ(scaled.left, 1);   // 1 * 4 / 3
    EXPECT_EQ(scaled.right, 2);  // 2 * 4 / 3
    EXPECT_EQ(scaled.top, 1);    // 1 * 5 / 3
    EXPECT_EQ(scaled.bottom, 3); // 2 * 5 / 3
}

TEST_F(WindowLayoutTest, FitDialogLeavesAlonePerfectFitsAndEmptyClients) {
    struct Case {
        const char* what;
        int w, h;
    };
    // A window still at (50, 60) shows that nothing was done, since a real fit moves the dialog to
    // the origin. The zero sizes matter because the client size is the divisor.
    for (Case c : {Case{"already the asked size", 120, 80}, Case{"zero width", 0, 80},
                   Case{"zero height", 120, 0}}) {
        SCOPED_TRACE(c.what);
        HWND dialog = Make(nullptr, 50, 60, c.w, c.h);
        HWND child = Make(dialog, 4, 4, 10, 10);
        CReprintApp::FitDialog(dialog, 120, 80, TRUE);
        RECT window{};
        GetWindowRect(dialog, &window);
        EXPECT_EQ(window.left, 50);
        EXPECT_EQ(window.top, 60);
        EXPECT_EQ(window.right - window.left, c.w);
        RECT kept = ClientRectOf(dialog, child);
        EXPECT_EQ(kept.left, 4);
        EXPECT_EQ(kept.right, 14);
        DestroyWindow(dialog);
    }
    // The casts choose between the handle and CDialog overloads; both must simply return on null.
    CReprintApp::FitDialog(static_cast<HWND>(nullptr), 10, 10, TRUE);
    CReprintApp::FitDialog(static_cast<CDialog*>(nullptr), 10, 10, TRUE);
}

// In the flags, bit 1 asks for centring and bit 2 for the work area instead of the full screen.
// Clipping keeps the size: a 200 wide rectangle ending at 1100 is shifted to 824-1024. One too
// large for the area is pinned to its top left corner. Centring rounds down, as (1024 - 101) / 2
// gives 461.
TEST_F(WindowLayoutTest, ClipOrCenterOnOneMonitor) {
    Detect(quillon::KnownWindows::Nt5);
    struct Case {
        const char* what;
        RECT in;
        UINT flags;
        RECT out;
    };
    // The default desktop: 1024 x 768, work area (0,0)-(1024,740).
    const Case cases[] = {
        {"inside stays", {100, 100, 300, 200}, 0, {100, 100, 300, 200}},
        {"past the right and bottom edges", {900, 700, 1100, 800}, 0, {824, 668, 1024, 768}},
        {"past the work area's bottom", {900, 700, 1100, 800}, 2, {824, 640, 1024, 740}},
        {"left of the screen", {-50, -20, 50, 30}, 0, {0, 0, 100, 50}},
        {"larger than the area", {-100, -100, 1300, 900}, 2, {0, 0, 1400, 1000}},
        {"centred on the screen", {0, 0, 101, 100}, 1, {461, 334, 562, 434}},
        {"centred in the work area", {0, 0, 100, 100}, 3, {462, 320, 562, 420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RECT rect = c.in;
        m_app->ClipOrCenterRectToMonitor(&rect, c.flags);
        EXPECT_EQ(rect.left, c.out.left);
        EXPECT_EQ(rect.top, c.out.top);
        EXPECT_EQ(rect.right, c.out.right);
        EXPECT_EQ(rect.bottom, c.out.bottom);
    }
}

TEST_F(WindowLayoutTest, ClipToTheNearestMonitorWhereThereAreSeveral) {
    ui::DesktopLayout layout;
    layout.monitors = {{{0, 0, 1024, 768}, {0, 0, 1024, 740}},
                       {{1024, 0, 2304, 1024}, {1024, 0, 2304, 1000}}};
    ui::SetDesktop(layout);
    struct Case {
        quillon::KnownWindows which;
        RECT out;
    };
    // The 95 family before 98 and NT 4 do not use the monitor functions: the primary screen.
    const Case cases[] = {
        {quillon::KnownWindows::Nt5, {2104, 900, 2304, 1000}},
        {quillon::KnownWindows::Win98, {2104, 900, 2304, 1000}},
        {quillon::KnownWindows::Nt4, {824, 640, 1024, 740}},
        {quillon::KnownWindows::Win95, {824, 640, 1024, 740}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.which));
        Detect(c.which);
        // This 200 x 100 rectangle hangs over the second monitor's right and bottom edges. Against
        // that work area it moves to 2304 - 200 = 2104 and 1000 - 100 = 900; against the primary
        // one, to 824 and 640.
        RECT rect{2200, 950, 2400, 1050};
        m_app->ClipOrCenterRectToMonitor(&rect, 2);
        EXPECT_EQ(rect.left, c.out.left);
        EXPECT_EQ(rect.top, c.out.top);
        EXPECT_EQ(rect.right, c.out.right);
        EXPECT_EQ(rect.bottom, c.out.bottom);
        // Detect builds its new object before the assignment frees the old one, so without this
        // two app objects would briefly exist together.
        m_app.reset();
    }
}

TEST_F(WindowLayoutTest, ClipOrCenterWindowMovesWithoutResizing) {
    Detect(quillon::KnownWindows::Nt5);
    HWND window = Make(nullptr, 1000, 730, 120, 60);
    // The window would end at 1120 and 790, so it moves to 1024 - 120 = 904 and 740 - 60 = 680.
    m_app->ClipOrCenterWindowToMonitor(window, 2);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 904);
    EXPECT_EQ(rect.top, 680);
    EXPECT_EQ(rect.right - rect.left, 120);
}

TEST_F(WindowLayoutTest, FontsReachTheWholeTree) {
    HWND dialog = Make(nullptr, 0, 0, 100, 100);
    HWND a = Make(dialog, 0, 0, 10, 10);
    HWND b = Make(dialog, 20, 0, 10, 10);
    HWND a1 = Make(a, 0, 0, 5, 5);
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0x31,
                             "ＭＳ ゴシック");
    ASSERT_NE(font, nullptr);

    // SetFontRecursive includes the window it is given; SetDialogFont, below, reaches the same
    // descendants but leaves out the dialog itself.
    CReprintApp::SetFontRecursive(dialog, font, TRUE);
    EXPECT_EQ((std::map<HWND, int>{{dialog, 1}, {a, 1}, {b, 1}, {a1, 1}}), g_fontMessages);

    g_fontMessages.clear();
    CReprintApp::SetDialogFont(dialog, font, TRUE);
    EXPECT_EQ((std::map<HWND, int>{{a, 1}, {b, 1}, {a1, 1}}), g_fontMessages);

    g_fontMessages.clear();
    // A null font or a null window must send no message at all.
    CReprintApp::SetFontRecursive(dialog, nullptr, TRUE);
    CReprintApp::SetFontRecursive(nullptr, font, TRUE);
    CReprintApp::SetDialogFont(dialog, nullptr, TRUE);
    EXPECT_TRUE(g_fontMessages.empty());
    // WM_SETFONT does not pass ownership, so the creator deletes the font after its last use.
    DeleteObject(font);
}

} // namespace
} // namespace vellum::testing
