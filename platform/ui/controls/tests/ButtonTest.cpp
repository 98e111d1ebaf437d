/*
 * Drives push buttons, check boxes, radio buttons and owner-drawn keys with messages, and checks
 * what their parent hears, what state they report and which pixels they paint. Most tests take the
 * same path: add the control to the fixture's parent, let set-up traffic run out, clear the
 * parent's log, send input and compare the log in order. Whatever is logged before the clear would
 * count as part of the sequence, so set-up has to come first. The parent can also be given an
 * answer, which lets a test act from inside a notification.
 */
#include "platform/ui/controls/tests/MessageLog.h"
#include "platform/ui/user/Testing.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace quillon::controls::testing {
namespace {

// Distinct ids, so that a logged drawing can be traced to the key it came from.
constexpr int kFirst = 1021;
constexpr int kSecond = 1022;

// googletest builds a new fixture for each test, so no control, focus or log entry is carried over
// from one test's parent to the next.
class ButtonTest : public ControlTest {
protected:
    Parent m_parent;

    // The key is 84 by 18, so a click at (5, 5) is inside it and one at (200, 5) is outside. Keys
    // at x 10 and x 100 do not touch, as the first ends at 94.
    HWND OwnerDrawn(int id, int x) {
        return m_parent.AddControl(WC_BUTTONA, "key", BS_OWNERDRAW | WS_TABSTOP, id, x, 10, 84, 18);
    }
};

// The drawing the owner sees for a click on a key that does not yet have the focus.
TEST_F(ButtonTest, ClickOnOwnerDrawnKeyDrawsFocusPressAndReleaseThenNotifies) {
    HWND key = OwnerDrawn(kFirst, 10);
    Pump();
    m_parent.Clear();

    // Sent rather than posted, so each message has been handled, drawings included, when the call
    // returns. No pump is needed before the log is compared.
    SendMessageA(key, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(key, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));

    // Each entry is a message, its code and the item state. The focus is drawn before the press,
    // and BN_CLICKED comes only after the key has been drawn as up again, so an owner that reacts
    // to the click finds it released.
    EXPECT_TRUE(SequenceIs(m_parent.Log(), {
                                               {WM_DRAWITEM, ODA_FOCUS, ODS_FOCUS},
                                               {WM_DRAWITEM, ODA_SELECT, ODS_FOCUS | ODS_SELECTED},
                                               {WM_DRAWITEM, ODA_SELECT, ODS_FOCUS},
                                               {WM_COMMAND, BN_CLICKED},
                                           }));
    EXPECT_EQ(GetFocus(), key);
}

TEST_F(ButtonTest, ReleaseOutsideTheKeyDoesNotClick) {
    HWND key = OwnerDrawn(kFirst, 10);
    // With the focus already on the key the press adds no ODA_FOCUS drawing, so the expected log
    // starts with the selection.
    SetFocus(key);
    Pump();
    m_parent.Clear();

    SendMessageA(key, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // 200 is well past the key's width of 84. Over this move and the release together the key is
    // drawn as up exactly once, and no BN_CLICKED follows.
    SendMessageA(key, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 5));
    SendMessageA(key, WM_LBUTTONUP, 0, MAKELPARAM(200, 5));

    EXPECT_TRUE(SequenceIs(m_parent.Log(), {
                                               {WM_DRAWITEM, ODA_SELECT, ODS_FOCUS | ODS_SELECTED},
                                               {WM_DRAWITEM, ODA_SELECT, ODS_FOCUS},
                                           }));
}

TEST_F(ButtonTest, FocusMovingBetweenTwoKeysDrawsLossThenGain) {
    HWND first = OwnerDrawn(kFirst, 10);
    HWND second = OwnerDrawn(kSecond, 100);
    SetFocus(first);
    Pump();
    m_parent.Clear();

    SetFocus(second);

    const auto draws = OnlyOf(m_parent.Log(), WM_DRAWITEM);
    // An assertion that ends the test, because draws[0] and draws[1] are read below and a shorter
    // list would be indexed past its end.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].id, kFirst);
    EXPECT_EQ(draws[0].code, ODA_FOCUS);
    // Here a carries the item state. The key losing the focus is drawn first, with the focus bit
    // already gone; the mask leaves any other state bits out of the comparison.
    EXPECT_EQ(draws[0].a & ODS_FOCUS, 0);
    EXPECT_EQ(draws[1].id, kSecond);
    EXPECT_EQ(draws[1].code, ODA_FOCUS);
    EXPECT_EQ(draws[1].a & ODS_FOCUS, ODS_FOCUS);
    // The state the buttons report has to agree with what was just drawn.
    EXPECT_EQ(SendMessageA(first, BM_GETSTATE, 0, 0) & BST_FOCUS, 0);
    EXPECT_EQ(SendMessageA(second, BM_GETSTATE, 0, 0) & BST_FOCUS, BST_FOCUS);
}

TEST_F(ButtonTest, BmClickPressesAndReleasesEvenWhenDisabled) {
    struct Case {
        const char* name;
        bool disabled;
    };
    const Case cases[] = {{"enabled", false}, {"disabled", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND key = OwnerDrawn(kFirst, 10);
        EnableWindow(key, c.disabled ? FALSE : TRUE);
        Pump();
        m_parent.Clear();

        SendMessageA(key, BM_CLICK, 0, 0);

        // Joined to each expected state. The disabled round expects ODS_FOCUS | ODS_DISABLED in
        // its first drawing; the enabled round adds 0. The order of drawings and the click are the
        // same in both.
        const UINT disabled = c.disabled ? ODS_DISABLED : 0;
        EXPECT_TRUE(SequenceIs(m_parent.Log(),
                               {
                                   {WM_DRAWITEM, ODA_FOCUS, ODS_FOCUS | disabled},
                                   {WM_DRAWITEM, ODA_SELECT, ODS_FOCUS | ODS_SELECTED | disabled},
                                   {WM_DRAWITEM, ODA_SELECT, ODS_FOCUS | disabled},
                                   {WM_COMMAND, BN_CLICKED},
                               }));
        // The click left the focus on this key. If it stayed alive, the next round's click would
        // first draw its loss of the focus and the log would no longer match.
        DestroyWindow(key);
    }
}

// A key that presses itself when it is drawn with the focus (as mode keys do) is pressed
// once, not again from the drawing of its own press.
TEST_F(ButtonTest, BmClickFromInsideItsOwnDrawingPressesOnce) {
    HWND key = OwnerDrawn(kFirst, 10);
    Pump();
    int clicks = 0;
    m_parent.SetAnswer([&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message == WM_DRAWITEM) {
            const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // clicks stays 0 until BN_CLICKED arrives, so this also holds while the press itself
            // is being drawn, and BM_CLICK is then sent again from there. The button has to ignore
            // that nested one, or press and drawing would call each other without end.
            if ((dis->itemState & ODS_FOCUS) && clicks == 0) {
                SendMessageA(dis->hwndItem, BM_CLICK, 0, 0);
            }
            result = TRUE;
            return true;
        }
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            ++clicks;
        }
        return false;
    });

    // Taking the focus draws the key with ODS_FOCUS, which starts the press from inside that
    // drawing. The whole press has run by the time this call returns.
    SetFocus(key);

    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(SendMessageA(key, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

TEST_F(ButtonTest, DoubleClickOnOwnerDrawnKeyNotifiesDoubleClickedWithoutPress) {
    HWND key = OwnerDrawn(kFirst, 10);
    SetFocus(key);
    Pump();
    m_parent.Clear();

    // Sent alone, without the press and release that come first in a real double click, so the log
    // holds only the answer to this message. The key is not drawn as pressed and does not stay
    // pushed.
    SendMessageA(key, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));

    EXPECT_TRUE(SequenceIs(m_parent.Log(), {{WM_COMMAND, BN_DOUBLECLICKED}}));
    EXPECT_EQ(SendMessageA(key, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

TEST_F(ButtonTest, DoubleClickOnPushButtonCountsAsPress) {
    HWND button = m_parent.AddControl(WC_BUTTONA, "OK", BS_PUSHBUTTON, 1, 10, 10, 75, 23);
    SetFocus(button);
    Pump();
    m_parent.Clear();

    // Unlike the owner-drawn key, a plain push button takes the second press as an ordinary one.
    // The release after it then completes a click, and BN_DOUBLECLICKED is not sent.
    SendMessageA(button, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));

    EXPECT_TRUE(SequenceIs(m_parent.Log(), {{WM_COMMAND, BN_CLICKED}}));
}

TEST_F(ButtonTest, SpaceBarPressesAndReleasesTheFocusedButton) {
    HWND button = m_parent.AddControl(WC_BUTTONA, "OK", BS_PUSHBUTTON, 1, 10, 10, 75, 23);
    SetFocus(button);
    m_parent.Clear();

    SendMessageA(button, WM_KEYDOWN, VK_SPACE, 0);
    // Read between the two key messages, the state shows that space going down holds the button
    // pressed and that only its release lets go.
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    SendMessageA(button, WM_KEYUP, VK_SPACE, 0);

    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    EXPECT_TRUE(SequenceIs(m_parent.Log(), {{WM_COMMAND, BN_CLICKED}}));
}

TEST_F(ButtonTest, AutoRadioClickChecksItAndClearsTheRestOfItsGroupOnly) {
    // WS_GROUP starts a group, and the group runs until the next control with that style. So "all"
    // and "range" belong together, and "other" begins a group of its own.
    HWND all = m_parent.AddControl(WC_BUTTONA, "all", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
                                   1074, 10, 10, 80, 16);
    HWND range = m_parent.AddControl(WC_BUTTONA, "range", BS_AUTORADIOBUTTON, 1075, 10, 30, 80, 16);
    HWND other = m_parent.AddControl(WC_BUTTONA, "other", BS_AUTORADIOBUTTON | WS_GROUP, 1076, 10,
                                     50, 80, 16);
    // Two radio buttons may be checked at once here because they are in different groups. The
    // click on "range" must clear the first and leave the second alone.
    SendMessageA(all, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(other, BM_SETCHECK, BST_CHECKED, 0);
    m_parent.Clear();

    SendMessageA(range, BM_CLICK, 0, 0);

    EXPECT_EQ(SendMessageA(all, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(range, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(other, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The checked radio button is where Tab enters the group.
    EXPECT_NE(GetWindowLongA(range, GWL_STYLE) & WS_TABSTOP, 0);
    // The style moves with the check: "all" was created with WS_TABSTOP and "range" without it.
    EXPECT_EQ(GetWindowLongA(all, GWL_STYLE) & WS_TABSTOP, 0);
    // One click gives one BN_CLICKED; the button that loses its check sends none.
    EXPECT_EQ(OnlyOf(m_parent.Log(), WM_COMMAND, BN_CLICKED, false).size(), 1u);
}

TEST_F(ButtonTest, CheckStateAnswersByButtonKind) {
    struct Case {
        const char* name;
        DWORD style;
        WPARAM set;
        LRESULT expected;
    };
    // Each row sets a value and names the answer BM_GETCHECK must give. A kind without a mark
    // drops the value, so BST_CHECKED comes back as BST_UNCHECKED and the set message is not an
    // error.
    const Case cases[] = {
        {"push button has no check", BS_PUSHBUTTON, BST_CHECKED, BST_UNCHECKED},
        {"owner-drawn has no check", BS_OWNERDRAW, BST_CHECKED, BST_UNCHECKED},
        {"check box", BS_AUTOCHECKBOX, BST_CHECKED, BST_CHECKED},
        {"two-state box takes grey as checked", BS_CHECKBOX, BST_INDETERMINATE, BST_CHECKED},
        {"three-state box keeps grey", BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
        {"radio button", BS_RADIOBUTTON, BST_CHECKED, BST_CHECKED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND button = m_parent.AddControl(WC_BUTTONA, "b", c.style, 7, 10, 10, 80, 16);
        SendMessageA(button, BM_SETCHECK, c.set, 0);
        EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), c.expected);
        DestroyWindow(button);
    }
}

TEST_F(ButtonTest, AutoCheckBoxTogglesOnEachClick) {
    HWND box = m_parent.AddControl(WC_BUTTONA, "box", BS_AUTOCHECKBOX, 7, 10, 10, 80, 16);
    // BM_CLICK and not BM_SETCHECK, since it is the auto style that changes the mark by itself,
    // without help from the parent.
    SendMessageA(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageA(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ButtonTest, SetStyleSwitchesDefaultPushButtonAndDialogCode) {
    HWND button =
        m_parent.AddControl(WC_BUTTONA, "OK", BS_PUSHBUTTON | BS_MULTILINE, 1, 10, 10, 75, 23);
    // A dialog reads this code to find its default button, so it has to follow the style.
    EXPECT_EQ(SendMessageA(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);

    // The wParam carries only the new button type. BS_MULTILINE is not in it and must survive, so
    // only the type bits of the style may be replaced.
    SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);

    EXPECT_EQ(SendMessageA(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_NE(GetWindowLongA(button, GWL_STYLE) & BS_MULTILINE, 0);
}

TEST_F(ButtonTest, SetStateDrawsOwnerDrawnSelection) {
    HWND key = OwnerDrawn(kFirst, 10);
    Pump();
    m_parent.Clear();

    SendMessageA(key, BM_SETSTATE, TRUE, 0);
    // The key is already pressed, so this repeat draws nothing: three messages give two drawings.
    // BM_SETSTATE changes only the look, so there is no BN_CLICKED, and without the focus the
    // states lack ODS_FOCUS.
    SendMessageA(key, BM_SETSTATE, TRUE, 0);
    SendMessageA(key, BM_SETSTATE, FALSE, 0);

    EXPECT_TRUE(SequenceIs(m_parent.Log(), {
                                               {WM_DRAWITEM, ODA_SELECT, ODS_SELECTED},
                                               {WM_DRAWITEM, ODA_SELECT, 0},
                                           }));
}

TEST_F(ButtonTest, PaintOfOwnerDrawnKeyAsksForWholeDrawing) {
    HWND key = OwnerDrawn(kFirst, 10);
    Pump();
    m_parent.Clear();

    // This only marks the key as needing paint; UpdateWindow then paints it at once. A paint
    // cannot rely on the old pixels, so the owner is asked for the whole drawing and not for a
    // change of focus or selection.
    InvalidateRect(key, nullptr, TRUE);
    UpdateWindow(key);

    EXPECT_TRUE(SequenceIs(m_parent.Log(), {{WM_DRAWITEM, ODA_DRAWENTIRE, 0}}));
}

// A bar key that turns the double-click notification into a press of its own: each click of
// the double click runs the command, and the release after it one more time.
TEST_F(ButtonTest, DoubleClickAnsweredWithAPressGivesThreeCommands) {
    HWND key = OwnerDrawn(kFirst, 10);
    SetFocus(key);
    Pump();
    // Keeps drawings out of the log, as the sequence below is about commands alone.
    m_parent.Listen({WM_COMMAND});
    m_parent.Clear();
    m_parent.SetAnswer([key](UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_DOUBLECLICKED) {
            // This press is made while the double-click message is still being handled, so the key
            // is down when the last release arrives, and that release counts as a click. Hence
            // clicked, double-clicked, clicked.
            SendMessageA(key, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
        }
        return false;
    });

    quillon::ui::testing::DoubleClick(key, POINT{5, 5});
    Pump();

    EXPECT_TRUE(SequenceIs(m_parent.Log(), {
                                               {WM_COMMAND, BN_CLICKED},
                                               {WM_COMMAND, BN_DOUBLECLICKED},
                                               {WM_COMMAND, BN_CLICKED},
                                           }));
}

// The classic twelve-pixel radio button and thirteen-pixel check box, lit from the upper left:
// probes of each ring, the inside and the mark, at the box's own coordinates.
TEST_F(ButtonTest, RadioAndCheckBoxesWearTheClassicRings) {
    // Read from the system, so the probes hold for whatever colours are set. Mind two names: face
    // is COLOR_3DLIGHT, the inner ring at the lower right, while inactive is COLOR_BTNFACE, the
    // inside of a disabled radio button.
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF face = GetSysColor(COLOR_3DLIGHT);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    const COLORREF inactive = GetSysColor(COLOR_BTNFACE);
    struct Probe {
        int x;
        int y;
        COLORREF colour;
    };
    // The probes pin shapes as well as colours. The radio mark covers columns and rows 4 to 7 with
    // its corners cut: (5, 4) and (7, 6) are text, (4, 4) and (7, 7) still window. Disabling
    // changes the inside and the mark but not the rings.
    struct Case {
        const char* what;
        DWORD style;
        bool checked;
        bool disabled;
        std::vector<Probe> probes;
    } cases[] = {
        {"radio",
         BS_RADIOBUTTON,
         false,
         false,
         {{5, 0, shadow},
          {0, 5, shadow},
          {5, 1, dark},
          {1, 5, dark},
          {11, 6, light},
          {6, 11, light},
          {10, 6, face},
          {6, 10, face},
          {5, 5, window},
          {3, 3, window},
          {2, 9, dark},
          {9, 2, dark},
          {10, 2, light},
          {2, 10, light}}},
        {"checked radio",
         BS_RADIOBUTTON,
         true,
         false,
         {{5, 4, text},
          {4, 5, text},
          {7, 6, text},
          {6, 7, text},
          {4, 4, window},
          {7, 7, window},
          {3, 5, window},
          {8, 6, window}}},
        {"disabled radio",
         BS_RADIOBUTTON,
         true,
         true,
         {{3, 3, inactive}, {5, 5, grey}, {1, 5, dark}, {10, 6, face}}},
        {"check box",
         BS_CHECKBOX,
         true,
         false,
         {{0, 0, shadow},
          {12, 0, light},
          {1, 1, dark},
          {11, 11, face},
          {12, 12, light},
          {3, 5, text},
          {5, 9, text},
          {9, 3, text},
          {3, 3, window}}},
    };
    // The controls stay alive below one another at y 10, 30, 50 and 70, so none covers another and
    // the optional picture shows them all.
    int y = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND button = m_parent.AddControl(WC_BUTTONA, "", c.style, kFirst, 10, y, 80, 13);
        y += 20;
        SendMessageA(button, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
        EnableWindow(button, c.disabled ? FALSE : TRUE);
        // The pixels are read back from the window, so all painting must be finished before
        // GetPixel.
        Pump();
        UpdateWindow(m_parent.Window());
        HDC dc = GetDC(button);
        for (const Probe& p : c.probes) {
            EXPECT_EQ(GetPixel(dc, p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
        }
        ReleaseDC(button, dc);
    }
    // For a person to look at: no expectation depends on it, and nothing is written unless the
    // variable names a directory.
    if (const char* dir = std::getenv("QUILLON_TEST_PICTURES")) {
        quillon::ui::WriteWindowPng(m_parent.Window(), (std::string(dir) + "/boxes.png").c_str());
    }
}

} // namespace
} // namespace quillon::controls::testing
