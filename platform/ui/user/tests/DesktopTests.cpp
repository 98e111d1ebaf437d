/*
 * Checks the screen metrics, monitor lookups, work area and cursor calls against a desktop that
 * tests can describe for themselves. A test reads the defaults, or changes the desktop through the
 * calls in ui::testing and then asks the ordinary window functions what they see. That desktop
 * state outlives a single test object, so the fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include "platform/testing/TempRoot.h"
#include "platform/ui/user/Testing.h"
#include "platform/ui/user/User.h"

namespace {

namespace ui = quillon::ui;

class Desktop : public ::testing::Test {
protected:
    // Undoes a layout, a changed metric or failing monitor calls, so the next test starts from the
    // defaults even when this one stopped at a failed ASSERT.
    void TearDown() override { ui::testing::ResetDesktop(); }
    quillon::testing::TempRoot m_root;
};

TEST_F(Desktop, ClassicMetricsByDefault) {
    struct Case {
        int index;
        int value;
    };
    const Case cases[] = {
        {SM_CXSCREEN, 1024},        {SM_CYSCREEN, 768},     {SM_CXDLGFRAME, 3},
        {SM_CYDLGFRAME, 3},         {SM_CYCAPTION, 18},     {SM_CYMENU, 19},
        {SM_CXVSCROLL, 16},         {SM_CYSMICON, 16},      {SM_CMONITORS, 1},
        {SM_CXVIRTUALSCREEN, 1024}, {SM_XVIRTUALSCREEN, 0}, {SM_CYICON, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(GetSystemMetrics(c.index), c.value);
    }
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.right, 1024);
    // The screen is 768 high, and 768 - 28 leaves 740 for the work area.
    EXPECT_EQ(work.bottom, 740) << "a 28-pixel task bar at the bottom";
}

TEST_F(Desktop, ATestCanDescribeTwoMonitorsAndATaskBarOnTheLeft) {
    ui::testing::DesktopLayout layout;
    layout.monitors.push_back({RECT{0, 0, 1024, 768}, RECT{60, 0, 1024, 768}});
    // The second monitor starts where the first ends, at x 1024, and is taller. The virtual screen
    // is the box around both: 2304 wide and 1024 high, the larger of 768 and 1024.
    layout.monitors.push_back({RECT{1024, 0, 2304, 1024}, RECT{1024, 0, 2304, 1024}});
    ui::testing::SetDesktop(layout);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2304);
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1024);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work.left, 60);

    struct Case {
        const char* name;
        RECT rect;
        DWORD flags;
        int monitor; // 0 none, else 1-based
    };
    // The rectangle from 1000 to 1200 has 24 columns on the first monitor and 176 on the second,
    // so the larger overlap decides. At x 5000 nothing overlaps; the right edge of the second
    // monitor, 2304, is the nearest.
    const Case cases[] = {
        {"on the first", {10, 10, 100, 100}, MONITOR_DEFAULTTONULL, 1},
        {"mostly on the second", {1000, 10, 1200, 100}, MONITOR_DEFAULTTONULL, 2},
        {"off every screen, none", {-500, -500, -400, -400}, MONITOR_DEFAULTTONULL, 0},
        {"off every screen, primary", {5000, 0, 5100, 100}, MONITOR_DEFAULTTOPRIMARY, 1},
        {"off every screen, nearest", {5000, 0, 5100, 100}, MONITOR_DEFAULTTONEAREST, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HMONITOR m = MonitorFromRect(&c.rect, c.flags);
        if (c.monitor == 0) {
            EXPECT_EQ(m, nullptr);
            continue;
        }
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        ASSERT_TRUE(GetMonitorInfoA(m, &info));
        EXPECT_EQ(info.rcMonitor.left, c.monitor == 1 ? 0 : 1024);
        EXPECT_EQ(info.dwFlags, c.monitor == 1 ? MONITORINFOF_PRIMARY : 0u);
    }
    MONITORINFO small{};
    // A cbSize too small for MONITORINFO must be refused, even with a valid monitor handle.
    small.cbSize = 4;
    EXPECT_FALSE(GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &small));
}

TEST_F(Desktop, MonitorOfAWindowAndTheCursor) {
    HWND w = CreateWindowExA(0, "#32770", "", WS_POPUP, 100, 100, 50, 50, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(MonitorFromWindow(w, MONITOR_DEFAULTTONULL),
              MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL));
    SetCursorPos(300, 200);
    POINT p{};
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(p.y, 200);
    ui::testing::SetSystemMetric(SM_CYCAPTION, 20);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 20);
    DestroyWindow(w);
}

TEST_F(Desktop, MonitorCallsCanBeMadeToFailAsOnASystemWithoutThem) {
    ui::testing::FailMonitorCalls();
    MONITORINFO info{};
    info.cbSize = sizeof info;
    EXPECT_EQ(MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY), nullptr);
    EXPECT_EQ(MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONEAREST), nullptr);
    RECT r{0, 0, 10, 10};
    EXPECT_EQ(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), nullptr);
    EXPECT_FALSE(GetMonitorInfoA(reinterpret_cast<HMONITOR>(1), &info));
    RECT work{};
    EXPECT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) << "the work area stays";
    // The reset must also end the failure mode, so the same queries work again within this test.
    ui::testing::ResetDesktop();
    HMONITOR primary = MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY);
    EXPECT_NE(primary, nullptr);
    EXPECT_TRUE(GetMonitorInfoA(primary, &info));
}

} // namespace
