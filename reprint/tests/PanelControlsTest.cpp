// The panel's small controls: keys that count each click of a double click, the printer list
// that keeps three notifications to itself, the coloured statics and the digit-only field.

#include <gtest/gtest.h>

#include "classlib/MessageMap.h"
#include "platform/modules/Modules.h"
#include "platform/ui/user/Testing.h"
#include "reprint/PanelControls.h"
#include "reprint/tests/PartsFixture.h"

namespace vellum::testing {
namespace {

namespace ui = quillon::ui::testing;

// MakeChild gives this id to its child windows, and the message map and the hand-made WM_COMMAND
// below use it too. All three must agree, or the parent's handlers are not found.
constexpr UINT kControlId = 1200;

// Takes the place as corners and turns it into the width and height CreateWindowExA wants: {10,
// 10, 94, 28} makes an 84 x 18 child. For a WS_CHILD window the menu argument carries the control
// id, hence the cast.
HWND MakeChild(HWND parent, const char* cls, DWORD style, RECT r, const char* text = "") {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kControlId)),
                           GetModuleHandleA(nullptr), nullptr);
}

class PanelControlsTest : public PartsTest {};

// An owner-drawn button by itself reports the second press of a double click as BN_DOUBLECLICKED,
// so only BN_CLICKED is counted. The count runs on from the single click: 1 + 2 = 3.
TEST_F(PanelControlsTest, DoubleClickOnAPanelKeyIsTwoPresses) {
    HWND parent = MakeRecordingWindow("keys");
    CPanelButton key;
    ASSERT_TRUE(key.SubclassWindow(MakeChild(parent, "BUTTON", BS_OWNERDRAW, {10, 10, 94, 28})));
    ui::Click(key.m_hWnd, POINT{20, 8});
    Pump();
    EXPECT_EQ(CommandCount(parent, BN_CLICKED), 1);
    ui::DoubleClick(key.m_hWnd, POINT{20, 8});
    Pump();
    EXPECT_EQ(CommandCount(parent, BN_CLICKED), 3);
    // The wrapper is a local, so it lets go of the window before its own destructor runs.
    key.UnsubclassWindow();
}

// A parent whose message map listens to the printer list's notifications.
class ComboParent : public CWnd {
public:
    // Each handler raises only its own counter, so a notification that lands in the wrong entry
    // shows up as well as a lost one.
    int closeUps = 0, killFocus = 0, cancels = 0, selChanges = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnCloseUp() { ++closeUps; }
    void OnKillFocus() { ++killFocus; }
    void OnCancel() { ++cancels; }
    void OnSelChange() { ++selChanges; }
};

BEGIN_MESSAGE_MAP(ComboParent, CWnd)
ON_CBN_CLOSEUP(kControlId, OnCloseUp)
ON_CBN_KILLFOCUS(kControlId, OnKillFocus)
ON_CBN_SELENDCANCEL(kControlId, OnCancel)
ON_CBN_SELCHANGE(kControlId, OnSelChange)
END_MESSAGE_MAP()

TEST_F(PanelControlsTest, PrinterListKeepsCloseUpKillFocusAndCancelFromTheParentsMap) {
    // expectedHidden is the count wanted for each of the three withheld notifications: 0 with the
    // panel's list, 1 with a plain one. The plain row proves that the map and the sent messages
    // work, so the zeros of the other row mean something.
    struct Case {
        bool panelList;
        int expectedHidden;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.panelList ? "CPanelComboBox" : "plain CComboBox");
        // A new parent for each pass starts the counters at zero again.
        ComboParent parent;
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
        HWND combo = MakeChild(parent.m_hWnd, "COMBOBOX", CBS_DROPDOWNLIST, {5, 5, 200, 100});
        CPanelComboBox panelList;
        CComboBox plainList;
        // The cast makes both arms lvalues of CWnd, so the reference binds to the chosen object
        // itself. The other object stays without a window.
        CWnd& bound = c.panelList ? static_cast<CWnd&>(panelList) : plainList;
        ASSERT_TRUE(bound.SubclassWindow(combo));
        // Builds the WM_COMMAND a real list sends: id in the low word, code in the high word, the
        // list's handle in lParam. It goes to the parent, so what is withheld depends on which
        // class is bound to that handle.
        for (WORD code : {CBN_CLOSEUP, CBN_KILLFOCUS, CBN_SELENDCANCEL, CBN_SELCHANGE})
            parent.SendMessage(WM_COMMAND, MAKEWPARAM(kControlId, code),
                               reinterpret_cast<LPARAM>(combo));
        EXPECT_EQ(parent.closeUps, c.expectedHidden);
        EXPECT_EQ(parent.killFocus, c.expectedHidden);
        EXPECT_EQ(parent.cancels, c.expectedHidden);
        // The selection change is the one code the parent must hear in both passes.
        EXPECT_EQ(parent.selChanges, 1);
        bound.UnsubclassWindow();
        parent.DestroyWindow();
    }
}

TEST_F(PanelControlsTest, ColorStaticTakesItsColoursOnlyAfterSetColors) {
    HWND text = MakeChild(m_host.m_hWnd, "STATIC", SS_LEFT, {10, 10, 200, 30}, "TXT");
    CColorStatic line;
    ASSERT_TRUE(line.SubclassWindow(text));
    HDC dc = CreateCompatibleDC(nullptr);
    // A start colour that is neither black nor white, so the white read back later must have been
    // set by the handler.
    SetTextColor(dc, RGB(1, 2, 3));

    // Before SetColors the parent's default colouring answers, as for any static.
    LRESULT before = m_host.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                        reinterpret_cast<LPARAM>(text));
    EXPECT_NE(before, 0);
    EXPECT_EQ(line.GetBkColor(), GetSysColor(COLOR_BTNFACE));

    // The text colour comes first and the background second, as the brush and DC checks below
    // show.
    line.SetColors(RGB(255, 255, 255), RGB(0, 0, 0));
    LRESULT after = m_host.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(text));
    ASSERT_NE(after, 0);
    EXPECT_NE(after, before);
    LOGBRUSH brush{};
    // The message's result is a brush handle; GetObjectA reads the colour out of it.
    ASSERT_NE(GetObjectA(reinterpret_cast<HGDIOBJ>(after), sizeof brush, &brush), 0);
    EXPECT_EQ(brush.lbColor, RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    DeleteDC(dc);
    line.UnsubclassWindow();
}

TEST_F(PanelControlsTest, BackPanelFillsItsOwnClientArea) {
    HWND panel = MakeChild(m_host.m_hWnd, "STATIC", SS_LEFT, {50, 40, 80, 60});
    CBackPanel back;
    ASSERT_TRUE(back.SubclassWindow(panel));
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateCompatibleBitmap(dc, 300, 300);
    HGDIOBJ old = SelectObject(dc, canvas);
    RECT all{0, 0, 300, 300};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    // The canvas starts white, so a black pixel marks what the handler painted.
    FillRect(dc, &all, white);

    m_host.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(panel));
    // The control paints in its own coordinates: its 30 x 20 client area and nothing else,
    // least of all the place its screen rectangle would name.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    // (29, 19) is the last pixel inside a 30 x 20 area; x = 30 and y = 20 are the first ones
    // outside it.
    EXPECT_EQ(GetPixel(dc, 29, 19), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 30, 5), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 5, 20), RGB(255, 255, 255));
    RECT screen{};
    GetWindowRect(panel, &screen);
    // Holds only while this point lies on the 300 x 300 canvas, since GetPixel answers CLR_INVALID
    // outside it.
    EXPECT_EQ(GetPixel(dc, screen.left + 5, screen.top + 5), RGB(255, 255, 255));
    // The canvas must leave the DC first, because GDI does not delete a bitmap that is still
    // selected.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteObject(white);
    DeleteDC(dc);
    back.UnsubclassWindow();
}

TEST_F(PanelControlsTest, DigitFieldTakesDigitsAndBackspaceAndBeepsAtTheRest) {
    HWND field = MakeChild(m_host.m_hWnd, "EDIT", ES_LEFT | WS_BORDER, {10, 10, 100, 30});
    CDigitEdit digits;
    ASSERT_TRUE(digits.SubclassWindow(field));
    // The record may already hold beeps, so only the growth is compared.
    const size_t beeps = ui::Beeps().size();
    // '1' stays; 'a', '-' and the space beep; '2' goes in and the backspace removes it; '3' stays;
    // 'x' beeps. That leaves "13" and four beeps.
    for (char c : std::string("1a- 2\b3x"))
        ui::TypeChar(field, c);
    Pump();
    char text[16] = {};
    GetWindowTextA(field, text, sizeof text);
    EXPECT_STREQ(text, "13");
    EXPECT_EQ(ui::Beeps().size() - beeps, 4u);
    // Pasted text is not filtered.
    SendMessageA(field, EM_SETSEL, 0, -1);
    // EM_REPLACESEL puts text in without WM_CHAR messages, and with everything selected it
    // replaces "13" as a whole.
    SendMessageA(field, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("x9"));
    GetWindowTextA(field, text, sizeof text);
    EXPECT_STREQ(text, "x9");
    digits.UnsubclassWindow();
}

} // namespace
} // namespace vellum::testing
