/*
 * Checks where gantry's bar puts its controls and what its status button does, on a bar run
 * through the fixture. The layout tests store an orientation and a form in the registry before the
 * run, then measure the controls, client area and window from inside a step and write a picture of
 * the bar. The status tests vary the list Pulse hands over: several entries must open a numbered
 * pop-up, whose choice comes from an answerer installed before the run, while a single entry must
 * go straight to Pulse. Each run closes the bar from its last step so that RunGantry returns.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/user/Testing.h"
#include "toolbar/tests/GantryFixture.h"

namespace gantry::testing {
namespace {

namespace ui = quillon::ui::testing;

// The control rectangles hold a size in right and bottom, so they must go through ExpectRect,
// which converts them. line and form are the command ids stored as CurrentLine and CurrentBtn.
struct LayoutCase {
    const char* name;
    LONG line, form;
    SIZE client;
    // Left, top, width, height in client pixels.
    RECT gripper, reprint, settings, status, help, taskbar, menu;
};

// Gripper and buttons adjoin along the bar in each row: in the first, 17 + 49 = 66, 66 + 49 = 115
// and 115 + 49 = 164. The two small buttons share the end of the bar, the task-bar button above
// the menu button when horizontal and to its right when vertical.
const LayoutCase kLayouts[] = {
    {"horizontal-captions",
     IDM_HORIZONTAL,
     IDM_TEXT_FORM,
     {236, 53},
     {0, 3, 17, 50},
     {17, 3, 49, 48},
     {66, 3, 49, 48},
     {115, 3, 49, 48},
     {164, 3, 49, 48},
     {215, 3, 18, 14},
     {215, 18, 18, 33}},
    {"horizontal-big",
     IDM_HORIZONTAL,
     IDM_BIG_FORM,
     {233, 51},
     {0, 2, 17, 50},
     {17, 2, 49, 48},
     {66, 2, 49, 48},
     {115, 2, 49, 48},
     {164, 2, 49, 48},
     {215, 2, 18, 14},
     {215, 17, 18, 33}},
    {"horizontal-small",
     IDM_HORIZONTAL,
     IDM_SMALL_FORM,
     {138, 26},
     {0, 0, 15, 25},
     {15, 0, 26, 26},
     {41, 0, 26, 26},
     {67, 0, 26, 26},
     {93, 0, 26, 26},
     {121, 0, 16, 11},
     {121, 12, 16, 14}},
    {"vertical-captions",
     IDM_VERTICAL,
     IDM_TEXT_FORM,
     {59, 228},
     {5, 1, 50, 14},
     {5, 15, 48, 48},
     {5, 63, 48, 48},
     {5, 111, 48, 48},
     {5, 159, 48, 48},
     {35, 209, 18, 17},
     {5, 209, 29, 17}},
    {"vertical-big",
     IDM_VERTICAL,
     IDM_BIG_FORM,
     {53, 226},
     {2, 2, 50, 14},
     {2, 16, 49, 48},
     {2, 64, 49, 48},
     {2, 112, 49, 48},
     {2, 160, 49, 48},
     {33, 210, 18, 15},
     {2, 210, 30, 15}},
    // The task-bar button reaches one pixel beyond the client width of 30.
    {"vertical-small",
     IDM_VERTICAL,
     IDM_SMALL_FORM,
     {30, 138},
     {2, 2, 27, 14},
     {2, 16, 26, 26},
     {2, 42, 26, 26},
     {2, 68, 26, 26},
     {2, 94, 26, 26},
     {19, 122, 12, 14},
     {2, 122, 16, 14}},
};

// {17, 3, 49, 48} becomes left 17, top 3, right 66, bottom 51.
RECT AsRect(const RECT& xywh) {
    return RECT{xywh.left, xywh.top, xywh.left + xywh.right, xywh.top + xywh.bottom};
}

void ExpectRect(const RECT& actual, const RECT& xywh, const char* what) {
    const RECT expected = AsRect(xywh);
    // One non-fatal expectation for all four edges: a misplaced control gives a single message
    // with both rectangles, and the controls after it are still checked.
    EXPECT_TRUE(actual.left == expected.left && actual.top == expected.top &&
                actual.right == expected.right && actual.bottom == expected.bottom)
        << what << ": at " << actual.left << "," << actual.top << " " << actual.right - actual.left
        << "x" << actual.bottom - actual.top << ", expected " << xywh.left << "," << xywh.top << " "
        << xywh.right << "x" << xywh.bottom;
}

std::string PngPath(const std::string& name) {
    return std::string(GANTRY_PNG_DIR) + "/gantry-" + name + ".png";
}

class Layouts : public GantryTest, public ::testing::WithParamInterface<LayoutCase> {};

// The settings must be in the registry before RunGantry, since the bar is measured in the very
// first step.
TEST_P(Layouts, ControlsStandWhereTheLayoutFixesThem) {
    const LayoutCase& c = GetParam();
    SetUserDword("CurrentLine", static_cast<DWORD>(c.line));
    SetUserDword("CurrentBtn", static_cast<DWORD>(c.form));
    SetUserDword("WindowPosX", 100);
    SetUserDword("WindowPosY", 100);
    SetMachineString(kVellumMachineKey, "VELLUM", "/opt/quillon/bin/vellum");
    m_list = {"LP-7000 (本社3F)", "LP-9500 (営業部)", "R&D プリンタ"};
    // Capturing by reference works because RunGantry returns only after gantry has ended. The
    // checks inside are non-fatal on purpose of the flow: an early return would skip the WM_CLOSE
    // at the end and leave gantry running.
    RunGantry({[&] {
        HWND bar = Bar->BarWindow;
        ExpectRect(ClientRectOf(IDC_GRIPPER), c.gripper, "gripper");
        ExpectRect(ClientRectOf(IDC_REPRINT), c.reprint, "reprint");
        ExpectRect(ClientRectOf(IDC_SETTINGS), c.settings, "settings");
        ExpectRect(ClientRectOf(IDC_STATUS), c.status, "status");
        ExpectRect(ClientRectOf(IDC_HELPBTN), c.help, "help");
        ExpectRect(ClientRectOf(IDC_TOTASKBAR), c.taskbar, "task-bar button");
        ExpectRect(ClientRectOf(IDC_MENUBTN), c.menu, "menu button");
        RECT client{};
        GetClientRect(bar, &client);
        EXPECT_EQ(client.right, c.client.cx);
        EXPECT_EQ(client.bottom, c.client.cy);
        RECT window{};
        GetWindowRect(bar, &window);
        // Only the form with captions has a title bar, while the frame counts on both sides. With
        // a frame of 3 and a caption of 18, the 236 x 53 client area needs a window of 242 x 77.
        const int caption = c.form == IDM_TEXT_FORM ? GetSystemMetrics(SM_CYCAPTION) : 0;
        EXPECT_EQ(window.right - window.left, c.client.cx + 2 * GetSystemMetrics(SM_CXDLGFRAME));
        EXPECT_EQ(window.bottom - window.top,
                  c.client.cy + caption + 2 * GetSystemMetrics(SM_CYDLGFRAME));
        EXPECT_EQ(window.left, 100);
        EXPECT_EQ(window.top, 100);
        char title[32] = {};
        GetWindowTextA(bar, title, sizeof title);
        EXPECT_STREQ(title, "Quillon");
        EXPECT_TRUE(quillon::ui::WriteWindowPng(bar, PngPath(c.name).c_str()));
        PostMessageA(bar, WM_CLOSE, 0, 0);
    }});
}

// Test names may hold only letters, digits and underscores, so "horizontal-big" runs as
// horizontal_big. The picture's file name keeps the hyphen.
INSTANTIATE_TEST_SUITE_P(SixLayouts, Layouts, ::testing::ValuesIn(kLayouts), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        if (ch == '-') {
            ch = '_';
        }
    }
    return name;
});

class StatusPopup : public GantryTest {};

TEST_F(StatusPopup, TwelveEntriesAreNumberedAndGroupedByFive) {
    m_list.clear();
    for (int i = 1; i <= 12; ++i) {
        // The third entry carries an ampersand, which a menu takes as a shortcut mark unless it is
        // doubled.
        m_list.push_back("プリンタ" + std::to_string(i) + (i == 3 ? " R&D" : ""));
    }
    SetMachineString(kVellumMachineKey, "VELLUM", "/opt/quillon/bin/vellum");
    ui::MenuCall tracked;
    DWORD countWhileOpen = 0;
    BOOL popupWhileOpen = FALSE;
    // Called while the pop-up is up, and its return value is the command chosen. The bar's pop-up
    // state is copied here because Bar is null by the time the run is over.
    ui::SetMenuAnswerer([&](const ui::MenuCall& call) -> UINT {
        tracked = call;
        countWhileOpen = Bar->StatusMenuCount;
        popupWhileOpen = Bar->PopupOpen;
        EXPECT_TRUE(
            ui::WriteWindowWithMenuPng(Bar->BarWindow, call, PngPath("status-popup").c_str()));
        // Entry ids count from IDM_STATUS_FIRST, so + 11 picks the twelfth entry, the one expected
        // in m_itemsSent.
        return IDM_STATUS_FIRST + 11;
    });
    // Clicked, so that the button has the focus and shows itself pressed while its pop-up is up.
    RunGantry({[&] {
                   ui::Click(BarItem(IDC_STATUS), POINT{20, 20});
                   ui::PumpMessages();
               },
               [&] { PostMessageA(Bar->BarWindow, WM_CLOSE, 0, 0); }});

    // Twelve entries and two separators. The check is fatal because the loop below indexes m_list
    // by entry and would run past its end if there were more items.
    ASSERT_EQ(tracked.items.size(), 14u);
    EXPECT_EQ(countWhileOpen, 14u);
    EXPECT_EQ(popupWhileOpen, 1);
    int entry = 0;
    for (size_t i = 0; i < tracked.items.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& item = tracked.items[i];
        // Entries 1 to 5 take items 0 to 4 and entries 6 to 10 take items 6 to 10, which leaves 5
        // and 11 for the separators and 12 and 13 for the last two entries.
        if (i == 5 || i == 11) {
            EXPECT_TRUE(item.state & MF_SEPARATOR) << "before the 6th and the 11th entry";
            continue;
        }
        // The shortcut is a single digit: the first nine entries get 1 to 9, and the tenth,
        // eleventh and twelfth all get 0.
        const std::string number = entry < 9 ? std::to_string(entry + 1) : "0";
        std::string shown = m_list[static_cast<size_t>(entry)];
        if (entry == 2) {
            shown = "プリンタ3 R&&D";
        }
        EXPECT_EQ(item.text, "&" + number + " " + shown);
        EXPECT_EQ(item.id, static_cast<UINT>(IDM_STATUS_FIRST + entry));
        ++entry;
    }
    EXPECT_EQ(entry, 12);
    EXPECT_EQ(m_itemsSent, std::vector<std::string>{"プリンタ12"});
    EXPECT_EQ(Bar, nullptr);
}

TEST_F(StatusPopup, OneEntryIsSentAtOnceWithoutAPopup) {
    m_list = {"LP-7000 (本社3F)"};
    // Compared with the count after the run, so the check does not rely on the record of menus
    // being empty at the start.
    const size_t menusBefore = ui::MenuCalls().size();
    RunGantry({[&] {
                   Press(IDC_STATUS);
                   // Can be checked right after Press, which returns only when the command is
                   // done, and must be checked in the step, while Bar still exists.
                   EXPECT_EQ(m_itemSender, Bar->BarWindow);
               },
               [&] { PostMessageA(Bar->BarWindow, WM_CLOSE, 0, 0); }});
    EXPECT_EQ(ui::MenuCalls().size(), menusBefore);
    EXPECT_EQ(m_itemsSent, m_list);
}

TEST_F(StatusPopup, OpensUpwardsNearTheBottomOfTheWorkArea) {
    m_list = {"1", "2", "3", "4", "5", "6", "7"};
    // The big bar's buttons end 20 pixels above the work area's bottom edge of 740.
    SetUserDword("CurrentBtn", IDM_BIG_FORM);
    SetUserDword("WindowPosX", 300);
    // This is 667. Adding the frame of 3, the button's top of 2 and its height of 48 gives the
    // bottom edge of 720 expected below.
    SetUserDword("WindowPosY", 740 - 20 - 2 - 48 - 3);
    ui::MenuCall tracked;
    RECT button{};
    ui::SetMenuAnswerer([&](const ui::MenuCall& call) -> UINT {
        tracked = call;
        // 0 means that the pop-up was closed without a choice.
        return 0;
    });
    RunGantry({[&] {
                   GetWindowRect(BarItem(IDC_STATUS), &button);
                   Press(IDC_STATUS);
               },
               [&] { PostMessageA(Bar->BarWindow, WM_CLOSE, 0, 0); }});
    EXPECT_EQ(button.bottom, 720);
    // With its bottom edge at the button's top, 720 - 48 = 672, the pop-up grows upwards instead
    // of into the 20 pixels left below the button.
    EXPECT_TRUE(tracked.flags & TPM_BOTTOMALIGN);
    EXPECT_EQ(tracked.x, button.left);
    EXPECT_EQ(tracked.y, button.top);
    EXPECT_TRUE(m_itemsSent.empty()) << "a cancelled pop-up sends nothing";
}

} // namespace
} // namespace gantry::testing
