/*
 * Checks a sorted drop-down list through its messages: the entries, the selection, and which
 * notifications reach the parent in which order. CB_SHOWDROPDOWN returns with the list open, and a
 * nested message loop then serves it until it closes. Tests of the open list therefore post their
 * keys and clicks first and call Pump, which handles them and comes back once the list is closed.
 * Notifications from set-up are cleared before each test begins.
 */
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/tests/MessageLog.h"
#include "platform/ui/user/Testing.h"

#include <string>

namespace quillon::controls::testing {
namespace {

constexpr int kList = 1067;

class ComboBoxTest : public ControlTest {
protected:
    Parent m_parent;
    HWND m_combo = nullptr;
    // Whether the list was open when the posted marker reached the parent. It stays false if the
    // marker does not come, so true proves both that it came and that the list was still dropped.
    bool m_openWhenMarkerArrived = false;

    void SetUp() override {
        // The height of 120 includes the dropped list; closed, the window is only as high as its
        // field.
        m_combo = m_parent.AddControl(WC_COMBOBOXA, "",
                                      CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, kList,
                                      10, 10, 200, 120);
        // Added as C, A, B, so the indexes used in the tests hold only if CBS_SORT works: A is 0,
        // B is 1 and C is 2.
        for (const char* name : {"Printer C", "Printer A", "Printer B"}) {
            SendMessageA(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
        // Looks on without answering. A test that sets its own answer replaces this one.
        m_parent.SetAnswer([this](UINT message, WPARAM, LPARAM, LRESULT&) {
            if (message == kPostedMarker) {
                m_openWhenMarkerArrived = SendMessageA(m_combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
            }
            return false;
        });
        // The keyboard tests need the focus here. Taking it can itself notify the parent, so the
        // log is cleared last.
        SetFocus(m_combo);
        Pump();
        m_parent.Clear();
    }

    // CB_GETLBTEXT is not told the size of the buffer, so the buffer must be large enough
    // beforehand. The longest entry takes 9 characters and a terminator, well within 64.
    std::string Entry(int i) {
        char buffer[64] = {};
        SendMessageA(m_combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
};

TEST_F(ComboBoxTest, SortedListKeepsEntriesInOrderWhateverTheyArriveIn) {
    EXPECT_EQ(SendMessageA(m_combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(Entry(0), "Printer A");
    EXPECT_EQ(Entry(1), "Printer B");
    EXPECT_EQ(Entry(2), "Printer C");
    // Adding entries selects none of them.
    EXPECT_EQ(SendMessageA(m_combo, CB_GETCURSEL, 0, 0), CB_ERR);
    // "Printer A" to "Printer C" have 9 characters each, the terminator not counted. Index 3 is
    // one past the last entry and must fail.
    EXPECT_EQ(SendMessageA(m_combo, CB_GETLBTEXTLEN, 2, 0), 9);
    EXPECT_EQ(SendMessageA(m_combo, CB_GETLBTEXTLEN, 3, 0), CB_ERR);
}

TEST_F(ComboBoxTest, WindowIsTheFieldAloneThoughCreatedWithTheListsHeight) {
    RECT rc;
    GetWindowRect(m_combo, &rc);
    // A loose bound, well below the 120 asked for at creation, as the height of the field depends
    // on its font.
    EXPECT_LT(rc.bottom - rc.top, 40);
    EXPECT_EQ(rc.right - rc.left, 200);
}

TEST_F(ComboBoxTest, KeyboardChoiceInTheClosedListIsFinalAtOnce) {
    SendMessageA(m_combo, CB_SETCURSEL, 0, 0);
    m_parent.Clear();

    // Moves from 0 to 1. With the list closed CBN_SELENDOK comes before CBN_SELCHANGE; in a
    // dropped list the order is the other way round.
    SendMessageA(m_combo, WM_KEYDOWN, VK_DOWN, 0);

    EXPECT_EQ(SendMessageA(m_combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(
        SequenceIs(m_parent.Log(), {{WM_COMMAND, CBN_SELENDOK}, {WM_COMMAND, CBN_SELCHANGE}}));

    m_parent.Clear();
    // Goes from 1 to 2 and notifies. With the step that follows it that makes two keys but only
    // one pair of notifications.
    SendMessageA(m_combo, WM_KEYDOWN, VK_END, 0);
    SendMessageA(m_combo, WM_KEYDOWN, VK_DOWN, 0); // already the last: nothing changes
    EXPECT_EQ(SendMessageA(m_combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(
        SequenceIs(m_parent.Log(), {{WM_COMMAND, CBN_SELENDOK}, {WM_COMMAND, CBN_SELCHANGE}}));
}

TEST_F(ComboBoxTest, SettingTheSelectionByProgramSendsNothing) {
    EXPECT_EQ(SendMessageA(m_combo, CB_SETCURSEL, 2, 0), 2);
    // Index 7 is past the three entries. The call fails and also clears the selection, so the
    // earlier choice of 2 is gone afterwards.
    EXPECT_EQ(SendMessageA(m_combo, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(m_combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_TRUE(m_parent.Log().empty());
}

// The printer key's road: open the list, choose the current entry, let the user pick.
TEST_F(ComboBoxTest, ChoiceInTheDroppedListWhilePostedMessagesKeepArriving) {
    SendMessageA(m_combo, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessageA(m_combo, CB_SETCURSEL, 1, 0);
    // Queued ahead of the keys and meant for the parent, not the combo. It can only arrive while
    // the list is open if the nested loop serves other windows' messages too.
    PostMessageA(m_parent.Window(), kPostedMarker, 0, 0);
    PostMessageA(m_combo, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(m_combo, WM_KEYDOWN, VK_RETURN, 0);

    Pump();

    EXPECT_TRUE(m_openWhenMarkerArrived);
    EXPECT_EQ(SendMessageA(m_combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(SendMessageA(m_combo, CB_GETCURSEL, 0, 0), 2);
    // Down moves from 1 to 2 and reports CBN_SELCHANGE at once; Return then accepts and closes.
    // The CB_SETCURSEL made by program leaves no entry.
    EXPECT_TRUE(SequenceIs(m_parent.Log(), {
                                               {WM_COMMAND, CBN_DROPDOWN},
                                               {kPostedMarker, 0, kAny, kAny, kAny, true},
                                               {WM_COMMAND, CBN_SELCHANGE},
                                               {WM_COMMAND, CBN_SELENDOK},
                                               {WM_COMMAND, CBN_CLOSEUP},
                                           }));
}

TEST_F(ComboBoxTest, EscapeAbandonsTheChoiceBeforeTheListCloses) {
    SendMessageA(m_combo, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessageA(m_combo, CB_SETCURSEL, 0, 0);
    // No CBN_SELCHANGE is expected, and CBN_SELENDCANCEL comes before CBN_CLOSEUP, so the parent
    // knows the choice was abandoned by the time it hears of the closing.
    PostMessageA(m_combo, WM_KEYDOWN, VK_ESCAPE, 0);

    Pump();

    EXPECT_EQ(SendMessageA(m_combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_TRUE(SequenceIs(m_parent.Log(), {
                                               {WM_COMMAND, CBN_DROPDOWN},
                                               {WM_COMMAND, CBN_SELENDCANCEL},
                                               {WM_COMMAND, CBN_CLOSEUP},
                                           }));
}

TEST_F(ComboBoxTest, ClickOnAnEntryOfTheDroppedListChoosesIt) {
    SendMessageA(m_combo, CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO info{};
    // GetComboBoxInfo checks this size, so it has to be set before the call.
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(m_combo, &info));
    ASSERT_NE(info.hwndList, nullptr);
    const int height = static_cast<int>(SendMessageA(m_combo, CB_GETITEMHEIGHT, 0, 0));
    // The point is in the list's own coordinates, one and a half entries down. With entries 16
    // high that is 16 + 8 = 24, the middle of entry 1.
    PostMessageA(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, height + height / 2));
    PostMessageA(info.hwndList, WM_LBUTTONUP, 0, MAKELPARAM(5, height + height / 2));

    Pump();

    EXPECT_EQ(SendMessageA(m_combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_FALSE(IsWindowVisible(info.hwndList));
    EXPECT_TRUE(SequenceIs(m_parent.Log(), {
                                               {WM_COMMAND, CBN_DROPDOWN},
                                               {WM_COMMAND, CBN_SELCHANGE},
                                               {WM_COMMAND, CBN_SELENDOK},
                                               {WM_COMMAND, CBN_CLOSEUP},
                                           }));
}

TEST_F(ComboBoxTest, LosingTheFocusWhileOpenCancelsAndCloses) {
    HWND other = m_parent.AddControl(WC_BUTTONA, "OK", BS_PUSHBUTTON, 1, 10, 100, 60, 20);
    SendMessageA(m_combo, CB_SHOWDROPDOWN, TRUE, 0);
    // Cleared with the list already open, so CBN_DROPDOWN is not part of the sequence below.
    m_parent.Clear();

    // The list closes inside this call, before any pumping, and the parent hears of the cancel and
    // the closing before CBN_KILLFOCUS.
    SetFocus(other);

    EXPECT_EQ(SendMessageA(m_combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_TRUE(SequenceIs(m_parent.Log(), {
                                               {WM_COMMAND, CBN_SELENDCANCEL},
                                               {WM_COMMAND, CBN_CLOSEUP},
                                               {WM_COMMAND, CBN_KILLFOCUS},
                                           }));
    Pump(); // the nested loop sees the list closed and ends
}

// On X the list holds the pointer while it is dropped (ComboBoxOnXTest); a click on our own
// windows must still be as here.
TEST_F(ComboBoxTest, ClickOnAnotherControlWhileOpenClosesTheListAndReachesTheControl) {
    HWND ok = m_parent.AddControl(WC_BUTTONA, "OK", BS_PUSHBUTTON, 1, 250, 10, 80, 24);
    SendMessageA(m_combo, CB_SHOWDROPDOWN, TRUE, 0);
    // (40, 12) is the middle of the 80 by 24 button. This one click has to do two things: its
    // press takes the focus, which closes the list, and its release still clicks the button.
    quillon::ui::testing::Click(ok, POINT{40, 12});

    Pump();

    EXPECT_EQ(SendMessageA(m_combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(GetFocus(), ok);
    EXPECT_TRUE(SequenceIs(m_parent.Log(), {
                                               {WM_COMMAND, CBN_DROPDOWN},
                                               {WM_COMMAND, CBN_SELENDCANCEL},
                                               {WM_COMMAND, CBN_CLOSEUP},
                                               {WM_COMMAND, CBN_KILLFOCUS},
                                               {WM_COMMAND, BN_CLICKED},
                                           }));
}

TEST_F(ComboBoxTest, ParentThatHidesTheListOnCloseUpIsSafe) {
    m_parent.SetAnswer([this](UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        // Runs while the combo is still closing its list. Hiding and disabling it there can take
        // the focus away, which is another reason to close; the count of one below shows that
        // closing is not gone through twice.
        if (message == WM_COMMAND && HIWORD(wParam) == CBN_CLOSEUP) {
            ShowWindow(m_combo, SW_HIDE);
            EnableWindow(m_combo, FALSE);
        }
        return false;
    });
    SendMessageA(m_combo, CB_SHOWDROPDOWN, TRUE, 0);
    PostMessageA(m_combo, WM_KEYDOWN, VK_RETURN, 0);

    Pump();

    EXPECT_EQ(OnlyOf(m_parent.Log(), WM_COMMAND, CBN_CLOSEUP, false).size(), 1u);
    EXPECT_FALSE(IsWindowVisible(m_combo));
}

TEST_F(ComboBoxTest, FindAndSelectByPrefixIgnoreCase) {
    // A start of -1 searches from the first entry. CB_FINDSTRING is content with a matching
    // beginning, while the exact search needs the whole text and so does not find "Printer".
    EXPECT_EQ(SendMessageA(m_combo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("printer b")),
              1);
    EXPECT_EQ(SendMessageA(m_combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("Printer")),
              CB_ERR);
    // Unlike the two searches above, this also selects what it finds, and the text of the field
    // follows.
    EXPECT_EQ(SendMessageA(m_combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("Printer C")),
              2);
    EXPECT_EQ(SendMessageA(m_combo, CB_GETCURSEL, 0, 0), 2);
    char text[32] = {};
    GetWindowTextA(m_combo, text, sizeof text);
    EXPECT_STREQ(text, "Printer C");
}

TEST_F(ComboBoxTest, ResetEmptiesAndDeleteKeepsTheSelectionInStep) {
    SendMessageA(m_combo, CB_SETCURSEL, 2, 0);
    // The answer is the number of entries left. Removing entry 0 moves the selected "Printer C"
    // from 2 to 1; removing entry 1 then takes the selected entry itself, so nothing is selected.
    EXPECT_EQ(SendMessageA(m_combo, CB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessageA(m_combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageA(m_combo, CB_DELETESTRING, 1, 0), 1);
    EXPECT_EQ(SendMessageA(m_combo, CB_GETCURSEL, 0, 0), CB_ERR);
    SendMessageA(m_combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(m_combo, CB_GETCOUNT, 0, 0), 0);
}

} // namespace
} // namespace quillon::controls::testing
