/*
 * Checks the default position that DefaultBarX and DefaultBarY compute, without running gantry.
 * The tests point the global Bar at a BarState of their own, choose orientation, form and a
 * simulated desktop, and read the result from WindowPosX and WindowPosY. The bar's centre is
 * expected at three quarters of the work area's width and height, so half the window's size is
 * taken off each. Other tests cover several monitors, failing monitor calls and the Windows codes
 * that allow multi-monitor mode.
 */
#include <gtest/gtest.h>

#include "platform/ui/user/Testing.h"
#include "toolbar/Gantry.h"

namespace {

namespace ui = quillon::ui::testing;

class Placement : public ::testing::Test {
protected:
    void SetUp() override {
        ui::ResetDesktop();
        m_state = {};
        // With this code two monitors are enough for MultiMonitorMode, so the tests below only
        // have to set up the desktop.
        m_state.WindowsCode = 5;
        Bar = &m_state;
    }
    void TearDown() override {
        // Bar would otherwise keep pointing into a fixture that is about to be destroyed.
        Bar = nullptr;
        ui::ResetDesktop();
    }
    BarState m_state{};
};

// The vertical bar with captions has a client area of 59 x 228. Frames of 3 and a caption of 18
// make it 65 x 252, and 768 - 32 = 736 and 555 - 126 = 429.
TEST_F(Placement, DefaultPositionIsThreeQuartersAcrossTheWorkAreaFromTheScreensOrigin) {
    struct Case {
        const char* what;
        RECT work;
        LONG line, form;
        LONG x, y;
    };
    const Case cases[] = {
        // 768 - 242 / 2 and 555 - 77 / 2.
        {"horizontal with captions", {0, 0, 1024, 740}, IDM_HORIZONTAL, IDM_TEXT_FORM, 647, 517},
        // The task bar at the left: the width 964 counts, the left edge is not added.
        {"task bar at the left", {60, 0, 1024, 768}, IDM_HORIZONTAL, IDM_TEXT_FORM, 602, 538},
        {"horizontal big", {0, 0, 1024, 740}, IDM_HORIZONTAL, IDM_BIG_FORM, 649, 527},
        {"horizontal small", {0, 0, 1024, 740}, IDM_HORIZONTAL, IDM_SMALL_FORM, 696, 539},
        {"vertical with captions", {0, 0, 1024, 740}, IDM_VERTICAL, IDM_TEXT_FORM, 736, 429},
        {"vertical big", {0, 0, 1024, 740}, IDM_VERTICAL, IDM_BIG_FORM, 739, 439},
        {"vertical small", {0, 0, 1024, 740}, IDM_VERTICAL, IDM_SMALL_FORM, 750, 483},
        // An odd width: 0.75 x 1023 = 767.25, less 121, truncated.
        {"fractions truncated", {0, 0, 1023, 741}, IDM_HORIZONTAL, IDM_TEXT_FORM, 646, 517},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::DesktopLayout desktop;
        // The monitor stays 1024 x 768 throughout and only the work area varies. Using the
        // monitor's height in the first row would give 576 - 38 = 538 instead of 517.
        desktop.monitors.push_back({RECT{0, 0, 1024, 768}, c.work});
        ui::SetDesktop(desktop);
        m_state.CurrentLine = c.line;
        m_state.CurrentBtn = c.form;
        DefaultBarX();
        DefaultBarY();
        EXPECT_EQ(m_state.WindowPosX, c.x);
        EXPECT_EQ(m_state.WindowPosY, c.y);
    }
}

// Uses the desktop left by ResetDesktop, so 768 and 555 are three quarters of 1024 and 740. The
// larger metrics make the window 244 x 85 and move the position to 646, 513.
TEST_F(Placement, FramesAndCaptionsOfTheDesktopCount) {
    ui::SetSystemMetric(SM_CXDLGFRAME, 4);
    ui::SetSystemMetric(SM_CYDLGFRAME, 4);
    ui::SetSystemMetric(SM_CYCAPTION, 24);
    m_state.CurrentLine = IDM_HORIZONTAL;
    m_state.CurrentBtn = IDM_TEXT_FORM;
    DefaultBarX();
    DefaultBarY();
    EXPECT_EQ(m_state.WindowPosX, 768 - (236 + 8) / 2);
    EXPECT_EQ(m_state.WindowPosY, 555 - (53 + 24 + 8) / 2);
}

TEST_F(Placement, MultiMonitorModeUsesThePrimaryMonitorsWorkArea) {
    ui::DesktopLayout desktop;
    desktop.monitors.push_back({RECT{0, 0, 800, 600}, RECT{0, 0, 800, 560}});
    // Larger than the primary monitor, so that taking the wrong one shows: three quarters of its
    // width of 1280 would be 960, not 600.
    desktop.monitors.push_back({RECT{800, 0, 2080, 1024}, RECT{800, 0, 2080, 1024}});
    ui::SetDesktop(desktop);
    m_state.CurrentLine = IDM_HORIZONTAL;
    m_state.CurrentBtn = IDM_BIG_FORM;
    ASSERT_TRUE(MultiMonitorMode());
    DefaultBarX();
    DefaultBarY();
    EXPECT_EQ(m_state.WindowPosX, 600 - 239 / 2);
    EXPECT_EQ(m_state.WindowPosY, 420 - 57 / 2);
}

TEST_F(Placement, FailingMonitorCallsFallBackToThePrimaryWorkArea) {
    ui::DesktopLayout desktop;
    desktop.monitors.push_back({RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 740}});
    desktop.monitors.push_back({RECT{1024, 0, 2048, 768}, RECT{1024, 0, 2048, 768}});
    ui::SetDesktop(desktop);
    // Code 5 and two monitors would select multi-monitor mode, but the result must equal that of
    // the single 1024 x 740 work area.
    ui::FailMonitorCalls();
    m_state.CurrentLine = IDM_HORIZONTAL;
    m_state.CurrentBtn = IDM_TEXT_FORM;
    DefaultBarX();
    DefaultBarY();
    EXPECT_EQ(m_state.WindowPosX, 647) << "not 0";
    EXPECT_EQ(m_state.WindowPosY, 517);
    RECT bounds{};
    EXPECT_TRUE(NearestWorkArea(nullptr, &bounds));
    // 740 is the bottom of the work area; the monitor itself ends at 768.
    EXPECT_EQ(bounds.bottom, 740);
}

TEST_F(Placement, MultiMonitorModeNeedsWindows98OrNt5) {
    ui::DesktopLayout desktop;
    desktop.monitors.push_back({RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 740}});
    desktop.monitors.push_back({RECT{1024, 0, 2048, 768}, RECT{1024, 0, 2048, 768}});
    ui::SetDesktop(desktop);
    // No single threshold fits these codes: 95 is greater than 5 and yet must give false. The
    // desktop has two monitors throughout, so only the code decides.
    const std::pair<DWORD, bool> cases[] = {{95, false}, {98, true}, {4, false}, {5, true}};
    for (const auto& [code, multi] : cases) {
        SCOPED_TRACE(code);
        m_state.WindowsCode = code;
        EXPECT_EQ(MultiMonitorMode(), multi);
    }
}

} // namespace
