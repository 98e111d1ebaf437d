// The X11 display on a private Xvfb: windows shown where the layer places them with the pixels
// it painted, and a person's input through XTEST arriving as the window messages a keyboard
// and mouse give.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#if QUILLON_TEST_XFIXES
#include <xcb/xfixes.h>
#endif

#include "XvfbServer.h"
#include "platform/resources/Templates.h"
#include "platform/testing/TempRoot.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/user/Display.h"
#include "platform/ui/user/Testing.h"
#include "platform/ui/user/User.h"

// POSIX leaves this variable for the program itself to declare. posix_spawn is given it further
// down so that the peer process starts with the same environment as the tests.
extern char** environ;

namespace {

namespace ui = quillon::ui;
using quillon::ui::testing::PumpMessagesUntil;
using quillon::ui::tests::ForeignWindow;
using quillon::ui::tests::XPerson;
using quillon::ui::tests::XvfbServer;

// One message just as the window procedure received it. lParam stays undecoded because its meaning
// depends on the message: a client point for button messages, a screen point for the wheel, repeat
// and release bits for keys.
struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Filled by PlainProc and HeldProc in order of arrival, for all windows of their classes together.
// Tests clear it just before the input they want to judge, so that messages from showing and
// activating windows do not count. It has no lock: the window procedures run on the test's thread,
// and code run on other threads must keep away from it.
std::vector<Seen> g_seen;

// Picks what PlainProc records. Tests compare exact counts and sequences, so a message added here
// can break them: with WM_MOUSEMOVE logged, for instance, the click test would find more than its
// four mouse messages.
bool Logged(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_ACTIVATE:
    case WM_CLOSE:
    case WM_DESTROY:
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
    case WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

// The bytes of the last WM_COPYDATA. They are copied out because the sender's block may be read
// only while the message is being handled.
std::string g_copied;

// Paints a pattern a wrong offset or a missed put would show: a blue client area with a red
// square in its corner.
LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recording comes before handling, so a message stands in the log ahead of those its own
    // handling causes. WM_CLOSE thus precedes the WM_DESTROY that the default procedure brings
    // about inside it.
    if (Logged(message)) {
        g_seen.push_back({window, message, wParam, lParam});
    }
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        HBRUSH blue = CreateSolidBrush(RGB(40, 60, 200));
        HBRUSH red = CreateSolidBrush(RGB(220, 30, 30));
        FillRect(dc, &client, blue);
        // FillRect leaves out the right and bottom edges, so the square is 20 by 20 pixels,
        // columns and rows 5 to 24. Standing off centre, it changes place in the image under any
        // shift or mirroring.
        RECT corner{5, 5, 25, 25};
        FillRect(dc, &corner, red);
        DeleteObject(blue);
        DeleteObject(red);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_COPYDATA: {
        auto* copy = reinterpret_cast<COPYDATASTRUCT*>(lParam);
        // The length comes from cbData, so the data needs no terminating zero and may hold zero
        // bytes.
        g_copied.assign(static_cast<const char*>(copy->lpData), copy->cbData);
        // This value travels back as the result of the sender's SendMessage.
        return 5;
    }
    // Nothing is destroyed here, so the WM_DESTROY that the lost connection test expects has to
    // come from the display layer and not from this procedure.
    case WM_ENDSESSION:
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// A colour as the screen's pixels give it: 0x00RRGGBB.
std::uint32_t Rgb(COLORREF c) {
    // A COLORREF keeps red in its lowest byte, the reverse of the screen's order. RGB(40, 60, 200)
    // is 0x00C83C28 as a COLORREF and comes out as 0x00283CC8, which can be compared with captured
    // pixels directly.
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// Lets whatever is on its way arrive.
void Settle() {
    // The condition is never true, so messages are pumped until the limit runs out. It serves
    // where there is no event to wait for, above all before checking that something did not
    // happen; where a condition can be named, PumpMessagesUntil with that condition ends sooner
    // and says more on failure.
    PumpMessagesUntil([] { return false; }, 150);
}

// Filters the log for one window and keeps its order, so the result can be compared with an
// expected sequence as well as counted. Only what the window's own procedure records can turn up:
// a window of PlainProc never yields WM_NCLBUTTONDOWN, since Logged does not list it.
std::vector<UINT> Messages(HWND window, std::initializer_list<UINT> kinds) {
    std::vector<UINT> out;
    for (const Seen& s : g_seen) {
        if (s.window == window && std::find(kinds.begin(), kinds.end(), s.message) != kinds.end()) {
            out.push_back(s.message);
        }
    }
    return out;
}

// Gives each test an X server of its own and two separate clients on it: the display layer under
// test, and m_person, who sends input and reads back what the server really holds. Checks made
// through m_person therefore do not rest on what the layer believes about its windows.
class X11Display : public ::testing::Test {
protected:
    // The order matters: the server must run before the layer and the person can connect to it,
    // and windows may be made only once the layer is on X. A skip or a failed ASSERT here keeps
    // the test body from running, but TearDown still runs and must cope with members that were
    // never set.
    void SetUp() override {
        if (XvfbServer::Program().empty()) {
            GTEST_SKIP() << "Xvfb is not installed (scripts/deps installs it): X tests skipped";
        }
        m_server = std::make_unique<XvfbServer>(1280, 800);
        ASSERT_TRUE(m_server->Running()) << "Xvfb did not start";
        ASSERT_TRUE(ui::testing::UseX11Display(m_server->Name().c_str()));
        m_person = std::make_unique<XPerson>(m_server->Name());
        ASSERT_TRUE(m_person->Connected());
        // The two classes differ only in CS_DBLCLKS, which decides whether a second quick press
        // comes as a double click. The result of the registration is not checked, as the names may
        // still be registered from an earlier test in the same process.
        for (const auto& [name, style] : {std::pair{"X11Plain", CS_DBLCLKS}, {"X11NoDouble", 0u}}) {
            // Zeroing leaves the class without a cursor and without a background brush. The cursor
            // test relies on the first: the arrow it expects is not one the class asked for.
            WNDCLASSA wc{};
            wc.style = style;
            wc.lpfnWndProc = PlainProc;
            wc.lpszClassName = name;
            RegisterClassA(&wc);
        }
        g_seen.clear();
    }
    void TearDown() override {
        // Windows go first, while their display is still connected. The layer then leaves X before
        // the server stops, because losing the connection while on X would be taken as the end of
        // the session. IsWindow passes over windows the test has already destroyed.
        for (HWND w : m_windows) {
            if (IsWindow(w)) {
                DestroyWindow(w);
            }
        }
        ui::testing::UseHeadlessDisplay();
        m_person.reset();
        m_server.reset();
    }

    // Creates and shows a window and returns once it has an X window and its first messages have
    // run. The 320 by 220 is the outer size, frame and caption included, so the client area is
    // smaller. Tests also count on the window shown last being the active one.
    HWND Show(const char* title, int x, int y, DWORD exStyle = 0, const char* cls = "X11Plain",
              DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU) {
        HWND w = CreateWindowExA(exStyle, cls, title, style, x, y, 320, 220, nullptr, nullptr,
                                 nullptr, nullptr);
        // Noted before the wait below, so that TearDown destroys the window even when it never
        // reaches the server.
        m_windows.push_back(w);
        ShowWindow(w, SW_SHOW);
        UpdateWindow(w);
        // The X window comes into being while messages are pumped, so its id has to be waited for.
        // A failure here is an EXPECT: the caller still gets the window and goes on.
        EXPECT_TRUE(PumpMessagesUntil([&] { return ui::testing::X11WindowOf(w) != 0; }))
            << title << " never reached the X server";
        Settle();
        return w;
    }

    // Where the window's X window stands on the screen, as a person sees it.
    RECT XRectOf(HWND window) {
        // Turns the server's position and size into edges, right and bottom exclusive as
        // GetWindowRect gives them: a window at 100, 80 sized 320 by 220 becomes 100, 80, 420,
        // 300. If the query fails, the zeros remain and the comparison that follows fails too.
        int x = 0, y = 0, width = 0, height = 0;
        EXPECT_TRUE(m_person->Geometry(ui::testing::X11WindowOf(window), &x, &y, &width, &height));
        return RECT{x, y, x + width, y + height};
    }
    static void ExpectSameRect(const RECT& actual, const RECT& expected) {
        // Each edge is checked by itself, so a failure names the one that is off.
        EXPECT_EQ(actual.left, expected.left);
        EXPECT_EQ(actual.top, expected.top);
        EXPECT_EQ(actual.right, expected.right);
        EXPECT_EQ(actual.bottom, expected.bottom);
    }

    static POINT ScreenOf(HWND window, POINT client) {
        // The point was passed by value, so it can be converted in place. The person's pointer
        // works in screen coordinates, while the tests think in client points.
        ClientToScreen(window, &client);
        return client;
    }

    std::string Screenshot(HWND window, const char* name) {
        int width = 0, height = 0;
        // Captures through the person's connection, so the image is what the server holds. Helper
        // threads call this too; that works because the test's thread is then inside a menu or
        // message box loop and does not use m_person itself.
        auto pixels = m_person->Capture(ui::testing::X11WindowOf(window), &width, &height);
        std::string path = std::string(m_root.Path()) + "/" + name + ".png";
        quillon::ui::tests::WritePixelsPng(pixels, width, height, path);
        // The copy under m_root is the one whose path is returned. With this variable set, a
        // second copy goes to the named directory, where it can be looked at after the run.
        if (const char* keep = std::getenv("QUILLON_X11_SCREENSHOTS")) {
            quillon::ui::tests::WritePixelsPng(pixels, width, height,
                                               std::string(keep) + "/" + name + ".png");
        }
        return path;
    }

    quillon::testing::TempRoot m_root;
    std::unique_ptr<XvfbServer> m_server;
    std::unique_ptr<XPerson> m_person;
    // Windows for TearDown to destroy. Show adds its own; a test that creates one directly adds it
    // here, destroys it itself, or leaves it to go with its parent or owner.
    std::vector<HWND> m_windows;
};

TEST_F(X11Display, ShownWindowStandsWhereTheLayerPlacedItWithThePixelsItPainted) {
    HWND w = Show("Plain window", 100, 80);
    RECT r{};
    GetWindowRect(w, &r);
    ExpectSameRect(XRectOf(w), r);

    const std::string headless = std::string(m_root.Path()) + "/headless.png";
    // The layer's own rendering of the window, written without going through X. Both images pass
    // through a PNG file and the same reader, so any difference lies in what reached the X window.
    ASSERT_TRUE(ui::WriteWindowPng(w, headless.c_str()));
    Settle();
    int hw = 0, hh = 0, xw = 0, xh = 0;
    auto expected = quillon::ui::tests::ReadPng(headless, &hw, &hh);
    auto shown = quillon::ui::tests::ReadPng(Screenshot(w, "plain"), &xw, &xh);
    // The sizes must agree before the loop below, which uses one index for both images. The check
    // that the image is not empty matters as well: with no pixels, the count of differences would
    // be zero and prove nothing.
    ASSERT_EQ(hw, xw);
    ASSERT_EQ(hh, xh);
    ASSERT_FALSE(shown.empty());
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        // Counting the pixels that differ gives a short failure message that also tells a small
        // slip from a window that was not painted at all.
        differing += shown[i] != expected[i];
    }
    EXPECT_EQ(differing, 0u) << "pixels of the X window that differ from the headless image";
}

TEST_F(X11Display, PartUncoveredByAClosedPopupIsPutAgain) {
    HWND w = Show("Under", 100, 80);
    const std::string headless = std::string(m_root.Path()) + "/headless.png";
    ASSERT_TRUE(ui::WriteWindowPng(w, headless.c_str()));
    // The window covers 100 to 420 across and 80 to 300 down; the pop-up at 150, 120 sized 120 by
    // 90 lies wholly inside it. The reference image was taken beforehand, so it shows the part
    // about to be covered.
    HWND popup = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "X11Plain", "", WS_POPUP, 150,
                                 120, 120, 90, w, nullptr, nullptr, nullptr);
    // Shown without activation, so the window beneath keeps its active caption and can still match
    // the image taken earlier.
    ShowWindow(popup, SW_SHOWNA);
    ASSERT_TRUE(PumpMessagesUntil([&] { return ui::testing::X11WindowOf(popup) != 0; }));
    Settle();
    DestroyWindow(popup);
    // Waiting as a program's message loop does: the exposure arrives while the thread sleeps.
    const UINT_PTR timer =
        SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); });
    MSG msg;
    // After 300 milliseconds DispatchMessageA runs the timer's callback, which posts the quit
    // message, and GetMessageA then returns 0. Until then the thread sleeps inside GetMessageA, so
    // the exposure has to wake it by itself.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageA(&msg);
    }
    KillTimer(nullptr, timer);
    int hw = 0, hh = 0, xw = 0, xh = 0;
    auto expected = quillon::ui::tests::ReadPng(headless, &hw, &hh);
    auto shown = quillon::ui::tests::ReadPng(Screenshot(w, "uncovered"), &xw, &xh);
    ASSERT_EQ(shown.size(), expected.size());
    EXPECT_TRUE(shown == expected) << "the part the pop-up covered was not put again";
}

TEST_F(X11Display, ClicksArriveAsButtonMessagesAtClientPoints) {
    HWND w = Show("Clicks", 60, 60);
    g_seen.clear();
    POINT at = ScreenOf(w, POINT{30, 40});
    m_person->Click(at.x, at.y);
    // X button 3 is the right one. The shift of 3 pixels gives the second click its own x, 33
    // against 30, so a message carrying the first click's position would be noticed.
    m_person->Click(at.x + 3, at.y, 3);
    // The last message of the sequence is the one waited for: input arrives in order, so when the
    // right button's release is in the log, the three before it are too.
    ASSERT_TRUE(PumpMessagesUntil([&] { return Messages(w, {WM_RBUTTONUP}).size() == 1; }));
    std::vector<Seen> mouse;
    for (const Seen& s : g_seen) {
        // Activation may be logged around a click and is not what is compared here, so it is left
        // out before the count.
        if (s.message != WM_ACTIVATE) {
            mouse.push_back(s);
        }
    }
    ASSERT_EQ(mouse.size(), 4u);
    const struct {
        // The expected wParam tells which buttons are held once the event has happened: the press
        // of a button includes it, its release does not.
        UINT message;
        WPARAM keys;
        int x;
    } expected[] = {{WM_LBUTTONDOWN, MK_LBUTTON, 30},
                    {WM_LBUTTONUP, 0, 30},
                    {WM_RBUTTONDOWN, MK_RBUTTON, 33},
                    {WM_RBUTTONUP, 0, 33}};
    for (size_t i = 0; i < mouse.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mouse[i].message, expected[i].message);
        EXPECT_EQ(mouse[i].wParam, expected[i].keys);
        EXPECT_EQ(GET_X_LPARAM(mouse[i].lParam), expected[i].x);
        EXPECT_EQ(GET_Y_LPARAM(mouse[i].lParam), 40);
    }
}

TEST_F(X11Display, DraggingTheCaptionMovesTheWindowAndItsXWindow) {
    HWND w = Show("Drag me", 200, 150);
    RECT before{};
    GetWindowRect(w, &before);
    // The grip is 60 pixels in from the left and 10 down from the top, which lies on the caption,
    // so the press starts a move and is not given to the client area.
    m_person->MoveTo(before.left + 60, before.top + 10);
    m_person->Press(1);
    // The pointer goes in four steps of 10 across and 8 down, ending 40 to the right and 32 below
    // the grip. The window must have moved by just as much, whatever happened at the steps
    // between.
    for (int i = 1; i <= 4; ++i) {
        m_person->MoveTo(before.left + 60 + 10 * i, before.top + 10 + 8 * i);
    }
    m_person->Release(1);
    RECT after{};
    // The rectangle is read anew at each try, so when WM_EXITSIZEMOVE has been logged, it holds
    // the place after the drag and not one on the way.
    ASSERT_TRUE(PumpMessagesUntil([&] {
        GetWindowRect(w, &after);
        return !Messages(w, {WM_EXITSIZEMOVE}).empty();
    }));
    EXPECT_EQ(after.left, before.left + 40);
    EXPECT_EQ(after.top, before.top + 32);
    Settle();
    int x = 0, y = 0, width = 0, height = 0;
    // GetWindowRect gives the layer's own record; this asks the server whether the X window went
    // along.
    ASSERT_TRUE(m_person->Geometry(ui::testing::X11WindowOf(w), &x, &y, &width, &height));
    EXPECT_EQ(x, after.left);
    EXPECT_EQ(y, after.top);
}

TEST_F(X11Display, DoubleClicksFollowTheClassStyle) {
    const struct {
        const char* cls;
        std::vector<UINT> expected;
    } cases[] = {
        {"X11Plain", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"X11NoDouble", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    int x = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        HWND w = Show(c.cls, x, 100, 0, c.cls);
        // The first window spans 40 to 360 and the second starts at 440, so they do not overlap
        // and each click lands on the window it is meant for.
        x += 400;
        g_seen.clear();
        POINT at = ScreenOf(w, POINT{50, 50});
        m_person->Click(at.x, at.y);
        // The second click comes at once and one pixel away, close enough in time and place to
        // count as a double click. The class style alone then decides whether its press is
        // WM_LBUTTONDBLCLK or another WM_LBUTTONDOWN.
        m_person->Click(at.x + 1, at.y);
        ASSERT_TRUE(PumpMessagesUntil([&] { return Messages(w, {WM_LBUTTONUP}).size() == 2; }));
        EXPECT_EQ(Messages(w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}), c.expected);
    }
}

TEST_F(X11Display, KeysArriveWithVirtualKeyCodesAndCharacters) {
    HWND w = Show("Keys", 60, 60);
    ASSERT_EQ(GetFocus(), w);
    // Each row gives what the person types, whether Num Lock has to be on for it, and the
    // virtual-key code and character that must come out. The rows needing Num Lock stand together
    // at the end, so it is switched once.
    const struct {
        std::uint32_t keysym;
        bool numLock;
        int key;
        int character; // 0: none
    } cases[] = {
        {'a', false, 'A', 'a'},           {'7', false, '7', '7'},
        {0xFFC2, false, VK_F5, 0},        {0xFF0D, false, VK_RETURN, '\r'},
        {0xFF1B, false, VK_ESCAPE, 0x1B}, {0xFF51, false, VK_LEFT, 0},
        {0xFFAB, false, VK_ADD, 0},       {0xFF8D, false, VK_RETURN, '\r'},
        {0xFF9D, false, VK_CLEAR, 0},     {0xFFB5, true, VK_NUMPAD0 + 5, '5'},
        {0xFFB0, true, VK_NUMPAD0, '0'},
    };
    bool numLock = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysym);
        // Each press of Num Lock turns it over, so the key is typed only when the state must
        // change, and the local flag keeps track of it from its start as off. Settling lets the
        // key's own messages arrive before the log is cleared.
        if (c.numLock != numLock) {
            m_person->Type(0xFF7F);
            numLock = c.numLock;
            Settle();
        }
        g_seen.clear();
        if (c.numLock) {
            // The keypad digit is the key's second column; Num Lock, not Shift, selects it.
            m_person->KeyDown(c.keysym);
            m_person->KeyUp(c.keysym);
        } else {
            ASSERT_TRUE(m_person->Type(c.keysym));
        }
        ASSERT_TRUE(PumpMessagesUntil([&] { return !Messages(w, {WM_KEYUP}).empty(); }));
        std::vector<Seen> keys;
        for (const Seen& s : g_seen) {
            if (s.message == WM_KEYDOWN || s.message == WM_KEYUP || s.message == WM_CHAR) {
                keys.push_back(s);
            }
        }
        // A key with a character gives three messages, down, character and up; one without gives
        // two. The count is asserted first because the lines below index into the list.
        ASSERT_EQ(keys.size(), c.character != 0 ? 3u : 2u);
        EXPECT_EQ(keys[0].message, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(c.key));
        // Bit 30 of lParam says the key was already down and bit 31 that it is being released. A
        // first press has both clear, and the release checked below has both set.
        EXPECT_EQ(keys[0].lParam & 0xC0000000, 0);
        if (c.character != 0) {
            EXPECT_EQ(keys[1].message, static_cast<UINT>(WM_CHAR));
            EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>(c.character));
        }
        EXPECT_EQ(keys.back().message, static_cast<UINT>(WM_KEYUP));
        EXPECT_EQ(keys.back().wParam, static_cast<WPARAM>(c.key));
        EXPECT_EQ(static_cast<std::uint32_t>(keys.back().lParam) & 0xC0000000u, 0xC0000000u);
    }
}

TEST_F(X11Display, ClickingAnInactiveWindowActivatesItAndTakesTheXFocus) {
    HWND first = Show("First", 40, 40);
    // Shown last, so it starts out active. It begins at 500 while the first window ends at 360,
    // which leaves the first uncovered for the click.
    HWND second = Show("Second", 500, 40);
    ASSERT_EQ(GetActiveWindow(), second);
    // The X focus changes on the server some time after the layer has asked for it, so it is
    // waited for and not read just once.
    EXPECT_TRUE(
        PumpMessagesUntil([&] { return m_person->Focus() == ui::testing::X11WindowOf(second); }));
    g_seen.clear();
    POINT at = ScreenOf(first, POINT{60, 60});
    m_person->Click(at.x, at.y);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !Messages(first, {WM_LBUTTONUP}).empty(); }));
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), first);
    // One message each: the second window hears that it lost the activation and the first that it
    // gained it. A count of two would mean the activation went back and forth.
    EXPECT_EQ(Messages(second, {WM_ACTIVATE}).size(), 1u);
    EXPECT_EQ(Messages(first, {WM_ACTIVATE}).size(), 1u);
    EXPECT_TRUE(
        PumpMessagesUntil([&] { return m_person->Focus() == ui::testing::X11WindowOf(first); }));
    Screenshot(first, "first-active");
}

TEST_F(X11Display, TopmostWindowIsMarkedAboveAndStaysOverOthers) {
    HWND top = Show("On top", 100, 100, WS_EX_TOPMOST);
    // Overlaps the topmost window and is shown and activated after it, which would put it in front
    // were the other not topmost.
    HWND plain = Show("Plain", 150, 150);
    ASSERT_EQ(GetActiveWindow(), plain);
    const xcb_window_t topId = ui::testing::X11WindowOf(top);
    const xcb_window_t plainId = ui::testing::X11WindowOf(plain);
    auto stacking = m_person->Stacking();
    // A higher index means nearer to the front. An id that is not in the list gives the list's
    // length, so the comparison has meaning only for windows that are in it.
    auto position = [&](xcb_window_t id) {
        return std::find(stacking.begin(), stacking.end(), id) - stacking.begin();
    };
    EXPECT_GT(position(topId), position(plainId)) << "the topmost window is below another";
    const xcb_atom_t above = m_person->Atom("_NET_WM_STATE_ABOVE");
    auto state = m_person->Property(topId, "_NET_WM_STATE", XCB_ATOM_ATOM);
    EXPECT_NE(std::find(state.begin(), state.end(), above), state.end());
    Screenshot(plain, "plain-under-topmost");

    // The flags hold back position, size and activation, so the zeros are ignored and only the
    // topmost state changes.
    SetWindowPos(top, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Settle();
    state = m_person->Property(topId, "_NET_WM_STATE", XCB_ATOM_ATOM);
    EXPECT_EQ(std::find(state.begin(), state.end(), above), state.end());
}

TEST_F(X11Display, WithoutAWindowManagerAnotherProgramsTopmostWindowStaysAboveUnlessOursIsToo) {
    // Another program's bar that asked to stay above others.
    xcb_connection_t* c = m_person->Connection();
    const xcb_window_t bar = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, bar, m_person->Root(), 120, 120, 200, 60, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    // The state is set before the window is mapped, so the bar is marked from the moment it
    // appears. It also overlaps the place where the test's own window will open, which makes the
    // order of the two matter.
    m_person->SetProperty(bar, "_NET_WM_STATE", XCB_ATOM_ATOM,
                          {m_person->Atom("_NET_WM_STATE_ABOVE")});
    xcb_map_window(c, bar);
    // Waits until the server has carried out these requests, so the bar stands on the screen
    // before the layer shows its window.
    m_person->Sync();
    HWND w = Show("Activated", 100, 100);
    ASSERT_EQ(GetActiveWindow(), w);
    auto stacking = m_person->Stacking();
    auto position = [&](xcb_window_t id) {
        return std::find(stacking.begin(), stacking.end(), id) - stacking.begin();
    };
    EXPECT_GT(position(bar), position(ui::testing::X11WindowOf(w)));
    // Being under the bar must not cost the window its focus: activation and stacking are separate
    // here.
    EXPECT_EQ(m_person->Focus(), ui::testing::X11WindowOf(w));
    // The active window made topmost comes over the bar; made plain again, it goes back under.
    for (HWND after : {HWND_TOPMOST, HWND_NOTOPMOST}) {
        SCOPED_TRACE(after == HWND_TOPMOST ? "topmost" : "no longer topmost");
        SetWindowPos(w, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Settle();
        stacking = m_person->Stacking();
        // One comparison serves both rounds: the bar must be in front exactly when the window is
        // no longer topmost.
        EXPECT_EQ(position(bar) > position(ui::testing::X11WindowOf(w)), after == HWND_NOTOPMOST);
    }
}

TEST_F(X11Display, MinimisedWindowGoesToTheWindowManagerAndComesBackFromItsTaskBar) {
    // The person plays a window manager that announces itself and hears client requests.
    xcb_connection_t* c = m_person->Connection();
    // With this mask on the root window, the person's connection receives the client messages that
    // programs send there for the window manager.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, m_person->Root(), XCB_CW_EVENT_MASK, &mask);
    // This property on the root is how a window manager makes itself known. It is set, and given
    // time to arrive, before the window exists, so the layer already knows of a manager when it is
    // told to minimise.
    m_person->SetProperty(m_person->Root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW,
                          {m_person->Root()});
    Settle();
    HWND w = Show("Minimise me", 100, 100);
    const xcb_window_t id = ui::testing::X11WindowOf(w);
    const xcb_atom_t changeState = m_person->Atom("WM_CHANGE_STATE");
    ShowWindow(w, SW_MINIMIZE);
    bool asked = false;
    ASSERT_TRUE(PumpMessagesUntil([&] {
        // Takes all events waiting on the connection at each try, as other events may stand ahead
        // of the one sought. xcb hands over ownership of each, so each must be freed.
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
            // The top bit of response_type marks an event sent by another client, which this one
            // is, so it is masked off before comparing. In WM_CHANGE_STATE the value 3 is the
            // iconic state.
            asked |= (e->response_type & 0x7F) == XCB_CLIENT_MESSAGE && m->window == id &&
                     m->type == changeState && m->data.data32[0] == 3;
            std::free(e);
        }
        return asked;
    })) << "the window manager was not asked to minimise the window";
    EXPECT_TRUE(IsIconic(w));
    // The person does what a window manager does when asked to minimise: it unmaps the window. The
    // layer must go on treating the window as minimised and not change its state on that account.
    xcb_unmap_window(c, id);
    m_person->Sync();
    Settle();
    EXPECT_TRUE(IsIconic(w));
    // A click on the task bar gives it back.
    xcb_map_window(c, id);
    m_person->Sync();
    EXPECT_TRUE(PumpMessagesUntil([&] { return !IsIconic(w); }));
    EXPECT_TRUE(IsWindowVisible(w));
}

TEST_F(X11Display, WithoutAWindowManagerMinimisedWindowsAreBarsAlongTheBottomUntilRestored) {
    // Adds the minimise box to the usual style, since the person needs one to click.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    HWND first = Show("First", 100, 100, 0, "X11Plain", style);
    HWND second = Show("Second", 500, 100, 0, "X11Plain", style);
    RECT before{};
    GetWindowRect(first, &before);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int width = GetSystemMetrics(SM_CXMINIMIZED), height = GetSystemMetrics(SM_CYMINIMIZED);
    // A person clicks each window's minimise box.
    for (HWND w : {first, second}) {
        POINT box{};
        // Asks for a point whose hit test gives the minimise box, so the test does not depend on
        // where the caption draws it.
        ASSERT_TRUE(ui::testing::FindHitPoint(w, HTMINBUTTON, &box));
        m_person->Click(box.x, box.y);
        ASSERT_TRUE(PumpMessagesUntil([&] { return IsIconic(w) != FALSE; }));
    }
    Settle();
    // Follows the order of minimising. Slot 0 begins at the left of the work area and slot 1 one
    // bar's width further on; both rest on its bottom edge.
    int slot = 0; // side by side from the left
    for (HWND w : {first, second}) {
        SCOPED_TRACE(slot);
        const int left = work.left + slot * width;
        ExpectSameRect(XRectOf(w), RECT{left, work.bottom - height, left + width, work.bottom});
        ++slot;
    }
    Screenshot(first, "x11-minimised-bar");
    int shotWidth = 0, shotHeight = 0;
    auto bar = m_person->Capture(ui::testing::X11WindowOf(first), &shotWidth, &shotHeight);
    ASSERT_EQ(shotWidth, width);
    // The pixel in column 60 of the middle row. The division comes first, so the multiplication
    // starts from a whole row: with a height of 25, it is row 12.
    const std::uint32_t caption = bar[static_cast<size_t>(height / 2 * shotWidth + 60)];
    // Either colour will do, because which of the bars counts as active is not what is checked
    // here.
    EXPECT_TRUE(caption == Rgb(GetSysColor(COLOR_INACTIVECAPTION)) ||
                caption == Rgb(GetSysColor(COLOR_ACTIVECAPTION)))
        << "a caption bar is on the screen, not an empty window";
    // Its restoring box gives the first its place back; a double click on the bar the second.
    POINT restore{};
    // On a minimised window the same hit code finds the box that restores it.
    ASSERT_TRUE(ui::testing::FindHitPoint(first, HTMINBUTTON, &restore));
    m_person->Click(restore.x, restore.y);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !IsIconic(first); }));
    POINT bar2{};
    ASSERT_TRUE(ui::testing::FindHitPoint(second, HTCAPTION, &bar2));
    // Two clicks on the same point of the bar, 30 pixels to the right of the one found, make the
    // double click.
    m_person->Click(bar2.x + 30, bar2.y);
    m_person->Click(bar2.x + 30, bar2.y);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !IsIconic(second); }));
    Settle();
    ExpectSameRect(XRectOf(first), before);
}

TEST_F(X11Display, ScreenMonitorsAndWorkAreaComeFromTheServer) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 800);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // With MONITOR_DEFAULTTONULL no nearest monitor is offered, so the point 10, 10 must really
    // lie on one that the server reported.
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL), &info));
    EXPECT_EQ(info.rcMonitor.right, 1280);
    EXPECT_EQ(info.rcMonitor.bottom, 800);
    // A panel of a desktop environment takes 30 pixels at the top.
    m_person->SetProperty(m_person->Root(), "_NET_WORKAREA", XCB_ATOM_CARDINAL, {0, 30, 1280, 770});
    RECT work{};
    // The change reaches the layer as an event, so the work area is asked for again until the new
    // top shows. The property gives position and size: a top of 30 and a height of 770 make the
    // bottom 800.
    EXPECT_TRUE(PumpMessagesUntil([&] {
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        return work.top == 30;
    }));
    EXPECT_EQ(work.left, 0);
    EXPECT_EQ(work.right, 1280);
    EXPECT_EQ(work.bottom, 800);
}

INT_PTR CALLBACK ClickToEndDialog(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_LBUTTONDOWN) {
        // 77 is neither IDOK nor IDCANCEL, so this result shows that the dialog ended by the click
        // in its client area.
        EndDialog(dialog, 77);
        return TRUE;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(X11Display, ModalDialogRunsOnXAndEndsWithAPersonsClick) {
    HWND owner = Show("Owner", 40, 40);
    quillon::res::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = 150;
    t.cy = 80;
    t.title = "Modal";
    t.pointSize = 9;
    t.faceName = "MS UI Gothic";
    // The person waits for the dialog's X window, clicks in it, and gives up after a while so
    // that a failure cannot hang the test.
    std::atomic<bool> clicked{false};
    // DialogBoxFromTemplate does not return until the dialog ends, so the clicking has to come
    // from another thread. That thread opens its own connection and shares only the atomic flag
    // with this one.
    std::thread person([&] {
        XPerson hand(m_server->Name());
        // Looks every 10 milliseconds for up to 500 tries, about five seconds.
        for (int i = 0; i < 500 && !clicked; ++i) {
            HWND dialog = FindWindowA(nullptr, "Modal");
            if (dialog != nullptr && ui::testing::X11WindowOf(dialog) != 0) {
                RECT r{};
                GetWindowRect(dialog, &r);
                // The rectangle includes the caption, so the click goes 10 pixels below its middle
                // to be well inside the client area, where it arrives as WM_LBUTTONDOWN.
                hand.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2 + 10);
                clicked = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (HWND dialog = FindWindowA(nullptr, "Modal")) {
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    });
    INT_PTR result = ui::DialogBoxFromTemplate(nullptr, t, owner, ClickToEndDialog, 0);
    // The thread uses this function's locals by reference, so it must have ended before they go
    // out of scope.
    person.join();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(result, 77);
    // A modal dialog disables its owner while it runs; this shows that the owner can be used
    // again.
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// The dialog of that title that stands on the X server, among any others of the title.
HWND ShownDialog(const char* title) {
    // Each search starts after the window found last, so the walk passes all dialogs of the title.
    // A box from an earlier round, or one not yet on the server, is skipped and not taken for the
    // one awaited.
    for (HWND h = FindWindowExA(nullptr, nullptr, "#32770", title); h != nullptr;
         h = FindWindowExA(nullptr, h, "#32770", title)) {
        if (ui::testing::X11WindowOf(h) != 0 && IsWindowVisible(h)) {
            return h;
        }
    }
    return nullptr;
}

// Runs `act` on a thread of its own once `find` names a window that stands on the X server,
// as a person acts on what appears; gives up after a while so that a failure cannot hang.
class Helper {
public:
    Helper(const std::string& display, std::function<HWND()> find,
           std::function<void(XPerson&, HWND)> act)
        : m_thread([=, this] {
              // The constructor's arguments were captured by copy because the thread outlives
              // them. What `act` itself refers to belongs to the caller and must last until the
              // thread has been joined.
              XPerson hand(display);
              for (int i = 0; i < 500; ++i) {
                  HWND found = find();
                  if (found != nullptr && ui::testing::X11WindowOf(found) != 0) {
                      // An X window may exist before it is painted and its loop is ready for
                      // input, so the person waits a moment before acting.
                      std::this_thread::sleep_for(std::chrono::milliseconds(100));
                      act(hand, found);
                      m_acted = true;
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
              // Reached after about five seconds without the window. The key frees a test that may
              // be held in a loop, and m_acted stays false so that the test can report it.
              hand.Type(0xFF1B); // Escape, to end whatever waits
          }) {}
    // Joins on every way out of the test, including a failed ASSERT; destroying a thread that can
    // still be joined would end the process.
    ~Helper() { Acted(); }
    // Waits for the thread to finish, so it belongs after the modal call and not before it. Once
    // it returns, what the thread wrote to the caller's variables can be read without a lock, and
    // further calls just give the answer again.
    bool Acted() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
        return m_acted;
    }

private:
    // Declared before m_thread on purpose: members are built in this order, and the thread starts
    // running at once and writes to this flag.
    std::atomic<bool> m_acted{false};
    std::thread m_thread;
};

// Activated again after another program had the focus, as when that program brings us forward:
// what stands above the window in our own stacking (its dropped list, a menu it tracks, a window
// it owns, a topmost window of ours) still stands above it on the screen.
TEST_F(X11Display, ReactivatedWindowStaysBelowItsPopupsOwnedAndTopmostWindows) {
    enum class Upper { DroppedList, Menu, Owned, OwnTopmost };
    const struct {
        const char* what;
        Upper upper;
        DWORD activatedExStyle;
    } cases[] = {
        {"a topmost window's dropped list, shown again", Upper::DroppedList, WS_EX_TOPMOST},
        {"a menu tracked as the window is activated", Upper::Menu, WS_EX_TOPMOST},
        {"a plain window's menu", Upper::Menu, 0},
        {"a window it owns", Upper::Owned, 0},
        {"a topmost window of ours", Upper::OwnTopmost, 0},
    };
    xcb_connection_t* c = m_person->Connection();
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string name = "restack" + std::to_string(n++);
        HWND upper = nullptr;
        // Shown before the window to be activated, so that one becomes active after it and still
        // has to stay beneath it.
        if (k.upper == Upper::OwnTopmost) {
            upper = Show("Our bar", 150, 130, WS_EX_TOPMOST);
        }
        HWND activated = Show("Activated", 100, 100, k.activatedExStyle);
        if (k.upper == Upper::DroppedList || k.upper == Upper::Owned) {
            const bool list = k.upper == Upper::DroppedList;
            // The list is a topmost tool window without a caption, the other an ordinary window
            // with one. Both are owned by the window to be activated.
            upper = CreateWindowExA(list ? WS_EX_TOOLWINDOW | WS_EX_TOPMOST : 0, "X11Plain",
                                    "Upper", list ? WS_POPUP : WS_POPUP | WS_CAPTION, 130, 160, 200,
                                    120, activated, nullptr, nullptr, nullptr);
            m_windows.push_back(upper);
            ShowWindow(upper, list ? SW_SHOWNA : SW_SHOW);
            ASSERT_TRUE(PumpMessagesUntil([&] { return ui::testing::X11WindowOf(upper) != 0; }));
            Settle();
            if (list) {
                ShowWindow(upper, SW_HIDE); // closed up until the next drop
                Settle();
            }
        }
        // Another program takes the focus, and our windows lose the activation.
        const xcb_window_t other = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, other, m_person->Root(), 600, 500, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(c, other);
        m_person->Sync();
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, other, XCB_CURRENT_TIME);
        m_person->Sync();
        // The activation must really be gone before it is given back, or SetForegroundWindow would
        // have nothing to change and the case would prove nothing.
        ASSERT_TRUE(PumpMessagesUntil([] { return GetActiveWindow() == nullptr; }));

        std::vector<xcb_window_t> stacking;
        xcb_window_t upperId = 0;
        SetForegroundWindow(activated);
        if (k.upper == Upper::Menu) {
            HMENU menu = CreatePopupMenu();
            AppendMenuA(menu, MF_STRING, 11, "First");
            AppendMenuA(menu, MF_STRING, 12, "Second");
            Helper helper(
                m_server->Name(), [] { return FindWindowA("#32768", nullptr); },
                [&](XPerson& hand, HWND popup) {
                    upperId = ui::testing::X11WindowOf(popup);
                    // The order is read while the menu is open, as there is no menu window left
                    // once TrackPopupMenu returns. Escape then closes the menu and lets the test
                    // go on.
                    stacking = hand.Stacking();
                    Screenshot(activated, name.c_str());
                    hand.Type(0xFF1B);
                });
            const POINT at = ScreenOf(activated, POINT{20, 20});
            TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, activated, nullptr);
            // Joining here also makes upperId and stacking, written on the helper's thread, ready
            // to read.
            EXPECT_TRUE(helper.Acted()) << "the menu never appeared";
            DestroyMenu(menu);
        } else {
            if (k.upper == Upper::DroppedList) {
                ShowWindow(upper, SW_SHOWNA);
            }
            ASSERT_TRUE(PumpMessagesUntil([&] { return ui::testing::X11WindowOf(upper) != 0; }));
            Settle();
            upperId = ui::testing::X11WindowOf(upper);
            stacking = m_person->Stacking();
            Screenshot(activated, name.c_str());
        }
        EXPECT_EQ(GetActiveWindow(), activated);
        auto position = [&](xcb_window_t id) {
            return std::find(stacking.begin(), stacking.end(), id) - stacking.begin();
        };
        // For the menu case the id stays 0 if the helper never ran, and the comparisons below
        // would be about no window.
        ASSERT_NE(upperId, 0u);
        EXPECT_GT(position(upperId), position(ui::testing::X11WindowOf(activated)))
            << "it went under the window activated";
        EXPECT_GT(position(upperId), position(other)) << "it is under another program";
        for (HWND w : m_windows) {
            DestroyWindow(w);
        }
        // The handles are dead now; clearing the list keeps the next round and TearDown from
        // touching them again.
        m_windows.clear();
        xcb_destroy_window(c, other);
        m_person->Sync();
        Settle();
    }
}

TEST_F(X11Display, PopupMenuOpensWhereAskedAndAClickChoosesARow) {
    HWND owner = Show("Menu owner", 40, 40);
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 11, "First");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 12, "Greyed");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, 13, "Third");
    POINT at = ScreenOf(owner, POINT{50, 60});
    RECT shownAt{};
    Helper helper(
        m_server->Name(), [] { return FindWindowA("#32768", nullptr); },
        [&](XPerson& hand, HWND popup) {
            GetWindowRect(popup, &shownAt);
            // The third row: 3 + 17 + 17 + 9 pixels down, then half a row.
            hand.MoveTo(shownAt.left + 30, shownAt.top + 3 + 17 + 17 + 9 + 8);
            Screenshot(owner, "menu-open");
            hand.Click(shownAt.left + 30, shownAt.top + 3 + 17 + 17 + 9 + 8);
        });
    // With TPM_RETURNCMD the chosen item's id comes back as the result, so 13 stands for the third
    // text row and 0 for no choice.
    const BOOL chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, at.x,
                                       at.y, 0, owner, nullptr);
    ASSERT_TRUE(helper.Acted()) << "the menu never appeared";
    EXPECT_EQ(chosen, 13);
    EXPECT_EQ(shownAt.left, at.x);
    EXPECT_EQ(shownAt.top, at.y);
    // The layer keeps a record of the menus it tracked; the last one holds the rectangle it meant
    // the menu to have, against which the right and bottom edges seen are compared.
    auto calls = ui::testing::MenuCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(shownAt.right, calls.back().rect.right);
    EXPECT_EQ(shownAt.bottom, calls.back().rect.bottom);
    EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr) << "the menu outlived its choice";

    Helper escape(
        m_server->Name(), [] { return FindWindowA("#32768", nullptr); },
        [](XPerson& hand, HWND) { hand.Type(0xFF1B); });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, owner, nullptr), 0);
    EXPECT_TRUE(escape.Acted());
    DestroyMenu(menu);
}

TEST_F(X11Display, SubmenuOpensBesideItsRowAndItsRowsCanBeChosen) {
    HWND owner = Show("Submenu owner", 40, 40);
    HMENU inner = CreatePopupMenu();
    AppendMenuA(inner, MF_STRING, 21, "Inner first");
    AppendMenuA(inner, MF_STRING, 22, "Inner second");
    HMENU menu = CreatePopupMenu();
    // With MF_POPUP this argument carries the submenu's handle in place of an id. The submenu then
    // belongs to the outer menu and is destroyed with it, which is why only the outer one is
    // destroyed below.
    AppendMenuA(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "Styles");
    AppendMenuA(menu, MF_STRING, 11, "Plain");
    POINT at = ScreenOf(owner, POINT{30, 30});
    RECT outer{}, beside{};
    Helper helper(
        m_server->Name(), [] { return FindWindowA("#32768", nullptr); },
        [&](XPerson& hand, HWND popup) {
            GetWindowRect(popup, &outer);
            // Pointing at the first row, 11 pixels down, is enough to open the submenu; no click
            // is made.
            hand.MoveTo(outer.left + 20, outer.top + 3 + 8);
            for (int i = 0; i < 200; ++i) {
                // Both menus have the same class, so they are told apart by handle. The search
                // first looks behind the outer menu and then from the front, where the first match
                // may be the outer menu itself and is then discarded.
                HWND sub = FindWindowExA(nullptr, popup, "#32768", nullptr);
                if (sub == nullptr) {
                    sub = FindWindowExA(nullptr, nullptr, "#32768", nullptr);
                    sub = sub == popup ? nullptr : sub;
                }
                if (sub != nullptr && ui::testing::X11WindowOf(sub) != 0) {
                    GetWindowRect(sub, &beside);
                    Screenshot(owner, "submenu-open");
                    // The second row: 3 for the frame, 17 for the first row and 8 into the next,
                    // 28 in all.
                    hand.MoveTo(beside.left + 20, beside.top + 3 + 17 + 8);
                    hand.Click(beside.left + 20, beside.top + 3 + 17 + 8);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            hand.Type(0xFF1B);
        });
    const BOOL chosen = TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, owner, nullptr);
    ASSERT_TRUE(helper.Acted());
    EXPECT_EQ(chosen, 22);
    // The submenu may overlap its parent's frame by a few pixels, so a small allowance is made
    // here.
    EXPECT_GE(beside.left, outer.right - 6) << "the submenu does not stand beside its row";
    EXPECT_EQ(beside.top, outer.top);
    EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr);
    DestroyMenu(menu);
}

// A submenu opens to the right of its parent and level with its row, unless it does not fit
// there: then it opens to the left, and one that does not fit below is moved up.
TEST_F(X11Display, SubmenuThatDoesNotFitBesideOrBelowOpensLeftOrMovesUp) {
    HWND owner = Show("Submenu owner", 40, 40);
    HMENU inner = CreatePopupMenu();
    // Five rows against the parent's two, 85 pixels of rows against 34. The cases at the bottom
    // need a submenu taller than its parent.
    for (UINT id = 21; id <= 25; ++id) {
        AppendMenuA(inner, MF_STRING, id, "Inner row");
    }
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "Styles");
    AppendMenuA(menu, MF_STRING, 11, "Plain");
    // Tracks the menu at `at`, opens the submenu by pointing at its row, and notes where both
    // stand.
    auto track = [&](POINT at, RECT* outer, RECT* beside) {
        *outer = *beside = RECT{};
        Helper helper(
            m_server->Name(), [] { return FindWindowA("#32768", nullptr); },
            [&](XPerson& hand, HWND popup) {
                GetWindowRect(popup, outer);
                hand.MoveTo(outer->left + 20, outer->top + 3 + 8);
                for (int i = 0; i < 200; ++i) {
                    HWND found = nullptr;
                    // Goes through all menu windows and keeps one that is not the outer menu,
                    // whichever of the two stands in front.
                    for (HWND h = FindWindowExA(nullptr, nullptr, "#32768", nullptr); h != nullptr;
                         h = FindWindowExA(nullptr, h, "#32768", nullptr)) {
                        found = h != popup ? h : found;
                    }
                    if (found != nullptr && ui::testing::X11WindowOf(found) != 0) {
                        GetWindowRect(found, beside);
                        Screenshot(owner, "submenu-placed");
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                // One Escape closes the submenu and the second the menu itself, so tracking ends
                // with 0.
                hand.Type(0xFF1B);
                hand.Type(0xFF1B);
            });
        EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, owner, nullptr), 0);
        EXPECT_TRUE(helper.Acted()) << "the menu never appeared";
        // The rectangle is zeroed at the start of each call, so a right edge of 0 means that no
        // submenu was found and it was never filled in.
        EXPECT_NE(beside->right, 0) << "the submenu never appeared";
    };
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT outer{}, beside{};
    // This first run has room on all sides. It shows the normal placement and supplies the sizes
    // from which the points of the cases below are worked out.
    track(POINT{300, 200}, &outer, &beside);
    EXPECT_EQ(beside.left, outer.right - 3) << "with room it opens to the right";
    EXPECT_EQ(beside.top, outer.top);
    const int parentWidth = outer.right - outer.left, parentHeight = outer.bottom - outer.top;
    const int subWidth = beside.right - beside.left, subHeight = beside.bottom - beside.top;
    ASSERT_GT(subHeight, parentHeight) << "the submenu must be the taller for the bottom cases";
    const struct {
        const char* where;
        POINT at;
        bool left;  // expected to open to the left of its parent
        bool moved; // expected to stand higher than its row
    } cases[] = {
        {"at the right edge", POINT{work.right - parentWidth - 10, 200}, true, false},
        {"at the bottom", POINT{300, work.bottom - parentHeight}, false, true},
        {"in the bottom right corner", POINT{work.right - parentWidth, work.bottom - parentHeight},
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        track(c.at, &outer, &beside);
        // The size must be the one measured with room, which shows that the submenu was moved and
        // not cut to fit.
        EXPECT_EQ(beside.right - beside.left, subWidth);
        EXPECT_EQ(beside.bottom - beside.top, subHeight);
        // It overlaps its parent's frame by a few pixels, on the side it opens.
        if (c.left) {
            EXPECT_EQ(beside.right, outer.left + 3) << "it is not left of its parent";
        } else {
            EXPECT_EQ(beside.left, outer.right - 3) << "it is not right of its parent";
        }
        if (c.moved) {
            EXPECT_EQ(beside.bottom, work.bottom);
        } else {
            EXPECT_EQ(beside.top, outer.top);
        }
    }
    DestroyMenu(menu);
}

// The selection bar goes onto a greyed row too, by the pointer or the arrow keys, drawn with
// grey text; choosing the row does nothing and the menu stays up.
TEST_F(X11Display, GreyedRowIsHighlightedButCannotBeChosen) {
    HWND owner = Show("Menu owner", 40, 40);
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 11, "First");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 12, "Greyed row");
    AppendMenuA(menu, MF_STRING, 13, "Third");
    const std::uint32_t highlight = Rgb(GetSysColor(COLOR_HIGHLIGHT));
    const std::uint32_t grey = Rgb(GetSysColor(COLOR_GRAYTEXT));
    const std::uint32_t white = Rgb(GetSysColor(COLOR_HIGHLIGHTTEXT));
    // The colours in the greyed row, seen on the screen.
    auto rowColours = [&](XPerson& hand, HWND popup) {
        int width = 0, height = 0;
        auto pixels = hand.Capture(ui::testing::X11WindowOf(popup), &width, &height);
        std::set<std::uint32_t> colours;
        // The second row covers the 17 lines from 20 to 36. Four columns are left out at each side
        // to keep the frame's colours from the set. If nothing was captured, the size stays 0 and
        // the set is empty.
        for (int y = 3 + 17; y < 3 + 34 && y < height; ++y) {
            for (int x = 4; x < width - 4; ++x) {
                colours.insert(pixels[static_cast<size_t>(y * width + x)]);
            }
        }
        return colours;
    };
    auto waitForHighlight = [&](XPerson& hand, HWND popup) {
        // The bar is painted some time after the input, so the row is captured again and again,
        // for about two seconds at most.
        for (int i = 0; i < 200; ++i) {
            if (rowColours(hand, popup).count(highlight) != 0) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    const struct {
        const char* how;
        bool keys; // else the pointer
    } cases[] = {{"by the pointer", false}, {"by the arrow keys", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        bool highlighted = false, stayedUp = false;
        std::set<std::uint32_t> colours;
        Helper helper(
            m_server->Name(), [] { return FindWindowA("#32768", nullptr); },
            [&](XPerson& hand, HWND popup) {
                RECT r{};
                GetWindowRect(popup, &r);
                const POINT row{r.left + 30, r.top + 3 + 17 + 8};
                if (c.keys) {
                    // Takes the pointer well off the menu, so that only the arrow keys can be what
                    // moves the bar.
                    hand.MoveTo(r.right + 50, r.bottom + 50);
                    hand.Type(0xFF54); // Down: the first row
                    hand.Type(0xFF54); // and the greyed one
                } else {
                    hand.MoveTo(row.x, row.y);
                }
                highlighted = waitForHighlight(hand, popup);
                colours = rowColours(hand, popup);
                Screenshot(owner, c.keys ? "greyed-row-keys" : "greyed-row-pointer");
                if (c.keys) {
                    hand.Type(0xFF0D); // Enter
                } else {
                    hand.Click(row.x, row.y);
                }
                // The menu is expected to do nothing, which leaves no event to wait for. The pause
                // gives a menu that would close the time to do so before it is looked for.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                stayedUp = FindWindowA("#32768", nullptr) != nullptr;
                hand.Type(0xFF1B);
            });
        const POINT at = ScreenOf(owner, POINT{50, 60});
        // Tracking ends by the helper's Escape, so the result is 0; a 12 would mean that the
        // greyed row had been chosen.
        EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, owner, nullptr), 0);
        ASSERT_TRUE(helper.Acted()) << "the menu never appeared";
        EXPECT_TRUE(highlighted) << "the greyed row was not highlighted";
        EXPECT_TRUE(colours.count(grey) != 0) << "its text is not grey on the highlight";
        EXPECT_TRUE(colours.count(white) == 0) << "its text is drawn as an enabled row's";
        EXPECT_TRUE(stayedUp) << "choosing the greyed row closed the menu";
    }
    DestroyMenu(menu);
}

// The bar over a checked row leaves its tick showing, in the bar's text colour.
TEST_F(X11Display, HighlightedCheckedRowKeepsItsTick) {
    HWND owner = Show("Menu owner", 40, 40);
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 11, "Checked");
    AppendMenuA(menu, MF_STRING, 12, "Plain");
    const std::uint32_t mark = Rgb(GetSysColor(COLOR_HIGHLIGHTTEXT));
    const std::uint32_t bar = Rgb(GetSysColor(COLOR_HIGHLIGHT));
    bool highlighted = false;
    int tickPixels = 0;
    Helper helper(
        m_server->Name(), [] { return FindWindowA("#32768", nullptr); },
        [&](XPerson& hand, HWND popup) {
            RECT r{};
            GetWindowRect(popup, &r);
            hand.MoveTo(r.left + 60, r.top + 3 + 8);
            for (int i = 0; i < 200 && !highlighted; ++i) {
                int width = 0, height = 0;
                auto pixels = hand.Capture(ui::testing::X11WindowOf(popup), &width, &height);
                auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; };
                // The pixel at 4, 4 lies in the corner of the first row, clear of tick and text,
                // so it shows the bar's colour as soon as the row is highlighted. Testing for an
                // empty capture first keeps the lookup within the image.
                highlighted = !pixels.empty() && at(4, 3 + 1) == bar;
                // Started anew for each capture, so the count belongs to the one image in which
                // the bar was seen.
                tickPixels = 0;
                // Where the tick stands: left of the text, inside the row.
                for (int y = 3; highlighted && y < 3 + 17; ++y) {
                    // Looks through a field 16 pixels wide and 17 high, ending short of the text,
                    // which is drawn in the same colour and would otherwise be counted as part of
                    // the tick.
                    for (int x = 3; x < 3 + 16; ++x) {
                        tickPixels += at(x, y) == mark;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            Screenshot(owner, "checked-row-highlighted");
            hand.Type(0xFF1B);
        });
    const POINT at = ScreenOf(owner, POINT{50, 60});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, owner, nullptr), 0);
    ASSERT_TRUE(helper.Acted()) << "the menu never appeared";
    EXPECT_TRUE(highlighted);
    EXPECT_GE(tickPixels, 15) << "the tick is gone under the bar";
    DestroyMenu(menu);
}

TEST_F(X11Display, PopupMenuHoldsThePointerSoAClickElsewhereClosesIt) {
    HWND owner = Show("Menu owner", 40, 40);
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 11, "First");
    AppendMenuA(menu, MF_STRING, 12, "Second");
    // Belongs to the person's connection, so to the layer it is another program's window. It spans
    // 700 to 900 and 400 to 550, which holds the point 800, 470 and leaves 1100, 700 on the bare
    // screen.
    ForeignWindow other(*m_person, 700, 400, 200, 150);
    const struct {
        const char* where;
        POINT at;
    } clicks[] = {
        {"on the bare screen", POINT{1100, 700}},
        {"on another program's window", POINT{800, 470}},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.where);
        g_seen.clear();
        std::atomic<bool> escaped{false};
        Helper helper(
            m_server->Name(), [] { return FindWindowA("#32768", nullptr); },
            [&](XPerson& hand, HWND) {
                hand.Click(click.at.x, click.at.y);
                // Gives the click about two seconds to close the menu. If the menu is still there,
                // Escape closes it, so TrackPopupMenu returns either way, and the flag tells which
                // of the two ended it.
                for (int i = 0; i < 200 && FindWindowA("#32768", nullptr) != nullptr; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                if (FindWindowA("#32768", nullptr) != nullptr) {
                    escaped = true;
                    hand.Type(0xFF1B);
                }
            });
        POINT at = ScreenOf(owner, POINT{50, 60});
        EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, owner, nullptr), 0);
        ASSERT_TRUE(helper.Acted()) << "the menu never appeared";
        EXPECT_FALSE(escaped) << "the click did not close the menu";
        // The click that closes the menu must be used up by it and reach neither the other program
        // nor, as checked next, the menu's owner.
        EXPECT_EQ(other.Presses(), 0) << "the click went past the menu";
        EXPECT_TRUE(Messages(owner, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
    }
    // The pointer is let go with the menu.
    m_person->Click(800, 470);
    EXPECT_EQ(other.Presses(), 1);
    DestroyMenu(menu);
}

// A pop-up that notes the presses it is given, and otherwise does nothing with them.
LRESULT CALLBACK HeldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only presses are recorded, each ending here without the default handling, so the log for
    // this window holds nothing else.
    if (message == WM_NCLBUTTONDOWN || message == WM_LBUTTONDOWN) {
        g_seen.push_back({window, message, wParam, lParam});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A dropped list's hold: what falls outside our windows comes to the pop-up, what falls on them
// goes where it always goes, and a menu tracked meanwhile has the pointer to itself.
TEST_F(X11Display, PopupHeldForPressesOutsideGetsThemAndOurWindowsKeepTheirs) {
    HWND owner = Show("Holder", 40, 40);
    WNDCLASSA wc{};
    wc.lpfnWndProc = HeldProc;
    wc.lpszClassName = "X11Held";
    RegisterClassA(&wc);
    // Stands from 300 to 400 down, below the owner's bottom edge at 260, so it does not cover the
    // point clicked on the owner.
    HWND popup = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "X11Held", "", WS_POPUP, 60, 300,
                                 150, 100, owner, nullptr, nullptr, nullptr);
    m_windows.push_back(popup);
    ShowWindow(popup, SW_SHOWNA);
    ASSERT_TRUE(PumpMessagesUntil([&] { return ui::testing::X11WindowOf(popup) != 0; }));
    ForeignWindow other(*m_person, 700, 400, 200, 150);
    ui::HoldPointerOutside(popup, true);
    Settle();
    const POINT onOwner = ScreenOf(owner, POINT{100, 100});
    const struct {
        const char* where;
        POINT at;
        HWND window;  // the window given the press
        UINT message; // as what
    } clicks[] = {
        {"on the bare screen", POINT{1100, 700}, popup, WM_NCLBUTTONDOWN},
        {"on another program's window", POINT{800, 470}, popup, WM_NCLBUTTONDOWN},
        {"on a window of ours", onOwner, owner, WM_LBUTTONDOWN},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.where);
        g_seen.clear();
        m_person->Click(click.at.x, click.at.y);
        ASSERT_TRUE(PumpMessagesUntil([&] {
            return !Messages(click.window, {WM_NCLBUTTONDOWN, WM_LBUTTONDOWN}).empty();
        }));
        // The wait above ends with the first press. Settling lets a second or misdirected one
        // arrive as well, so that the exact comparisons below can catch it.
        Settle();
        EXPECT_EQ(Messages(click.window, {WM_NCLBUTTONDOWN, WM_LBUTTONDOWN}),
                  std::vector<UINT>{click.message});
        // Whichever of the two windows is not meant to get the press must have got none.
        EXPECT_EQ(
            Messages(click.window == popup ? owner : popup, {WM_NCLBUTTONDOWN, WM_LBUTTONDOWN}),
            std::vector<UINT>{});
        if (click.window == popup) {
            const Seen& press = g_seen.back();
            // HTNOWHERE says that the press hit no part of the pop-up. The position is in screen
            // coordinates, as for other non-client messages.
            EXPECT_EQ(press.wParam, static_cast<WPARAM>(HTNOWHERE));
            EXPECT_EQ(GET_X_LPARAM(press.lParam), click.at.x) << "screen coordinates";
            EXPECT_EQ(GET_Y_LPARAM(press.lParam), click.at.y);
        }
        EXPECT_EQ(other.Presses(), 0) << "the click went past the pop-up";
    }

    // A menu over the hold takes the click; the hold is back when it closes.
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 11, "First");
    g_seen.clear();
    // Clicks where the hold would otherwise hand the press to the pop-up. While the menu is
    // tracked it goes to the menu, and the next click at the same place shows that the hold is in
    // force again.
    Helper helper(
        m_server->Name(), [] { return FindWindowA("#32768", nullptr); },
        [](XPerson& hand, HWND) { hand.Click(1100, 700); });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, onOwner.x, onOwner.y, 0, owner, nullptr), 0);
    ASSERT_TRUE(helper.Acted()) << "the menu never appeared";
    DestroyMenu(menu);
    Settle();
    EXPECT_TRUE(Messages(popup, {WM_NCLBUTTONDOWN}).empty()) << "the menu's click";
    m_person->Click(1100, 700);
    EXPECT_TRUE(PumpMessagesUntil([&] { return Messages(popup, {WM_NCLBUTTONDOWN}).size() == 1; }));
    EXPECT_EQ(other.Presses(), 0);

    // Let go: the other window gets its clicks again.
    ui::HoldPointerOutside(popup, false);
    m_person->Click(800, 470);
    EXPECT_EQ(other.Presses(), 1);
}

#if QUILLON_TEST_XFIXES
// The cursor the person sees where the pointer stands now: its hot spot, size and pixels.
std::vector<std::uint32_t> CursorSeen(XPerson& person, int x, int y) {
    person.MoveTo(x, y);
    xcb_connection_t* c = person.Connection();
    // XFIXES wants a client to state the version it speaks before its other requests; the answer
    // itself is not needed and is freed at once.
    auto* version = xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr);
    std::free(version);
    std::vector<std::uint32_t> seen;
    auto* image = xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr);
    if (image != nullptr) {
        const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(image);
        // Hot spot and size go in front of the pixels, so two cursors with the same pixels but a
        // different hot spot or shape do not compare equal. Without a reply the result is empty,
        // which the caller checks for.
        seen = {image->xhot, image->yhot, image->width, image->height};
        seen.insert(seen.end(), pixels,
                    pixels + xcb_xfixes_get_cursor_image_cursor_image_length(image));
        std::free(image);
    }
    return seen;
}
#endif

// Over any window of ours, and over its menus, the person sees the arrow, not the root's cursor.
TEST_F(X11Display, PointerShowsTheArrowOverOurWindows) {
#if !QUILLON_TEST_XFIXES
    GTEST_SKIP() << "built without xcb-xfixes (scripts/deps installs it): cursor not seen";
#else
    HWND w = Show("Cursor", 40, 40);
    xcb_connection_t* c = m_person->Connection();
    const xcb_font_t font = xcb_generate_id(c);
    xcb_open_font(c, font, 6, "cursor");
    const xcb_cursor_t arrow = xcb_generate_id(c);
    // Glyph 68 of the X cursor font is the left-pointing arrow and 69 its mask. Black for the
    // foreground and white for the background give the usual look.
    xcb_create_glyph_cursor(c, arrow, font, font, 68, 69, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF);
    // A window known to show that arrow, in the same server. Reading the cursor over it gives the
    // expected image without assuming anything about how the server draws it.
    ForeignWindow withArrow(*m_person, 900, 500, 100, 100, arrow);
    const std::vector<std::uint32_t> expected = CursorSeen(*m_person, 950, 550);
    ASSERT_FALSE(expected.empty()) << "XFIXES shows no cursor";
    const std::vector<std::uint32_t> bare = CursorSeen(*m_person, 1200, 750);
    // The comparison can tell something only if the bare root shows another cursor: a window with
    // no cursor of its own shows the root's, and that must not pass for the arrow.
    ASSERT_NE(bare, expected) << "the bare screen already shows the arrow: nothing to tell apart";
    const POINT client = ScreenOf(w, POINT{100, 100});
    EXPECT_EQ(CursorSeen(*m_person, client.x, client.y), expected) << "over the client area";
    RECT frame{};
    GetWindowRect(w, &frame);
    EXPECT_EQ(CursorSeen(*m_person, frame.left + 60, frame.top + 8), expected)
        << "over the caption";

    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 11, "First");
    std::vector<std::uint32_t> overMenu;
    Helper helper(
        m_server->Name(), [] { return FindWindowA("#32768", nullptr); },
        [&](XPerson& hand, HWND popup) {
            RECT r{};
            GetWindowRect(popup, &r);
            // Has to be read while the menu is up, so it is done on the helper's connection before
            // Escape closes the menu.
            overMenu = CursorSeen(hand, r.left + 20, r.top + 10);
            hand.Type(0xFF1B);
        });
    TrackPopupMenu(menu, TPM_RETURNCMD, client.x, client.y, 0, w, nullptr);
    ASSERT_TRUE(helper.Acted());
    EXPECT_EQ(overMenu, expected) << "over a menu";
    DestroyMenu(menu);
    xcb_free_cursor(c, arrow);
    xcb_close_font(c, font);
#endif
}

// The wheel turns to the focus window wherever the pointer is, and what it does not handle goes
// on to its parent.
TEST_F(X11Display, WheelNotchesGoToTheFocusWindowAndUpToItsParent) {
    HWND w = Show("Wheel", 40, 40);
    HWND other = Show("Beside", 500, 40);
    // Uses the same class, so PlainProc logs the wheel message for the child and then passes it to
    // the default procedure, from which it goes on to the parent.
    HWND child = CreateWindowExA(0, "X11Plain", "", WS_CHILD | WS_VISIBLE, 10, 10, 60, 40, w,
                                 nullptr, nullptr, nullptr);
    // The window shown last is active at this point, so the activation is first brought back and
    // the focus then given to the child.
    SetActiveWindow(w);
    SetFocus(child);
    Settle();
    g_seen.clear();
    const POINT overParent = ScreenOf(w, POINT{200, 150});
    const POINT overOther = ScreenOf(other, POINT{100, 100});
    // X reports the wheel as buttons: 4 is a notch away from the person and 5 one towards them.
    // The second is turned over another window, which must make no difference to who receives it.
    m_person->Click(overParent.x, overParent.y, 4);
    m_person->Click(overOther.x, overOther.y, 5);
    // For each notch the child comes first and the parent after it, so when the parent has two
    // messages, all four are in the log.
    ASSERT_TRUE(PumpMessagesUntil([&] { return Messages(w, {WM_MOUSEWHEEL}).size() == 2; }));
    Settle();
    const struct {
        HWND window;
        int delta;
        POINT at;
    } expected[] = {{child, WHEEL_DELTA, overParent},
                    {w, WHEEL_DELTA, overParent},
                    {child, -WHEEL_DELTA, overOther},
                    {w, -WHEEL_DELTA, overOther}};
    std::vector<Seen> wheel;
    for (const Seen& s : g_seen) {
        if (s.message == WM_MOUSEWHEEL) {
            wheel.push_back(s);
        }
    }
    ASSERT_EQ(wheel.size(), std::size(expected));
    for (size_t i = 0; i < wheel.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(wheel[i].window, expected[i].window);
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[i].wParam), expected[i].delta);
        // The low word of wParam holds the flags for buttons and keys. The X button that stands
        // for the wheel must not show up there as a held mouse button.
        EXPECT_EQ(LOWORD(wheel[i].wParam), 0) << "no button or key held";
        EXPECT_EQ(GET_X_LPARAM(wheel[i].lParam), expected[i].at.x) << "screen coordinates";
        EXPECT_EQ(GET_Y_LPARAM(wheel[i].lParam), expected[i].at.y);
    }
    EXPECT_TRUE(Messages(other, {WM_MOUSEWHEEL, WM_LBUTTONDOWN}).empty());
}

TEST_F(X11Display, AKeyReleasedWhileNoWindowHadTheFocusIsUpAndItsNextPressNoRepeat) {
    // As when Enter closes a message box: the press reaches a window, which is gone by the time
    // the key comes up.
    HWND first = Show("Pressed in", 60, 60);
    g_seen.clear();
    m_person->KeyDown(0xFF0D);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !Messages(first, {WM_KEYDOWN}).empty(); }));
    // Destroyed with the key still down, so the release that follows has no focus window to go to.
    DestroyWindow(first);
    ASSERT_EQ(GetFocus(), nullptr);
    m_person->KeyUp(0xFF0D);
    m_person->Sync();
    Settle();

    HWND second = Show("Pressed again", 60, 60);
    ASSERT_EQ(GetFocus(), second);
    // The high bit of the 16-bit state means that the key is down. It must be clear even though no
    // window was given a WM_KEYUP.
    EXPECT_EQ(GetKeyState(VK_RETURN) & 0x8000, 0) << "Enter is still down for this thread";
    g_seen.clear();
    ASSERT_TRUE(m_person->Type(0xFF0D));
    ASSERT_TRUE(PumpMessagesUntil([&] { return !Messages(second, {WM_KEYUP}).empty(); }));
    auto press = std::find_if(g_seen.begin(), g_seen.end(),
                              [](const Seen& s) { return s.message == WM_KEYDOWN; });
    ASSERT_NE(press, g_seen.end());
    // Bit 30 is set when the key was already down before the press. The first window's press was
    // never seen to end by a message, so a stale state would show here.
    EXPECT_EQ(press->lParam & 0x40000000, 0) << "the new press was taken for a repeat";
}

TEST_F(X11Display, MessageBoxShowsOnXAndAnswersThePersonsChoice) {
    HWND owner = Show("Box owner", 40, 40);
    const struct {
        UINT type;
        bool click; // else Enter
        int button; // clicked, from the left
        int expected;
    } cases[] = {
        {MB_YESNO | MB_ICONQUESTION, true, 1, IDNO},
        {MB_OKCANCEL | MB_DEFBUTTON2, false, 0, IDCANCEL},
        {MB_OK | MB_ICONEXCLAMATION, false, 0, IDOK},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string name = "box" + std::to_string(n++);
        Helper helper(
            m_server->Name(), [] { return ShownDialog("Question"); },
            [&](XPerson& hand, HWND box) {
                Screenshot(box, name.c_str());
                if (!c.click) {
                    hand.Type(0xFF0D);
                    return;
                }
                RECT client{};
                GetClientRect(box, &client);
                // Aims at the right one of two buttons: from the middle of the client area 3 and
                // then 37 pixels right, and 12 and then 11 up from the bottom. In a client area of
                // 300 by 120 that is the point 190, 97. The sum holds only for a box with two
                // buttons.
                POINT centre{client.right / 2 + 3 + 37, client.bottom - 12 - 11};
                ClientToScreen(box, &centre);
                hand.Click(centre.x, centre.y);
            });
        EXPECT_EQ(MessageBoxA(owner, "Keep the changes made to the list?", "Question", c.type),
                  c.expected);
        EXPECT_TRUE(helper.Acted());
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

std::string PeerPath() {
    char self[4096] = {};
    // readlink writes no terminating zero, so the string below is built from the returned length.
    // On failure that length is taken as 0 and the path becomes just the peer's name under the
    // root directory.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    // The peer program is expected beside the test program, whatever the working directory:
    // /build/bin/tests gives /build/bin/quillon_user_peer.
    return path.substr(0, path.rfind('/')) + "/quillon_user_peer";
}

TEST_F(X11Display, SendToAnotherProcessIsAnsweredWhileTheWindowIsOnX) {
    HWND w = Show("Receiver", 40, 40);
    std::string path = PeerPath();
    // posix_spawn takes pointers to writable characters and a list closed by a null pointer. The
    // list points into `path`, which must therefore stay unchanged until the call is made.
    char* argv[] = {path.data(), nullptr};
    pid_t peer = 0;
    ASSERT_EQ(posix_spawn(&peer, path.c_str(), nullptr, nullptr, argv, environ), 0);
    HWND remote = nullptr;
    // The new process needs time to start and make its window, so the window is searched for while
    // messages are pumped.
    EXPECT_TRUE(PumpMessagesUntil(
        [&] { return (remote = FindWindowA("PeerWndClass", "Peer")) != nullptr; }));
    g_copied.clear();
    // The peer sends a WM_COPYDATA back to this window before it answers.
    EXPECT_EQ(SendMessageA(remote, WM_USER + 1, reinterpret_cast<WPARAM>(w), 0), 47);
    EXPECT_EQ(g_copied, "list");
    // Input still arrives after the exchange.
    g_seen.clear();
    POINT at = ScreenOf(w, POINT{20, 20});
    m_person->Click(at.x, at.y);
    EXPECT_TRUE(PumpMessagesUntil([&] { return !Messages(w, {WM_LBUTTONUP}).empty(); }));
    // Closing the peer's window is its signal to end. It must come before waitpid, which blocks
    // until the process is gone and also collects it.
    PostMessageA(remote, WM_CLOSE, 0, 0);
    int status = 0;
    waitpid(peer, &status, 0);
}

TEST_F(X11Display, WindowManagersCloseRequestGoesThroughWmClose) {
    HWND w = Show("Close me", 40, 40);
    const xcb_window_t id = ui::testing::X11WindowOf(w);
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = id;
    // A close request is a WM_PROTOCOLS message with WM_DELETE_WINDOW as its first value. It asks
    // the program to close the window and does not destroy anything itself.
    close.type = m_person->Atom("WM_PROTOCOLS");
    close.data.data32[0] = m_person->Atom("WM_DELETE_WINDOW");
    // With an empty event mask the server delivers the event to the client that created the
    // window, here the display layer.
    xcb_send_event(m_person->Connection(), 0, id, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&close));
    m_person->Sync();
    ASSERT_TRUE(PumpMessagesUntil([&] { return !IsWindow(w); }));
    // The handle is dead by now and serves only as a key into the log. The order shows that the
    // program was asked first and the window destroyed afterwards.
    EXPECT_EQ(Messages(w, {WM_CLOSE, WM_DESTROY}), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    Settle();
    // The id was read while the window lived. The server is asked whether the X window has gone
    // too, not just the layer's record of it.
    EXPECT_FALSE(m_person->Exists(id));
}

TEST_F(X11Display, LostConnectionEndsTheSessionCleanly) {
    HWND w = Show("Session", 40, 40);
    g_seen.clear();
    // The person's connection is closed before the server is killed, so that the display layer is
    // the one that loses its connection.
    m_person.reset();
    m_server->Kill();
    // A guard, so that a failure ends the loop too.
    const UINT_PTR guard =
        SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(99); });
    MSG msg;
    // A normal loop, as a program would run it; nothing in it knows about the connection. It must
    // end because the layer notices the loss and the quit message arrives.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    KillTimer(nullptr, guard);
    // The quit message carries its exit code in wParam: 0 when the session was ended, 99 when the
    // guard's five seconds ran out first.
    EXPECT_EQ(msg.wParam, 0u) << "the session did not end";
    // The window is asked, then told, and only then destroyed, so a program gets its chance to
    // save before its windows go.
    EXPECT_EQ(Messages(w, {WM_QUERYENDSESSION, WM_ENDSESSION, WM_DESTROY}),
              (std::vector<UINT>{WM_QUERYENDSESSION, WM_ENDSESSION, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(w));
}

} // namespace
