/*
 * Drives an up-down control and the edit control next to it through clicks, keys and messages,
 * checking the edit's text, the reported position and what the parent is told. Create has to come
 * first in each test: it makes the pair, drains the queue and empties the log, so later records
 * belong to the test's own actions. Many of the tests then set a range, set a position and step
 * with ClickUp or ClickDown.
 */
#include "platform/ui/controls/tests/MessageLog.h"

#include <string>

namespace quillon::controls::testing {
namespace {

constexpr int kEdit = 1069;
constexpr int kSpin = 1077;
constexpr DWORD kPageSpin =
    UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

class UpDownTest : public ControlTest {
protected:
    Parent m_parent;
    HWND m_edit = nullptr;
    HWND m_spin = nullptr;

    void Create(DWORD style) {
        // The edit is created before the arrows because UDS_AUTOBUDDY takes the preceding control
        // as the buddy. In the parent it spans x from 10 to 70.
        m_edit =
            m_parent.AddControl(WC_EDITA, "", WS_BORDER | ES_AUTOHSCROLL, kEdit, 10, 10, 60, 20);
        m_spin = m_parent.AddControl(UPDOWN_CLASSA, "Spin1", style, kSpin, 0, 0, 16, 20);
        Pump();
        // The recording list is replaced and the log emptied after the queue is drained, so
        // messages from creation do not show up in a test's sequence.
        m_parent.Listen({WM_NOTIFY, WM_VSCROLL, WM_COMMAND});
        m_parent.Clear();
    }

    std::string BuddyText() {
        char buffer[32] = {};
        GetWindowTextA(m_edit, buffer, sizeof buffer);
        return buffer;
    }

    void ClickUp() {
        // The control is 20 high, so y = 2 falls in the upper arrow and y = 18, used by ClickDown,
        // in the lower one. The release follows at once, before a held button could repeat.
        SendMessageA(m_spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 2));
        SendMessageA(m_spin, WM_LBUTTONUP, 0, MAKELPARAM(4, 2));
    }
    void ClickDown() {
        SendMessageA(m_spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 18));
        SendMessageA(m_spin, WM_LBUTTONUP, 0, MAKELPARAM(4, 18));
    }

    RECT InParent(HWND hwnd) {
        RECT rc;
        GetWindowRect(hwnd, &rc);
        MapWindowPoints(nullptr, m_parent.Window(), reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
};

TEST_F(UpDownTest, AutoBuddyIsThePreviousControlAndSitsAtItsRight) {
    Create(kPageSpin);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(m_spin, UDM_GETBUDDY, 0, 0)), m_edit);
    const RECT edit = InParent(m_edit);
    const RECT spin = InParent(m_spin);
    // The arrows take their 16 pixels from the buddy: 60 - 16 = 44. The edit then ends at 54, and
    // the arrows fill 54 to 70.
    EXPECT_EQ(edit.right - edit.left, 44);
    EXPECT_EQ(spin.left, edit.right);
    EXPECT_EQ(spin.right, 70);
    EXPECT_EQ(spin.top, edit.top);
    EXPECT_EQ(spin.bottom, edit.bottom);
}

TEST_F(UpDownTest, ArrowAsksTheParentBeforeChangingAndThenWritesTheBuddy) {
    Create(kPageSpin);
    // The low word is the upper limit and the high word the lower one, so this sets the range 1 to
    // 10.
    SendMessageA(m_spin, UDM_SETRANGE, 0, MAKELPARAM(10, 1));
    // The text is written straight into the edit and no position is set, so the step has to start
    // from the number read out of the buddy. The log is cleared next because this write makes the
    // edit notify the parent as well.
    SetWindowTextA(m_edit, "4");
    m_parent.Clear();
    std::string textAtDeltaPos;
    // Samples the buddy at the moment the parent is asked, which shows that the text has not
    // changed yet. Returning false leaves the step allowed.
    m_parent.SetAnswer([&](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == UDN_DELTAPOS) {
            textAtDeltaPos = BuddyText();
        }
        return false;
    });

    ClickUp();

    EXPECT_EQ(textAtDeltaPos, "4");
    EXPECT_EQ(BuddyText(), "5");
    // For UDN_DELTAPOS, a is the current position 4 and b the step 1; for WM_VSCROLL, a is the new
    // position 5. The focus row is optional, so the sequence passes whether or not the click moves
    // focus to the edit.
    EXPECT_TRUE(
        SequenceIs(m_parent.Log(), {
                                       {WM_COMMAND, EN_SETFOCUS, kAny, kAny, kAny, false, true},
                                       {WM_NOTIFY, UDN_DELTAPOS, 4, 1},
                                       {WM_COMMAND, EN_UPDATE},
                                       {WM_COMMAND, EN_CHANGE},
                                       {WM_VSCROLL, 4 /* thumb position */, 5},
                                       {WM_VSCROLL, 8 /* end */, 5},
                                   }));
    // The high word of the reply is an error flag, so MAKELONG(5, 0) means position 5, read
    // without error.
    EXPECT_EQ(SendMessageA(m_spin, UDM_GETPOS, 0, 0), MAKELONG(5, 0));
}

TEST_F(UpDownTest, RefusedStepChangesNothing) {
    Create(kPageSpin);
    SendMessageA(m_spin, UDM_SETRANGE, 0, MAKELPARAM(10, 1));
    SendMessageA(m_spin, UDM_SETPOS, 0, MAKELPARAM(3, 0));
    m_parent.SetAnswer([](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == UDN_DELTAPOS) {
            // A non-zero reply to UDN_DELTAPOS forbids the step. Handle passes the value on
            // because the answer returns true.
            result = TRUE;
            return true;
        }
        return false;
    });

    ClickUp();

    EXPECT_EQ(BuddyText(), "3");
}

TEST_F(UpDownTest, PositionStaysInsideTheRange) {
    struct Case {
        const char* name;
        DWORD extra;
        int start;
        bool up;
        const char* expected;
    };
    // The range is 1 to 10. Stepping up from 10 stays at 10, or goes to 1 with UDS_WRAP; stepping
    // down from 1 mirrors that.
    const Case cases[] = {
        {"stops at the top", 0, 10, true, "10"},
        {"stops at the bottom", 0, 1, false, "1"},
        {"wraps past the top", UDS_WRAP, 10, true, "1"},
        {"wraps past the bottom", UDS_WRAP, 1, false, "10"},
        {"steps down", 0, 5, false, "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Create(kPageSpin | c.extra);
        SendMessageA(m_spin, UDM_SETRANGE, 0, MAKELPARAM(10, 1));
        SendMessageA(m_spin, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(c.start), 0));
        EXPECT_EQ(BuddyText(), std::to_string(c.start));
        if (c.up) {
            ClickUp();
        } else {
            ClickDown();
        }
        EXPECT_EQ(BuddyText(), c.expected);
        // Both controls go, so the next case's arrows find the new edit as their buddy and the ids
        // are free again.
        DestroyWindow(m_spin);
        DestroyWindow(m_edit);
    }
}

TEST_F(UpDownTest, ThousandsAreSeparatedUnlessAskedNot) {
    // UDS_NOTHOUSANDS is left out, so the buddy text gets a separator.
    Create(UDS_AUTOBUDDY | UDS_SETBUDDYINT);
    SendMessageA(m_spin, UDM_SETRANGE32, 0, 50000);
    // UDM_SETPOS carries the position in a signed 16-bit word, and 32767 is the largest value that
    // fits, although the range goes up to 50000.
    SendMessageA(m_spin, UDM_SETPOS, 0, MAKELPARAM(32767, 0));
    EXPECT_EQ(BuddyText(), "32,767");
    EXPECT_EQ(SendMessageA(m_spin, UDM_GETPOS, 0, 0), MAKELONG(32767, 0));
}

TEST_F(UpDownTest, PositionReadFromABuddyThatHoldsNoNumberIsAnError) {
    Create(kPageSpin);
    SendMessageA(m_spin, UDM_SETRANGE, 0, MAKELPARAM(10, 1));
    SendMessageA(m_spin, UDM_SETPOS, 0, MAKELPARAM(2, 0));
    SetWindowTextA(m_edit, "x");
    // With "x" in the buddy there is no number to read, so the high word must be non-zero. A
    // readable 7 clears it again.
    EXPECT_NE(HIWORD(SendMessageA(m_spin, UDM_GETPOS, 0, 0)), 0);
    SetWindowTextA(m_edit, "7");
    EXPECT_EQ(SendMessageA(m_spin, UDM_GETPOS, 0, 0), MAKELONG(7, 0));
}

TEST_F(UpDownTest, UpKeyInTheBuddyStepsTheArrows) {
    Create(kPageSpin);
    SendMessageA(m_spin, UDM_SETRANGE, 0, MAKELPARAM(10, 1));
    SendMessageA(m_spin, UDM_SETPOS, 0, MAKELPARAM(6, 0));
    m_parent.Clear();

    // The key goes to the edit, not to the arrows; UDS_ARROWKEYS makes the up-down control act on
    // its buddy's arrow keys.
    SendMessageA(m_edit, WM_KEYDOWN, VK_UP, 0);

    EXPECT_EQ(BuddyText(), "7");
    EXPECT_EQ(OnlyOf(m_parent.Log(), WM_NOTIFY, UDN_DELTAPOS, false).size(), 1u);
    // The buddy must also ask for arrow keys, or a dialog would use them to move the focus.
    EXPECT_NE(SendMessageA(m_edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, 0);
}

TEST_F(UpDownTest, DefaultRangeRunsDownFromAHundred) {
    Create(UDS_SETBUDDYINT);
    // The low word is the upper limit 0 and the high word the lower limit 100, so with the default
    // range stepping up lowers the number.
    EXPECT_EQ(SendMessageA(m_spin, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
}

} // namespace
} // namespace quillon::controls::testing
