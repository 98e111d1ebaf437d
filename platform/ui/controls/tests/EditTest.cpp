/*
 * Drives a single-line ANSI edit control with window messages and checks its text, its selection
 * and the notifications its parent hears. The fixture creates the field, focuses it and then
 * empties the parent's log, so a test starts from an empty field and an empty record. Typing is
 * sent as WM_CHAR byte by byte, which is how the code page 932 cases deliver lead and trail bytes.
 * Tests that prepare text and then compare notifications clear the log again just before the step
 * they measure.
 */
#include "platform/ui/controls/tests/MessageLog.h"

#include <string>

namespace quillon::controls::testing {
namespace {

class EditTest : public ControlTest {
protected:
    Parent m_parent;
    HWND m_edit = nullptr;

    void SetUp() override {
        m_edit = m_parent.AddControl(WC_EDITA, "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 1069,
                                     10, 10, 60, 20);
        SetFocus(m_edit);
        // Creation and focus notifications have to be out before the log is emptied, or the tests
        // that compare the whole log would find them ahead of their own.
        Pump();
        m_parent.Clear();
    }

    std::string Text() {
        char buffer[256] = {};
        GetWindowTextA(m_edit, buffer, sizeof buffer);
        return buffer;
    }

    void Type(const std::string& bytes) {
        // Taking the bytes as unsigned keeps 0x8A from being sign-extended into a huge WPARAM. A
        // double-byte character goes out as two messages, lead byte first.
        for (unsigned char c : bytes) {
            SendMessageA(m_edit, WM_CHAR, c, 1);
        }
    }

    std::pair<DWORD, DWORD> Selection() {
        DWORD start = 0;
        DWORD end = 0;
        // The positions come back through the two pointers because the packed return value has
        // just 16 bits for each. They are byte offsets, so a double-byte character counts as two.
        SendMessageA(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
};

// ア (0x83 0x41) and 漢 (0x8A 0xBF) in code page 932.
const std::string kKatakanaA = "\x83\x41";
const std::string kKan = "\x8A\xBF";

TEST_F(EditTest, TypingACharacterSendsUpdateThenChange) {
    SendMessageA(m_edit, WM_CHAR, '5', 1);

    EXPECT_TRUE(SequenceIs(m_parent.Log(), {{WM_COMMAND, EN_UPDATE}, {WM_COMMAND, EN_CHANGE}}));
    EXPECT_EQ(Text(), "5");
    EXPECT_EQ(SendMessageA(m_edit, EM_GETMODIFY, 0, 0), TRUE);
}

TEST_F(EditTest, SettingTheTextOfASingleLineFieldAlsoReportsAChange) {
    // A multiline edit control sends no EN_CHANGE for WM_SETTEXT, so this result holds for the
    // single-line style the fixture uses.
    SetWindowTextA(m_edit, "12");

    EXPECT_TRUE(SequenceIs(m_parent.Log(), {{WM_COMMAND, EN_UPDATE}, {WM_COMMAND, EN_CHANGE}}));
    EXPECT_EQ(Text(), "12");
}

TEST_F(EditTest, LimitStopsTypingButNotTheProgramsText) {
    SendMessageA(m_edit, EM_LIMITTEXT, 5, 0);
    Type("123456");

    EXPECT_EQ(Text(), "12345");
    // Five accepted characters give five changes; the sixth gives one EN_MAXTEXT and no change.
    EXPECT_EQ(OnlyOf(m_parent.Log(), WM_COMMAND, EN_CHANGE, false).size(), 5u);
    EXPECT_EQ(OnlyOf(m_parent.Log(), WM_COMMAND, EN_MAXTEXT, false).size(), 1u);

    // The limit binds what the user types, so seven characters set by the program pass a limit of
    // 5.
    SetWindowTextA(m_edit, "1234567");
    EXPECT_EQ(Text(), "1234567");
}

TEST_F(EditTest, DoubleByteCharacterThatWouldPassTheLimitIsRefusedWhole) {
    SendMessageA(m_edit, EM_LIMITTEXT, 3, 0);
    // The limit counts bytes: "1" and the first kanji fill 1 + 2 = 3. The second would need 5, and
    // keeping just its lead byte would leave half a character.
    Type("1" + kKan + kKan);

    EXPECT_EQ(Text(), "1" + kKan);
}

TEST_F(EditTest, CaretStepsOverDoubleByteCharactersWhole) {
    // The katakana's trail byte 0x41 is also the letter A, so a caret that judged single bytes
    // would stop at 2, inside the character.
    Type("a" + kKatakanaA + "b");
    ASSERT_EQ(Text(), "a" + kKatakanaA + "b");

    struct Step {
        const char* name;
        WPARAM key;
        DWORD caret;
    };
    // The steps continue from one another, so their order matters: 4, 3, 1, 0, then 1 and 3.
    // Offset 2 is skipped in both directions.
    const Step steps[] = {
        {"end", VK_END, 4},
        {"left over b", VK_LEFT, 3},
        {"left over a katakana", VK_LEFT, 1},
        {"left over a", VK_LEFT, 0},
        {"right over a", VK_RIGHT, 1},
        {"right over the katakana", VK_RIGHT, 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        SendMessageA(m_edit, WM_KEYDOWN, step.key, 0);
        EXPECT_EQ(Selection(), std::make_pair(step.caret, step.caret));
    }
}

TEST_F(EditTest, BackspaceRemovesAWholeDoubleByteCharacter) {
    Type("1" + kKan);
    m_parent.Clear();

    SendMessageA(m_edit, WM_CHAR, VK_BACK, 1);

    EXPECT_EQ(Text(), "1");
    EXPECT_TRUE(SequenceIs(m_parent.Log(), {{WM_COMMAND, EN_UPDATE}, {WM_COMMAND, EN_CHANGE}}));
}

TEST_F(EditTest, DoubleByteCharacterMayArriveInOneMessage) {
    // The lead byte is in the high half and the trail byte in the low half of the one wParam.
    SendMessageA(m_edit, WM_CHAR, 0x8ABF, 1);
    EXPECT_EQ(Text(), kKan);
}

TEST_F(EditTest, SelectionRangesFollowThePlatformRules) {
    const std::string text = "ab" + kKan + "cd";
    SetWindowTextA(m_edit, text.c_str());
    struct Case {
        const char* name;
        WPARAM start;
        LPARAM end;
        DWORD expectedStart;
        DWORD expectedEnd;
    };
    // The bytes are a at 0, b at 1, the kanji at 2 and 3, c at 4 and d at 5, so the length is 6
    // and offset 3 falls back to 2. The last case needs the one before it: dropping the selection
    // 1 to 4 leaves the caret at its start, 1.
    const Case cases[] = {
        {"all", 0, -1, 0, 6},
        {"past the end is the end", 1, 0xFFFF, 1, 6},
        {"inside a double-byte character is its start", 3, 5, 2, 5},
        {"reversed range", 4, 1, 1, 4},
        {"minus one start only drops the selection", static_cast<WPARAM>(-1), 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SendMessageA(m_edit, EM_SETSEL, c.start, c.end);
        EXPECT_EQ(Selection(), std::make_pair(c.expectedStart, c.expectedEnd));
    }
}

TEST_F(EditTest, ReplaceSelectionReplacesAndNotifies) {
    SetWindowTextA(m_edit, "1234");
    // Offsets 1 to 3 cover "23"; the caret then stands after the inserted "x", at 2.
    SendMessageA(m_edit, EM_SETSEL, 1, 3);
    m_parent.Clear();

    SendMessageA(m_edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("x"));

    EXPECT_EQ(Text(), "1x4");
    EXPECT_EQ(Selection(), std::make_pair(DWORD{2}, DWORD{2}));
    EXPECT_TRUE(SequenceIs(m_parent.Log(), {{WM_COMMAND, EN_UPDATE}, {WM_COMMAND, EN_CHANGE}}));
}

TEST_F(EditTest, NumberFieldRefusesOtherCharacters) {
    // The style is added to the present bits, so the border and scrolling styles stay.
    SetWindowLongA(m_edit, GWL_STYLE, GetWindowLongA(m_edit, GWL_STYLE) | ES_NUMBER);
    Type("1a-2 ");
    EXPECT_EQ(Text(), "12");
}

TEST_F(EditTest, ControlCharactersTypeNothing) {
    Type("\r\x1b\t");
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(m_parent.Log().empty());
}

TEST_F(EditTest, TextReadIntoASmallBufferIsCutAtACharacter) {
    SetWindowTextA(m_edit, ("1" + kKan).c_str());
    // "1", the kanji and the terminator need 4 bytes. With 3, the character is dropped whole and
    // the returned length is 1, not counting the terminator.
    char buffer[3] = {'x', 'x', 'x'};
    EXPECT_EQ(GetWindowTextA(m_edit, buffer, 3), 1);
    EXPECT_STREQ(buffer, "1");
}

TEST_F(EditTest, FocusChangesAreReported) {
    HWND other = m_parent.AddControl(WC_EDITA, "", WS_BORDER, 1076, 10, 40, 60, 20);
    m_parent.Clear();

    SetFocus(other);

    const auto log = OnlyOf(m_parent.Log(), WM_COMMAND);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].code, EN_KILLFOCUS);
    EXPECT_EQ(log[0].id, 1069);
    EXPECT_EQ(log[1].code, EN_SETFOCUS);
    EXPECT_EQ(log[1].id, 1076);
}

} // namespace
} // namespace quillon::controls::testing
