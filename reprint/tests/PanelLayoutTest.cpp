// The panel's look and place: its size, the figures of its run-time layout, where it opens on
// the screen, and the system menu it offers.

#include "platform/registry/Registry.h"
#include "platform/ui/user/Testing.h"
#include "reprint/OsVersion.h"
#include "reprint/PanelPlacement.h"
#include "reprint/tests/PanelFixture.h"
#include "shared/RegistryNames.h"

namespace vellum::testing {
namespace {

namespace ui = quillon::ui::testing;
namespace names = quillon::names;

class PanelLayoutTest : public PanelTest {};

// The expected rectangle is taken by value so that callers can pass a braced list. EXPECT rather
// than ASSERT lets one run report all four edges, with the trace naming the rectangle.
void ExpectRect(const RECT& actual, RECT expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

TEST_F(PanelLayoutTest, PanelHasItsFixedSizeAndTheFiguresOfItsLayout) {
    AddReadyPrinter("Front");
    ASSERT_NE(Start(), nullptr);
    RECT client{};
    GetClientRect(Panel(), &client);
    // 6 pixels less across and 24 less down than the 570 x 350 window below; the difference is
    // frame and caption.
    EXPECT_EQ(client.right, 564);
    EXPECT_EQ(client.bottom, 326);
    RECT window{};
    GetWindowRect(Panel(), &window);
    EXPECT_EQ(window.right - window.left, 570);
    EXPECT_EQ(window.bottom - window.top, 350);
    // The settings keep the outer size, not the client size.
    EXPECT_EQ(m_app->GetSettings()->windowSize.cx, 570);
    EXPECT_EQ(m_app->GetSettings()->windowSize.cy, 350);

    ExpectRect(ClientRectOf(IDC_DOCUMENT_LIST), {14, 57, 451, 133}, "document list");
    // The display lines: inside (24, 163)-(252, 306), 17 pixels a line, columns of 76.
    const RECT status = ClientRectOf(IDC_TXT_STATUS);
    // The status line is the first 17-pixel row, 163 to 180. Its right edge has no fixed figure
    // here; it is only held to end before the refresh key.
    EXPECT_EQ(status.left, 24);
    EXPECT_EQ(status.top, 163);
    EXPECT_EQ(status.bottom, 180);
    // Full width: three columns of 76 from 24 end at 252. The next rows follow at 180 + 17 = 197
    // and 197 + 17 = 214.
    ExpectRect(ClientRectOf(IDC_TXT_DOCNAME), {24, 180, 252, 197}, "document name");
    ExpectRect(ClientRectOf(IDC_TXT_DOCNUM), {24, 197, 176, 214}, "document count");
    ExpectRect(ClientRectOf(IDC_TXT_DOCPAGE), {24, 214, 176, 231}, "page range");
    // The copies take the third column, from 24 + 2 * 76 = 176, and are two rows high (197 to
    // 231). Number and unit share its 76 pixels as 57 + 19.
    ExpectRect(ClientRectOf(IDC_TXT_COPY), {176, 197, 233, 231}, "copies");
    ExpectRect(ClientRectOf(IDC_TXT_COPY_UNIT), {233, 197, 252, 231}, "copies unit");
    const RECT settings = ClientRectOf(IDC_PICTURE_SETTINGS);
    EXPECT_EQ(settings.left, 116);
    EXPECT_EQ(settings.top, 236);
    const RECT refresh = ClientRectOf(IDC_REFRESH);
    EXPECT_EQ(refresh.left, 218);
    EXPECT_EQ(refresh.top, 162);
    EXPECT_LT(status.right, refresh.left) << "a gap of black display before the key";

    // The page range key and the move keys share one row; only one set shows.
    EXPECT_EQ(ClientRectOf(IDC_MOVE_UP).top, ClientRectOf(IDC_PAGE_RANGE_KEY).top);
    EXPECT_EQ(ClientRectOf(IDC_MOVE_DOWN).top, ClientRectOf(IDC_PAGE_RANGE_KEY).top);
    EXPECT_TRUE(Visible(IDC_PAGE_RANGE_KEY));
    EXPECT_FALSE(Visible(IDC_MOVE_UP));
    EXPECT_FALSE(Visible(IDC_MOVE_DOWN));
    // The printer list lies exactly over the printer name, hidden until the key opens it.
    ExpectRect(ClientRectOf(IDC_PRINTER_LIST), ClientRectOf(IDC_PRINTER_NAME), "printer list");
    EXPECT_FALSE(Visible(IDC_PRINTER_LIST));
    EXPECT_FALSE(Visible(IDCANCEL));
}

TEST_F(PanelLayoutTest, KeysTakeTheSizesOfTheirPictures) {
    AddReadyPrinter("Front");
    ASSERT_NE(Start(), nullptr);
    // A key's expected outer size in pixels. The move key is hidden after start-up, but its
    // rectangle can be measured all the same.
    struct Case {
        UINT key;
        LONG width;
        LONG height;
    };
    const Case cases[] = {
        {IDC_PRINTER_KEY, 84, 18}, {IDC_MOVE_UP, 42, 18}, {IDC_DIGIT_1, 84, 24},
        {IDC_RESET, 84, 24},       {IDC_START, 50, 50},   {IDC_EXIT, 30, 30},
        {IDC_HELP_KEY, 30, 30},    {IDC_REFRESH, 34, 18}, {IDC_TOGGLE_COLLATE, 96, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const RECT r = ClientRectOf(c.key);
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, c.height);
    }
}

// With no settings stored the panel opens at (227, 209), the same figures StoreSettings uses by
// default. The height is centred on the whole 768 lines; the 740 of the work area would give 195.
TEST_F(PanelLayoutTest, FirstStartOpensCentredOnTheDesktop) {
    AddReadyPrinter("Front");
    ASSERT_NE(Start(), nullptr);
    RECT window{};
    GetWindowRect(Panel(), &window);
    // The default desktop is 1024 x 768.
    EXPECT_EQ(window.left, (1024 - 570) / 2);
    EXPECT_EQ(window.top, (768 - 350) / 2);
    // After the first start the position counts as stored, though the registry held none before.
    EXPECT_TRUE(m_app->GetSettings()->storedPosition);
    EXPECT_EQ(m_app->GetSettings()->currentPos.x, window.left);
}

// Only the axis on which the caption is lost gets corrected. At x = 1000 the panel reaches to 1570
// but 24 pixels of caption remain, so it stays. At x = -600 it ends at -30, so x becomes 0 and y
// stays 100. At y = 900 it is lifted to 740 - 350 = 390.
TEST_F(PanelLayoutTest, StoredPositionStaysWhileItsCaptionCanBeReached) {
    struct Case {
        const char* what;
        LONG x, y;
        LONG expectX, expectY;
    };
    // Work area (0,0)-(1024,740); the panel is 570 x 350.
    const Case cases[] = {
        {"on screen", 40, 50, 40, 50},
        {"mostly off to the right, caption still touching", 1000, 100, 1000, 100},
        {"caption below the work area", 100, 900, 100, 740 - 350},
        {"caption left of the work area", -600, 100, 0, 100},
        {"caption above the work area", 100, -40, 100, 0},
    };
    // Printer and settings outlive each run of the panel, so they are written once; the loop
    // changes only the position.
    AddReadyPrinter("Front");
    // A position counts as stored only with the other settings beside it.
    WriteString(HKEY_CURRENT_USER, names::kVellumKey, names::kPrinterName,
                std::string("Front\0", 6));
    WriteDword(HKEY_CURRENT_USER, names::kVellumKey, names::kAlwaysOnTop, 0);
    WriteDword(HKEY_CURRENT_USER, names::kVellumKey, names::kDeleteFile, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteDword(HKEY_CURRENT_USER, names::kVellumKey, names::kWindowPosX,
                   static_cast<DWORD>(c.x));
        WriteDword(HKEY_CURRENT_USER, names::kVellumKey, names::kWindowPosY,
                   static_cast<DWORD>(c.y));
        ASSERT_NE(Start(), nullptr);
        RECT window{};
        GetWindowRect(Panel(), &window);
        EXPECT_EQ(window.left, c.expectX);
        EXPECT_EQ(window.top, c.expectY);
        ClosePanel();
        // Start puts a new application in m_app, so the old one is ended properly first. The panel
        // has to be gone before that.
        m_app->ExitInstance();
        m_app.reset();
    }
}

TEST_F(PanelLayoutTest, PlacementFollowsTheNearestMonitorOfTheCaption) {
    ui::DesktopLayout desktop = ui::DefaultDesktop();
    ui::Monitor second = desktop.monitors[0];
    second.bounds = RECT{1024, 0, 2048, 768};
    // The work area is the full 768 lines here against 740 on the first monitor, so the resulting
    // y tells which monitor was used.
    second.work = RECT{1024, 0, 2048, 768};
    desktop.monitors.push_back(second);
    ui::SetDesktop(desktop);
    COsVersion version;
    ASSERT_TRUE(quillon::SetWindowsVersion(quillon::KnownWindows::Nt5));
    // Reads the version set at this moment, so it must follow SetWindowsVersion.
    version.DetectWindows();
    // Lost below the second monitor: lifted onto it, not onto the first.
    POINT placed = quillon::reprint::PlacePanel(POINT{1200, 1000}, SIZE{570, 350}, version);
    // 1200 to 1770 fits within the second monitor, so x is kept and only y changes, to 418. The
    // first monitor would have given 390.
    EXPECT_EQ(placed.x, 1200);
    EXPECT_EQ(placed.y, 768 - 350);
    // NT 4 has no multi-monitor functions: the primary work area holds.
    ASSERT_TRUE(quillon::SetWindowsVersion(quillon::KnownWindows::Nt4));
    // A second object, because the first was filled in under NT 5.
    COsVersion nt4;
    nt4.DetectWindows();
    placed = quillon::reprint::PlacePanel(POINT{1200, 1000}, SIZE{570, 350}, nt4);
    // Against the primary work area x = 1200 is lost as well, so both axes are pulled in, to (454,
    // 390).
    EXPECT_EQ(placed.x, 1024 - 570);
    EXPECT_EQ(placed.y, 740 - 350);
}

TEST_F(PanelLayoutTest, SystemMenuOffersMinimiseUntilMinimised) {
    AddReadyPrinter("Front");
    ASSERT_NE(Start(), nullptr);
    // FALSE asks for the window's own copy of the menu. The handle is kept, and the checks after
    // minimising and restoring read the changed states through it.
    HMENU menu = GetSystemMenu(Panel(), FALSE);
    ASSERT_NE(menu, nullptr);
    // GetMenuState answers -1 for an item that does not exist, so these two are absent, not merely
    // greyed.
    EXPECT_EQ(GetMenuState(menu, SC_SIZE, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_TRUE(GetMenuState(menu, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(menu, SC_MOVE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(menu, SC_MINIMIZE, MF_BYCOMMAND) & MF_GRAYED);
    ShowWindow(Panel(), SW_MINIMIZE);
    // The checks wait until the messages raised by the change of state have been handled.
    PumpFor(0);
    EXPECT_FALSE(GetMenuState(menu, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(menu, SC_MOVE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(menu, SC_MINIMIZE, MF_BYCOMMAND) & MF_GRAYED);
    ShowWindow(Panel(), SW_RESTORE);
    PumpFor(0);
    EXPECT_TRUE(GetMenuState(menu, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(PanelLayoutTest, DraggingByAFreeSpotMovesThePanelAndItsStoredPosition) {
    AddReadyPrinter("Front");
    ASSERT_NE(Start(), nullptr);
    RECT before{};
    GetWindowRect(Panel(), &before);
    // (8, 140) lies on the bare panel between the list frame and the display.
    ui::Drag(Panel(), POINT{8, 145}, POINT{58, 175});
    PumpFor(50);
    RECT after{};
    GetWindowRect(Panel(), &after);
    EXPECT_EQ(after.left, before.left + 50);
    EXPECT_EQ(after.top, before.top + 30);
    EXPECT_EQ(m_app->GetSettings()->currentPos.x, after.left);
    EXPECT_EQ(m_app->GetSettings()->currentPos.y, after.top);
    // The settings in memory are checked while the panel is open; the registry is read once it has
    // closed. The expected value is the four raw bytes of the left edge measured before closing.
    ClosePanel();
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, names::kVellumKey, names::kWindowPosX),
              std::string(reinterpret_cast<const char*>(&after.left), 4));
}

} // namespace
} // namespace vellum::testing
